// The entry of a list label, found the straightforward way: a scan of the
// table. For tests and the sort benchmark; the product resolves every row
// once before it sorts (present/size_sort.h).
#pragma once

#include "sizing/folder_entry.h"

// The first entry in table order whose displayName equals text exactly (same
// length, same UTF-16 code units), or null; null also for a null text.
const FolderEntry* FindEntryByDisplayName(const EntryTable& table, const wchar_t* text);
