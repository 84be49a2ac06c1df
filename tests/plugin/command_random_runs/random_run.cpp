/*
 * Plays one drawn run end to end: it builds the host model with its settings, writes the drawn
 * tree to a temporary folder, fills the host's list, forms the call record and calls the command
 * on this thread while watchers record list writes, folder listings, disk faults and host events.
 * Any set-up failure found before the call goes into setUp and stops the command from being
 * called. Afterwards it gathers the handles, threads and windows added, a leftover WM_QUIT, the
 * current directory, the list's rows and the host window's state. When check is set, it hands
 * these with the watches to CheckRun and NoteOutcomes, then re-enables the host window and clears
 * the tree.
 */
#include "tests/plugin/command_random_runs/random_run.h"

#include <gtest/gtest.h>

#include "plugin/invocation_flow.h"
#include "tests/plugin/command_random_runs/disk_faults.h"
#include "tests/plugin/command_random_runs/expected_targets.h"
#include "tests/plugin/command_random_runs/host_events.h"
#include "tests/plugin/command_random_runs/host_registry.h"
#include "tests/plugin/command_random_runs/list_writes.h"
#include "tests/plugin/command_random_runs/listing_watch.h"
#include "tests/plugin/command_random_runs/nested_command.h"
#include "tests/plugin/command_random_runs/row_ledger.h"
#include "tests/plugin/command_random_runs/run_checks.h"
#include "tests/plugin/command_random_runs/run_clock.h"
#include "tests/plugin/command_random_runs/run_folder.h"
#include "tests/plugin/command_random_runs/run_latency.h"
#include "tests/plugin/command_random_runs/run_log.h"
#include "tests/plugin/command_random_runs/tree_on_disk.h"
#include "tests/support/command_run.h"
#include "tests/support/open_handles.h"
#include "tests/support/thread_dialogs.h"
#include "tests/support/unexpected_windows.h"
#include "tests/support/watchdog.h"
#include "tools/host_model/host_call.h"
#include "tools/host_model/host_list.h"
#include "tools/host_model/host_windows.h"
#include "tools/host_model/message_boxes.h"
#include "tools/host_model/text_conversion.h"

namespace {

// A run ends within this (scaled); past it the program reports the seed and ends.
constexpr DWORD kRunWithinMs = 60000;
// lParams of the rows the host's events insert.
constexpr LPARAM kFirstEventParam = 100000;

// EnumThreadWindows callback: lParam carries a pointer to the counter, and returning TRUE keeps
// the enumeration going.
BOOL CALLBACK CountWindow(HWND, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

// Counts this thread's top-level windows; the counts before and after the run reveal any windows
// the run leaves behind.
int ThreadWindowCount() {
  int count = 0;
  EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&count));
  return count;
}

// Picks which host window the call record names as the host's; kTopLevel, and any value outside
// the switch, gives the top-level window.
HWND RecordWindow(const CommandRun& host, DrawnHostWindow window) {
  switch (window) {
    case DrawnHostWindow::kList: return host.windows.List();
    case DrawnHostWindow::kPane: return host.windows.Pane();
    case DrawnHostWindow::kTopLevel: break;
  }
  return host.windows.Host();
}

// Redraw is held off while rows are added. Rows get lParams 1, 2, ... in drawn order, and the
// ledger records the same param, label and two cells, apart from the event rows that start at
// kFirstEventParam.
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

// The kinds of object the command opens: files (folders), events, threads
// and registry keys. This Wine's window code opens keys of its own lazily,
// once per process (Control Panel\Mouse at a window's first resize, say):
// of keys only those below the host's settings count. The platform holds
// the current directory open: the folder the command leaves current is no
// handle of the command's.
std::vector<std::string> CommandHandles(const std::vector<SeenHandle>& handles) {
  const std::string current = "\\??\\" + ToUtf8(CurrentDirectoryPath());
  std::vector<std::string> left;
  for (const SeenHandle& handle : handles) {
    const std::string& kind = handle.kind;
    if (kind != "File" && kind != "Event" && kind != "Thread" && kind != "Key") continue;
    if (kind == "Key" && handle.name.find("\\Software\\Tolvane") == std::string::npos) continue;
    if (kind == "File" && handle.name == current) continue;
    // Each remaining handle is reported by its description, taken from its value.
    left.push_back(DescribeHandle(handle.value));
  }
  return left;
}

