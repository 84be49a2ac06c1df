// What the stand-in does while DoProcess runs, through timers of the host
// window: the plug-in dispatches the thread's messages while its progress
// dialog is shown, so the timers fire then, as a user's clicks would arrive.
#pragma once

#include <windows.h>

#include "tools/host_standin/standin_options.h"

// Sets the timers that the options ask for: the press of the dialog's cancel
// button after cancelAfterMs, the screenshots of the dialog (alone, and
// over the host's window) after dialogScreenshotAfterMs, and the host's own
// timer every hostTimerMs, which only records its ticks. A timer that finds
// no dialog looks again every 50 ms until the run ends.
void StartRunTimers(HWND host, const StandinOptions& options);

// Kills the timers. Returns, through the flags, whether the cancel button
// was pressed and whether the screenshots with the dialog were taken.
void StopRunTimers(HWND host, bool* cancelPressed, bool* dialogShot);

// Milliseconds on the performance counter: the clock of the run's measures.
double RunClockMs();

// The ticks of the host's timer (hostTimerMs) between StartRunTimers and
// StopRunTimers, on RunClockMs.
struct HostTimerTicks {
  int count = 0;
  double first = 0;       // the first tick
  double last = 0;        // the last tick
  double longestGap = 0;  // the longest time between two ticks; 0 with fewer than two
};
HostTimerTicks HostTimerTicksOfRun();
