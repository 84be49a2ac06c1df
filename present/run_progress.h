// The progress of one run of the command: its clock, its dialog, its
// cancellation, and the waits of the host's thread while other threads list.
//
// Long work polls between steps. The first poll starts the clock; once more
// than 1000 ms have passed, a poll shows a modeless dialog owned by the
// host's top-level window, which the call's window guard
// (present/host_window_guard.h) holds disabled from then on until the run
// ends and its progress goes, whatever happens meanwhile: no input reaches
// the host while the command runs, and the window is given back as the host
// last wanted it. From then on a poll pumps the thread's
// messages when 25 ms or more have passed since the last pump ended (at
// most 64 messages; a pump that repaints a large list may take longer than
// the interval, and the work between two pumps must not shrink to nothing), and at most every 250
// ms shows on the dialog's two lines the folder being opened and the run's totals
// (present/progress_text.h), as the run's ProgressRecord has them, each line set only when its text
// changes. The dialog's cancel puts the dialog into its cancelling look;
// the next poll turns that into the cancelled state, which every later poll
// returns. The dialog stays up, pumped, until the run's end closes it.
//
// Work during which the host's code must not run (the reading of the
// list's labels, the run's end) polls quietly: a quiet pump handles only
// paints and the dialog's own messages (PumpPaintsAndDialog), so that the
// host repaints and the dialog answers while the host's timers, posted
// messages and input wait. Once the run's end begins, every poll is quiet.
// A drawing hold given to the progress is resumed before each pump and held
// again after it (present/drawing_hold.h).
//
// Work done on other threads is waited for with Wait and WaitForAll, which
// poll while they wait: HostThreadWaits gives them to the size pass. A
// run's progress belongs to the host's thread: only that thread calls its
// members.
#pragma once

#include <windows.h>

#include <string>

#include "present/drawing_hold.h"
#include "present/host_window_guard.h"
#include "present/progress_dialog.h"
#include "present/size_text.h"
#include "sizing/progress_record.h"
#include "sizing/size_pass.h"

// Where a run stands: the dialog not shown yet, shown, or the run cancelled
// (the dialog, if shown, still up until the run ends).
enum class ProgressState { kIdle, kShown, kCancelled };

// What ended a wait: the state after it, and which handle was found
// signalled (its index), or -1 for none.
struct ProgressWake {
  ProgressState state;
  int signalled;
};

// The tick counter that the clock reads: GetTickCount, or a test's
// stand-in, which gets its context back.
struct TickSource {
  DWORD (*read)(void* context) = nullptr;  // null: GetTickCount
  void* context = nullptr;
};

class RunProgress {
 public:
  // window: the call's guard of the host's top-level window, which owns the
  // dialog; it must outlive the progress. record: what the run has come
  // to, read at the dialog's updates; format: how the host writes sizes,
  // for the totals. Nothing is shown and nothing is read yet.
  RunProgress(HostWindowGuard& window, ProgressRecord& record, const SizeFormat& format,
              const TickSource& ticks = {});
  // Ends the run's look: closes the dialog (CloseDialog), and posts again a
  // quit message that a pump took.
  ~RunProgress();
  RunProgress(const RunProgress&) = delete;
  RunProgress& operator=(const RunProgress&) = delete;

  // Advances the progress and returns the state after it. A poll before the
  // delay, and a poll within 25 ms of the last pump's end, reads the tick
  // counter and nothing else. A dialog that cannot be made shows the box
  // "プログレスダイアログ生成失敗" at every poll past the delay, and the run
  // goes on without it. Throws std::bad_alloc when a line's text cannot be
  // made.
  ProgressState Poll();

  // A poll that lets none of the host's code run: its pump, when one is due
  // (as for Poll) or with pumpNow whatever the time since the last, handles
  // only paints and the dialog's own messages, and it shows no dialog (the
  // box of a dialog that cannot be made would run the host's messages).
  // Returns true when it pumped: a message sent from another thread may have
  // been handled (any look into the queue handles them). Throws
  // std::bad_alloc when a line's text cannot be made.
  bool PollQuietly(bool pumpNow = false);

