// The host's settings that the stand-in's options choose, as the values that
// the generation of the host keeps in its settings key.
#pragma once

#include <vector>

#include "tools/host_model/host_settings_key.h"
#include "tools/host_standin/standin_options.h"

// Every value the plug-in reads, for a list of the name column and the
// chosen columns: the view, the columns' codes, the size format, the folder
// mark, the letter case and the sort.
std::vector<HostRegistryValue> StoredHostSettings(const StandinOptions& options);
