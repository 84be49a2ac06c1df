/*
 * Builds the visible host window and its report-view list. MakeListColumns turns the column codes
 * into the positions of the size and count columns. ShowHostWindow adds the headers, then centres
 * and shows the window, and FillHostList inserts the rows. SelectRowsByName uses each row's
 * position in rows as its list index, so it relies on FillHostList having inserted that same
 * vector in order. PumpPendingMessages lets the window paint and react between these steps.
 */
#include "tools/host_standin/host_window.h"

#include <commctrl.h>

#include "tools/host_model/host_list.h"

namespace {

// Gives the header text for a column code; any code without a header of its own is shown as
// "Other".
const wchar_t* ColumnHeader(int code) {
  switch (code) {
    case kColumnCodeSize: return L"Size";
    case kColumnCodeCount: return L"Count";
    case kColumnCodeItems: return L"Items";
    default: return L"Other";
  }
}

}  // namespace

ListColumns MakeListColumns(const std::vector<int>& codes) {
  ListColumns columns;
  columns.codes = codes;
  int firstItemsColumn = -1;
  int lastCountColumn = -1;
  for (size_t i = 0; i < codes.size(); ++i) {
    // List column 0 holds the name, so code i sits in column i + 1.
    const int index = static_cast<int>(i + 1);
    // A later size code overwrites an earlier one, so the last size column wins.
    if (codes[i] == kColumnCodeSize) columns.sizeColumn = index;
    if (codes[i] == kColumnCodeCount) lastCountColumn = index;
    if (codes[i] == kColumnCodeItems && firstItemsColumn < 0) firstItemsColumn = index;
  }
  // A count column wins over items columns wherever they stand: codes {items, count, count} give
  // 3, {size, items, items} give 2, and with neither code the result is -1.
  columns.countColumn = lastCountColumn >= 0 ? lastCountColumn : firstItemsColumn;
  return columns;
}

std::wstring HostWindowTitle(int generation, const std::wstring& folder) {
  return L"Norrin " + std::to_wstring(generation) + L" (stand-in) - " + folder;
}

bool ShowHostWindow(const HostWindows& windows, const std::wstring& folder,
                    const ListColumns& columns) {
  ::SetWindowTextW(windows.WholeFolder(), folder.c_str());
  HWND list = windows.List();
  if (!InsertListColumn(list, 0, L"Name", 260)) return false;
  for (size_t i = 0; i < columns.codes.size(); ++i) {
    const int code = columns.codes[i];
    // Size columns are right-aligned, the way sizes line up in the host's list.
    if (!InsertListColumn(list, static_cast<int>(i + 1), ColumnHeader(code), 130,
                          code == kColumnCodeSize ? LVCFMT_RIGHT : LVCFMT_LEFT)) {
      return false;
    }
  }
  // In the middle of the screen, where the progress dialog centers itself:
  // the dialog then stands over the list, as it does over a host that fills
  // the screen, below the list's first rows.
  constexpr int kWidth = 660;
  // On a 1920 × 1080 screen the window is placed at (630, 300).
  constexpr int kHeight = 480;
  ::SetWindowPos(windows.Host(), nullptr, (::GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2,
                 (::GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2, kWidth, kHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  ::ShowWindow(windows.Host(), SW_SHOWNORMAL);
  ::UpdateWindow(windows.Host());
  return true;
}

bool FillHostList(HWND list, const std::vector<HostRow>& rows, const ListColumns& columns) {
  // Row-by-row repaints under Xvfb cost seconds for a large folder.
  ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  bool inserted = true;
  for (const HostRow& row : rows) {
    // AppendListRow returns a negative index when the list refuses the row; the loop then stops,
    // but redraw is still switched back on below.
    const int index = AppendListRow(list, row.label, row.param);
    if (index < 0) {
      inserted = false;
      break;
    }
    // Folders have an empty sizeText and stay blank; without a size column (-1) no cell is
    // written.
    if (columns.sizeColumn > 0 && !row.sizeText.empty()) {
      SetListCellText(list, index, columns.sizeColumn, row.sizeText);
    }
  }
  ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(list, nullptr, TRUE);
  return inserted;
}

int SelectRowsByName(HWND list, const std::vector<HostRow>& rows,
                     const std::vector<std::wstring>& names) {
  int selected = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    bool named = false;
    // Names are compared exactly, letter case included. A name given twice still selects its row
    // once, and a name with no row is ignored.
    for (const std::wstring& name : names) named = named || name == rows[i].fileName;
    if (!named) continue;
    LVITEMW state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    // Only the first match also gets the focus state, so the focused item is the topmost selected
    // row.
    state.state = selected == 0 ? LVIS_SELECTED | LVIS_FOCUSED : LVIS_SELECTED;
    ::SendMessageW(list, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&state));
    ++selected;
  }
  ::SetFocus(list);
  return selected;
}

void PumpPendingMessages() {
  MSG message;
  // Returns once the queue is empty. A pending paint is removed and dispatched like any other
  // message, so invalid areas get painted before the loop ends.
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}
