// Holding a window's drawing off while many changes are made to it, so that
// it repaints once for all of them instead of once for each.
#pragma once

#include <windows.h>

// Holds the window's drawing off (WM_SETREDRAW) while it exists, or until
// Resume; it draws everything again when it resumes.
class DrawingHold {
 public:
  DrawingHold(HWND window, bool hold) : window_(window) {
    if (hold) Hold();
  }
  ~DrawingHold() { Resume(); }
  DrawingHold(const DrawingHold&) = delete;
  DrawingHold& operator=(const DrawingHold&) = delete;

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
