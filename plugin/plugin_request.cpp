#include "plugin/plugin_request.h"

#include <cstring>

namespace {

// Converts an ANSI text of at most MAX_PATH - 1 wide characters; false when it
// does not fit or does not convert.
bool ConvertAnsiPath(const char* text, std::wstring* converted) {
  wchar_t buffer[MAX_PATH];
  const int length = ::MultiByteToWideChar(CP_ACP, 0, text, -1, buffer, MAX_PATH);
  if (length == 0) return false;
  converted->assign(buffer, static_cast<size_t>(length - 1));  // without the terminator
  return true;
}

}  // namespace

PluginRequest BuildPluginRequest(const HostCallRecord& record) {
  PluginRequest request;
  request.hwndHost = record.hwndHost;
  request.hwndWholeFolder = record.hwndWholeFolder;
  request.hwndList = record.hwndList;

  const int slots = record.selectedPaths ? record.selectedCount : 0;
  for (int i = 0; i < slots; ++i) {
    const char* slot = record.selectedPaths + static_cast<size_t>(kSelectedPathSlotBytes) * i;
    // A slot is read only within its own bytes: without a terminator there it
    // fails like a text that is too long.
    std::wstring path;
    if (!std::memchr(slot, '\0', kSelectedPathSlotBytes) || !ConvertAnsiPath(slot, &path)) {
      return request;
    }
    request.selectedPaths.push_back(std::move(path));
  }

  if (!record.folderPath || !ConvertAnsiPath(record.folderPath, &request.folderPath)) {
    request.folderPath.clear();
    return request;
  }
  if (!request.folderPath.empty() && request.folderPath.back() != L'\\') {
    request.folderPath.push_back(L'\\');
  }
  return request;
}
