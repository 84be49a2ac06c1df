// DrawRun: the aims, the tree, then the host that shows it, then the disk's
// faults and the host's events, then the platform's side (file IDs, errors
// by cause, the host's own window), all from one seed.
#include "tests/plugin/command_random_runs/drawn_run.h"
#include "tests/plugin/command_random_runs/event_drawing.h"
#include "tests/plugin/command_random_runs/fault_drawing.h"
#include "tests/plugin/command_random_runs/host_drawing.h"
#include "tests/plugin/command_random_runs/platform_drawing.h"
#include "tests/plugin/command_random_runs/run_aim.h"
#include "tests/plugin/command_random_runs/seeded_draw.h"
#include "tests/plugin/command_random_runs/tree_drawing.h"

DrawnRun DrawRun(std::uint64_t seed) {
  DrawnRun run;
  run.seed = seed;
  run.aims = AimsOf(seed);
  SeededDraw draw(seed);
  DrawTree(draw, run.aims, run.tree);
  DrawHost(draw, run.aims, run.tree, run.host);
  DrawFaults(draw, run);
  DrawEvents(draw, run);
  DrawPlatform(run);
  return run;
}
