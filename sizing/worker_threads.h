// A few threads that run one procedure each, for work that must not stop the
// host's thread. Every thread has ended before the object goes, however its
// owner leaves: no thread outlives the call that started it.
#pragma once

#include <windows.h>

// The most threads one object runs.
inline constexpr int kMostWorkerThreads = 8;

// The procedure that each thread runs. It must not throw: an exception
// cannot cross the platform's frames at the bottom of a thread.
using WorkerProcedure = void (*)(void* context) noexcept;

class WorkerThreads {
 public:
  WorkerThreads() = default;
  // Waits for every thread started (see Join).
  ~WorkerThreads();
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;

  // Starts count threads (at most kMostWorkerThreads) that each run
  // procedure(context), while none runs. Returns how many started: fewer
  // when the platform refuses a thread (out of memory, out of handles).
  // Allocates nothing.
  int Start(int count, WorkerProcedure procedure, void* context) noexcept;

  // Asks the platform to abandon the synchronous call (an open, a read)
  // that each thread is blocked in, if any. A call that the platform cannot
  // abandon returns in its own time.
  void CancelBlockedCalls() const noexcept;

  // The threads started and not joined yet: their handles, signalled once
  // each has ended.
  int Count() const { return count_; }
  const HANDLE* Handles() const { return threads_; }

  // Waits, without pumping messages and for as long as it takes, until every
  // thread started has ended, and closes their handles. An owner that must
  // not wait on a blocked call asks the platform to abandon it first
  // (CancelBlockedCalls) and waits for Handles in its own way.
  void Join() noexcept;

 private:
  // What every thread runs; read by the threads until they have ended.
  struct Task {
    WorkerProcedure procedure = nullptr;
    void* context = nullptr;
  };
  static DWORD WINAPI Run(void* task);

  Task task_;
  HANDLE threads_[kMostWorkerThreads] = {};
  int count_ = 0;
};
