#include "tests/plugin/command_random_runs/run_log.h"

namespace {

constexpr size_t kMostLines = 400;

}  // namespace

void RunLog::Add(const std::string& line) {
  const std::string stamped = std::to_string(GetTickCount() - start_) + " ms: " + line;
  AcquireSRWLockExclusive(&lock_);
  if (lines_.size() < kMostLines) lines_.push_back(stamped);
  ReleaseSRWLockExclusive(&lock_);
}

std::vector<std::string> RunLog::Lines() const {
  AcquireSRWLockShared(&lock_);
  std::vector<std::string> lines = lines_;
  ReleaseSRWLockShared(&lock_);
  return lines;
}
