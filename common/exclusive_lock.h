// Holding a slim reader/writer lock exclusively for a scope: released on
// every way out, exceptions included.
#pragma once

#include <windows.h>

class ExclusiveLock {
 public:
  explicit ExclusiveLock(SRWLOCK& lock) noexcept : lock_(lock) {
    ::AcquireSRWLockExclusive(&lock_);
  }
  ~ExclusiveLock() { ::ReleaseSRWLockExclusive(&lock_); }
  ExclusiveLock(const ExclusiveLock&) = delete;
  ExclusiveLock& operator=(const ExclusiveLock&) = delete;

  // The lock held: what a guarded object checks it is given.
  const SRWLOCK& Lock() const noexcept { return lock_; }

 private:
  SRWLOCK& lock_;
};
