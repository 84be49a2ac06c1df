// The host's settings, stored the way each generation keeps them in its
// registry key under HKEY_CURRENT_USER.
#pragma once

#include <string>

#include "tools/host_standin/standin_options.h"

// "Software\Tolvane\Vesk<generation>\Settings".
std::wstring HostSettingsKeyPath(int generation);

// Replaces the generation's settings key with one that holds exactly the
// chosen settings. Returns false with a description in *error when the key
// cannot be removed, created or written.
bool WriteHostSettings(const StandinOptions& options, std::wstring* error);
