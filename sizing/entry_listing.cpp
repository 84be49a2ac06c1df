/*
 * ListFolderEntries opens the host's folder by its literal path and passes ReadToTheEnd three
 * callbacks bound to a TableReading, which turns each listed item into a FolderEntry appended to
 * the caller's table. Restart empties the table, so a second read from the start does not add to
 * the first. KeepGoing asks the caller's stop hook, and Item asks it again before each item. Any
 * end but kWhole leaves the table empty.
 */
#include "sizing/entry_listing.h"

#include <unordered_set>
#include <utility>

#include "sizing/directory_reader.h"
#include "sizing/literal_path.h"

namespace {

// The reading of the host's folder: where its items go.
struct TableReading {
  const std::wstring& folderPath;
  const std::unordered_set<std::wstring>& selected;
  bool wholeFolder;
  const NameStyle& nameStyle;
  const EntryListingStop& stop;
  EntryTable& table;
  // Holds folderPath as its prefix: Item cuts it back to that length and appends each name, so the
  // prefix is written once. For example, "C:\a\" and "b.txt" give "C:\a\b.txt".
  std::wstring itemPath;

  static bool Item(void* self, const DirectoryItem& item);
  static void Restart(void* self) { static_cast<TableReading*>(self)->table.clear(); }
  static bool KeepGoing(void* self) {
    const EntryListingStop& stop = static_cast<TableReading*>(self)->stop;
    return !stop.keepGoing || stop.keepGoing(stop.context);
  }
};

bool TableReading::Item(void* self, const DirectoryItem& item) {
  TableReading& reading = *static_cast<TableReading*>(self);
  if (!KeepGoing(self)) return false;
  FolderEntry entry;
  entry.isFolder = item.IsFolder();
  if (reading.wholeFolder) {
    entry.isTarget = true;
  } else if (!reading.selected.empty()) {
    reading.itemPath.resize(reading.folderPath.size());
    reading.itemPath.append(item.name);
    entry.isTarget = reading.selected.count(reading.itemPath) != 0;
  }
  entry.listedName = item.name;
  entry.displayName = MakeDisplayName(item.name, entry.isFolder, reading.nameStyle);
  // Only files add a size and a file count; a folder's entry keeps size 0 and fileCount 0 here.
  if (!entry.isFolder) AddFileSize(entry, item.size);
  reading.table.push_back(std::move(entry));
  return true;
}

}  // namespace

EntryListing ListFolderEntries(const std::wstring& folderPath,
                               const std::vector<std::wstring>& selectedPaths, bool wholeFolder,
                               const NameStyle& nameStyle, const ListingHooks& hooks,
                               const EntryListingStop& stop) {
  EntryListing listing;
  DirectoryReader reader(hooks);
  const std::wstring literalPath = ToLiteralPath(folderPath);
  if (!reader.Open(literalPath)) {
    // The end is whatever OpeningFailed makes of the reader's error, and entries stay empty.
    listing.end = OpeningFailed(reader);
    return listing;
  }
  // One exact (case-sensitive) lookup per item instead of a scan of the
  // selection: a whole-folder selection in a large folder stays linear.
  const std::unordered_set<std::wstring> selected(
      wholeFolder ? selectedPaths.end() : selectedPaths.begin(), selectedPaths.end());
  // When wholeFolder is set, selected is built from end() to end() and is empty; Item never looks
  // it up then.
  TableReading reading{folderPath, selected,        wholeFolder, nameStyle,
                       stop,       listing.entries, folderPath};
  const ReadingSteps steps{&reading, TableReading::Item, TableReading::Restart,
                           TableReading::KeepGoing};
  listing.end = ReadToTheEnd(reader, literalPath, FolderIdentity{}, steps);
  if (listing.end != ReadingEnd::kWhole) listing.entries.clear();
  return listing;
}
