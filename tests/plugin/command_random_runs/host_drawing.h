// Drawing the host: its generation and what it stores (how it writes sizes
// and names, its view, whether and how it sorts by size; some values not
// stored at all), which columns show sizes and counts, its list (rows in any
// order, some under a label that differs from the name only in letter
// case, some missing, some naming nothing, some twice), the call (the whole
// folder or a selection, now and then of paths gone or in another letter
// case; the window the record names, the host's window disabled before the
// call or not), the clock and the workers.
#pragma once

#include "tests/plugin/command_random_runs/drawn_run.h"
#include "tests/plugin/command_random_runs/seeded_draw.h"

void DrawHost(SeededDraw& draw, std::uint32_t aims, const DrawnTree& tree, DrawnHost& host);
