// The host's display settings, as read from its registry key.
#pragma once

#include <windows.h>

#include <cstdint>

struct HostSettingsValues {
  std::uint8_t ViewModeOk = 1;     // 0 once ViewMode named another view than the one needed
  std::int32_t SizeColumn = -1;    // list column showing sizes; -1: none known
  std::int32_t CountColumn = -1;   // list column receiving the counts; -1: none known
  DWORD UnitBase = 1024;          // 1000 or 1024
  DWORD UseSizeUnit = 0;           // non-zero: scaled sizes with a unit suffix
  DWORD UseKBOnly = 0;             // non-zero: scale to KB at most
  DWORD UsePtSize = 0;             // non-zero: two decimals on scaled sizes
  DWORD FolderMark = 0;            // non-zero: the host marks folder names with a backslash
  DWORD FileListUpLow = 0;         // 1 upper case, 2 lower case, else as on disk
  DWORD SortOrder = 0;             // 0 ascending
  DWORD SortType = 0;              // 2: sorted by size
  DWORD PriorityFolder = 1;        // non-zero: folders before files
};

// The one set of settings of the process. Only ReadHostSettings
// (host/settings_reader.h) and ResetHostSettings write it.
extern HostSettingsValues HostSettings;

// Puts every field back to its value at load. The command calls it when a
// call starts, so that every call reads the host's settings from scratch.
void ResetHostSettings();
