#include "present/run_progress.h"

#include "present/progress_text.h"
#include "resources/texts.h"
#include "sizing/literal_path.h"

namespace {

constexpr DWORD kDialogDelay = 1000;  // ms; the dialog appears only past it
// ms between two pumps: often enough for the host to repaint and for a click
// to feel immediate, rare enough that a walk does not pay for it. Under Wine
// a look into the queue costs about 40 µs, a walk meets an item every few µs.
constexpr DWORD kPumpInterval = 25;
// ms between two looks at the dialog's lines: a line that changes faster
// only flickers.
constexpr DWORD kLinesInterval = 250;

}  // namespace

RunProgress::RunProgress(HostWindowGuard& window, ProgressRecord& record, const SizeFormat& format,
                         const TickSource& ticks)
    : window_(window), record_(record), format_(format), ticks_(ticks) {}

RunProgress::~RunProgress() {
  CloseDialog();
  if (quit_.taken) ::PostQuitMessage(quit_.exitCode);
}

ProgressState RunProgress::Poll() { return Advance(false); }

bool RunProgress::PollQuietly(bool pumpNow) {
  pumped_ = false;
  Advance(pumpNow, true);
  return pumped_;
}

void RunProgress::BeginTheEnd() {
  ending_ = true;
  ShowWritingRows(dialog_);
}

ProgressWake RunProgress::Wait(const HANDLE* handles, DWORD count) {
  bool pumpNow = false;
  for (;;) {
    if (Advance(pumpNow) == ProgressState::kCancelled) return {state_, -1};
    DWORD woke = WAIT_TIMEOUT;
    if (Pumping()) {
      // Input already in the queue wakes the wait too, not only new input.
      woke = ::MsgWaitForMultipleObjectsEx(count, handles, kPumpInterval, QS_ALLINPUT,
                                           MWMO_INPUTAVAILABLE);
    } else {
      // Until the dialog is due, or between two boxes that say it could not
      // be made: the host's window is enabled and its messages are its own.
      woke = ::WaitForMultipleObjects(count, handles, FALSE, WaitSlice());
    }
    if (woke < WAIT_OBJECT_0 + count) return {state_, static_cast<int>(woke - WAIT_OBJECT_0)};
    // Woken by the queue or the clock: a handle may be signalled all the
    // same (Wine reports waiting input first), and a steady stream of input
    // must not hold the end of the work.
    const DWORD now = ::WaitForMultipleObjects(count, handles, FALSE, 0);
    if (now < WAIT_OBJECT_0 + count) return {state_, static_cast<int>(now - WAIT_OBJECT_0)};
    pumpNow = true;
  }
}

void RunProgress::WaitForAll(const HANDLE* handles, DWORD count,
                             void (*everyWake)(void* context) noexcept, void* context) noexcept {
  bool pumpNow = false;
  for (;;) {
    everyWake(context);
    DWORD pending = 0;  // the first handle not signalled yet
    while (pending < count && ::WaitForSingleObject(handles[pending], 0) == WAIT_OBJECT_0) {
      ++pending;
    }
    if (pending == count) return;
    try {
      // The dialog when it is due, a cancelled run's included: a call that
      // cannot be abandoned may keep the host waiting for long.
      Advance(pumpNow);
    } catch (...) {
      // A line's text could not be made: the wait goes on without it.
    }
    DWORD woke = WAIT_TIMEOUT;
    if (Pumping()) {
      woke = ::MsgWaitForMultipleObjectsEx(1, &handles[pending], kPumpInterval, QS_ALLINPUT,
                                           MWMO_INPUTAVAILABLE);
    } else {
      const DWORD slice = WaitSlice();
      woke = ::WaitForSingleObject(handles[pending], slice < kPumpInterval ? slice : kPumpInterval);
    }
    pumpNow = woke != WAIT_OBJECT_0;
  }
}

