#include "tools/host_model/host_windows.h"

#include <commctrl.h>

namespace {

// The class of every window of the host that needs no identity.
constexpr wchar_t kPlainClass[] = L"VardelHostWindow";

// LayOut finds children by these IDs in whichever window it is given.
constexpr int kWholeFolderId = 100;
constexpr int kListId = 101;
constexpr int kPaneId = 102;
constexpr int kWholeFolderHeight = 24;

const wchar_t* HostClassName(HostGeneration generation) {
  switch (generation) {
    case 5: return kGeneration5HostClass;
    case 4: return kGeneration4HostClass;
    default: return kPlainClass;
  }
}

// The whole-folder line along the top of the host window, the pane below
// it, and the list filling the pane.
void LayOut(HWND window, int width, int height) {
  if (HWND line = ::GetDlgItem(window, kWholeFolderId)) {
    ::MoveWindow(line, 0, 0, width, kWholeFolderHeight, TRUE);
  }
  if (HWND pane = ::GetDlgItem(window, kPaneId)) {
    // Clamped at zero so a host shorter than the line gives the pane no negative height: a client
    // 20 pixels high leaves the pane 0.
    const int paneHeight = height > kWholeFolderHeight ? height - kWholeFolderHeight : 0;
    ::MoveWindow(pane, 0, kWholeFolderHeight, width, paneHeight, TRUE);
  }
  // Only the pane has this child, so in the pane the list takes the whole client area; in the host
  // this finds nothing.
  if (HWND list = ::GetDlgItem(window, kListId)) ::MoveWindow(list, 0, 0, width, height, TRUE);
}

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) {
    // WM_SIZE carries the new client width and height in the low and high words of lParam.
    LayOut(window, LOWORD(lParam), HIWORD(lParam));
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeChild(const wchar_t* className, const wchar_t* text, DWORD style, DWORD exStyle,
               HWND parent, int id) {
  // Created at zero size, since LayOut sets the real position once the parent is sized; a child
  // window takes its ID through the menu parameter.
  return ::CreateWindowExW(exStyle, className, text, WS_CHILD | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           ::GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

ScopedWindowClass::ScopedWindowClass(const wchar_t* name, WNDPROC procedure) : name_(name) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = name_.c_str();
  owned_ = ::RegisterClassExW(&windowClass) != 0;
  // A class already registered by another still counts as usable, but only a class this object
  // registered is unregistered in the destructor.
  valid_ = owned_ || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

ScopedWindowClass::~ScopedWindowClass() {
  if (owned_) ::UnregisterClassW(name_.c_str(), ::GetModuleHandleW(nullptr));
}

HWND MakeWindow(const wchar_t* className, const wchar_t* caption, HWND parent, DWORD extraStyle) {
  const DWORD style =
      parent ? WS_CHILD | WS_VISIBLE | extraStyle : WS_OVERLAPPEDWINDOW | extraStyle;
  // Children start visible at 200 by 100; top-level windows start hidden at 640 by 480, and
  // MakeTopLevelWindow shows them.
  return ::CreateWindowExW(0, className, caption, style, 0, 0, parent ? 200 : 640,
                           parent ? 100 : 480, parent, nullptr, ::GetModuleHandleW(nullptr),
                           nullptr);
}

HWND MakeTopLevelWindow(const wchar_t* className, const wchar_t* caption) {
  HWND window = MakeWindow(className, caption, nullptr);
  if (window) ::ShowWindow(window, SW_SHOWNOACTIVATE);
  return window;
}

HWND MakeOwnedPopup(const wchar_t* className, const wchar_t* caption, HWND owner) {
  return ::CreateWindowExW(0, className, caption, WS_POPUP | WS_CAPTION, 0, 0, 200, 100, owner,
                           nullptr, ::GetModuleHandleW(nullptr), nullptr);
}

HostWindows::HostWindows(HostGeneration generation, const std::wstring& caption)
    : hostClass_(HostClassName(generation), HostWindowProc),
      paneClass_(kPlainClass, HostWindowProc) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
  if (!hostClass_.Valid() || !paneClass_.Valid() || !::InitCommonControlsEx(&controls)) return;
  // No system menu or caption buttons: only the program that made it closes it.
  host_.reset(::CreateWindowExW(0, hostClass_.Name(), caption.c_str(),
                                WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME | WS_CLIPCHILDREN, 40,
                                40, 660, 320, nullptr, nullptr, ::GetModuleHandleW(nullptr),
                                nullptr));
  if (!host_) return;
  wholeFolder_ = MakeChild(L"EDIT", L"", WS_VISIBLE | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL,
                           WS_EX_CLIENTEDGE, host_.get(), kWholeFolderId);
  pane_ = MakeChild(kPlainClass, L"", WS_VISIBLE | WS_CLIPCHILDREN, 0, host_.get(), kPaneId);
  if (pane_) {
    list_ = MakeChild(WC_LISTVIEWW, L"", WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS,
                      WS_EX_CLIENTEDGE, pane_, kListId);
  }
  // Generation 2 is told by a window below its main window with this caption.
  const bool marked =
      generation != 2 || MakeChild(L"STATIC", kGeneration2HostCaption, 0, 0, host_.get(), 0);
  valid_ = wholeFolder_ && pane_ && list_ && marked;
  if (!valid_) return;

  ::SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  // The path line in the list's font, not the larger system font.
  ::SendMessageW(wholeFolder_, WM_SETFONT,
                 static_cast<WPARAM>(::SendMessageW(list_, WM_GETFONT, 0, 0)), FALSE);
  // The classes may be another's of the same name: place the children here.
  RECT client;
  ::GetClientRect(host_.get(), &client);
  // The host is laid out first so the pane has its size before its own children are placed from
  // its client rectangle.
  LayOut(host_.get(), client.right, client.bottom);
  ::GetClientRect(pane_, &client);
  LayOut(pane_, client.right, client.bottom);
  ::ShowWindow(host_.get(), SW_SHOWNOACTIVATE);
}
