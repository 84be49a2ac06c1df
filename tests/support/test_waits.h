// The host's thread's waits for tests of the size pass that need no window:
// it only waits, pumps nothing and shows nothing. Its polls (the calling
// thread's own listing) are counted, and a test can watch them, with the
// folder that the run's record names at each, and cancel at any of them.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "sizing/progress_record.h"
#include "sizing/size_pass.h"

class TestWaits {
 public:
  // record: the run's, whose folder each poll takes; may be null.
  explicit TestWaits(ProgressRecord* record = nullptr) : record_(record) {}
  TestWaits(const TestWaits&) = delete;
  TestWaits& operator=(const TestWaits&) = delete;

  HostThreadWaits Waits() { return HostThreadWaits{this, Poll, WaitForAny, WaitForAll}; }

  // Called at every poll with the folder being listed (as the record last
  // named it, literal); true cancels the run from that poll on.
  std::function<bool(const std::wstring& folder)> onPoll;

  int Polls() const { return polls_; }
  bool Cancelled() const { return cancelled_; }
  // The folders in the order in which the polls met them: runs of polls in
  // the same folder collapsed to one.
  const std::vector<std::wstring>& PolledFolders() const { return folders_; }

 private:
  static bool Poll(void* self);
  static int WaitForAny(void* self, const HANDLE* handles, DWORD count);
  static void WaitForAll(void* self, const HANDLE* handles, DWORD count,
                         void (*everyWake)(void* context) noexcept, void* context) noexcept;

  ProgressRecord* record_;
  int polls_ = 0;
  bool cancelled_ = false;
  std::wstring folder_;
  std::vector<std::wstring> folders_;
};
