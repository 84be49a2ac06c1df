// The progress clock of a run as drawn, through the command's tick seam.
#pragma once

#include <windows.h>

#include "present/run_progress.h"
#include "tests/plugin/command_random_runs/drawn_run.h"

// Lives as long as the run; its TickSource reads it.
struct RunClock {
  DrawnClock kind = DrawnClock::kReal;
  DWORD start = 0;  // the platform's tick at the first read
  DWORD reads = 0;
};

// The tick source of the clock; the platform's own (no source) for kReal.
TickSource TicksOf(RunClock& clock);
