// The checks of one run, after the command returned, against the oracle
// (expected_targets.h) and the invariants that hold for every run: the
// result and the message boxes; every targeted folder's row showing its
// texts and every other row what the host gave it; the outcomes a cancel
// allows, and those not begun after those begun; the sort where its order
// is decisive; the host's window enabled as it was and disabled at every
// firing with the dialog up; no dialog, window, handle or thread left; a
// quit kept with its code, and none made up; the current directory; the
// end soon after a cancel where no call was held; and what the list's and
// the disk's watches saw during the run.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/plugin/command_random_runs/cancel_mark.h"
#include "tests/plugin/command_random_runs/disk_faults.h"
#include "tests/plugin/command_random_runs/drawn_run.h"
#include "tests/plugin/command_random_runs/expected_targets.h"
#include "tests/plugin/command_random_runs/host_events.h"
#include "tests/plugin/command_random_runs/list_writes.h"
#include "tests/plugin/command_random_runs/row_ledger.h"
#include "tools/host_model/message_boxes.h"

// What the program saw of the run besides the watches.
struct RunObserved {
  int result = -1;
  DWORD returned = 0;  // the tick at which the command returned
  std::vector<RecordedMessageBox> boxes;
  HWND hostWindow = nullptr;  // the window the record named
  HWND topLevel = nullptr;
  std::vector<ListRowNow> rows;  // the list after the run
  bool enabledAfter = false;
  std::wstring currentDirectory;
  std::wstring hostFolder;  // without its final backslash
  bool quitFound = false;
  int quitCode = 0;
  int dialogsLeft = 0;
  int windowsBefore = 0;
  int windowsAfter = 0;
  std::vector<HANDLE> handlesAdded;
  std::vector<HANDLE> handlesClosed;
  int threadsBefore = 0;
  int threadsAfter = 0;
};

// Everything that the run's watches and the program saw; one line for each
// fault of the command. An empty list: the run passed.
std::vector<std::string> CheckRun(const DrawnRun& run, const ExpectedEntries& expected,
                                  const RunObserved& observed, const ListWrites& writes,
                                  const HostEvents& events, const DiskFaults& disk,
                                  const RowLedger& ledger, const CancelMark& cancel);
