// The size comparison done the straightforward way, for checking and timing
// the product's comparator: every call finds both rows by lParam
// (LVM_FINDITEMA), reads both labels (LVM_GETITEMTEXTW, 260 characters) and
// looks each label up with FindEntryByDisplayName. It costs time in
// proportion to the rows on every call, so a whole sort grows as n² log n.
// No GoogleTest here: the sort benchmark uses it too.
#pragma once

#include <windows.h>

#include "present/size_sort.h"

// Same contract and answers as CompareBySize; reads only hwndList, entries,
// ascending and priorityFolder of the SortContext (entryByParam may be
// empty). An lParam that no row carries counts as a row without an entry.
int CALLBACK CompareBySizePerCall(LPARAM lParam1, LPARAM lParam2, LPARAM context);
