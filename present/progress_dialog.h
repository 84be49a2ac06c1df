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
// say), it empties the slot and marks it cancelled. The dialog never
// enables its owner: whoever created it does, when the run ends, and only
// when the dialog's creation disabled it.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

struct ProgressDialogSlot {
  HWND window = nullptr;   // the dialog while it exists
  bool cancelled = false;  // the user cancelled, or the dialog went
  // The owner was enabled until the dialog's creation disabled it. A host
  // that had disabled its window itself (its own modal window up, or a run
  // of ours already showing its dialog) gets it back disabled.
  bool disabledOwner = false;
};

// A WM_QUIT that a pump took off the queue: it must be posted again when the
// run ends, or the host's own loop never sees it.
struct TakenQuit {
  bool taken = false;
  int exitCode = 0;
};

// Creates the dialog from the library's resources (ModuleHandle), owned by
// owner, held in *slot; shows and paints it with both lines empty (the
// template's placeholder text goes), then disables the owner, noting in the
// slot whether it was enabled until then. Returns false, with the slot empty
// and the owner untouched, when the template cannot be loaded or the window
// cannot be made. *slot must outlive the dialog.
bool CreateProgressDialog(HWND owner, ProgressDialogSlot* slot);

// Destroys the dialog in the slot, if any, and empties the slot. Enabling
// the owner first where the dialog disabled it, so that the activation goes
// to it and not to some other program's window, is the caller's.
void DestroyProgressDialog(ProgressDialogSlot& slot);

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
// the dialog manager have each first while the dialog in the slot exists. A
// WM_QUIT is not dispatched: it goes into quit, to be posted again.
void PumpProgressMessages(const ProgressDialogSlot& slot, TakenQuit& quit);

// The dialog's procedure.
INT_PTR CALLBACK ProgressDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
