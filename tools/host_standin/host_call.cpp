/*
 * Fills a HostCall from a folder and the names selected in it, as the host passes them. The folder
 * and each full path are converted to the system ANSI code page, and the paths are packed into
 * fixed slots of kSelectedPathSlotBytes. The record's pointers into those buffers are set last.
 */
#include "tools/host_standin/host_call.h"

#include <windows.h>

#include <cstring>

bool ToAnsi(const std::wstring& text, std::string* ansi) {
  ansi->clear();
  if (text.empty()) return true;
  const int length = static_cast<int>(text.size());
  BOOL lossy = FALSE;
  const int bytes = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length,
                                          nullptr, 0, nullptr, &lossy);
  // With WC_NO_BEST_FIT_CHARS and the lossy flag, a character without an exact counterpart makes
  // the conversion fail instead of becoming a look-alike or default character.
  if (bytes <= 0 || lossy) return false;
  ansi->resize(static_cast<size_t>(bytes));
  ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, &(*ansi)[0], bytes,
                        nullptr, &lossy);
  return !lossy;
}

bool BuildHostCall(const HostWindows& windows, const std::wstring& folder,
                   const std::vector<std::wstring>& selectedNames, HostCall* call,
                   std::wstring* error) {
  if (!ToAnsi(folder, &call->folderPath)) {
    *error = L"the folder's path cannot be written in the system code page: " + folder;
    return false;
  }
  std::wstring prefix = folder;
  if (prefix.empty() || prefix.back() != L'\\') prefix += L'\\';
  // The slots start zeroed, so each path copied into one ends in a null. The size check below
  // keeps at least one byte of each slot free for it.
  call->slots.assign(selectedNames.size() * kSelectedPathSlotBytes, '\0');
  for (size_t i = 0; i < selectedNames.size(); ++i) {
    const std::wstring path = prefix + selectedNames[i];
    std::string ansi;
    if (!ToAnsi(path, &ansi)) {
      *error = L"the path cannot be written in the system code page: " + path;
      return false;
    }
    if (ansi.size() >= static_cast<size_t>(kSelectedPathSlotBytes)) {
      *error = L"the path does not fit 260 bytes: " + path;
      return false;
    }
    std::memcpy(&call->slots[i * kSelectedPathSlotBytes], ansi.data(), ansi.size());
  }
  call->record.hwndHost = windows.top;
  call->record.hwndWholeFolder = windows.wholeFolder;
  call->record.hwndList = windows.list;
  call->record.selectedPaths = call->slots.empty() ? nullptr : call->slots.data();
  call->record.selectedCount = static_cast<std::int32_t>(selectedNames.size());
  call->record.folderPath = call->folderPath.c_str();
  return true;
}
