// The checks of one run, after the command returned, against the oracle
// (expected_targets.h, target_outcomes.h, expected_sort.h) and the
// invariants that hold for every run: the result and the message boxes;
// every targeted folder's row showing an outcome that what the hooks saw
// allows, and every other row what the host gave it; those not begun after
// those begun; every walk ended where no cancel stopped it; the sort's
// order as far as the rules decide it; the host's window enabled as it was
// and disabled at every firing with the dialog up; no dialog, window,
// handle or thread left; a quit kept with its code, and none made up; the
// current directory; the end soon after a cancel where no call was held;
// the latency (run_latency.h); the threads that listed, as many as the
// folder's drive gives; the nested call; what the list's, the host's and
// the disk's watches saw during the run; and the account of every drawn
// fault and event (draw_account.h).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/plugin/command_random_runs/cancel_mark.h"
#include "tests/plugin/command_random_runs/disk_faults.h"
#include "tests/plugin/command_random_runs/draw_account.h"
#include "tests/plugin/command_random_runs/drawn_run.h"
#include "tests/plugin/command_random_runs/expected_targets.h"
#include "tests/plugin/command_random_runs/host_events.h"
#include "tests/plugin/command_random_runs/list_writes.h"
#include "tests/plugin/command_random_runs/listing_watch.h"
#include "tests/plugin/command_random_runs/nested_command.h"
#include "tests/plugin/command_random_runs/row_ledger.h"
#include "tools/host_model/message_boxes.h"

// What the program saw of the run besides the watches.
struct RunObserved {
  int result = -1;
  DWORD callStart = 0;      // the tick at which the command was called
  DWORD returned = 0;       // the tick at which the command returned
  DWORD dialogCreated = 0;  // the first progress dialog's creation; 0: none
  std::vector<RecordedMessageBox> boxes;
  HWND hostWindow = nullptr;  // the window the record named
  HWND topLevel = nullptr;
  std::vector<ListRowNow> rows;  // the list after the run
  bool enabledAfter = false;
  std::wstring currentDirectory;
  std::wstring directoryBefore;  // current before the call
  std::wstring hostFolder;       // without its final backslash
  bool quitFound = false;
  int quitCode = 0;
  int dialogsLeft = 0;
  int windowsBefore = 0;
  int windowsAfter = 0;
  std::vector<std::string> handlesLeft;  // the command's kinds of handle left open, described
  int threadsBefore = 0;
  int threadsAfter = 0;
  DWORD hostThread = 0;
};

// Everything the run's watches saw.
struct RunWatches {
  const ListWrites& writes;
  const HostEvents& events;
  const DiskFaults& disk;
  const ListingWatch& listing;
  const RowLedger& ledger;
  const CancelMark& cancel;
  const NestedCommand* nested;  // null when none was drawn
};

struct CheckedRun {
  std::vector<std::string> faults;  // one line for each fault of the command; none: passed
  std::vector<AccountEntry> account;
  std::vector<RowOutcome> shown;  // by target: the outcome its row showed (kRowOutcomes: unknown)
  int mostHeldAtOnce = 0;         // folders held at once, each on a thread of its own
  int listers = 0;                // threads that listed the targets' folders
};

CheckedRun CheckRun(const DrawnRun& run, const ExpectedEntries& expected,
                    const RunObserved& observed, const RunWatches& watches);

// The workers that list a run of the host (SizePassOptions::workers as
// drawn; the default by where the folder is: 8 on a network drive, else the
// processors, at least 2 and at most 8).
int ExpectedWorkers(const DrawnRun& run);
