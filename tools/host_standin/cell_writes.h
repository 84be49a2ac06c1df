// Watching the plug-in write the host's list during the run, to cancel the
// run while it writes rows and to see where the host's thread spends its
// time in the list: the list is subclassed, its size cells written
// (LVM_SETITEMW or LVM_SETITEMTEXTW into the size column) are counted, at
// the chosen one the progress dialog's cancel is clicked the way a user's
// click arrives (posted, to be seen at the plug-in's next pump), and the
// time that the list's window procedure takes is summed by kind of message.
#pragma once

#include <windows.h>

// Milliseconds in the list's window procedure, and how many messages. A
// message that the list sends itself while it handles another (a repaint
// while drawing is turned on again) counts in both kinds.
struct ListMessageTime {
  double ms = 0;
  int messages = 0;
};

struct CellWrites {
  int sizeCells = 0;       // size cells written while watched
  double firstCellMs = 0;  // when the first and the last were written, on RunClockMs
  double lastCellMs = 0;
  bool cancelPosted = false;
  int cancelAtCell = 0;      // the size cell at which the click was posted
  double cancelAtMs = 0;     // when, on RunClockMs (tools/host_standin/run_timers.h)
  ListMessageTime painting;  // WM_PAINT, WM_ERASEBKGND, WM_NCPAINT
  ListMessageTime writes;    // LVM_SETITEMW, LVM_SETITEMTEXTW
  ListMessageTime reads;     // LVM_GETITEMW, LVM_GETITEMTEXTW, LVM_GETITEMCOUNT, LVM_FINDITEMW
  ListMessageTime redraw;    // WM_SETREDRAW
  ListMessageTime sorting;   // LVM_SORTITEMS, LVM_SORTITEMSEX (the comparisons included)
  ListMessageTime other;
  double sortStartMs = 0;  // when the last sort began and ended, on RunClockMs; 0: none
  double sortEndMs = 0;
};

// Starts counting the size cells written into list (its size column
// sizeColumn); when cancelAtCell > 0, the click goes to the progress dialog
// owned by host at that cell, or at the first later one that finds the
// dialog up. Returns false when the list cannot be subclassed.
bool WatchCellWrites(HWND host, HWND list, int sizeColumn, int cancelAtCell);

// Stops watching the list and returns what was seen.
CellWrites StopWatchingCellWrites(HWND list);
