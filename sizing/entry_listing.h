// The entry table of the folder that the host's list shows.
#pragma once

#include <string>
#include <vector>

#include "sizing/folder_entry.h"

// Lists the folder at folderPath (a full path that ends in a backslash) into
// a table, reading it by its literal path, so that names with a trailing dot
// or space and paths of any length list like any other. Each entry keeps the
// name as listed and the display name that nameStyle makes of it. An item is
// a target when wholeFolder is set, or when folderPath followed by its name
// exactly as listed equals one of selectedPaths (letter case counts).
// Returns an empty table when the folder cannot be opened; a listing that
// fails part way gives the items read until then.
EntryTable ListFolderEntries(const std::wstring& folderPath,
                             const std::vector<std::wstring>& selectedPaths, bool wholeFolder,
                             const NameStyle& nameStyle);
