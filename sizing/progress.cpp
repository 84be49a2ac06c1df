#include "sizing/progress.h"

#include <type_traits>

#include "common/exclusive_lock.h"
#include "resources/texts.h"
#include "sizing/literal_path.h"
#include "sizing/progress_dialog.h"

namespace {

constexpr DWORD kDialogDelay = 1000;  // ms; the dialog appears only past it
// ms between two pumps: often enough for the host to repaint and for a click
// to feel immediate, rare enough that a walk does not pay for it. Under Wine
// a look into the queue costs about 40 µs, a walk meets an item every few µs.
constexpr DWORD kPumpInterval = 25;

// A replacement must read like the tick counter, calling convention included.
static_assert(std::is_same_v<ProgressTickSource, decltype(&::GetTickCount)>,
              "ProgressTickSource must be GetTickCount's type");

}  // namespace

RunProgress::RunProgress(HWND owner, ProgressTickSource tickSource)
    : owner_(owner), tickSource_(tickSource ? tickSource : ::GetTickCount) {}

RunProgress::~RunProgress() { CloseDialog(); }

void LatestFolder::Set(std::wstring_view literalPath) {
  const ExclusiveLock hold(lock_);
  folder_.assign(literalPath);
  changed_ = true;
}

bool LatestFolder::TakeInto(std::wstring& folder) noexcept {
  const ExclusiveLock hold(lock_);
  const bool changed = changed_;
  if (changed) folder.swap(folder_);
  changed_ = false;
  return changed;
}

ProgressState RunProgress::Poll() { return Advance(false); }

ProgressWake RunProgress::Wait(const HANDLE* handles, DWORD count, LatestFolder& latest) {
  bool pumpNow = false;
  for (;;) {
    latest.TakeInto(folder_);
    if (Advance(pumpNow) == ProgressState::kCancelled) return {state_, -1};
    DWORD woke = WAIT_TIMEOUT;
    if (state_ == ProgressState::kShown) {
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

void RunProgress::WaitForAll(const HANDLE* handles, DWORD count, void (*everyWake)(void* context),
                             void* context) noexcept {
  bool disabledHere = false;
  for (;;) {
    everyWake(context);
    DWORD pending = 0;  // the first handle not signalled yet
    while (pending < count && ::WaitForSingleObject(handles[pending], 0) == WAIT_OBJECT_0) {
      ++pending;
    }
    if (pending == count) break;
    if (state_ == ProgressState::kIdle) {
      ::WaitForSingleObject(handles[pending], kPumpInterval);
      continue;
    }
    // The dialog's cancel enabled the owner as it closed the dialog.
    if (!dialog_ && !disabledHere && owner_) {
      ::EnableWindow(owner_, FALSE);
      disabledHere = true;
    }
    ::MsgWaitForMultipleObjectsEx(1, &handles[pending], kPumpInterval, QS_ALLINPUT,
                                  MWMO_INPUTAVAILABLE);
    PumpProgressMessages(dialog_);
  }
  if (disabledHere) ::EnableWindow(owner_, TRUE);
}

DWORD RunProgress::WaitSlice() const {
  const DWORD elapsed = startTick_ == 0 ? 0 : lastTick_ - startTick_;
  return elapsed < kDialogDelay ? kDialogDelay + 1 - elapsed : kPumpInterval;
}

ProgressState RunProgress::Advance(bool pumpNow) {
  if (state_ == ProgressState::kCancelled) return state_;
  // A tick that reads 0 counts as none recorded: the next poll records again.
  if (startTick_ == 0) {
    startTick_ = lastTick_ = tickSource_();
    return state_;
  }
  const DWORD now = lastTick_ = tickSource_();
  if (now - startTick_ <= kDialogDelay) return state_;  // right across the wrap

  if (state_ == ProgressState::kShown) {
    // The dialog's cancel closed it, in an earlier poll's pump.
    if (!dialog_) {
      state_ = ProgressState::kCancelled;
      return state_;
    }
    if (!pumpNow && now - lastPumpTick_ < kPumpInterval) return state_;
    lastPumpTick_ = now;
    PumpProgressMessages(dialog_);
    ShowProgressPath(dialog_, DisplayPath(folder_), shownPath_);
    return state_;
  }
  // Pumping starts with a later poll.
  if (CreateProgressDialog(owner_, &dialog_)) {
    state_ = ProgressState::kShown;
    lastPumpTick_ = now;
  } else {
    ::MessageBoxA(nullptr, kDialogFailureSjis, nullptr, MB_OK);
  }
  return state_;
}

// Once per folder, shown or not: a copy into the string's own room, which
// rarely needs more. The display form is made only when the line is redrawn.
void RunProgress::SetFolder(std::wstring_view literalPath) { folder_.assign(literalPath); }

void RunProgress::CloseDialog() {
  if (dialog_) CloseProgressDialog(dialog_);
}

std::wstring RunProgress::Folder() const { return DisplayPath(folder_); }
