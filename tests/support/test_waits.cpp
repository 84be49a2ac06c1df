/*
 * Static callbacks behind HostThreadWaits, each given the TestWaits as self: Poll counts, records
 * folders and may cancel, and the waits block without pumping messages.
 */
#include "tests/support/test_waits.h"

bool TestWaits::Poll(void* self) {
  TestWaits& waits = *static_cast<TestWaits*>(self);
  ++waits.polls_;
  if (waits.record_ && waits.record_->TakeFolder(waits.folder_) &&
      (waits.folders_.empty() || waits.folders_.back() != waits.folder_)) {
    waits.folders_.push_back(waits.folder_);
  }
  if (!waits.cancelled_ && waits.onPoll) waits.cancelled_ = waits.onPoll(waits.folder_);
  return waits.cancelled_;
}

int TestWaits::WaitForAny(void* self, const HANDLE* handles, DWORD count) {
  if (static_cast<TestWaits*>(self)->cancelled_) return -1;
  const DWORD woke = ::WaitForMultipleObjects(count, handles, FALSE, INFINITE);
  // Any result outside the signalled range, such as a failure or an abandoned wait, gives -1.
  return woke < WAIT_OBJECT_0 + count ? static_cast<int>(woke - WAIT_OBJECT_0) : -1;
}

void TestWaits::WaitForAll(void*, const HANDLE* handles, DWORD count,
                           void (*everyWake)(void* context) noexcept, void* context) noexcept {
  do {
    everyWake(context);
  } while (::WaitForMultipleObjects(count, handles, TRUE, 25) == WAIT_TIMEOUT);
}
