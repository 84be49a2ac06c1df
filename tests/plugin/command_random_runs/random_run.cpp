#include "tests/plugin/command_random_runs/random_run.h"

#include <gtest/gtest.h>

#include "plugin/invocation_flow.h"
#include "tests/plugin/command_random_runs/disk_faults.h"
#include "tests/plugin/command_random_runs/expected_targets.h"
#include "tests/plugin/command_random_runs/host_events.h"
#include "tests/plugin/command_random_runs/host_registry.h"
#include "tests/plugin/command_random_runs/list_writes.h"
#include "tests/plugin/command_random_runs/row_ledger.h"
#include "tests/plugin/command_random_runs/run_checks.h"
#include "tests/plugin/command_random_runs/run_clock.h"
#include "tests/plugin/command_random_runs/run_log.h"
#include "tests/plugin/command_random_runs/tree_on_disk.h"
#include "tests/support/command_run.h"
#include "tests/support/open_handles.h"
#include "tests/support/thread_dialogs.h"
#include "tests/support/unexpected_windows.h"
#include "tests/support/watchdog.h"
#include "tools/host_model/host_list.h"
#include "tools/host_model/host_windows.h"
#include "tools/host_model/message_boxes.h"

namespace {

// A run ends within this (scaled); past it the program reports the seed and ends.
constexpr DWORD kRunWithinMs = 40000;
// lParams of the rows the host's events insert.
constexpr LPARAM kFirstEventParam = 1000;

BOOL CALLBACK CountWindow(HWND, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

int ThreadWindowCount() {
  int count = 0;
  EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&count));
  return count;
}

HWND RecordWindow(const CommandRun& host, DrawnHostWindow window) {
  switch (window) {
    case DrawnHostWindow::kList: return host.windows.List();
    case DrawnHostWindow::kPane: return host.windows.Pane();
    case DrawnHostWindow::kTopLevel: break;
  }
  return host.windows.Host();
}

void FillList(HWND list, const DrawnHost& host, RowLedger& ledger) {
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  LPARAM param = 1;
  for (const DrawnRow& row : host.rows) {
    const int index = AppendListRow(list, row.label, param);
    SetListCellText(list, index, 1, row.cells[0]);
    SetListCellText(list, index, 2, row.cells[1]);
    ledger.Made(param++, row.label, {row.cells[0], row.cells[1]});
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}

std::wstring WithoutFinalSeparator(std::wstring path) {
  while (!path.empty() && path.back() == L'\\') path.pop_back();
  return path;
}

}  // namespace

