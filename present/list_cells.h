// Writing a folder's results into the host's list.
#pragma once

#include <windows.h>

#include "sizing/folder_entry.h"

// Finds the first row whose label equals entry.displayName (the list's own
// comparison, which ignores letter case) and writes "<size text>" into
// HostSettings.SizeColumn, then the count text into CountColumn when that
// column is known and the text is not empty. A name without a row writes
// nothing; no outcome is reported.
void UpdateListCells(const FolderEntry& entry, HWND list);
