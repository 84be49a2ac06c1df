// Real windows that carry the host's identity, on the calling thread, for the
// tests and for the program that stands in for the host.
//
// The host tells its generation by fixed identifiers: generations 5 and 4 by
// the class name of their top-level window, generation 2 by the caption of a
// window somewhere below its top-level window. HostWindows builds such a
// window tree with a report-view file list inside; ScopedWindowClass and
// ScopedWindow make any other tree a test needs (other letter case, deeper
// descendants, owned pop-ups). Failures show as null handles and false
// results.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "host/host_generation.h"

// The host's identifiers as the host writes them.
inline constexpr wchar_t kGeneration5HostClass[] = L"{126856C8-3533-4228-8231-D12BD9ABE776}";
inline constexpr wchar_t kGeneration4HostClass[] = L"{52402021-F177-4445-8709-D86785449A5C}";
inline constexpr wchar_t kGeneration2HostCaption[] = L"{F8051F4A-7426-43A6-BB50-68C859B75634}";

// Destroys the window, and with it its children and owned windows, unless it
// is already gone.
struct WindowDestroyer {
  void operator()(HWND window) const noexcept {
    if (::IsWindow(window)) ::DestroyWindow(window);
  }
};
using ScopedWindow = std::unique_ptr<HWND__, WindowDestroyer>;

// Registers a window class of the running program's module under this name
// for the object's lifetime, and unregisters it again (once its windows are
// gone). Class names ignore letter case: while a class of the same name in
// any case is registered already, windows made with this name get that
// class, and GetClassName spells the name as that class does; Valid() is
// then true but Owned() false.
class ScopedWindowClass {
 public:
  explicit ScopedWindowClass(const wchar_t* name, WNDPROC procedure = DefWindowProcW);
  ~ScopedWindowClass();
  ScopedWindowClass(const ScopedWindowClass&) = delete;
  ScopedWindowClass& operator=(const ScopedWindowClass&) = delete;

  bool Valid() const { return valid_; }
  bool Owned() const { return owned_; }
  const wchar_t* Name() const { return name_.c_str(); }

 private:
  std::wstring name_;
  bool valid_ = false;
  bool owned_ = false;
};

// A window of a registered class: a top-level window when parent is null,
// else a child of it (WS_CHILD | WS_VISIBLE plus extraStyle). Null on failure.
HWND MakeWindow(const wchar_t* className, const wchar_t* caption, HWND parent,
                DWORD extraStyle = 0);

// A top-level window shown without activation, like a host's main window.
HWND MakeTopLevelWindow(const wchar_t* className, const wchar_t* caption);

// An owned pop-up (WS_POPUP) window; GetParent answers its owner.
HWND MakeOwnedPopup(const wchar_t* className, const wchar_t* caption, HWND owner);

// The windows of one host generation, shown without activation:
//
//   Host()            top-level, captioned as given; class kGeneration5HostClass
//   │                 or kGeneration4HostClass, an ordinary one otherwise
//   ├ WholeFolder()   a read-only edit line along the top; while it has the
//   │                 focus, every item of the folder is a target
//   ├ Pane()          the rest of the window
//   │ └ List()        SysListView32 in report view filling the pane, no
//   │                 columns yet (see host_list.h)
//   └ (mark)          generation 2 only: a hidden child captioned
//                     kGeneration2HostCaption
//
// For generation 2 and for any other value (a window of no host) the
// top-level window has an ordinary class; only generation 2 has the mark.
// Everything is destroyed with the object.
class HostWindows {
 public:
  explicit HostWindows(HostGeneration generation, const std::wstring& caption = L"host");
  HostWindows(const HostWindows&) = delete;
  HostWindows& operator=(const HostWindows&) = delete;

  // False when any of the windows could not be made.
  bool Valid() const { return valid_; }

  HWND Host() const { return host_.get(); }
  HWND WholeFolder() const { return wholeFolder_; }
  HWND Pane() const { return pane_; }
  HWND List() const { return list_; }

 private:
  // Declared before host_: the windows go before their classes.
  ScopedWindowClass hostClass_;
  ScopedWindowClass paneClass_;
  ScopedWindow host_;
  HWND wholeFolder_ = nullptr;
  HWND pane_ = nullptr;
  HWND list_ = nullptr;
  bool valid_ = false;
};
