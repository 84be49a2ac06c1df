#include "tools/host_standin/host_window.h"

#include <commctrl.h>

namespace {

// The host's window identifiers.
const wchar_t kGeneration5Class[] = L"{126856C8-3533-4228-8231-D12BD9ABE776}";
const wchar_t kGeneration4Class[] = L"{52402021-F177-4445-8709-D86785449A5C}";
const wchar_t kGeneration2Class[] = L"VardelHostStandin";
const wchar_t kGeneration2Caption[] = L"{F8051F4A-7426-43A6-BB50-68C859B75634}";

constexpr int kPaneHeight = 24;
constexpr int kWholeFolderId = 100;
constexpr int kListId = 101;

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) {
    const int width = LOWORD(lParam);
    const int height = HIWORD(lParam);
    if (HWND pane = ::GetDlgItem(window, kWholeFolderId)) {
      ::MoveWindow(pane, 0, 0, width, kPaneHeight, TRUE);
    }
    if (HWND list = ::GetDlgItem(window, kListId)) {
      ::MoveWindow(list, 0, kPaneHeight, width, height > kPaneHeight ? height - kPaneHeight : 0,
                   TRUE);
    }
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterHostClass(const std::wstring& className) {
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = HostWindowProc;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = className.c_str();
  return ::RegisterClassExW(&windowClass) != 0 ||
         ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

const wchar_t* ColumnHeader(int code) {
  switch (code) {
    case 1: return L"Size";
    case 2: return L"Count";
    case 6: return L"Items";
    default: return L"Other";
  }
}

bool AddColumns(HWND list, const ListColumns& columns) {
  LVCOLUMNW column = {};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
  column.fmt = LVCFMT_LEFT;
  column.cx = 260;
  column.pszText = const_cast<wchar_t*>(L"Name");
  if (::SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column)) != 0) {
    return false;
  }
  for (size_t i = 0; i < columns.codes.size(); ++i) {
    const int index = static_cast<int>(i + 1);
    column.fmt = columns.codes[i] == 1 ? LVCFMT_RIGHT : LVCFMT_LEFT;
    column.cx = 130;
    column.iSubItem = index;
    column.pszText = const_cast<wchar_t*>(ColumnHeader(columns.codes[i]));
    if (::SendMessageW(list, LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&column)) !=
        index) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::wstring HostWindowClassName(int generation) {
  if (generation == 5) return kGeneration5Class;
  if (generation == 4) return kGeneration4Class;
  return kGeneration2Class;
}

ListColumns MakeListColumns(const std::vector<int>& codes) {
  ListColumns columns;
  columns.codes = codes;
  int firstItemsColumn = -1;
  int lastCountColumn = -1;
  for (size_t i = 0; i < codes.size(); ++i) {
    const int index = static_cast<int>(i + 1);
    if (codes[i] == kColumnCodeSize) columns.sizeColumn = index;
    if (codes[i] == kColumnCodeCount) lastCountColumn = index;
    if (codes[i] == 6 && firstItemsColumn < 0) firstItemsColumn = index;
  }
  columns.countColumn = lastCountColumn >= 0 ? lastCountColumn : firstItemsColumn;
  return columns;
}

bool CreateHostWindows(int generation, const std::wstring& folder, const ListColumns& columns,
                       HostWindows* windows) {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
  if (!::InitCommonControlsEx(&controls)) return false;
  const std::wstring className = HostWindowClassName(generation);
  if (!RegisterHostClass(className)) return false;
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);

  const std::wstring title = L"Norrin " + std::to_wstring(generation) + L" (stand-in) - " + folder;
  // No system menu or caption buttons: the stand-in ends by itself after the run.
  HWND top = ::CreateWindowExW(0, className.c_str(), title.c_str(),
                               WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME | WS_CLIPCHILDREN, 40,
                               40, 660, 320, nullptr, nullptr, instance, nullptr);
  if (!top) return false;
  HostWindows made;
  made.top = top;
  made.wholeFolder = ::CreateWindowExW(
      WS_EX_CLIENTEDGE, L"EDIT", folder.c_str(),
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL, 0, 0, 0, 0, top,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kWholeFolderId)), instance, nullptr);
  made.list = ::CreateWindowExW(
      WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0, 0, 0, top,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), instance, nullptr);
  if (generation == 2) {
    // Generation 2 is told by a window below its main window with this caption.
    if (!::CreateWindowExW(0, L"STATIC", kGeneration2Caption, WS_CHILD, 0, 0, 0, 0, top,
                           nullptr, instance, nullptr)) {
      ::DestroyWindow(top);
      return false;
    }
  }
  if (!made.wholeFolder || !made.list || !AddColumns(made.list, columns)) {
    ::DestroyWindow(top);
    return false;
  }
  ::SendMessageW(made.list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT,
                 LVS_EX_FULLROWSELECT);
  // The path line in the list's font, not the larger system font.
  const LRESULT listFont = ::SendMessageW(made.list, WM_GETFONT, 0, 0);
  ::SendMessageW(made.wholeFolder, WM_SETFONT, static_cast<WPARAM>(listFont), FALSE);
  RECT client;
  ::GetClientRect(top, &client);
  ::SendMessageW(top, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  ::ShowWindow(top, SW_SHOWNORMAL);
  ::UpdateWindow(top);
  *windows = made;
  return true;
}

bool FillHostList(HWND list, const std::vector<HostRow>& rows, const ListColumns& columns) {
  // Row-by-row repaints under Xvfb cost seconds for a large folder.
  ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  bool inserted = true;
  for (size_t i = 0; i < rows.size() && inserted; ++i) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = static_cast<int>(i);
    item.pszText = const_cast<wchar_t*>(rows[i].label.c_str());
    item.lParam = rows[i].param;
    const int row = static_cast<int>(
        ::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (row < 0) {
      inserted = false;
      break;
    }
    if (columns.sizeColumn > 0 && !rows[i].sizeText.empty()) {
      LVITEMW cell = {};
      cell.iSubItem = columns.sizeColumn;
      cell.pszText = const_cast<wchar_t*>(rows[i].sizeText.c_str());
      ::SendMessageW(list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&cell));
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
    for (const std::wstring& name : names) named = named || name == rows[i].fileName;
    if (!named) continue;
    LVITEMW state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = selected == 0 ? LVIS_SELECTED | LVIS_FOCUSED : LVIS_SELECTED;
    ::SendMessageW(list, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&state));
    ++selected;
  }
  ::SetFocus(list);
  return selected;
}

void PumpPendingMessages() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}
