// One call of DoProcess as the host makes it: the record and the ANSI texts
// it points at.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "plugin/host_call_record.h"

class HostCall {
 public:
  HostCall() = default;
  HostCall(const HostCall&) = delete;
  HostCall& operator=(const HostCall&) = delete;

  // Takes the windows, the folder's path and the selected items' full paths,
  // ANSI, each as given. Returns false and keeps the call as it was when a
  // selected path does not fit its 260-byte slot with the terminator.
  bool Set(HWND host, HWND wholeFolder, HWND list, const std::string& folderPath,
           const std::vector<std::string>& selectedPaths);

  // The record, pointing into this object: it holds until the next Set.
  HostCallRecord Record() const;

 private:
  HWND host_ = nullptr;
  HWND wholeFolder_ = nullptr;
  HWND list_ = nullptr;
  std::string folderPath_;
  std::vector<char> slots_;  // one 260-byte slot per selected path
  std::int32_t selectedCount_ = 0;
};
