#include "sizing/entry_listing.h"

#include <unordered_set>
#include <utility>

#include "sizing/directory_reader.h"
#include "sizing/literal_path.h"

namespace {

// Reads the open folder's items into table; false when a read failed.
bool ReadEntries(DirectoryReader& reader, const std::wstring& folderPath,
                 const std::unordered_set<std::wstring>& selected, bool wholeFolder,
                 const NameStyle& nameStyle, EntryTable& table) {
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
  return !reader.Failed();
}

}  // namespace

EntryListing ListFolderEntries(const std::wstring& folderPath,
                               const std::vector<std::wstring>& selectedPaths, bool wholeFolder,
                               const NameStyle& nameStyle, const ListingHooks& hooks) {
  EntryListing listing;
  DirectoryReader reader(hooks);
  const std::wstring literalPath = ToLiteralPath(folderPath);
  if (!reader.Open(literalPath)) return listing;

  // One exact (case-sensitive) lookup per item instead of a scan of the
  // selection: a whole-folder selection in a large folder stays linear.
  const std::unordered_set<std::wstring> selected(
      wholeFolder ? selectedPaths.end() : selectedPaths.begin(), selectedPaths.end());
  for (int attempt = 1;; ++attempt) {
    if (ReadEntries(reader, folderPath, selected, wholeFolder, nameStyle, listing.entries)) break;
    // Only part of the folder: once more from its start, as after a share's
    // hiccup.
    listing.entries.clear();
    if (attempt == 2 || !reader.Open(literalPath)) {
      listing.unreadable = true;
      break;
    }
  }
  return listing;
}
