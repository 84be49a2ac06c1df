// The library's own module handle: the one value that lives as long as the
// library is loaded.
#pragma once

#include <windows.h>

// Stored by DllMain on process attach and never changed afterwards. The
// descriptor reads the library's file through it and the progress dialog
// takes its template from it. Null until then; programs that link the
// command's code directly set it to their own module, which then carries
// the resources.
extern HMODULE ModuleHandle;
