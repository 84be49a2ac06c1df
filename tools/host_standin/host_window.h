// The stand-in's host window: the host model's windows of the generation,
// titled for the folder, with the list's columns, rows and selection.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tools/host_model/host_windows.h"
#include "tools/host_standin/host_rows.h"

// The list columns: the name first, then one per column code.
struct ListColumns {
  std::vector<int> codes;  // codes[i] is the code of list column i + 1
  int sizeColumn = -1;     // the column the host writes sizes into (last with code 1)
  int countColumn = -1;    // the column counts go into (last with code 2, else first with 6)
};
ListColumns MakeListColumns(const std::vector<int>& codes);

// The title of the host window for the generation and the folder.
std::wstring HostWindowTitle(int generation, const std::wstring& folder);

// Puts the folder's path into the whole-folder line, gives the list its
// columns with their headers, and shows the window. Returns false when the
// list refuses a column.
bool ShowHostWindow(const HostWindows& windows, const std::wstring& folder,
                    const ListColumns& columns);

// Inserts the rows in order: the label in column 0, a file's size text in
// the size column, the row's lParam. Repaints once, after the last row.
// Returns false when the list refuses a row.
bool FillHostList(HWND list, const std::vector<HostRow>& rows, const ListColumns& columns);

// Selects the rows whose items are named exactly as given (letter case
// counts), focuses the first of them and puts the keyboard focus on the list.
// Returns the number of rows selected.
int SelectRowsByName(HWND list, const std::vector<HostRow>& rows,
                     const std::vector<std::wstring>& names);

// Handles the messages waiting for the calling thread's windows, then
// repaints whatever is invalid.
void PumpPendingMessages();
