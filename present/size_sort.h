// Sorting the host's list again by the sizes in the entry table.
#pragma once

#include <windows.h>

#include <unordered_map>

#include "sizing/folder_entry.h"

struct SortContext {
  HWND hwndList;
  const EntryTable& entries;
  std::uint8_t ascending;       // 1: smaller sizes first
  std::uint8_t priorityFolder;  // 1: only two folders are ordered by size
  // Each row's lParam mapped to the entry of its label, read from the list
  // once before the sort; an lParam without an entry is absent.
  std::unordered_map<LPARAM, const FolderEntry*> entryByParam;
};

// Reads every row's lParam and label once and fills context.entryByParam:
// each label resolves to the first entry whose displayName equals it exactly,
// and the first row carrying an lParam wins.
void ResolveRowEntries(SortContext& context);

// The list's comparison function: negative when the row with lParam1 comes
// first, positive when the other does, 0 for no order. Rows without an entry
// go before all others when ascending, after them when descending; equal sizes
// give -1 either way; SizeUnknown is the largest size.
int CALLBACK CompareBySize(LPARAM lParam1, LPARAM lParam2, LPARAM context);

// Builds a SortContext on the stack, resolves the rows and sends the list
// LVM_SORTITEMS with CompareBySize.
void SortListBySize(HWND list, const EntryTable& entries, bool ascending, bool priorityFolder);