  // Waits until one of handles (count of them, at most
  // MAXIMUM_WAIT_OBJECTS - 1) is signalled, or the run is cancelled,
  // polling while it waits: before the dialog is due it only waits (no
  // message is taken); once the dialog shows, it wakes whenever a message
  // arrives and at least every 25 ms, and then pumps. Every wake looks at
  // the handles, whatever woke it. Returns the state and the index of the
  // handle found signalled (the lowest), or -1 when the wait ended by a
  // cancel. Throws what Poll throws.
  ProgressWake Wait(const HANDLE* handles, DWORD count);

  // Waits until every one of handles (count of them, at most
  // MAXIMUM_WAIT_OBJECTS) is signalled, calling everyWake(context) first and
  // then at every wake, at least every 25 ms, and polling as Wait does: the
  // dialog shows when it is due, whenever the wait began, and from then on
  // the thread's messages are handled, the dialog's too, cancelled or not.
  // The state may become cancelled meanwhile. Allocates nothing it cannot
  // do without, throws nothing.
  void WaitForAll(const HANDLE* handles, DWORD count, void (*everyWake)(void* context) noexcept,
                  void* context) noexcept;

  // The waits for the size pass (sizing/size_pass.h), on this progress.
  HostThreadWaits Waits();

  // Puts the record's folder and totals on the dialog's lines now, whatever
  // the time since they were last looked at: at the end of the pass, so that
  // the dialog shows the final totals while the rows are written. Nothing
  // without a dialog or after a cancel. Throws std::bad_alloc.
  void ShowLinesNow();

  // The run's end begins: the rows are written and then sorted, and nothing
  // can stop that. The dialog, if up, says so (ShowWritingRows: its button
  // disabled, its cancel commands ignored; a cancelled one keeps its look),
  // every later poll is quiet, and no dialog comes any more.
  void BeginTheEnd();

  // The drawing hold that no pump of this progress may find held: resumed
  // before each pump and held again after it. Null: none. The hold must
  // outlive its being set here.
  void SetDrawingHold(DrawingHold* hold) { drawingHold_ = hold; }

  // Gives the host's window back as the host last wanted it (the guard's
  // DialogGoing), then destroys the dialog. Leaves the state alone. Also at
  // the progress's end.
  void CloseDialog();

  ProgressState State() const { return state_; }
  DWORD StartTick() const { return startTick_; }
  HWND Dialog() const { return dialog_.window; }

 private:
  // Poll's work; with pumpNow, pumps whatever the time since the last pump;
  // quietly, as PollQuietly does.
  ProgressState Advance(bool pumpNow, bool quietly = false);
  // Puts the record's folder and totals on the dialog's lines.
  void ShowLines(DWORD now);
  // Once the dialog has shown, messages are pumped until the run ends.
  bool Pumping() const { return shown_; }
  // How long a wait may sleep before the next poll is due.
  DWORD WaitSlice() const;
  DWORD ReadTick() const { return ticks_.read ? ticks_.read(ticks_.context) : ::GetTickCount(); }

  HostWindowGuard& window_;
  ProgressRecord& record_;
  SizeFormat format_;
  TickSource ticks_;
  ProgressState state_ = ProgressState::kIdle;
  DWORD startTick_ = 0;      // tick of the run's first poll; 0: none recorded
  DWORD lastPumpTick_ = 0;   // tick of the last pump, or of the dialog's creation
  DWORD lastLinesTick_ = 0;  // tick at which the lines were last looked at
  bool linesShown_ = false;  // the lines have been looked at since the dialog came
  DWORD lastTick_ = 0;       // the tick that the last poll read
  bool shown_ = false;       // the dialog has shown in this run
  bool ending_ = false;      // the run's end has begun: every poll is quiet
  bool pumped_ = false;      // the last quiet poll pumped
  DrawingHold* drawingHold_ = nullptr;
  ProgressDialogSlot dialog_;
  TakenQuit quit_;
  std::wstring folder_;       // the folder being listed, in the literal form
  std::wstring shownPath_;    // the path last put on the path line, before compaction
  std::wstring shownTotals_;  // the text last put on the totals line
};
