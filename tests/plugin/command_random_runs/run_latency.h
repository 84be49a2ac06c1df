// The run's latency as the host feels it, checked in every run where the
// progress dialog shows, against bounds that hold on a busy machine
// (tests/support/latency_bounds.h): the dialog no earlier than its delay
// after the call began, by the run's clock; no later than its delay and
// one gap after the pass began, when the run lasts that long; the host's
// timer ticking while the dialog is up, no two of its firings, nor the last
// and the call's return, further apart than the gap bound. Time that the
// host's own thread spends held in a listing (no worker: it lists itself)
// or in a nested call of its own is no gap of the command's.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/plugin/command_random_runs/drawn_run.h"

// Records, while it exists, when the calling thread creates a progress
// dialog (by its caption), through a WH_CBT hook.
class DialogWatch {
 public:
  DialogWatch();
  ~DialogWatch();
  DialogWatch(const DialogWatch&) = delete;
  DialogWatch& operator=(const DialogWatch&) = delete;

  // The tick of the first creation; 0 when none.
  DWORD FirstCreated() const { return firstCreated_; }
  int Created() const { return created_; }

 private:
  static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam);
  HHOOK hook_ = nullptr;
  DWORD firstCreated_ = 0;
  int created_ = 0;
};

using Interval = std::pair<DWORD, DWORD>;  // from, to (ticks)

struct LatencyFacts {
  DrawnClock clock = DrawnClock::kReal;
  DWORD callStart = 0;
  DWORD returned = 0;
  DWORD dialogCreated = 0;               // 0: never
  DWORD firstTargetOpened = 0;           // 0: no target's folder opened (the pass began before it)
  std::vector<DWORD> firings;            // the host's timer's firings with the dialog up
  std::vector<Interval> hostThreadBusy;  // the host's thread held in a listing or a nested call
};

// One line for each bound broken; none when every bound held.
std::vector<std::string> CheckLatency(const LatencyFacts& facts);

// The most firings that come while the dialog is up, by the bound, in
// span ms: a run that lasted so long with the dialog up has had them.
int FiringsSurelyIn(DWORD span);
