// The progress dialog: a modeless window from template IDD_PROGRESS with a
// path line and a cancel button, owned by OwnerWindow.
//
// The dialog lives in ProgressDialog (sizing/progress.h). Its cancel command
// (the button, Alt+C, Esc, the close box) closes it the way
// CloseProgressDialog does; the working code learns of the cancel when the
// next poll finds the dialog gone.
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
// width, unless it equals LastShownPath; a path that cannot be compacted is
// shown whole. Records path as LastShownPath. Without a dialog nothing shows.
void ShowProgressPath(std::wstring_view path);

// Takes at most one waiting message of the thread and dispatches it, letting
// the dialog manager have it first. Returns false, taking nothing, when no
// dialog exists; true otherwise, also when no message was waiting.
bool PumpProgressMessage();

// The dialog's procedure.
INT_PTR CALLBACK ProgressDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
