// Drawing the tree below the host's folder: a few top-level folders and
// files, folders down to four levels, files of every kind of size (empty,
// small, at the units' edges, sparse ones of gigabytes and a terabyte),
// names in Japanese, in other alphabets with letter case, with a trailing
// dot or space, "...", names that differ from a neighbour's only in letter
// case, a chain of long names that takes paths past 260 characters, empty
// folders, links that loop back to a folder above them or lead to another
// top-level folder, links that lead nowhere, and folders that the listing
// reports with an ancestor's file ID. Aimed (run_aim.h): hundreds to
// thousands of top-level folders with a folder of thousands of files, or
// files of exabytes on a memory file system whose sums reach and pass 2^64.
//
// Within one target's walk no folder is the goal of two links that race
// (which of them lists it would be the threads' choice): a second link to
// another top-level folder within a walk is drawn as a loop instead.
#pragma once

#include "tests/plugin/command_random_runs/drawn_run.h"
#include "tests/plugin/command_random_runs/seeded_draw.h"

void DrawTree(SeededDraw& draw, std::uint32_t aims, DrawnTree& tree);

// Sizes of the memory file system's files: up to 2^63 - 1 bytes each.
inline constexpr std::uint64_t kLargestSparseFile = 0x7FFFFFFFFFFFFFFFull;
