// What happened in a run, in order, from every thread that takes part: the
// host's events, the command's writes and sort, the disk's holds and
// faults. A failing run prints it after its faults.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class RunLog {
 public:
  RunLog() : start_(GetTickCount()) {}
  // Adds a line, with the milliseconds since the log began; safe on any thread.
  void Add(const std::string& line);
  // The lines so far (at most the first 400).
  std::vector<std::string> Lines() const;

 private:
  DWORD start_;
  mutable SRWLOCK lock_ = SRWLOCK_INIT;
  std::vector<std::string> lines_;
};
