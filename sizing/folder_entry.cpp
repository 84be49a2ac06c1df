#include "sizing/folder_entry.h"

std::wstring MakeDisplayName(std::wstring_view fileName, bool isFolder, const NameStyle& style) {
  std::wstring name(fileName);
  // Only the 26 ASCII pairs: towupper and friends would also map accented and
  // full-width letters, which the host's list leaves as they are.
  if (style.letterCase == 1) {
    for (wchar_t& unit : name) {
      if (unit >= L'a' && unit <= L'z') unit = static_cast<wchar_t>(unit - L'a' + L'A');
    }
  } else if (style.letterCase == 2) {
    for (wchar_t& unit : name) {
      if (unit >= L'A' && unit <= L'Z') unit = static_cast<wchar_t>(unit - L'A' + L'a');
    }
  }
  if (isFolder && style.folderMark) name.push_back(L'\\');
  return name;
}

void AddFileSize(FolderEntry& entry, std::uint64_t bytes) {
  AddSaturating(entry.size, bytes);
  ++entry.fileCount;
}
