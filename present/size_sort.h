// Sorting the host's list again by the sizes in the entry table.
#pragma once

#include <windows.h>

#include <unordered_map>

#include "sizing/folder_entry.h"

struct SortContext {
  HWND hwndList;
  const EntryTable& entries;
  bool ascending;       // smaller sizes first
  bool priorityFolder;  // only two folders are ordered by size
  // Each row's lParam mapped to the entry of its label, read from the list
  // once before the sort. A row whose label names no entry maps to null; an
  // lParam that no row carries is absent. Both count as rows without an entry.
  std::unordered_map<LPARAM, const FolderEntry*> entryByParam;
};

// Reads every row's lParam and label (column 0, cut to 259 characters) once
// and fills context.entryByParam: each label resolves to the first entry whose
// displayName equals it exactly, and the first row carrying an lParam wins.
// A row the list cannot report is passed over. Throws std::bad_alloc when
// memory runs out; the list is not touched either way.
void ResolveRowEntries(SortContext& context);

// The list's comparison function, called with two rows' lParams and the
// address of a SortContext that ResolveRowEntries has filled: negative when
// the row with lParam1 comes first, positive when the other does, 0 for no
// order; only -1, 0 or 1. Rows without an entry go before all others when
// ascending, after them when descending; with priorityFolder set a pair that
// is not two folders gives 0; equal sizes give -1 either way; kSizeUnknown is
// the largest size. Sends nothing and writes nothing.
int CALLBACK CompareBySize(LPARAM lParam1, LPARAM lParam2, LPARAM contextAddress) noexcept;

// Builds a SortContext on the stack, resolves the rows and sends the list
// LVM_SORTITEMS with CompareBySize; the context is gone when the list is
// sorted. Throws std::bad_alloc, before any sort message, when memory runs out.
void SortListBySize(HWND list, const EntryTable& entries, bool ascending, bool priorityFolder);
