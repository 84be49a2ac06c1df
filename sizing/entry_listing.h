// The entry table of the folder that the host's list shows.
#pragma once

#include <string>
#include <vector>

#include "sizing/folder_entry.h"
#include "sizing/listing_hooks.h"

// What listing the host's folder gave.
struct EntryListing {
  EntryTable entries;
  // The folder opened, but its items could not be read to their end, even
  // read a second time from its start: entries is empty, since a part of
  // the table would leave the rest of the list without figures and look
  // like a whole run.
  bool unreadable = false;
};

// Lists the folder at folderPath (a full path that ends in a backslash) into
// a table, reading it by its literal path, so that names with a trailing dot
// or space and paths of any length list like any other. Each entry keeps the
// name as listed and the display name that nameStyle makes of it. An item is
// a target when wholeFolder is set, or when folderPath followed by its name
// exactly as listed equals one of selectedPaths (letter case counts).
// Returns an empty table when the folder cannot be opened. A read that
// fails part way (a share's hiccup) makes the folder be read once more from
// its start; when that fails too, the listing is unreadable. hooks: see
// sizing/listing_hooks.h. Throws std::bad_alloc.
EntryListing ListFolderEntries(const std::wstring& folderPath,
                               const std::vector<std::wstring>& selectedPaths, bool wholeFolder,
                               const NameStyle& nameStyle, const ListingHooks& hooks = {});