// What the tally's edges need of the run's outcome.
void NoteOutcomes(const ExpectedEntries& expected, const CheckedRun& checked,
                  const std::vector<WalkSeen>& walks, const DiskFaults& disk, DWORD cancelTick,
                  RunHappened& happened) {
  // Sets flags from each target's shown outcome: a cancelled row whose own item was held, a
  // failure whose walk ended before the cancel, a complete row of at least 2^60 bytes, and a
  // failed row whose figures saturated.
  const std::vector<HoldSeen> holds = disk.Holds();
  for (size_t t = 0; t < expected.targets.size(); ++t) {
    const ExpectedTarget& target = expected.targets[t];
    const RowOutcome shown = checked.shown[t];
    if (shown == RowOutcome::kCancelled) {
      for (const HoldSeen& hold : holds) {
        if (hold.item == target.item) happened.cancelledAtOwnFolder = true;
      }
    }
    if (shown == RowOutcome::kFailed && cancelTick != 0 && walks[t].end == WalkEnd::kFailure &&
        static_cast<LONG>(cancelTick - walks[t].ended) > 0) {
      happened.failedBeforeCancel = true;
    }
    if (shown == RowOutcome::kComplete && target.walk.figures.size >= (std::uint64_t{1} << 60)) {
      happened.exabytesShown = true;
    }
    if (shown == RowOutcome::kFailed && target.walk.figures.saturated) {
      happened.pastTwoTo64Shown = true;
    }
  }
}

}  // namespace

