#include "present/host_window_guard.h"

namespace {

// What the box's hook sees of the host's window while a box is up. Boxes
// nest (the host may start another call of ours from the loop of a box):
// each watch links to the one it was started inside, and the hook looks at
// every watch of the thread.
struct BoxWatch {
  HWND window;
  bool wishEnabled;
  bool seenEnabled;  // someone enabled the window while the box was up
  BoxWatch* outer;
};

thread_local BoxWatch* t_boxWatches = nullptr;

void Look(BoxWatch& watch) {
  if (!::IsWindow(watch.window)) return;
  if (::IsWindowEnabled(watch.window)) {
    watch.seenEnabled = true;
    watch.wishEnabled = true;
  } else if (watch.seenEnabled) {
    // Enabled by someone and disabled again since: that is newer.
    watch.wishEnabled = false;
  }
}

LRESULT CALLBACK WatchBoxLoop(int code, WPARAM wParam, LPARAM lParam) {
  // The platform calls the hook for every message of a box's own loop with
  // MSGF_DIALOGBOX, before the message is dispatched.
  if (code == MSGF_DIALOGBOX) {
    for (BoxWatch* watch = t_boxWatches; watch; watch = watch->outer) Look(*watch);
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Enables or disables the window unless it is so already.
void LeaveAs(HWND window, bool enabled) {
  if ((::IsWindowEnabled(window) != FALSE) != enabled)
    ::EnableWindow(window, enabled ? TRUE : FALSE);
}

}  // namespace

HostWindowGuard::HostWindowGuard(HWND host) {
  HWND root = host && ::IsWindow(host) ? ::GetAncestor(host, GA_ROOT) : nullptr;
  if (!root) return;
  window_ = root;
  wishEnabled_ = ::IsWindowEnabled(root) != FALSE;
}

HostWindowGuard::~HostWindowGuard() { DialogGoing(nullptr); }

int HostWindowGuard::MessageBox(HWND owner, const wchar_t* text, const wchar_t* caption,
                                UINT style) {
  if (!window_ || !::IsWindow(window_) || holding_) {
    return ::MessageBoxW(owner, text, caption, style);
  }
  // Until now the window is the host's alone: its state is the wish.
  wishEnabled_ = ::IsWindowEnabled(window_) != FALSE;
  BoxWatch watch{window_, wishEnabled_, false, t_boxWatches};
  HHOOK hook = ::SetWindowsHookExW(WH_MSGFILTER, WatchBoxLoop, nullptr, ::GetCurrentThreadId());
  if (hook) t_boxWatches = &watch;
  const int answer = ::MessageBoxW(owner, text, caption, style);
  if (hook) {
    t_boxWatches = watch.outer;
    ::UnhookWindowsHookEx(hook);
    wishEnabled_ = watch.wishEnabled;
  }
  // Windows gives back an owner that the box disabled and leaves any other
  // alone; this Wine enables it whatever it was. Either way: as wished.
  if (::IsWindow(window_)) LeaveAs(window_, wishEnabled_);
  return answer;
}

void HostWindowGuard::DialogComing() {
  if (!window_ || holding_) return;
  activeBefore_ = ::GetActiveWindow();
}

void HostWindowGuard::DialogShown() {
  if (!window_ || holding_ || !::IsWindow(window_)) return;
  // Until now the window is the host's alone: its state is the wish.
  wishEnabled_ = ::IsWindowEnabled(window_) != FALSE;
  holding_ = true;
  if (wishEnabled_) ::EnableWindow(window_, FALSE);
}

void HostWindowGuard::AfterMessage() {
  if (!holding_) return;
  if (!::IsWindow(window_)) {
    holding_ = false;  // gone with its windows: nothing to give back
    return;
  }
  if (!::IsWindowEnabled(window_)) return;
  wishEnabled_ = true;
  ::EnableWindow(window_, FALSE);
}

void HostWindowGuard::DialogGoing(HWND dialog) {
  if (!holding_) return;
  AfterMessage();  // a change since the last pump counts too
  if (!holding_) return;
  holding_ = false;
  if (wishEnabled_) {
    // Before the dialog goes, so that the activation goes to the host.
    ::EnableWindow(window_, TRUE);
    return;
  }
  // The window stays disabled: the system would activate whatever window
  // comes next when the active dialog goes, maybe another program's.
  if (dialog && ::GetActiveWindow() == dialog && activeBefore_ && activeBefore_ != dialog &&
      ::IsWindow(activeBefore_)) {
    ::SetActiveWindow(activeBefore_);
  }
}
