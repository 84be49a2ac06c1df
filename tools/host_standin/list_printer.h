// The host's list as text: one line per row, in list order.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tools/host_standin/host_window.h"

struct PrintedRow {
  std::wstring label;      // column 0
  std::wstring sizeCell;   // the size column; empty without one
  std::wstring countCell;  // the count column; empty without one
};

// Reads every row of the list, in list order.
std::vector<PrintedRow> ReadHostList(HWND list, const ListColumns& columns);

// The rows as aligned columns under a header (Name, Size and, when the list
// has a count column, Count), each line ending in a line feed.
std::wstring FormatHostList(const std::vector<PrintedRow>& rows, const ListColumns& columns);
