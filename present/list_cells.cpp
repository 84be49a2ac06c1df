#include "present/list_cells.h"

#include <commctrl.h>

#include "present/wide_format.h"

namespace {

int FindRowFrom(HWND list, int start, const LVFINDINFOW& find) {
  return static_cast<int>(::SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(start),
                                         reinterpret_cast<LPARAM>(&find)));
}

// One cell of the list: a row, and a column (0: the label).
struct Cell {
  int row;
  int column;
};

// The cell's text, read into buffer (length characters, terminator included).
void ReadCell(HWND list, Cell cell, wchar_t* buffer, int length) {
  buffer[0] = L'\0';
  LVITEMW item = {};
  item.iSubItem = cell.column;
  item.pszText = buffer;
  item.cchTextMax = length;
  ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(cell.row),
                 reinterpret_cast<LPARAM>(&item));
}

bool CellShows(HWND list, Cell cell, const std::wstring& text) {
  wchar_t shown[kFormatBufferLength];
  ReadCell(list, cell, shown, kFormatBufferLength);
  return text == shown;
}

void WriteCell(HWND list, Cell cell, const std::wstring& text) {
  wchar_t buffer[kFormatBufferLength];
  lstrcpynW(buffer, text.c_str(), kFormatBufferLength);
  LVITEMW item = {};
  item.mask = LVIF_TEXT;
  item.iItem = cell.row;
  item.iSubItem = cell.column;
  item.pszText = buffer;
  item.cchTextMax = kFormatBufferLength;
  ::SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

}  // namespace

void ReadRowLabel(HWND list, int row, std::wstring& label) {
  wchar_t text[kLabelBufferLength];
  ReadCell(list, Cell{row, 0}, text, kLabelBufferLength);
  label.assign(text);
}

int FindListRow(HWND list, const std::wstring& displayName) {
  LVFINDINFOW find = {};
  find.flags = LVFI_STRING;
  find.psz = displayName.c_str();
  // The list's own search ignores letter case: of the rows it finds, one
  // whose label is the name exactly wins (Data and data may both be there,
  // where the file system tells letter case apart), else the first.
  const int first = FindRowFrom(list, -1, find);
  std::wstring label;
  for (int row = first; row != -1;) {
    ReadRowLabel(list, row, label);
    if (label == displayName) return row;
    const int next = FindRowFrom(list, row, find);  // from the row after this one
    if (next <= row) break;                         // a list that searches around the end
    row = next;
  }
  return first;
}

void WriteListCells(HWND list, int row, const CellColumns& columns, const FolderCellTexts& texts) {
  if (columns.size != -1) WriteCell(list, Cell{row, columns.size}, texts.size);
  if (columns.count != -1 && !texts.count.empty()) {
    WriteCell(list, Cell{row, columns.count}, texts.count);
  }
}

bool ListCellsShow(HWND list, int row, const CellColumns& columns, const FolderCellTexts& texts) {
  if (columns.size != -1 && !CellShows(list, Cell{row, columns.size}, texts.size)) return false;
  return columns.count == -1 || texts.count.empty() ||
         CellShows(list, Cell{row, columns.count}, texts.count);
}
