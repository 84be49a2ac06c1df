// Kept so that tests written against this path still compile: the loader is
// the host model's (tools/host_model/plugin_library.h), which new tests
// include directly.
#pragma once

#include "tools/host_model/plugin_library.h"

// The name ProgramFolder had here.
inline std::wstring TestProgramFolder() { return ProgramFolder(); }
