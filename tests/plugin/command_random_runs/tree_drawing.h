// Drawing the tree below the host's folder: a few top-level folders and
// files, folders down to four levels, files of every kind of size (empty,
// small, at the units' edges, sparse ones of gigabytes and a terabyte),
// names in Japanese, with a trailing dot or space, "...", names that differ
// from a neighbour's only in letter case, a chain of long names that takes
// paths past 260 characters, empty folders, links that loop back to a
// folder above them or lead to another top-level folder, and folders that
// the listing reports with an ancestor's file ID.
#pragma once

#include "tests/plugin/command_random_runs/drawn_run.h"
#include "tests/plugin/command_random_runs/seeded_draw.h"

void DrawTree(SeededDraw& draw, DrawnTree& tree);
