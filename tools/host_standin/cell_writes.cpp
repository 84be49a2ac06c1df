#include "tools/host_standin/cell_writes.h"

#include <commctrl.h>

#include "tools/host_model/progress_dialog_finder.h"
#include "tools/host_standin/run_timers.h"

namespace {

struct Watch {
  WNDPROC listProcedure = nullptr;  // the list's own, called by the watch
  HWND host = nullptr;
  int sizeColumn = -1;
  int cancelAtCell = 0;
  CellWrites seen;
};
Watch g_watch;

void SizeCellWritten() {
  const double now = RunClockMs();
  if (g_watch.seen.sizeCells++ == 0) g_watch.seen.firstCellMs = now;
  g_watch.seen.lastCellMs = now;
  if (g_watch.cancelAtCell <= 0 || g_watch.seen.cancelPosted ||
      g_watch.seen.sizeCells < g_watch.cancelAtCell) {
    return;
  }
  HWND dialog = FindProgressDialog(g_watch.host);
  HWND button = dialog ? ::GetDlgItem(dialog, IDCANCEL) : nullptr;
  if (!button) return;
  g_watch.seen.cancelPosted = true;
  g_watch.seen.cancelAtCell = g_watch.seen.sizeCells;
  g_watch.seen.cancelAtMs = now;
  ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
}

ListMessageTime& KindOf(UINT message) {
  CellWrites& seen = g_watch.seen;
  switch (message) {
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_NCPAINT: return seen.painting;
    case LVM_SETITEMW:
    case LVM_SETITEMTEXTW: return seen.writes;
    case LVM_GETITEMW:
    case LVM_GETITEMTEXTW:
    case LVM_GETITEMCOUNT:
    case LVM_FINDITEMW: return seen.reads;
    case WM_SETREDRAW: return seen.redraw;
    case LVM_SORTITEMS:
    case LVM_SORTITEMSEX: return seen.sorting;
    default: return seen.other;
  }
}

LRESULT CALLBACK WatchList(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  const double start = RunClockMs();
  const LRESULT result = ::CallWindowProcW(g_watch.listProcedure, list, message, wParam, lParam);
  ListMessageTime& kind = KindOf(message);
  const double end = RunClockMs();
  kind.ms += end - start;
  ++kind.messages;
  if (message == LVM_SORTITEMS || message == LVM_SORTITEMSEX) {
    g_watch.seen.sortStartMs = start;
    g_watch.seen.sortEndMs = end;
  }
  if ((message == LVM_SETITEMW || message == LVM_SETITEMTEXTW) && lParam != 0) {
    const LVITEMW& item = *reinterpret_cast<const LVITEMW*>(lParam);
    const bool text = message == LVM_SETITEMTEXTW || (item.mask & LVIF_TEXT) != 0;
    // After the list has taken the text: the cell is written.
    if (text && item.iSubItem == g_watch.sizeColumn && g_watch.sizeColumn > 0) SizeCellWritten();
  }
  return result;
}

}  // namespace

// The window procedure replaced, not a comctl32 subclass: that finds its
// chain through a window property at every message, and under Wine every
// property read is a call to the server (tens of microseconds), which would
// weigh on the run measured.
bool WatchCellWrites(HWND host, HWND list, int sizeColumn, int cancelAtCell) {
  g_watch = Watch{nullptr, host, sizeColumn, cancelAtCell, CellWrites{}};
  g_watch.listProcedure = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchList)));
  return g_watch.listProcedure != nullptr;
}

CellWrites StopWatchingCellWrites(HWND list) {
  if (g_watch.listProcedure) {
    ::SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_watch.listProcedure));
    g_watch.listProcedure = nullptr;
  }
  return g_watch.seen;
}
