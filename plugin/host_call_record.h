// The record through which the host hands a call to DoProcess.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

// Bytes per selected path in HostCallRecord::selectedPaths.
inline constexpr int kSelectedPathSlotBytes = 260;

// Laid out as the host passes it: in the 32-bit product six 32-bit fields;
// a 64-bit build takes the same declaration in its natural layout. Whatever
// follows the six fields belongs to the host. The record and the strings it
// points to are the host's and valid only during the call of DoProcess: the
// plug-in copies what it needs (plugin/plugin_request.h) and keeps no
// pointer into them.
struct HostCallRecord {
  HWND hwndHost;               // owner of the plug-in's boxes; tells the host generation
  HWND hwndWholeFolder;        // while it has the focus, every item is a target
  HWND hwndList;               // the host's report-view file list
  const char* selectedPaths;   // selectedCount slots of 260 bytes, ANSI, each NUL-terminated
  std::int32_t selectedCount;  // 0 or less: no slot
  const char* folderPath;      // ANSI, NUL-terminated: the folder the list shows
};

#if defined(_M_IX86) || defined(__i386__)
static_assert(offsetof(HostCallRecord, hwndHost) == 0, "host record layout");
static_assert(offsetof(HostCallRecord, hwndWholeFolder) == 4, "host record layout");
static_assert(offsetof(HostCallRecord, hwndList) == 8, "host record layout");
static_assert(offsetof(HostCallRecord, selectedPaths) == 12, "host record layout");
static_assert(offsetof(HostCallRecord, selectedCount) == 16, "host record layout");
static_assert(offsetof(HostCallRecord, folderPath) == 20, "host record layout");
static_assert(sizeof(HostCallRecord) == 24, "host record layout");
#endif
