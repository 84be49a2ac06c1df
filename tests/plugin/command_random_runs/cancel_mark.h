// Whether and when the host's events cancelled the run: set by the host's
// timer, read by the checks of the list's writes and of the run's end.
#pragma once

#include <windows.h>

struct CancelMark {
  bool cancelled = false;
  DWORD tick = 0;  // of the first cancel
};