namespace {

bool PollWaits(void* progress) {
  return static_cast<RunProgress*>(progress)->Poll() == ProgressState::kCancelled;
}

int WaitForAnyWaits(void* progress, const HANDLE* handles, DWORD count) {
  return static_cast<RunProgress*>(progress)->Wait(handles, count).signalled;
}

void WaitForAllWaits(void* progress, const HANDLE* handles, DWORD count,
                     void (*everyWake)(void* context) noexcept, void* context) noexcept {
  static_cast<RunProgress*>(progress)->WaitForAll(handles, count, everyWake, context);
}

}  // namespace

HostThreadWaits RunProgress::Waits() {
  return HostThreadWaits{this, PollWaits, WaitForAnyWaits, WaitForAllWaits};
}

DWORD RunProgress::WaitSlice() const {
  const DWORD elapsed = startTick_ == 0 ? 0 : lastTick_ - startTick_;
  return elapsed < kDialogDelay ? kDialogDelay + 1 - elapsed : kPumpInterval;
}

ProgressState RunProgress::Advance(bool pumpNow, bool quietly) {
  quietly = quietly || ending_;
  // A tick that reads 0 counts as none recorded: the next poll records again.
  if (startTick_ == 0) {
    startTick_ = lastTick_ = ReadTick();
    return state_;
  }
  const DWORD now = lastTick_ = ReadTick();
  if (state_ == ProgressState::kIdle) {
    if (now - startTick_ <= kDialogDelay) return state_;  // right across the wrap
    if (quietly) return state_;
    // Pumping starts with a later poll.
    window_.DialogComing();
    if (CreateProgressDialog(window_.Window(), &dialog_)) {
      window_.DialogShown();
      state_ = ProgressState::kShown;
      shown_ = true;
      linesShown_ = false;
      lastPumpTick_ = now;
    } else {
      ::MessageBoxA(nullptr, kDialogFailureSjis, nullptr, MB_OK);
    }
    return state_;
  }
  // The dialog's cancel, in an earlier poll's pump: from now on the run
  // stops, and the dialog stays in its cancelling look until the end.
  if (state_ == ProgressState::kShown && dialog_.cancelled) {
    state_ = ProgressState::kCancelled;
    return state_;
  }
  if (!Pumping() || (!pumpNow && now - lastPumpTick_ < kPumpInterval)) return state_;
  // The host's code may run in the pump: its list must not be found held off.
  const bool held = drawingHold_ && drawingHold_->Held();
  if (held) drawingHold_->Resume();
  if (quietly) {
    PumpPaintsAndDialog(dialog_, window_);
  } else {
    PumpProgressMessages(dialog_, quit_, window_);
  }
  if (held) drawingHold_->Hold();
  pumped_ = true;
  // The interval counts from the pump's end: a pump that repaints a large
  // list may itself take longer than the interval, and the work between two
  // pumps must not shrink to nothing.
  lastPumpTick_ = lastTick_ = ReadTick();
  if (state_ == ProgressState::kShown && !dialog_.cancelled && !ending_) ShowLines(now);
  return state_;
}

void RunProgress::ShowLinesNow() {
  if (state_ == ProgressState::kShown && !dialog_.cancelled && !ending_) {
    linesShown_ = false;
    ShowLines(lastTick_);
  }
}

void RunProgress::ShowLines(DWORD now) {
  if (linesShown_ && now - lastLinesTick_ < kLinesInterval) return;
  linesShown_ = true;
  lastLinesTick_ = now;
  // A folder unchanged since the last look leaves the path line alone.
  if (record_.TakeFolder(folder_))
    ShowProgressPath(dialog_.window, DisplayPath(folder_), shownPath_);
  // Nothing to total while the host's own folder is listed.
  if (record_.Begun()) {
    ShowProgressTotals(dialog_.window, ProgressTotalsTexts(record_.Totals(), format_),
                       shownTotals_);
  }
}

void RunProgress::CloseDialog() {
  // The window first: enabled, the activation goes to it when the dialog
  // goes; left disabled, the window active before the dialog is active again.
  window_.DialogGoing(dialog_.window);
  DestroyProgressDialog(dialog_);
}
