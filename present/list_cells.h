// Writing a folder's results into the host's list.
#pragma once

#include <windows.h>

#include <string>

// The list columns that receive a folder's texts; -1: none.
struct CellColumns {
  int size = -1;
  int count = -1;
};

// Finds the first row whose label equals displayName (the list's own
// comparison, which ignores letter case) and writes "<sizeText>" into the
// size column, then countText into the count column when that column is
// known and the text is not empty. A name without a row writes nothing; no
// outcome is reported.
void UpdateListCells(HWND list, const std::wstring& displayName, const CellColumns& columns,
                     const std::wstring& sizeText, const std::wstring& countText);
