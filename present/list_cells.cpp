#include "present/list_cells.h"

#include <commctrl.h>

#include <string>

#include "host/host_settings.h"
#include "present/size_text.h"
#include "present/wide_format.h"

void UpdateListCells(const FolderEntry& entry, HWND list) {
  // Both texts first: for a sum that did not complete, each polls the progress.
  const std::wstring sizeText = FormatSizeText(entry);
  const std::wstring countText = FormatCountText(entry);

  LVFINDINFOW find = {};
  find.flags = LVFI_STRING;
  find.psz = entry.displayName.c_str();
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

  if (HostSettings.SizeColumn != -1) {
    const std::wstring cell = FormatWide(L"<%ls>", sizeText.c_str());
    lstrcpynW(buffer, cell.c_str(), kFormatBufferLength);
    item.iSubItem = HostSettings.SizeColumn;
    ::SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  if (HostSettings.CountColumn != -1 && !countText.empty()) {
    lstrcpynW(buffer, countText.c_str(), kFormatBufferLength);
    item.iSubItem = HostSettings.CountColumn;
    ::SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
}
