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
//
// Work done on other threads is waited for with Wait, which polls while it
// waits, and their end with WaitForAll. A run's progress belongs to the
// host's thread: only that thread calls its members. Other threads tell it
// which folder they are opening through a LatestFolder.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// Where a run stands: the dialog not shown yet, shown, or the run cancelled.
enum class ProgressState { kIdle, kShown, kCancelled };

// What ended a wait: the state after it, and which handle was found
// signalled (its index), or -1 for none.
struct ProgressWake {
  ProgressState state;
  int signalled;
};

// The tick counter that the clock reads: GetTickCount, or a test's stand-in.
using ProgressTickSource = DWORD(WINAPI*)();

// The folder that some thread opened most recently, for the path line: any
// thread sets it, the host's thread takes it. Allocates only in Set.
class LatestFolder {
 public:
  LatestFolder() = default;
  LatestFolder(const LatestFolder&) = delete;
  LatestFolder& operator=(const LatestFolder&) = delete;

  // Records the folder, in the literal form. Throws std::bad_alloc when its
  // copy cannot be made; the folder recorded before then stays.
  void Set(std::wstring_view literalPath);
  // Swaps the folder recorded since the last take into folder; false, with
  // folder unchanged, when none was. Allocates nothing.
  bool TakeInto(std::wstring& folder) noexcept;

 private:
  SRWLOCK lock_ = SRWLOCK_INIT;
  std::wstring folder_;
  bool changed_ = false;
};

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

  // Waits until one of handles (count of them, at most
  // MAXIMUM_WAIT_OBJECTS - 1) is signalled, or the run is cancelled,
  // polling while it waits: before the dialog is due it only waits (no
  // message is taken); once the dialog shows, it wakes whenever a message
  // arrives and at least every 25 ms, and then pumps and shows on the path
  // line the folder last set in latest. Every wake looks at the handles,
  // whatever woke it. Returns the state and the index of the handle found
  // signalled (the lowest), or -1 when the wait ended by a cancel. Throws
  // what Poll throws.
  ProgressWake Wait(const HANDLE* handles, DWORD count, LatestFolder& latest);

  // Waits until every one of handles (the threads of the run, count of
  // them, at most MAXIMUM_WAIT_OBJECTS) is signalled, calling everyWake
  // (context) first and then at every wake, at least every 25 ms. Before the
  // dialog has shown it only waits. Once it has shown (it may have been
  // cancelled since), the wait handles the thread's messages as Wait does,
  // the dialog's too while it is up, and keeps the owner disabled until the
  // last handle is signalled: a cancel closes the dialog and enables the
  // owner, but no input may reach the host while the run's threads remain.
  // The dialog, if up, stays; the state stays as it is. Allocates nothing,
  // throws nothing.
  void WaitForAll(const HANDLE* handles, DWORD count, void (*everyWake)(void* context),
                  void* context) noexcept;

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
  // Poll's work; with pumpNow, pumps whatever the time since the last pump.
  ProgressState Advance(bool pumpNow);
  // How long a wait may sleep before the next poll is due.
  DWORD WaitSlice() const;

  HWND owner_;
  ProgressTickSource tickSource_;
  ProgressState state_ = ProgressState::kIdle;
  DWORD startTick_ = 0;     // tick of the run's first poll; 0: none recorded
  DWORD lastPumpTick_ = 0;  // tick of the last pump, or of the dialog's creation
  DWORD lastTick_ = 0;      // the tick that the last poll read
  HWND dialog_ = nullptr;   // the dialog while it exists; cleared when it goes
  std::wstring folder_;     // the folder being listed, in the literal form
  std::wstring shownPath_;  // the path last put on the path line, before compaction
};
