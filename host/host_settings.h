// The host's display settings, as read from its registry key for one call.
#pragma once

#include <windows.h>

#include <cstdint>

// A plain value: each call of the command reads its own (host/settings_reader.h)
// and hands each step what that step needs. The defaults are the values that
// a reading starts from.
struct HostSettings {
  bool ViewModeOk = true;         // false once ViewMode named another view than the one needed
  std::int32_t SizeColumn = -1;   // list column showing sizes; -1: none known
  std::int32_t CountColumn = -1;  // list column receiving the counts; -1: none known
  DWORD UnitBase = 1024;          // 1000 or 1024
  DWORD UseSizeUnit = 0;          // non-zero: scaled sizes with a unit suffix
  DWORD UseKBOnly = 0;            // non-zero: scale to KB at most
  DWORD UsePtSize = 0;            // non-zero: two decimals on scaled sizes
  DWORD FolderMark = 0;           // non-zero: the host marks folder names with a backslash
  DWORD FileListUpLow = 0;        // 1 upper case, 2 lower case, else as on disk
  DWORD SortOrder = 0;            // 0 ascending
  DWORD SortType = 0;             // 2: sorted by size
  DWORD PriorityFolder = 1;       // non-zero: folders before files
};
