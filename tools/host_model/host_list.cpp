/*
 * Wraps the list-view messages the host uses: columns are inserted by index, rows are appended at
 * the end with a label and an lParam, and cells are written and read by row and column index
 * through LVITEMW.
 */
#include "tools/host_model/host_list.h"

namespace {

// Longer than any text the host or a test writes into a cell.
constexpr int kCellCharacters = 1024;

}  // namespace

bool InsertListColumn(HWND list, int index, const wchar_t* title, int width, int format) {
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
  column.fmt = format;
  column.cx = width;
  column.pszText = const_cast<wchar_t*>(title);
  column.iSubItem = index;
  // LVM_INSERTCOLUMNW returns the new column's index, so any other value, -1 included, counts as
  // refused.
  return ::SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(&column)) == index;
}

int ListRowCount(HWND list) {
  return static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
}

int AppendListRow(HWND list, const std::wstring& label, LPARAM param) {
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  // Using the current row count as the index puts the new row at the end.
  item.iItem = ListRowCount(list);
  item.pszText = const_cast<wchar_t*>(label.c_str());
  item.lParam = param;
  return static_cast<int>(
      ::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

void SetListCellText(HWND list, int row, int column, const std::wstring& text) {
  LVITEMW cell{};
  cell.iSubItem = column;
  cell.pszText = const_cast<wchar_t*>(text.c_str());
  ::SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
}

std::wstring ListCellText(HWND list, int row, int column) {
  if (row < 0 || column < 0) return std::wstring();
  wchar_t text[kCellCharacters] = L"";
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = kCellCharacters;
  // LVM_GETITEMTEXTW returns the number of characters copied, which becomes the string's length.
  const LRESULT length = ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                                        reinterpret_cast<LPARAM>(&item));
  return std::wstring(item.pszText, static_cast<size_t>(length > 0 ? length : 0));
}

LPARAM ListRowParam(HWND list, int row) {
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  ::SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  return item.lParam;
}
