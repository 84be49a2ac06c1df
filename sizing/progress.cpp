#include "sizing/progress.h"

#include <type_traits>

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

ProgressState RunProgress::Poll() {
  if (state_ == ProgressState::kCancelled) return state_;
  // A tick that reads 0 counts as none recorded: the next poll records again.
  if (startTick_ == 0) {
    startTick_ = tickSource_();
    return state_;
  }
  const DWORD now = tickSource_();
  if (now - startTick_ <= kDialogDelay) return state_;  // right across the wrap

  if (state_ == ProgressState::kShown) {
    // The dialog's cancel closed it, in an earlier poll's pump.
    if (!dialog_) {
      state_ = ProgressState::kCancelled;
      return state_;
    }
    if (now - lastPumpTick_ < kPumpInterval) return state_;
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
void RunProgress::SetFolder(std::wstring_view literalPath) {
  folder_.assign(literalPath);
}

void RunProgress::CloseDialog() {
  if (dialog_) CloseProgressDialog(dialog_);
}

std::wstring RunProgress::Folder() const { return DisplayPath(folder_); }
