/*
 * Keeps a bounded log under an SRW lock. The first 300 lines stay, and later ones go to a deque
 * that keeps the last 900 and counts those dropped. Lines copies both parts under a shared lock,
 * with a count line between them.
 */
#include "tests/plugin/command_random_runs/run_log.h"

namespace {

constexpr size_t kFirstLines = 300;
constexpr size_t kLastLines = 900;

}  // namespace

void RunLog::Add(const std::string& line) {
  const std::string stamped = std::to_string(GetTickCount() - start_) + " ms: " + line;
  AcquireSRWLockExclusive(&lock_);
  if (first_.size() < kFirstLines) {
    first_.push_back(stamped);
  } else {
    last_.push_back(stamped);
    if (last_.size() > kLastLines) {
      last_.pop_front();
      ++leftOut_;
    }
  }
  ReleaseSRWLockExclusive(&lock_);
}

std::vector<std::string> RunLog::Lines() const {
  AcquireSRWLockShared(&lock_);
  std::vector<std::string> lines = first_;
  if (leftOut_ != 0) lines.push_back("... " + std::to_string(leftOut_) + " lines left out ...");
  lines.insert(lines.end(), last_.begin(), last_.end());
  ReleaseSRWLockShared(&lock_);
  return lines;
}
