// The command's own copy of the host's call record, in wide strings.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "plugin/host_call_record.h"

struct PluginRequest {
  HWND hwndHost = nullptr;
  HWND hwndWholeFolder = nullptr;
  HWND hwndList = nullptr;
  std::vector<std::wstring> selectedPaths;  // in slot order
  std::wstring folderPath;                  // ends in a backslash unless empty
};

// Copies the three windows, converts each selected-path slot (read only within
// its own 260 bytes) and then the folder path from the ANSI code page, and
// gives the folder path a final backslash. A slot or a path that fails to
// convert (too long, no terminator inside its slot) ends the building there:
// what was converted stays, later slots and the folder path stay empty.
PluginRequest BuildPluginRequest(const HostCallRecord& record);
