// The host's windows: the top-level window that tells the plug-in the host
// generation, the whole-folder window and the report-view file list.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tools/host_standin/host_rows.h"

struct HostWindows {
  HWND top = nullptr;          // the host's main window; owner of the plug-in's boxes
  HWND wholeFolder = nullptr;  // while it has the focus, the command takes the whole folder
  HWND list = nullptr;         // SysListView32 in report view
};

// The class name of the generation's main window: the host's identifier in
// generations 4 and 5, an ordinary name in generation 2.
std::wstring HostWindowClassName(int generation);

// The list columns: the name first, then one per column code.
struct ListColumns {
  std::vector<int> codes;  // codes[i] is the code of list column i + 1
  int sizeColumn = -1;     // the column the host writes sizes into (last with code 1)
  int countColumn = -1;    // the column counts go into (last with code 2, else first with 6)
};
ListColumns MakeListColumns(const std::vector<int>& codes);

// Creates and shows the windows on the calling thread for the generation (in
// generation 2 with a hidden descendant that carries the host's caption),
// with the folder's path in the whole-folder window. Returns false when a
// window cannot be made; what was made is destroyed with the top window.
bool CreateHostWindows(int generation, const std::wstring& folder, const ListColumns& columns,
                       HostWindows* windows);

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
