// The progress dialog: a modeless window from template IDD_PROGRESS with a
// path line and a cancel button. Only the run's progress (sizing/progress.h)
// uses it.
//
// The window is held in a slot, an HWND variable of its creator's, which the
// dialog clears whenever it goes: by its cancel command (the button, Alt+C,
// Esc, the close box), by CloseProgressDialog, or destroyed any other way
// (with its owner, say). The working code learns of a cancel when it finds
// the slot empty.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// Creates the dialog from the library's resources (ModuleHandle), owned by
// owner, with *slot holding it; shows and paints it, empties its path line
// (the template's placeholder text), then disables the owner. Returns false,
// with *slot null and the owner untouched, when the template cannot be
// loaded or the window cannot be made. *slot must outlive the dialog.
bool CreateProgressDialog(HWND owner, HWND* slot);

// Enables the dialog's owner, then destroys the dialog: the other way round
// the activation would go to some other program's window instead of the
// host. Clears the dialog's slot.
void CloseProgressDialog(HWND dialog);

// Puts path on the dialog's path line, compacted with an ellipsis to the
// line's pixel width, unless it equals lastShownPath; a path of 260
// characters or more is first shortened in the middle, and a path that
// cannot be compacted is shown as it stands. Records path in lastShownPath.
// Without a dialog nothing shows.
void ShowProgressPath(HWND dialog, std::wstring_view path, std::wstring& lastShownPath);

// Dispatches the messages waiting in the thread's queue, at most 64, letting
// the dialog manager have each first while the dialog in the slot exists.
void PumpProgressMessages(const HWND& dialogSlot);

// The dialog's procedure.
INT_PTR CALLBACK ProgressDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
