/*
 * Each Watchdog starts a thread that waits on a manual-reset event for the scaled time. The
 * destructor sets the event and joins the thread. If the time runs out first, the thread prints
 * the step's name and ends the process with exit code 3.
 */
#include "tests/support/watchdog.h"

#include <cstdio>
#include <utility>

#include "tests/support/time_scale.h"

Watchdog::Watchdog(std::string what, DWORD ms) : what_(std::move(what)), ms_(ScaledMs(ms)) {
  ended_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (ended_) thread_ = CreateThread(nullptr, 0, Watch, this, 0, nullptr);
  // Without the thread the step runs unwatched; only this note is printed.
  if (!thread_) std::fprintf(stderr, "watchdog: cannot watch %s\n", what_.c_str());
}

Watchdog::~Watchdog() {
  if (thread_) {
    SetEvent(ended_);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
  }
  if (ended_) CloseHandle(ended_);
}

DWORD WINAPI Watchdog::Watch(void* self) {
  const Watchdog& watchdog = *static_cast<const Watchdog*>(self);
  if (WaitForSingleObject(watchdog.ended_, watchdog.ms_) == WAIT_OBJECT_0) return 0;
  std::fprintf(stderr, "\nFAILED: %s did not end within %lu ms; the program ends here\n",
               watchdog.what_.c_str(), static_cast<unsigned long>(watchdog.ms_));
  std::fflush(stderr);
  std::fflush(stdout);
  TerminateProcess(GetCurrentProcess(), 3);
  return 0;
}
