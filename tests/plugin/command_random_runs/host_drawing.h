// Drawing the host: its generation and settings (how it writes sizes, which
// columns show sizes and counts, folder mark, letter case, whether and how
// it sorts by size), its list (rows in any order, some under a label that
// differs from the name only in letter case, some missing, some naming
// nothing, some twice), the call (the whole folder or a selection, the
// window the record names, the host's window disabled before the call or
// not), the clock and the workers.
#pragma once

#include "tests/plugin/command_random_runs/drawn_run.h"
#include "tests/plugin/command_random_runs/seeded_draw.h"

void DrawHost(SeededDraw& draw, const DrawnTree& tree, DrawnHost& host);
