/*
 * Checks a run's latency bounds from the ticks a test gathers into LatencyFacts. DialogWatch
 * installs a WH_CBT hook on its own thread and counts created windows whose caption matches the
 * dialog's, keeping the first tick. The hook reaches only the watch last constructed, through the
 * static watching pointer. CheckLatency compares the dialog's creation with its delay, the first
 * firing with the pass's start, and each gap between firings with the gap bound, leaving out time
 * the host's thread was busy.
 */
#include "tests/plugin/command_random_runs/run_latency.h"

#include "tests/support/latency_bounds.h"

namespace {

constexpr wchar_t kDialogCaption[] = L"フォルダサイズ計算中";

DialogWatch* watching = nullptr;

// The dialog's delay in ticks of the platform, by the run's clock.
DWORD DelayMs(DrawnClock clock) {
  switch (clock) {
    // The scripted clock sets the dialog's moment itself, so there is no delay to wait for.
    case DrawnClock::kDialogAtSecondPoll: return 0;
    case DrawnClock::kFourTimes: return kDialogDelayPromiseMs / 4;
    case DrawnClock::kReal:
    case DrawnClock::kWrapping: break;
  }
  return kDialogDelayPromiseMs;
}

// The part of [from, to] during which the host's thread was busy elsewhere.
DWORD BusyWithin(const std::vector<Interval>& busy, DWORD from, DWORD to) {
  DWORD total = 0;
  for (const Interval& interval : busy) {
    // Clips each interval to [from, to] by signed differences, so ticks across a wrap still
    // compare: busy (90, 130) within (100, 120) gives start 100, end 120, so 20 ms.
    const DWORD start = static_cast<LONG>(interval.first - from) > 0 ? interval.first : from;
    const DWORD end = static_cast<LONG>(interval.second - to) < 0 ? interval.second : to;
    if (static_cast<LONG>(end - start) > 0) total += end - start;
  }
  return total;
}

std::string Ms(DWORD ms) { return std::to_string(ms) + " ms"; }

}  // namespace

DialogWatch::DialogWatch() {
  watching = this;
  hook_ = SetWindowsHookExW(WH_CBT, HookProc, nullptr, GetCurrentThreadId());
}

DialogWatch::~DialogWatch() {
  if (hook_) UnhookWindowsHookEx(hook_);
  watching = nullptr;
}

LRESULT CALLBACK DialogWatch::HookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && watching) {
    const CBT_CREATEWNDW& create = *reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
    const wchar_t* name = create.lpcs->lpszName;
    // lpszName may be an atom rather than a string, so IS_INTRESOURCE rules that out before the
    // compare.
    if (name && !IS_INTRESOURCE(name) && lstrcmpW(name, kDialogCaption) == 0) {
      if (watching->created_++ == 0) watching->firstCreated_ = GetTickCount();
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

int FiringsSurelyIn(DWORD span) { return static_cast<int>(span / kMessageGapBoundMs); }

std::vector<std::string> CheckLatency(const LatencyFacts& facts) {
  std::vector<std::string> faults;
  const DWORD delay = DelayMs(facts.clock);
  // Too early: before the delay from the call's beginning, which comes
  // before the pass's.
  if (facts.dialogCreated != 0 && facts.clock != DrawnClock::kDialogAtSecondPoll &&
      facts.dialogCreated - facts.callStart + 2 < delay) {
    faults.push_back("the dialog came " + Ms(facts.dialogCreated - facts.callStart) +
                     " after the call began: before its delay of " + Ms(delay));
  }
  // Too late, or never: the pass had begun by the first opening of a target's folder.
  if (facts.firstTargetOpened != 0) {
    const DWORD due = facts.firstTargetOpened + delay;
    const DWORD firstSeen = facts.firings.empty() ? facts.returned : facts.firings.front();
    // When the dialog was seen before it was due, late wraps to a large value, and the LONG cast
    // makes it negative, so it never counts as late.
    const DWORD late = firstSeen - due;
    const DWORD busy = BusyWithin(facts.hostThreadBusy, facts.firstTargetOpened, firstSeen);
    if (static_cast<LONG>(late) > static_cast<LONG>(kMessageGapBoundMs + busy)) {
      faults.push_back(
          std::string(facts.firings.empty() ? "no firing of the host's timer with the dialog up"
                                            : "the host's timer first saw the dialog") +
          " " + Ms(firstSeen - facts.firstTargetOpened) + " after the pass had begun (delay " +
          Ms(delay) + ", bound " + Ms(kMessageGapBoundMs) + ")");
    }
  }
  // The gaps between the firings with the dialog up, and from the last to the return.
  std::vector<DWORD> ticks = facts.firings;
  // The return is appended, so the gap from the last firing to the return is checked too. With no
  // firings, no gap is checked.
  if (!ticks.empty()) ticks.push_back(facts.returned);
  for (size_t i = 1; i < ticks.size(); ++i) {
    const DWORD gap = ticks[i] - ticks[i - 1];
    const DWORD busy = BusyWithin(facts.hostThreadBusy, ticks[i - 1], ticks[i]);
    if (gap > kMessageGapBoundMs + busy) {
      faults.push_back(
          (i + 1 == ticks.size() ? std::string("the call returned ") : "the host's timer fired ") +
          Ms(gap) + " after its firing " + std::to_string(i) + " with the dialog up (bound " +
          Ms(kMessageGapBoundMs) + (busy ? ", " + Ms(busy) + " of it the host's thread held" : "") +
          ")");
      // Only the first broken gap is reported.
      break;
    }
  }
  return faults;
}
