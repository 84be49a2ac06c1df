#include "present/list_cells.h"

#include <commctrl.h>

#include "present/wide_format.h"

namespace {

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
