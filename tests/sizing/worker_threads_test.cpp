// The worker threads of a pass leave nothing behind: every thread they start
// has ended, and every handle they opened is closed, when they go.
//
// Time limit: 30 s (slowest of 10 runs on wine64: 1 s)
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <vector>

#include "sizing/worker_threads.h"
#include "tests/support/open_handles.h"

namespace {

void Count(void* runs) noexcept { ++*static_cast<std::atomic<int>*>(runs); }

TEST(WorkerThreads, EveryThreadEndsAndEveryHandleIsClosed) {
  std::atomic<int> runs{0};
  {
    WorkerThreads warmUp;  // the platform's own handles of a first thread
    ASSERT_EQ(warmUp.Start(kMostWorkerThreads, Count, &runs), kMostWorkerThreads);
  }
  const std::vector<HANDLE> before = OpenHandles();
  ASSERT_FALSE(before.empty()) << "the probe finds no handle at all";
  const int threadsBefore = ThreadCount();
  ASSERT_GT(threadsBefore, 0);
  runs = 0;
  for (int pass = 0; pass < 5; ++pass) {
    WorkerThreads workers;
    ASSERT_EQ(workers.Start(kMostWorkerThreads, Count, &runs), kMostWorkerThreads);
    ASSERT_EQ(workers.Count(), kMostWorkerThreads);
    if (pass % 2 == 0) workers.Join();  // joined, or left to the end of the scope
    EXPECT_EQ(workers.Count(), pass % 2 == 0 ? 0 : kMostWorkerThreads);
  }
  EXPECT_EQ(runs.load(), 5 * kMostWorkerThreads) << "a thread did not run, or ran twice";
  EXPECT_EQ(OpenHandles(), before) << "handles left open by the threads";
  EXPECT_EQ(ThreadCount(), threadsBefore) << "threads left running";
}

}  // namespace
