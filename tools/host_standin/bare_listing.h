// The yardstick of a run's time: the targeted folders' trees listed the
// platform's plain way, as tools/walk_benchmark's yardstick lists a tree:
// each folder made current in turn and listed with FindFirstFileW("*"),
// breadth-first, one tree after the other, on the calling thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BareListing {
  double ms = 0;              // the whole listing, on RunClockMs
  std::uint64_t folders = 0;  // folders listed, the trees' own included
  std::uint64_t files = 0;    // files met
  std::uint64_t bytes = 0;    // their sizes
};

// Lists the trees of the folders (full paths). The current directory is
// as it was afterwards. A folder that cannot be entered or listed is passed
// over.
BareListing ListTreesBare(const std::vector<std::wstring>& folders);
