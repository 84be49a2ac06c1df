// One run of the plug-in in the stand-in host, from the host's settings to
// the printed list.
#pragma once

#include "tools/host_standin/standin_options.h"

// Exit statuses of the stand-in.
inline constexpr int kExitRan = 0;      // DoProcess returned 1
inline constexpr int kExitRefused = 1;  // DoProcess returned 0
inline constexpr int kExitNoRun = 2;    // the run could not be set up

// Stores the settings, shows the folder in the host's windows, sets the
// focus or the selection, loads the plug-in, prints what GetFunctionInfo
// says, calls DoProcess, and prints the list and the result. Faults that
// keep the run from happening are printed to standard error.
int RunStandin(const StandinOptions& options);
