/*
 * Builds the windows of a test host in a real process. ScopedWindowClass registers a window class
 * and, on destruction, unregisters it only if it did the registering itself. HostWindowsFixture
 * picks the host's class by generation and makes a top-level host window. Under it go a
 * whole-folder child window and a pane that holds a report-style list view. For generation 2 it
 * also adds a hidden child carrying that generation's caption. The fixture counts as valid only
 * when every window its generation needs was made.
 */
#include "tests/support/host_windows_fixture.h"

#include <commctrl.h>

namespace {

// The class of every window of a test host that needs no identity.
constexpr wchar_t kPlainClass[] = L"VardelTestHostWindow";

// Generations 5 and 4 get the class names their hosts are known by. Every other generation shares
// the plain class.
const wchar_t* HostClassName(HostGeneration generation) {
  switch (generation) {
    case 5: return kGeneration5HostClass;
    case 4: return kGeneration4HostClass;
    default: return kPlainClass;
  }
}

}  // namespace

ScopedWindowClass::ScopedWindowClass(const wchar_t* name, WNDPROC procedure) : name_(name) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = name_.c_str();
  // owned_ is true only when this call registered the class.
  owned_ = RegisterClassExW(&windowClass) != 0;
  // A class that already exists counts as valid, so several objects can ask for the same name in
  // one process.
  valid_ = owned_ || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

ScopedWindowClass::~ScopedWindowClass() {
  // A class that this object found already registered is left in place.
  if (owned_) UnregisterClassW(name_.c_str(), GetModuleHandleW(nullptr));
}

HWND MakeWindow(const wchar_t* className, const wchar_t* caption, HWND parent, DWORD extraStyle) {
  // A child is visible at once at 200 by 100. A top-level window starts hidden at 640 by 480 until
  // MakeTopLevelWindow shows it.
  const DWORD style = parent ? WS_CHILD | WS_VISIBLE | extraStyle : WS_OVERLAPPEDWINDOW | extraStyle;
  return CreateWindowExW(0, className, caption, style, 0, 0, parent ? 200 : 640,
                         parent ? 100 : 480, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
}

HWND MakeTopLevelWindow(const wchar_t* className, const wchar_t* caption) {
  HWND window = MakeWindow(className, caption, nullptr);
  // SW_SHOWNOACTIVATE shows the host without taking activation from the window that has it.
  if (window) ShowWindow(window, SW_SHOWNOACTIVATE);
  return window;
}

HWND MakeOwnedPopup(const wchar_t* className, const wchar_t* caption, HWND owner) {
  // The popup has no WS_VISIBLE, so it stays hidden until shown.
  return CreateWindowExW(0, className, caption, WS_POPUP | WS_CAPTION, 0, 0, 200, 100, owner,
                         nullptr, GetModuleHandleW(nullptr), nullptr);
}

HostWindowsFixture::HostWindowsFixture(HostGeneration generation)
    : hostClass_(HostClassName(generation)), paneClass_(kPlainClass) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
  // A failed class or common-control setup returns before any window is made.
  if (!hostClass_.Valid() || !paneClass_.Valid() || !InitCommonControlsEx(&controls)) return;
  host_.reset(MakeTopLevelWindow(hostClass_.Name(), L"host"));
  if (!host_) return;
  wholeFolder_ = MakeWindow(kPlainClass, L"", host_.get());
  pane_ = MakeWindow(kPlainClass, L"", host_.get());
  if (pane_) {
    list_ = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 600,
                            400, pane_, nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  // Only generation 2 gets the mark: a child with no WS_VISIBLE, so it exists with its caption but
  // is never shown.
  if (generation == 2) {
    mark_ = CreateWindowExW(0, kPlainClass, kGeneration2HostCaption, WS_CHILD, 0, 0, 10, 10,
                            host_.get(), nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  valid_ = wholeFolder_ && pane_ && list_ && (generation != 2 || mark_);
}