PlayedRun PlayRun(const DrawnRun& run, bool check) {
  PlayedRun played;
  const DWORD began = GetTickCount();
  CommandRun host(static_cast<HostGeneration>(run.host.generation), HostSettingValues(run.host));
  for (const char* name : AbsentSettingNames(run.host)) host.registry.Remove(name);
  if (!host.Valid() || !MakeTreeOnDisk(host.folder, run.tree)) {
    played.setUp.push_back("the host or the tree could not be made");
    ClearTreeOnDisk(host.folder, run.tree);
    return played;
  }
  const ExpectedEntries expected = ExpectEntries(run, ListingOrder(host.folder.Path()));
  if (!expected.complete) played.setUp.push_back("the folder lists otherwise than drawn");

  HWND list = host.windows.List();
  HWND topLevel = host.windows.Host();
  RowLedger ledger;
  FillList(list, run.host, ledger);
  const bool wholeFolder = run.host.targets == DrawnTargets::kWholeFolder;
  if (!host.Focus(wholeFolder ? nullptr : list) && wholeFolder) {
    played.setUp.push_back("the whole-folder window did not take the focus");
  }
  std::vector<std::wstring> selected;
  for (int item : run.host.selected) selected.push_back(run.tree.items[item].name);
  HostCallRecord record = host.Record(selected);
  record.hwndHost = RecordWindow(host, run.host.window);
  if (run.host.disabledBefore) EnableWindow(topLevel, FALSE);

  CancelMark cancel;
  RunLog log;
  ListWrites writes(list, expected.targets, run.host, &cancel.cancelled, log);
  DiskFaults disk(run, host.folder.Path(), log);
  if (!writes.Watching() || !disk.Prepare()) played.setUp.push_back("the watches could not start");
  std::vector<std::wstring> names;
  for (const ExpectedTarget& target : expected.targets) names.push_back(target.displayName);
  // Another program's window, for the events that activate it.
  const ScopedWindowClass otherClass(L"VardelOtherProgram");
  const ScopedWindow other(MakeTopLevelWindow(otherClass.Name(), L"another program"));
  HostEvents events(run, topLevel, other.get(), list, names, writes, ledger, disk, cancel, log,
                    kFirstEventParam);
  RunClock clock{run.host.clock};
  CommandOptions options;
  options.ticks = TicksOf(clock);
  options.sizing.workers = run.host.workers;
  options.sizing.hooks = disk.Hooks();

  // Somewhere else than the host's folder: the run must make that current.
  wchar_t temporary[MAX_PATH];
  if (GetTempPathW(MAX_PATH, temporary)) SetCurrentDirectoryW(temporary);
  RunObserved observed;
  observed.hostWindow = record.hwndHost;
  observed.topLevel = topLevel;
  observed.hostFolder = WithoutFinalSeparator(host.folder.Path());
  observed.windowsBefore = ThreadWindowCount();
  observed.threadsBefore = ThreadCount();
  const std::vector<HANDLE> handlesBefore = OpenHandles();
  if (played.setUp.empty()) {
    MessageBoxRecorder boxes;
    const ExpectedDialogs progressDialog;
    const Watchdog watchdog("the run of seed " + std::to_string(run.seed), kRunWithinMs);
    if (!events.Start()) played.setUp.push_back("the host's timer could not start");
    log.Add("the call");
    observed.result = RunFolderSizeCommandForHost(&record, options);
    observed.returned = GetTickCount();
    log.Add("returned " + std::to_string(observed.result) + " after " +
            std::to_string(events.FiringsWithDialog()) + " firings with the dialog up");
    events.Stop();
    observed.boxes = boxes.Boxes();
  }
  const std::vector<HANDLE> handlesAfter = OpenHandles();
  observed.handlesAdded = HandlesAdded(handlesBefore, handlesAfter);
  observed.handlesClosed = HandlesAdded(handlesAfter, handlesBefore);
  observed.threadsAfter = ThreadCount();
  observed.windowsAfter = ThreadWindowCount();
  observed.dialogsLeft = static_cast<int>(ThreadDialogs().size());
  MSG quit;
  observed.quitFound = PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
  observed.quitCode = observed.quitFound ? static_cast<int>(quit.wParam) : 0;
  observed.currentDirectory = CurrentDirectoryPath();
  observed.rows = ReadListRows(list);
  observed.enabledAfter = IsWindowEnabled(topLevel) != FALSE;
  disk.Finish();

  if (check && played.setUp.empty()) {
    played.faults = CheckRun(run, expected, observed, writes, events, disk, ledger, cancel);
  }
  for (const std::string& fault : disk.SetUpFaults()) played.setUp.push_back(fault);
  played.log = log.Lines();
  played.happened.disk = disk.Played();
  played.happened.ran = observed.result != -1;
  played.happened.endChange = events.PlayedAtTheEnd();
  for (int kind = 0; kind < kEventKinds; ++kind) {
    played.happened.events[kind] = events.Happened(static_cast<DrawnEventKind>(kind));
  }
  played.happened.dialog = events.FiringsWithDialog() > 0;
  played.happened.cancelled = cancel.cancelled;
  played.happened.result = observed.result;
  EnableWindow(topLevel, TRUE);
  if (!ClearTreeOnDisk(host.folder, run.tree)) played.setUp.push_back("the tree could not go");
  played.milliseconds = GetTickCount() - began;
  return played;
}