PlayedRun PlayRun(const DrawnRun& run, bool check) {
  PlayedRun played;
  const DWORD began = GetTickCount();
  CommandRun host(static_cast<HostGeneration>(run.host.generation), HostSettingValues(run.host));
  // Settings the draw marks absent are removed, so the command finds them missing rather than
  // empty.
  for (const char* name : AbsentSettingNames(run.host)) host.registry.Remove(name);
  RunFolder folder(run.tree.root);
  std::string treeFault;
  if (!host.Valid() || !folder.Valid() || !MakeTreeOnDisk(folder.Path(), run.tree, treeFault)) {
    // When the folder was made the tree's fault is reported; otherwise the folder's own reason.
    played.setUp.push_back("the host or the tree could not be made: " +
                           (folder.Valid() ? treeFault : folder.SetUpFault()));
    return played;
  }
  // Expectations follow the order in which the file system actually lists the folder; an
  // incomplete result means the listing differs from the drawn tree.
  const ExpectedEntries expected = ExpectEntries(run, ListingOrder(folder.Path()));
  if (!expected.complete) played.setUp.push_back("the folder lists otherwise than drawn");

  HWND list = host.windows.List();
  HWND topLevel = host.windows.Host();
  RowLedger ledger;
  FillList(list, run.host, ledger);
  const bool wholeFolder = run.host.targets == DrawnTargets::kWholeFolder;
  // A whole-folder run focuses the whole-folder window (nullptr) and must succeed; a failure to
  // focus the list is not recorded.
  if (!host.Focus(wholeFolder ? nullptr : list) && wholeFolder) {
    played.setUp.push_back("the whole-folder window did not take the focus");
  }
  std::vector<std::string> selected;
  for (int item : run.host.selected) {
    selected.push_back(ToAnsi(folder.Path() + run.tree.items[item].name));
  }
  for (const std::wstring& name : run.host.selectedOther)
    selected.push_back(ToAnsi(folder.Path() + name));
  const std::wstring folderPath = WithoutFinalSeparator(folder.Path());
  HostCall call;
  if (!call.Set(RecordWindow(host, run.host.window), host.windows.WholeFolder(), list,
                ToAnsi(folderPath), selected)) {
    played.setUp.push_back("a selected path does not fit its slot");
  }
  HostCallRecord record = call.Record();
  // The host's top-level window may start disabled; it is re-enabled unconditionally near the end.
  if (run.host.disabledBefore) EnableWindow(topLevel, FALSE);

  CancelMark cancel;
  RunLog log;
  ListWrites writes(list, expected.targets, run.host, &cancel.cancelled, log);
  ListingWatch watch(run, expected, L"\\\\?\\" + folderPath, GetCurrentThreadId(), log);
  DiskFaults disk(run, folder.Path(), log, watch);
  if (!writes.Watching() || !disk.Prepare()) played.setUp.push_back("the watches could not start");
  std::vector<std::wstring> names;
  for (const ExpectedTarget& target : expected.targets) names.push_back(target.displayName);
  // Another program's window, for the events that activate it.
  const ScopedWindowClass otherClass(L"VardelOtherProgram");
  const ScopedWindow other(MakeTopLevelWindow(otherClass.Name(), L"another program"));
  MessageBoxRecorder boxes;
  std::unique_ptr<NestedCommand> nested;
  for (const DrawnEvent& event : run.events) {
    // However many nested-command events are drawn, at most one NestedCommand is made; if its
    // Prepare fails, the call is blocked.
    if (event.kind != DrawnEventKind::kNestedCommand || nested) continue;
    nested = std::make_unique<NestedCommand>(run, topLevel, host.windows.WholeFolder(),
                                             host.windows.Pane(), &boxes);
    if (!nested->Prepare()) played.setUp.push_back(nested->SetUpFault());
  }
  HostEvents events(run, topLevel, other.get(), list, names, writes, ledger, disk, watch,
                    nested.get(), cancel, log, kFirstEventParam);
  RunClock clock{run.host.clock};
  CommandOptions options;
  // The command reads time through the run's drawn clock, and its workers and disk hooks come from
  // the draw and DiskFaults.
  options.ticks = TicksOf(clock);
  options.sizing.workers = run.host.workers;
  options.sizing.hooks = disk.Hooks();

  // Somewhere else than the host's folder: the run must make that current.
  wchar_t temporary[MAX_PATH];
  if (GetTempPathW(MAX_PATH, temporary)) SetCurrentDirectoryW(temporary);
  RunObserved observed;
  observed.directoryBefore = CurrentDirectoryPath();
  observed.hostWindow = record.hwndHost;
  observed.topLevel = topLevel;
  observed.hostFolder = folderPath;
  observed.hostThread = GetCurrentThreadId();
  // Baselines taken before the call, to compare with the same readings after it.
  observed.windowsBefore = ThreadWindowCount();
  observed.threadsBefore = ThreadCount();
  const std::vector<SeenHandle> handlesBefore = SeenHandles();
  // The dialog watches and the watchdog exist only for the call's scope; the command is called
  // only when nothing went into setUp.
  if (played.setUp.empty()) {
    const ExpectedDialogs progressDialog;
    const DialogWatch dialogs;
    const Watchdog watchdog("the run of seed " + std::to_string(run.seed), kRunWithinMs);
    if (!events.Start()) played.setUp.push_back("the host's timer could not start");
    log.Add("the call");
    // writes is told the call is under way, so list writes outside this bracket can be told apart.
    writes.Calling(true);
    observed.callStart = GetTickCount();
    observed.result = RunFolderSizeCommandForHost(&record, options);
    observed.returned = GetTickCount();
    writes.Calling(false);
    log.Add("returned " + std::to_string(observed.result) + " after " +
            std::to_string(events.FiringsWithDialog()) + " firings with the dialog up");
    events.Stop();
    observed.dialogCreated = dialogs.FirstCreated();
    observed.boxes = boxes.Boxes();
  }
  const std::vector<SeenHandle> handlesAfter = SeenHandles();
  // Only handles added across the run, and only of the command's kinds, count as left open.
  observed.handlesLeft = CommandHandles(SeenHandlesAdded(handlesBefore, handlesAfter));
  observed.threadsAfter = ThreadCount();
  observed.windowsAfter = ThreadWindowCount();
  observed.dialogsLeft = static_cast<int>(ThreadDialogs().size());
  MSG quit;
  // A WM_QUIT left in the queue is removed and its exit code kept, so it cannot reach later runs
  // on this thread.
  observed.quitFound = PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
  observed.quitCode = observed.quitFound ? static_cast<int>(quit.wParam) : 0;
  observed.currentDirectory = CurrentDirectoryPath();
  observed.rows = ReadListRows(list);
  observed.enabledAfter = IsWindowEnabled(topLevel) != FALSE;
  disk.Finish();

  if (check && played.setUp.empty()) {
    const RunWatches watches{writes, events, disk, watch, ledger, cancel, nested.get()};
    const CheckedRun checked = CheckRun(run, expected, observed, watches);
    played.faults = checked.faults;
    played.happened.checked = true;
    played.happened.account = checked.account;
    played.happened.listers = checked.listers;
    // When there was no cancel, 0 is passed as the cancel tick.
    NoteOutcomes(expected, checked, watch.Walks(), disk, cancel.cancelled ? cancel.tick : 0,
                 played.happened);
  }
  // Disk set-up faults are appended whether or not the run was checked.
  for (const std::string& fault : disk.SetUpFaults()) played.setUp.push_back(fault);
  played.log = log.Lines();
  RunHappened& happened = played.happened;
  happened.result = observed.result;
  happened.dialog = events.FiringsWithDialog() > 0;
  happened.cancelled = cancel.cancelled;
  happened.sorted = writes.Sorts() > 0;
  happened.listedFolders = watch.ListedFolders();
  happened.drawingHeld = writes.DrawingHeld();
  happened.readPastRow256 = writes.ReadPastRow256();
  happened.mostReads = watch.MostReads();
  happened.nestedOwnDialog = nested && nested->OwnDialogSeen();
  // Runs after enabledAfter was read, so that reading is unaffected.
  EnableWindow(topLevel, TRUE);
  if (!folder.Clear()) played.setUp.push_back("the tree could not go");
  played.milliseconds = GetTickCount() - began;
  return played;
}
