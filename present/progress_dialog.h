// The progress dialog: a modeless window from template IDD_PROGRESS with a
// path line, a line of the run's totals and a cancel button. Only the run's
// progress (present/run_progress.h) uses it.
//
// The window is held in a slot of its creator's, which the dialog updates:
// its cancel command (the button, Alt+C, Esc, the close box) marks the slot
// cancelled and turns the dialog into its cancelling look (the path line
// says "中止しています…", the button is disabled, the focus is on whatever
// control of the dialog can have it), and the dialog stays up
// until its creator closes it; destroyed any other way (with its owner,
// say), it empties the slot and marks it cancelled. Once the run's end
// writes the rows (ShowWritingRows), a cancel command changes nothing. The
// dialog neither disables nor enables its owner: the host's window guard
// (present/host_window_guard.h) does, for the whole call.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

class HostWindowGuard;

struct ProgressDialogSlot {
  HWND window = nullptr;   // the dialog while it exists
  bool cancelled = false;  // the user cancelled, or the dialog went
  bool writing = false;    // the run's end writes the rows: cancel commands are ignored
};

// A WM_QUIT that a pump took off the queue: it must be posted again when the
// run ends, or the host's own loop never sees it.
struct TakenQuit {
  bool taken = false;
  int exitCode = 0;
};

// Creates the dialog from the library's resources (ModuleHandle), owned by
// owner (null: none), held in *slot; shows and paints it with both lines
// empty (the template's placeholder text goes). Returns false, with the
// slot empty, when the template cannot be loaded or the window cannot be
// made. *slot must outlive the dialog.
bool CreateProgressDialog(HWND owner, ProgressDialogSlot* slot);

// Destroys the dialog in the slot, if any, and empties the slot. Giving the
// owner back first, so that the activation goes to it (or to the window
// active before the dialog) and not to some other program's window, is the
// caller's.
void DestroyProgressDialog(ProgressDialogSlot& slot);

// The run's end: the rows are being written and nothing can stop that. From
// now on the slot ignores the dialog's cancel commands (the button, Esc, the
// close box). A dialog not cancelled before says "結果を書き込んでいます…" on
// its path line, its button is disabled (the focus stays inside the dialog)
// and its close box greyed; a cancelled one keeps its cancelling look.
void ShowWritingRows(ProgressDialogSlot& slot);

// Puts path on the dialog's path line, compacted with an ellipsis to the
// line's pixel width, unless it equals lastShownPath; a path of 260
// characters or more is first shortened in the middle, and a path that
// cannot be compacted is shown as it stands. Records path in lastShownPath.
// Without a dialog nothing shows.
void ShowProgressPath(HWND dialog, std::wstring_view path, std::wstring& lastShownPath);

// Puts on the dialog's totals line the first of texts (longest first) that
// fits the line's width in the line's font, or the last when none does,
// unless it equals lastShownText; records it there. Without a dialog
// nothing shows.
void ShowProgressTotals(HWND dialog, const std::vector<std::wstring>& texts,
                        std::wstring& lastShownText);

// Dispatches the messages waiting in the thread's queue, at most 64, letting
// the dialog manager have each first while the dialog in the slot exists,
// and letting window look at the host's window after each. A WM_QUIT is not
// dispatched: it goes into quit, to be posted again.
void PumpProgressMessages(const ProgressDialogSlot& slot, TakenQuit& quit, HostWindowGuard& window);

// Dispatches only what must not wait while the host's code must not run:
// the paints of the thread's windows (PeekMessage filtered to WM_PAINT, at
// most 64), so that the host repaints, and the messages of the dialog and
// its controls (PeekMessage filtered to the dialog's window, the dialog
// manager first, at most 64), so that it answers; window looks at the host's
// window after each. The host's timers, posted messages and input wait, and
// so does a WM_QUIT: the paints are looked for with PM_QS_PAINT, and the
// dialog's posted messages only while no quit waits (Windows documents that
// PeekMessage returns a waiting WM_QUIT whatever its message range; this
// Wine returns it whatever its window filter too). Messages sent from other
// threads are handled by any look into the queue.
void PumpPaintsAndDialog(const ProgressDialogSlot& slot, HostWindowGuard& window);

// The dialog's procedure.
INT_PTR CALLBACK ProgressDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
