// The progress of one run of the command: its clock, its dialog and its
// cancellation.
//
// Long work polls between steps and tells the progress which folder it is
// listing. The first poll starts the clock; once more than 1000 ms have
// passed, a poll shows a modeless dialog owned by the host's window, which is
// disabled while the dialog shows. From then on a poll pumps the thread's
// messages when 25 ms or more have passed since the last pump (at most 64
// messages) and shows the folder on the dialog's path line. The dialog's
// cancel button closes the dialog; the next poll turns that into the
// cancelled state, which every later poll returns at once.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// Where a run stands: the dialog not shown yet, shown, or the run cancelled.
enum class ProgressState { kIdle, kShown, kCancelled };

// The tick counter that the clock reads: GetTickCount, or a test's stand-in.
using ProgressTickSource = DWORD(WINAPI*)();

class RunProgress {
 public:
  // owner: the host's window, which owns the dialog. tickSource: null for
  // GetTickCount. Nothing is shown and nothing is read yet.
  explicit RunProgress(HWND owner, ProgressTickSource tickSource = nullptr);
  // Closes the dialog, so that no way out of a run leaves it behind.
  ~RunProgress();
  RunProgress(const RunProgress&) = delete;
  RunProgress& operator=(const RunProgress&) = delete;

  // Advances the progress and returns the state after it. A poll before the
  // delay, and a poll within 25 ms of the last pump, reads the tick counter
  // and nothing else. A dialog that cannot be made shows the box
  // "プログレスダイアログ生成失敗" at every poll past the delay, and the run
  // goes on without it.
  ProgressState Poll();

  // The folder being listed, in the literal form ("\\?\C:\..."); the path
  // line shows it without the prefix at the next pump.
  void SetFolder(std::wstring_view literalPath);

  // Enables the owner, then destroys the dialog. Without a dialog it does
  // nothing. Leaves the state alone.
  void CloseDialog();

  ProgressState State() const { return state_; }
  DWORD StartTick() const { return startTick_; }
  HWND Dialog() const { return dialog_; }
  // The folder being listed, as users write it.
  std::wstring Folder() const;
  const std::wstring& ShownPath() const { return shownPath_; }

 private:
  HWND owner_;
  ProgressTickSource tickSource_;
  ProgressState state_ = ProgressState::kIdle;
  DWORD startTick_ = 0;     // tick of the run's first poll; 0: none recorded
  DWORD lastPumpTick_ = 0;  // tick of the last pump, or of the dialog's creation
  HWND dialog_ = nullptr;   // the dialog while it exists; cleared when it goes
  std::wstring folder_;     // the folder being listed, in the literal form
  std::wstring shownPath_;  // the path last put on the path line, before compaction
};
