// The entry table of the folder that the host's list shows.
#pragma once

#include <string>
#include <vector>

#include "sizing/folder_entry.h"
#include "sizing/folder_reading.h"
#include "sizing/listing_hooks.h"

// What listing the host's folder gave.
struct EntryListing {
  EntryTable entries;
  // kWhole: entries is the whole folder. Otherwise entries is empty:
  // kNothingThere, the folder is gone or cannot be entered (nothing to
  // count); kUnreadable, it could not be read to its end, even read a second
  // time from its start (a part of the table would leave the rest of the
  // list without figures and look like a whole run); kStopped, the lister
  // said stop.
  ReadingEnd end = ReadingEnd::kWhole;
};

// Asked before every item and before the folder is opened again after a
// failed read: false stops the listing. Null: never stops.
struct EntryListingStop {
  bool (*keepGoing)(void* context) = nullptr;
  void* context = nullptr;
};

// Lists the folder at folderPath (a full path that ends in a backslash) into
// a table, reading it by its literal path, so that names with a trailing dot
// or space and paths of any length list like any other. Each entry keeps the
// name as listed and the display name that nameStyle makes of it. An item is
// a target when wholeFolder is set, or when folderPath followed by its name
// exactly as listed equals one of selectedPaths (letter case counts).
// Failures go by the one rule of sizing/folder_reading.h: a read that fails
// part way is read once more from the start. hooks: see
// sizing/listing_hooks.h. Throws std::bad_alloc.
EntryListing ListFolderEntries(const std::wstring& folderPath,
                               const std::vector<std::wstring>& selectedPaths, bool wholeFolder,
                               const NameStyle& nameStyle, const ListingHooks& hooks = {},
                               const EntryListingStop& stop = {});
