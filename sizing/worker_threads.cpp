#include "sizing/worker_threads.h"

#include <type_traits>

namespace {

// Address space reserved for each thread's stack: a worker's frames are
// small, its buffers are on the heap.
constexpr SIZE_T kStackReserve = SIZE_T{256} * 1024;

}  // namespace

WorkerThreads::~WorkerThreads() { Join(); }

DWORD WINAPI WorkerThreads::Run(void* task) {
  const Task& work = *static_cast<const Task*>(task);
  work.procedure(work.context);
  return 0;
}

int WorkerThreads::Start(int count, WorkerProcedure procedure, void* context) noexcept {
  // The platform calls Run with its own convention: in 32-bit code another
  // one would unbalance the stack at every thread's end, which no test sees.
  static_assert(std::is_same_v<decltype(&Run), LPTHREAD_START_ROUTINE>,
                "a thread procedure must be DWORD WINAPI (void*)");
  if (count_ != 0) return 0;
  if (count > kMostWorkerThreads) count = kMostWorkerThreads;
  task_ = Task{procedure, context};
  while (count_ < count) {
    HANDLE thread = ::CreateThread(nullptr, kStackReserve, Run, &task_,
                                   STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!thread) break;
    threads_[count_++] = thread;
  }
  return count_;
}

void WorkerThreads::CancelBlockedCalls() const noexcept {
  // Fails with ERROR_NOT_FOUND when the thread is in no call: nothing to do.
  for (int i = 0; i < count_; ++i) ::CancelSynchronousIo(threads_[i]);
}

void WorkerThreads::Join() noexcept {
  if (count_ == 0) return;
  // The threads must end before the task goes.
  ::WaitForMultipleObjects(static_cast<DWORD>(count_), threads_, TRUE, INFINITE);
  for (int i = 0; i < count_; ++i) ::CloseHandle(threads_[i]);
  count_ = 0;
}
