#include "sizing/folder_entry.h"

#include <cwchar>

#include "host/host_settings.h"

std::wstring MakeDisplayName(std::wstring_view fileName, bool isFolder) {
  std::wstring name(fileName);
  // Only the 26 ASCII pairs: towupper and friends would also map accented and
  // full-width letters, which the host's list leaves as they are.
  if (HostSettings.FileListUpLow == 1) {
    for (wchar_t& unit : name) {
      if (unit >= L'a' && unit <= L'z') unit = static_cast<wchar_t>(unit - L'a' + L'A');
    }
  } else if (HostSettings.FileListUpLow == 2) {
    for (wchar_t& unit : name) {
      if (unit >= L'A' && unit <= L'Z') unit = static_cast<wchar_t>(unit - L'A' + L'a');
    }
  }
  if (isFolder && HostSettings.FolderMark != 0) name.push_back(L'\\');
  return name;
}

void AddFileSize(FolderEntry& entry, std::uint64_t bytes) {
  if (bytes < SizeUnknown - entry.size) {
    entry.size += bytes;
  } else {
    entry.size = SizeUnknown;
  }
  ++entry.fileCount;
}

const FolderEntry* FindEntryByDisplayName(const EntryTable& table, const wchar_t* text) {
  if (!text) return nullptr;
  const size_t length = std::wcslen(text);
  for (const FolderEntry& entry : table) {
    if (entry.displayName.size() == length &&
        entry.displayName.compare(0, length, text, length) == 0) {
      return &entry;
    }
  }
  return nullptr;
}
