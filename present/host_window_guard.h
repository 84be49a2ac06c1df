// The host's top-level window for the whole of one call of the command: the
// one place that disables it, watches it and gives it back, for the
// progress dialog and for the refusals' message boxes alike.
//
// The window is the top-level window (GetAncestor GA_ROOT) of the window
// that the call record names; a null or destroyed window gives a guard that
// does nothing. The guard keeps the host's wish for the window: enabled or
// disabled as it was at the call (and as it is whenever the guard begins to
// hold it: until then it is the host's alone), and enabled from the moment
// anybody but the guard is seen to enable it while the guard holds it (the
// host itself, a modal window of the host's that closes, a box that closes
// under Wine): that is the host's newest wish.
//
// While the progress dialog is up the window is held disabled: after every
// message that a pump of the run dispatches, a window found enabled is
// taken as the host's wish and disabled again, so that no input reaches the
// host until the call returns. (A host that disables its window meanwhile
// cannot be seen doing so: the window is disabled already. Its wish stays
// what it was.) When the dialog goes, the window is left as
// the host last wanted it: enabled before the dialog is destroyed (the
// activation then goes to the host, not to some other program), or, when it
// stays disabled, with the window that was active before the dialog made
// active again before the dialog is destroyed (a nested run's outer dialog,
// the host's own modal window).
//
// A refusal's box goes through the guard too. A modal box disables its
// owner's top-level window while it is up, and what its closing does to the
// window differs:
// - Windows documents that a dialog box re-enables its owner when it ends
//   only if the box disabled it (an owner disabled before the box stays so);
// - this Wine (8.0) enables the owner whenever the box closes, whatever it
//   was before (EndDialog), so a host that was disabled would be enabled.
// Neither is taken on trust: while the box runs its own loop, a thread-local
// WH_MSGFILTER hook (code MSGF_DIALOGBOX, which the platform calls for every
// message of a box's loop) looks at the window; seen enabled there, someone
// else enabled it (the box had disabled it, or it was disabled at the call),
// and the host's wish is enabled; seen disabled again after that, the
// host's wish is disabled again. After the box the window is left as
// wished, on either platform.
//
// Only the host's thread uses a guard. Nothing here allocates or throws.
#pragma once

#include <windows.h>

class HostWindowGuard {
 public:
  // host: the window that the call record names. Reads the top-level
  // window's state, changes nothing.
  explicit HostWindowGuard(HWND host);
  // Gives the window back as wished if the guard still holds it (the
  // dialog's end does that first on every ordinary way out).
  ~HostWindowGuard();
  HostWindowGuard(const HostWindowGuard&) = delete;
  HostWindowGuard& operator=(const HostWindowGuard&) = delete;

  // The host's top-level window, which owns the dialog; null: none.
  HWND Window() const { return window_; }

  // MessageBoxW(owner, text, caption, style), with the window watched while
  // the box is up and left as the host last wanted it afterwards. Returns
  // what MessageBoxW returns. Without a window (or when the hook cannot be
  // set), the box alone; the window is then left as it was before the box.
  int MessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style);

  // The progress dialog is about to be made: the window active now is the
  // one to make active again if the window stays disabled at the end.
  void DialogComing();
  // The dialog shows: the window is disabled, and held so until the dialog
  // goes.
  void DialogShown();
  // After every message that a pump of the run dispatched: a held window
  // found enabled was enabled by someone else; that is the host's wish, and
  // the window is disabled again. Nothing when the guard holds nothing.
  void AfterMessage();
  // The dialog (still there, or null when it is gone already) is about to
  // be destroyed: the window as the host last wanted it, enabled now, or
  // disabled with the window active before the dialog made active again
  // when the dialog is the active window. The guard holds nothing after it.
  void DialogGoing(HWND dialog);

 private:
  HWND window_ = nullptr;
  bool wishEnabled_ = true;  // the host's wish for its window
  bool holding_ = false;     // the dialog is up: the window is held disabled
  HWND activeBefore_ = nullptr;
};
