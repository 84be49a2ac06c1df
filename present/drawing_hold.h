// Holding a window's drawing off while many changes are made to it, so that
// it repaints once for all of them instead of once for each.
//
// A hold must never last across a pump of messages: on Windows,
// DefWindowProc clears WS_VISIBLE for WM_SETREDRAW FALSE, so that code run
// by the pump (the host's) would find its list invisible, and a host that
// wraps a refresh of its own in FALSE and TRUE would end the hold. The
// run's progress (present/run_progress.h) resumes a hold given to it before
// each of its pumps and holds again after.
#pragma once

#include <windows.h>

// Holds the window's drawing off (WM_SETREDRAW) from Hold (or from the
// start) until Resume or its end; it draws everything anew when it resumes.
class DrawingHold {
 public:
  // hold: held off from the start.
  DrawingHold(HWND window, bool hold) : window_(window) {
    if (hold) Hold();
  }
  ~DrawingHold() { Resume(); }
  DrawingHold(const DrawingHold&) = delete;
  DrawingHold& operator=(const DrawingHold&) = delete;

  bool Held() const { return held_; }
  void Hold() {
    if (held_) return;
    ::SendMessageW(window_, WM_SETREDRAW, FALSE, 0);
    held_ = true;
  }
  // Draws again.
  void Resume() {
    if (!held_) return;
    ::SendMessageW(window_, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(window_, nullptr, FALSE);
    held_ = false;
  }

 private:
  HWND window_;
  bool held_ = false;
};
