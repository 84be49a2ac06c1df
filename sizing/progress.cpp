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
    : OwnerWindow(owner), TickSource(tickSource ? tickSource : ::GetTickCount) {}

RunProgress::~RunProgress() { CloseDialog(); }

int RunProgress::Poll() {
  if (ProgressState == kProgressCancelled) return ProgressState;
  // A tick that reads 0 counts as none recorded: the next poll records again.
  if (ProgressStartTick == 0) {
    ProgressStartTick = TickSource();
    return ProgressState;
  }
  const DWORD now = TickSource();
  if (now - ProgressStartTick <= kDialogDelay) return ProgressState;  // right across the wrap

  if (ProgressState == kProgressShown) {
    // The dialog's cancel closed it, in an earlier poll's pump.
    if (!ProgressDialog) {
      ProgressState = kProgressCancelled;
      return ProgressState;
    }
    if (now - ProgressLastPumpTick < kPumpInterval) return ProgressState;
    ProgressLastPumpTick = now;
    PumpProgressMessages(ProgressDialog);
    ShowProgressPath(ProgressDialog, DisplayPath(ProgressFolder), LastShownPath);
    return ProgressState;
  }
  // Pumping starts with a later poll.
  if (CreateProgressDialog(OwnerWindow, &ProgressDialog)) {
    ProgressState = kProgressShown;
    ProgressLastPumpTick = now;
  } else {
    ::MessageBoxA(nullptr, kDialogFailureSjis, nullptr, MB_OK);
  }
  return ProgressState;
}

// Once per folder, shown or not: a copy into the string's own room, which
// rarely needs more. The display form is made only when the line is redrawn.
void RunProgress::SetFolder(std::wstring_view literalPath) {
  ProgressFolder.assign(literalPath);
}

void RunProgress::CloseDialog() {
  if (ProgressDialog) CloseProgressDialog(ProgressDialog);
}

std::wstring RunProgress::Folder() const { return DisplayPath(ProgressFolder); }
