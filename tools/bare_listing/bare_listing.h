// The yardstick of the benchmarks: a tree listed the platform's plain way,
// each folder made current in turn and listed with FindFirstFileW("*"),
// breadth-first, on the calling thread. The walk benchmark times the size
// pass against it; the host stand-in times a whole run against it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the plain listing of trees met.
struct BareSums {
  std::uint64_t bytes = 0;        // the files' sizes
  std::uint64_t files = 0;        // files met
  std::uint64_t folderItems = 0;  // folder items met below the trees' own folders
  std::uint64_t listed = 0;       // folders listed, the trees' own included
};

// Lists the tree of each folder (a full path), one after the other, and
// adds what it meets to sums. Leaves the current directory where the
// listing ended. A folder that cannot be entered or listed is passed over.
void ListTreeBare(const std::wstring& folder, BareSums& sums);
