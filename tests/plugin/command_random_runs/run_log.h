// What happened in a run, in order, from every thread that takes part: the
// host's events, the command's writes and sort, the disk's holds and
// faults. A failing run prints it after its faults: its first lines and
// its last (a long run's middle is left out).
#pragma once

#include <windows.h>

#include <deque>
#include <string>
#include <vector>

class RunLog {
 public:
  RunLog() : start_(GetTickCount()) {}
  // Adds a line, with the milliseconds since the log began; safe on any thread.
  void Add(const std::string& line);
  // The first 300 lines and the last 900, with a line that counts those left out.
  std::vector<std::string> Lines() const;

 private:
  DWORD start_;
  mutable SRWLOCK lock_ = SRWLOCK_INIT;
  std::vector<std::string> first_;
  std::deque<std::string> last_;
  size_t leftOut_ = 0;
};
