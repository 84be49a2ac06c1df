#include "sizing/progress.h"

#include "resources/texts.h"
#include "sizing/progress_dialog.h"

int ProgressState = kProgressIdle;
DWORD ProgressStartTick = 0;
HWND ProgressDialog = nullptr;
std::wstring LastShownPath;

namespace {

constexpr DWORD kDialogDelay = 1000;  // ms; the dialog appears only past it

ProgressTickSource TickSource = ::GetTickCount;

// Reads the current directory into buffer and returns it, or an empty path
// when it does not fit the 260 characters of the path line (the call then
// returns the size it needs). No allocation: this runs at every poll.
std::wstring_view CurrentDirectoryForDisplay(wchar_t (&buffer)[MAX_PATH]) {
  const DWORD length = ::GetCurrentDirectoryW(MAX_PATH, buffer);
  return std::wstring_view(buffer, length < MAX_PATH ? length : 0);
}

}  // namespace

int PollProgress() {
  if (ProgressState == kProgressCancelled) return ProgressState;
  // A tick that reads 0 counts as none recorded: the next poll records again.
  if (ProgressStartTick == 0) {
    ProgressStartTick = TickSource();
    return ProgressState;
  }
  const DWORD elapsed = TickSource() - ProgressStartTick;  // right across the wrap
  if (elapsed <= kDialogDelay) return ProgressState;

  if (ProgressState == kProgressShown) {
    if (!PumpProgressMessage()) {
      ProgressState = kProgressCancelled;  // the dialog's cancel closed it
      return ProgressState;
    }
    wchar_t directory[MAX_PATH];
    ShowProgressPath(CurrentDirectoryForDisplay(directory));
    return ProgressState;
  }
  // Pumping starts with the next poll.
  if (CreateProgressDialog()) {
    ClearProgressPath();
    ProgressState = kProgressShown;
  } else {
    ::MessageBoxA(nullptr, kDialogFailureSjis, nullptr, MB_OK);
  }
  return ProgressState;
}

void ResetProgress() {
  ProgressState = kProgressIdle;
  ProgressStartTick = 0;
  LastShownPath.clear();
}

void SetProgressTickSource(ProgressTickSource source) {
  TickSource = source ? source : ::GetTickCount;
}
