#include "present/list_cells.h"

#include <commctrl.h>

#include "present/wide_format.h"

namespace {

int FindRowFrom(HWND list, int start, const LVFINDINFOW& find) {
  return static_cast<int>(::SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(start),
                                         reinterpret_cast<LPARAM>(&find)));
}

bool LabelEquals(HWND list, int row, const std::wstring& name) {
  wchar_t label[kLabelBufferLength] = L"";
  LVITEMW item = {};
  item.iSubItem = 0;
  item.pszText = label;
  item.cchTextMax = kLabelBufferLength;
  ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return name == label;
}

}  // namespace

int FindListRow(HWND list, const std::wstring& displayName) {
  LVFINDINFOW find = {};
  find.flags = LVFI_STRING;
  find.psz = displayName.c_str();
  // The list's own search ignores letter case: of the rows it finds, one
  // whose label is the name exactly wins (Data and data may both be there,
  // where the file system tells letter case apart), else the first.
  const int first = FindRowFrom(list, -1, find);
  for (int row = first; row != -1;) {
    if (LabelEquals(list, row, displayName)) return row;
    const int next = FindRowFrom(list, row, find);  // from the row after this one
    if (next <= row) break;                         // a list that searches around the end
    row = next;
  }
  return first;
}

bool UpdateListCells(HWND list, const std::wstring& displayName, const CellColumns& columns,
                     const std::wstring& sizeText, const std::wstring& countText) {
  const int row = FindListRow(list, displayName);
  if (row == -1) return false;

  wchar_t buffer[kFormatBufferLength];
  LVITEMW item = {};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.pszText = buffer;
  item.cchTextMax = kFormatBufferLength;

  if (columns.size != -1) {
    const std::wstring cell = FormatWide(L"<%ls>", sizeText.c_str());
    lstrcpynW(buffer, cell.c_str(), kFormatBufferLength);
    item.iSubItem = columns.size;
    ::SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  if (columns.count != -1 && !countText.empty()) {
    lstrcpynW(buffer, countText.c_str(), kFormatBufferLength);
    item.iSubItem = columns.count;
    ::SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  return true;
}
