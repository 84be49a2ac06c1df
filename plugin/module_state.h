// The library's process-wide window and module handles.
#pragma once

#include <windows.h>

// The library's own module, stored by DllMain on process attach and never
// changed afterwards. The descriptor reads the library's file through it and
// the progress dialog takes its template from it. Null until then; programs
// that link the command's code directly set it to their own module.
extern HMODULE ModuleHandle;

// The host window that owns the progress dialog and the registry error box.
// Null at load; the command stores the call's host window once the folder has
// been listed, and puts it back to null when a call starts.
extern HWND OwnerWindow;
