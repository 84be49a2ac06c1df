// The progress dialog: a modeless window from template IDD_PROGRESS with a
// path line and a cancel button, owned by OwnerWindow.
//
// The dialog lives in ProgressDialog (sizing/progress.h). Its cancel command
// (the button, Alt+C, Esc, the close box) closes it the way
// CloseProgressDialog does; the working code learns of the cancel when the
// next poll finds the dialog gone. Destroyed any other way, it enables its
// owner and clears ProgressDialog all the same.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// Creates the dialog, shows and paints it, then disables its owner. Returns
// false, with ProgressDialog null and the owner untouched, when the template
// cannot be loaded or the window cannot be made.
bool CreateProgressDialog();

// Empties the path line (the template's placeholder text).
void ClearProgressPath();

// Puts path on the path line, compacted with an ellipsis to the line's pixel
// width, unless it equals LastShownPath; a path of 260 characters or more is
// first shortened in the middle, and a path that cannot be compacted is shown
// as it stands. Records path as LastShownPath. Without a dialog nothing shows.
void ShowProgressPath(std::wstring_view path);

// Dispatches the messages waiting in the thread's queue, at most 64, letting
// the dialog manager have each first while the dialog exists.
void PumpProgressMessages();

// The dialog's procedure.
INT_PTR CALLBACK ProgressDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
