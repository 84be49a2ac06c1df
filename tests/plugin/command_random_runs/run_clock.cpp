#include "tests/plugin/command_random_runs/run_clock.h"

namespace {

// Where the wrapping clock starts: 2^32 is passed 400 ms into the run.
constexpr DWORD kBeforeTheWrap = 0xFFFFFFFFu - 400;

DWORD Read(void* context) {
  RunClock& clock = *static_cast<RunClock*>(context);
  const DWORD now = GetTickCount();
  if (clock.reads++ == 0) clock.start = now;
  const DWORD elapsed = now - clock.start;
  switch (clock.kind) {
    case DrawnClock::kDialogAtSecondPoll:
      // 1000 at the first poll, 5000 at the second (the dialog is due), and
      // 25 more at every later one (every poll pumps).
      return clock.reads == 1 ? 1000 : 5000 + 25 * clock.reads;
    case DrawnClock::kFourTimes: return 100000 + 4 * elapsed;
    case DrawnClock::kWrapping: return kBeforeTheWrap + elapsed;
    case DrawnClock::kReal: break;
  }
  return now;
}

}  // namespace

TickSource TicksOf(RunClock& clock) {
  if (clock.kind == DrawnClock::kReal) return TickSource{};
  return TickSource{Read, &clock};
}
