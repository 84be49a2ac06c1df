#include "sizing/entry_listing.h"

#include <unordered_set>
#include <utility>

#include "sizing/directory_reader.h"
#include "sizing/literal_path.h"

EntryTable ListFolderEntries(const std::wstring& folderPath,
                             const std::vector<std::wstring>& selectedPaths, bool wholeFolder,
                             const NameStyle& nameStyle) {
  EntryTable table;
  DirectoryReader reader;
  if (!reader.Open(ToLiteralPath(folderPath))) return table;

  // One exact (case-sensitive) lookup per item instead of a scan of the
  // selection: a whole-folder selection in a large folder stays linear.
  const std::unordered_set<std::wstring> selected(
      wholeFolder ? selectedPaths.end() : selectedPaths.begin(), selectedPaths.end());
  std::wstring itemPath = folderPath;

  DirectoryItem item;
  while (reader.Next(item)) {
    FolderEntry entry;
    entry.isFolder = item.IsFolder();
    if (wholeFolder) {
      entry.isTarget = true;
    } else if (!selected.empty()) {
      itemPath.resize(folderPath.size());
      itemPath.append(item.name);
      entry.isTarget = selected.count(itemPath) != 0;
    }
    entry.listedName = item.name;
    entry.displayName = MakeDisplayName(item.name, entry.isFolder, nameStyle);
    if (!entry.isFolder) AddFileSize(entry, item.size);
    table.push_back(std::move(entry));
  }
  return table;
}
