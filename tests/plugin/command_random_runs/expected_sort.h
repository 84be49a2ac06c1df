// The order of the host's list after the command's sort by size, worked out
// from the rows as they stood just before it by a plain stable sort of the
// oracle's own sizes: each row stands for the first item of the folder
// (in listing order) whose name the host shows as the row's label exactly;
// a file's size is its own, a targeted folder's the one its row shows (a
// failed or cancelled sum as the largest of all, one not begun as 0), a
// folder that is no target 0. Rows that stand for no item come first when
// ascending and last when descending; equal sizes keep their order.
//
// What the order leaves open is not checked: when the host puts folders
// first and files stand among the rows, only which rows stand for no item
// and where they go is decided (the host's sort orders only two folders by
// size); when ascending, the order among the rows that stand for no item.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/plugin/command_random_runs/expected_targets.h"
#include "tests/plugin/command_random_runs/row_ledger.h"

// The size that a targeted folder's row stands for, by the target's index.
using ShownSizes = std::map<int, std::uint64_t>;

// The faults of the sorted rows against the order expected; none when the
// order is as the rules decide it.
std::vector<std::string> CheckSortedOrder(const DrawnRun& run, const ExpectedEntries& expected,
                                          const ShownSizes& shown,
                                          const std::vector<ListRowNow>& before,
                                          const std::vector<ListRowNow>& after);
