// The oracle's figures: what a target's walk must give, worked out from the
// tree as drawn with the disk's faults applied, by the rules the README
// states, not by the command's code.
//
// Every file below the folder counts, and every folder item (a link
// included) counts in its parent. A folder is listed once per target: a
// link that leads to a folder listed (or waiting) already, and a folder
// that the listing reports with the file ID of one of its ancestors, count
// as folder items and add nothing more. A folder that vanishes or becomes a
// file before its opening (the first, or the one after a failed read) is
// left out; a folder whose reading fails at both openings fails its
// target's sum; so does a target's own folder that cannot be opened. The
// faults are those of a folder's own path: a folder reached through a link
// meets none.
#pragma once

#include <cstdint>

#include "tests/plugin/command_random_runs/drawn_run.h"

struct ExpectedFigures {
  bool failed = false;  // the sum fails: "失敗"
  std::uint64_t size = 0;
  std::uint32_t files = 0;
  std::uint32_t folders = 0;
};

// The figures of the top-level folder's walk.
ExpectedFigures ExpectFigures(const DrawnRun& run, int top);
