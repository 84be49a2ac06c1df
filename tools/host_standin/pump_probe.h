// Seeing from outside when the plug-in pumps the host's thread: while the
// progress dialog is up, another thread posts the dialog a probe message
// (WM_NULL) every 2 ms, and a WH_GETMESSAGE hook of the host's thread notes
// when the probes are taken from the queue. Every pump of the plug-in takes
// the dialog's messages (in the run's end too, where it handles nothing but
// paints and the dialog's own messages), so the probes taken mark its
// pumps, to within the 2 ms between two probes; probes taken less than 5 ms
// apart belong to one pump (two pumps are 25 ms of work apart, and a pump
// takes the probes waiting one by one). The same thread watches the dialog's lines
// (InternalGetWindowText, which sends the dialog nothing) for the moment
// the run's end begins: the path line saying that the rows are being
// written, or, for a plug-in that does not say so, the last change of the
// totals line (the end shows the final totals first).
#pragma once

#include <windows.h>

// The pumps seen, on RunClockMs (tools/host_standin/run_timers.h).
struct PumpGaps {
  int pumps = 0;
  double firstPump = 0;      // when the first pump was seen
  double lastPump = 0;       // ... and the last
  double longestGap = 0;     // the longest time between two pumps
  double endBegan = 0;       // when the end began; 0: not seen
  bool endSaid = false;      // the path line said so (else: the totals' last change)
  int endPumps = 0;          // pumps from endBegan on
  double endLongestGap = 0;  // the longest time between two of them, or from endBegan to the first
};

// Starts probing the progress dialog that host owns: the hook on the calling
// thread (the host's), the probing thread beside it. False when either
// cannot be set up.
bool StartPumpProbe(HWND host);

// Stops probing and returns what was seen; pumps after `from` (on
// RunClockMs; 0: from the end's beginning) are the end's.
PumpGaps StopPumpProbe(double from = 0);
