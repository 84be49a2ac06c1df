// The record through which the stand-in hands one call to DoProcess, with the
// texts it points at.
#pragma once

#include <string>
#include <vector>

#include "plugin/host_call_record.h"
#include "tools/host_standin/host_window.h"

struct HostCall {
  std::string folderPath;  // ANSI (system code page)
  std::vector<char> slots;  // one 260-byte slot per selected path
  HostCallRecord record = {};
};

// Converts a text to the system's ANSI code page. Returns false when a
// character has no exact counterpart there.
bool ToAnsi(const std::wstring& text, std::string* ansi);

// Fills *call for the windows, the folder (a full path) and the names of the
// selected items, each slot holding the item's full path. The record points
// into *call, which must stay where it is until the call is made. Returns
// false with a description in *error when a path has no exact ANSI form or
// does not fit its 260 bytes with the terminator.
bool BuildHostCall(const HostWindows& windows, const std::wstring& folder,
                   const std::vector<std::wstring>& selectedNames, HostCall* call,
                   std::wstring* error);
