// One run of the command as drawn, played through the real flow with the
// host model's windows and registry and the drawn tree on disk, and checked
// (run_checks.h).
#pragma once

#include <string>
#include <vector>

#include "tests/plugin/command_random_runs/drawn_run.h"
#include "tests/plugin/command_random_runs/event_tally.h"

struct PlayedRun {
  std::vector<std::string> faults;  // the command's, one line each
  std::vector<std::string> setUp;   // what the test could not set up or play
  std::vector<std::string> log;     // what happened, in order (run_log.h)
  RunHappened happened;
  DWORD milliseconds = 0;
  bool Passed() const { return faults.empty() && setUp.empty(); }
};

// Plays the run; with check false (the warm-up of the platform's own
// first-use handles) nothing is checked. The program's module must hold the
// dialog template (ModuleHandle).
PlayedRun PlayRun(const DrawnRun& run, bool check = true);
