// A bound on one step of a test: when the step has not ended within its
// time, the program prints what hung and ends at once as failed, instead of
// hanging until its time limit and saying nothing about where.
#pragma once

#include <windows.h>

#include <string>

class Watchdog {
 public:
  // Starts watching: what names the step; ms is scaled with the build's time
  // scale (tests/support/time_scale.h).
  Watchdog(std::string what, DWORD ms);
  // The step ended: stops watching.
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  static DWORD WINAPI Watch(void* self);

  std::string what_;
  DWORD ms_;
  HANDLE ended_ = nullptr;
  HANDLE thread_ = nullptr;
};
