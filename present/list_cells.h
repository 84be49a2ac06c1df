// Writing a folder's results into the host's list.
#pragma once

#include <windows.h>

#include <string>

// A row's label is read into this many characters, terminator included: as
// long as a display name can be (255 characters and a folder mark) and more.
// A longer label comes back cut to 259 characters and so equals no name.
inline constexpr int kLabelBufferLength = MAX_PATH;

// The list columns that receive a folder's texts; -1: none.
struct CellColumns {
  int size = -1;
  int count = -1;
};

// The row of a display name: the first whose label equals it exactly (same
// code units), else the first that the list's own search finds, which
// ignores letter case; -1 when the list has neither.
int FindListRow(HWND list, const std::wstring& displayName);

// Finds the row of displayName (FindListRow) and writes "<sizeText>" into the
// size column, then countText into the count column when that column is
// known and the text is not empty. Returns false, having written nothing,
// when the name has no row; what the list makes of the writes is not
// reported.
bool UpdateListCells(HWND list, const std::wstring& displayName, const CellColumns& columns,
                     const std::wstring& sizeText, const std::wstring& countText);
