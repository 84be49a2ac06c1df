// The host's display settings, as read from its registry key.
#pragma once

#include <windows.h>

#include <cstdint>

#include "host/host_generation.h"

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

// The one set of settings of the process. Only ReadHostSettings and
// ResetHostSettings write it.
extern HostSettingsValues HostSettings;

// Puts every field back to its value at load. The command calls it when a
// call starts, so that every call reads the host's settings from scratch.
void ResetHostSettings();

// Reads a 4-byte value from HKEY_CURRENT_USER\keyPath straight into
// *destination, whatever its registry type; a shorter value fills only its
// own low-order bytes. Opens and closes the key for this one value. Returns
// false when the value is missing or longer than 4 bytes (no message), and
// when the key cannot be opened, after showing the box
// "レジストリが開けませんでした" / "エラー" owned by OwnerWindow.
bool ReadHostValue(const char* keyPath, const char* valueName, DWORD* destination);

// Reads the settings of the given generation (2, 4 or 5) into HostSettings.
// Fields that the generation does not read keep their values; a value that
// cannot be read takes its default. Never fails as a whole. The column scan
// reads the codes of columns 1 to CLVCount-1 and never beyond column 255: a
// larger, corrupt count costs 255 reads, not billions.
void ReadHostSettings(HostGeneration generation);
