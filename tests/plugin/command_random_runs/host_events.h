// The host's events of a run, played by the host's own timer (10 ms) while
// the command pumps the host's messages: at each drawn firing, counted from
// the first with the progress dialog up (or at the first after the listing
// watch has seen every walk end: the pass's end), a cancel by the button, by
// Esc or by the close box, a refresh of the list, a row renamed, deleted or
// inserted, a quit posted, the window resized, another program's window
// activated, the command called again (nested_command.h). Every firing also
// checks that the host's top-level window is disabled while the dialog is up
// and that an activation of the other window stays there, and notes its
// tick (run_latency.h); the changes of the list keep the row ledger
// (row_ledger.h) up to date. What became of each event is kept for the
// run's account (draw_account.h).
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/plugin/command_random_runs/cancel_mark.h"
#include "tests/plugin/command_random_runs/disk_faults.h"
#include "tests/plugin/command_random_runs/draw_account.h"
#include "tests/plugin/command_random_runs/drawn_run.h"
#include "tests/plugin/command_random_runs/list_writes.h"
#include "tests/plugin/command_random_runs/listing_watch.h"
#include "tests/plugin/command_random_runs/nested_command.h"
#include "tests/plugin/command_random_runs/row_ledger.h"

class HostEvents {
 public:
  // topLevel: the host's top-level window, which owns the timer and the
  // dialog; other: another program's window. Rows the events insert get
  // lParams from firstParam on.
  // nested: the command's nested call, null when none is drawn.
  HostEvents(const DrawnRun& run, HWND topLevel, HWND other, HWND list,
             std::vector<std::wstring> targetNames, ListWrites& writes, RowLedger& ledger,
             DiskFaults& disk, const ListingWatch& watch, NestedCommand* nested, CancelMark& cancel,
             RunLog& log, LPARAM firstParam);
  ~HostEvents() { Stop(); }
  HostEvents(const HostEvents&) = delete;
  HostEvents& operator=(const HostEvents&) = delete;

  bool Start();
  void Stop();

  int FiringsWithDialog() const { return firings_; }
  int FiringsWithoutDialog() const { return firingsWithoutDialog_; }
  // The firings with the dialog up at which the host's window was enabled.
  const std::vector<int>& EnabledAt() const { return enabledAt_; }
  int QuitsPosted() const { return quits_; }
  // The host enabled its own window at a firing, and did not disable it
  // again in the same firing: the guard must take that as the host's wish
  // and give the window back enabled. (Disabled at a later firing, the
  // window was disabled already, by the guard: nobody can see that.)
  bool HostEnabled() const { return hostEnabled_; }
  int LastQuitCode() const { return lastQuitCode_; }
  // By index into the run's events.
  const std::vector<EventPlayed>& Played() const { return played_; }
  // The ticks of the firings with the dialog up (the nested call's aside).
  const std::vector<DWORD>& FiringTicks() const { return firingTicks_; }
  // A firing came after the listing watch saw the pass's end.
  bool FiringAfterPassEnd() const { return endSeen_; }
  // When the nested call ran; {0, 0} when it did not.
  std::pair<DWORD, DWORD> NestedCall() const { return nestedCall_; }
  // What went wrong at the firings, one line each.
  const std::vector<std::string>& Faults() const { return faults_; }

 private:
  static void CALLBACK Fire(HWND window, UINT message, UINT_PTR self, DWORD time);
  void Play(size_t index, HWND dialog);
  // Empty when made, else why the host leaves the change out.
  std::string ChangeList(const DrawnEvent& event);
  void Cancel(const DrawnEvent& event, HWND dialog);
  LPARAM InsertRow(int index, const std::wstring& label, const std::array<std::wstring, 2>& cells);

  const DrawnRun& run_;
  HWND topLevel_;
  HWND other_;
  bool otherActivated_ = false;  // the other window activated at the last firing
  bool endSeen_ = false;         // a firing came after the pass's end
  HWND list_;
  std::vector<std::wstring> targetNames_;
  ListWrites& writes_;
  RowLedger& ledger_;
  DiskFaults& disk_;
  const ListingWatch& watch_;
  NestedCommand* nested_;
  CancelMark& cancel_;
  RunLog& log_;
  LPARAM nextParam_;
  bool running_ = false;
  int firings_ = 0;
  int firingsWithoutDialog_ = 0;
  std::vector<int> enabledAt_;
  int quits_ = 0;
  bool hostEnabled_ = false;
  bool enabledInFiring_ = false;
  int lastQuitCode_ = 0;
  std::vector<EventPlayed> played_;
  std::vector<DWORD> firingTicks_;
  std::pair<DWORD, DWORD> nestedCall_{0, 0};
  std::vector<std::string> faults_;
};
