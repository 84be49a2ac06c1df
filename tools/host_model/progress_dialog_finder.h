// The plug-in's progress dialog as the host's user finds it on the screen.
#pragma once

#include <windows.h>

// The plug-in's progress dialog: a visible dialog (class "#32770") of the
// calling thread, owned by owner, that is no message box. Null when there is
// none.
HWND FindProgressDialog(HWND owner);

// How many such dialogs, owned by owner, the given thread has: the progress
// dialogs of runs nested one inside another. Any thread may ask.
int ProgressDialogCount(HWND owner, DWORD thread);
