// The host's file list, a SysListView32 in report view, filled and read the
// way the host does it: rows by label and lParam, cells by text.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

// Inserts column `index` (0 is the label column) with its header text and
// width in pixels. False when the list refuses it.
bool InsertListColumn(HWND list, int index, const wchar_t* title, int width,
                      int format = LVCFMT_LEFT);

int ListRowCount(HWND list);

// Appends a row with its label in column 0 and its lParam. Returns the row's
// index, or -1 when the list refuses it.
int AppendListRow(HWND list, const std::wstring& label, LPARAM param);

// Writes one cell of a row (column 1 and up; 0 is the label).
void SetListCellText(HWND list, int row, int column, const std::wstring& text);

// One cell's text, up to 1023 characters; empty for a row or a column that
// does not exist.
std::wstring ListCellText(HWND list, int row, int column);

LPARAM ListRowParam(HWND list, int row);
