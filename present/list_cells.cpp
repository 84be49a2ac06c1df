#include "present/list_cells.h"

#include <commctrl.h>

#include "present/wide_format.h"

void UpdateListCells(HWND list, const std::wstring& displayName, const CellColumns& columns,
                     const std::wstring& sizeText, const std::wstring& countText) {
  LVFINDINFOW find = {};
  find.flags = LVFI_STRING;
  find.psz = displayName.c_str();
  // The list's own comparison ignores letter case: the first such row wins.
  const int row = static_cast<int>(
      ::SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
  if (row == -1) return;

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
}
