// ListFolderEntries: the entry table of the current directory.
#include <windows.h>

#include <unordered_set>
#include <utility>

#include "common/handles.h"
#include "sizing/folder_entry.h"

EntryTable ListFolderEntries(const std::wstring& folderPath,
                             const std::vector<std::wstring>& selectedPaths, bool wholeFolder) {
  EntryTable table;
  WIN32_FIND_DATAW item;
  FindHandle find(::FindFirstFileW(L"*", &item));
  if (!IsValidFind(find)) return table;

  // One exact (case-sensitive) lookup per item instead of a scan of the
  // selection: a whole-folder selection in a large folder stays linear.
  const std::unordered_set<std::wstring> selected(
      wholeFolder ? selectedPaths.end() : selectedPaths.begin(), selectedPaths.end());
  std::wstring itemPath = folderPath;

  do {
    const wchar_t* name = item.cFileName;
    if (name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'))) continue;

    FolderEntry entry;
    entry.isFolder = (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
    if (wholeFolder) {
      entry.isTarget = 1;
    } else if (!selected.empty()) {
      itemPath.resize(folderPath.size());
      itemPath.append(name);
      entry.isTarget = selected.count(itemPath) ? 1 : 0;
    }
    entry.displayName = MakeDisplayName(name, entry.isFolder != 0);
    if (!entry.isFolder) {
      AddFileSize(entry, (static_cast<std::uint64_t>(item.nFileSizeHigh) << 32) |
                             item.nFileSizeLow);
    }
    table.push_back(std::move(entry));
  } while (::FindNextFileW(find.get(), &item));
  return table;
}
