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

// The current directory, or an empty path when it does not fit the 260
// characters of the path line (the call then returns the size it needs).
std::wstring CurrentDirectoryForDisplay() {
  wchar_t buffer[MAX_PATH];
  DWORD length = ::GetCurrentDirectoryW(MAX_PATH, buffer);
  if (length >= MAX_PATH) length = 0;
  return std::wstring(buffer, length);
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
    ShowProgressPath(CurrentDirectoryForDisplay());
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
