// Every test program watches for windows that no test is waiting for
// (tests/support/test_main.cpp installs the watch before the first test).
//
// A message box that opens while no MessageBoxRecorder exists, or any other
// dialog (the progress dialog) that opens outside an ExpectedDialogs scope,
// fails the running test at once with what it showed (caption and texts),
// and is closed: the box with its first button, the dialog with its cancel
// command. Without the watch such a window would wait for a click that never
// comes, and a broken build would only report when the time limit ends.
#pragma once

#include <windows.h>

// Watches the calling thread's dialogs while it exists. One at a time.
class UnexpectedWindowWatch {
 public:
  UnexpectedWindowWatch();
  ~UnexpectedWindowWatch();
  UnexpectedWindowWatch(const UnexpectedWindowWatch&) = delete;
  UnexpectedWindowWatch& operator=(const UnexpectedWindowWatch&) = delete;

 private:
  static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam);
  HHOOK hook_ = nullptr;
};

// While one exists, dialogs other than message boxes are expected: a test of
// the progress dialog or of a run long enough to show it holds one.
class ExpectedDialogs {
 public:
  ExpectedDialogs();
  ~ExpectedDialogs();
  ExpectedDialogs(const ExpectedDialogs&) = delete;
  ExpectedDialogs& operator=(const ExpectedDialogs&) = delete;
};
