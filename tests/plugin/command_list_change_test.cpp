// The host changes its list while the command's progress dialog pumps its
// messages (the host refreshing its view from a timer): rows go, rows come,
// or the whole list is emptied and filled again. It does so after the
// folders that finished first were written into their rows, while big is
// still being summed. The run must complete, write cells only into rows that
// exist and show that folder at that moment, leave every row of a folder
// showing that folder's figures at the end (a row that the host made anew
// after its folder was written is written again, once), and sort the rows as
// they are.
//
// This program links the command's code directly: the tick seam shows the
// dialog at the run's second poll, and every later poll pumps; the open hook
// holds big until the list has changed.
//
// Time limit: 30 s (slowest of 20 runs on wine64: 4 s)
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <tuple>

#include "common/module_handle.h"
#include "plugin/invocation_flow.h"
#include "tests/support/command_run.h"
#include "tests/support/pipe_hold.h"
#include "tests/support/thread_dialogs.h"
#include "tests/support/unexpected_windows.h"
#include "tests/support/watchdog.h"
#include "tools/host_model/message_boxes.h"

namespace {

// The clock reads 1000 at the first poll and 5000 at the second, which shows
// the dialog; from then on it gains 25 ms a poll, so that every poll pumps.
DWORD DialogAtSecondPoll(void* ticks) {
  DWORD& count = *static_cast<DWORD*>(ticks);
  return ++count == 1 ? 1000 : 5000 + 25 * count;
}

// One cell the command wrote: the label of its row at that moment.
struct CellWrite {
  std::wstring label;
  int column;
  std::wstring text;
  bool operator<(const CellWrite& other) const {
    return std::tie(label, column, text) < std::tie(other.label, other.column, other.text);
  }
  bool operator==(const CellWrite& other) const {
    return label == other.label && column == other.column && text == other.text;
  }
};
void PrintTo(const CellWrite& write, std::ostream* out) {
  *out << ToAnsi(write.label) << "[" << write.column << "] = " << ToAnsi(write.text);
}

// Watches the host's list (a subclass whose data is the watch): the cells
// the command writes, with the label of the row each went to.
struct ListWatch {
  std::vector<CellWrite> writes;
  int writesToMissingRows = 0;
};

LRESULT CALLBACK WatchList(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR data) {
  ListWatch& watch = *reinterpret_cast<ListWatch*>(data);
  if (message == LVM_SETITEMW) {
    const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
    const LRESULT rows = DefSubclassProc(list, LVM_GETITEMCOUNT, 0, 0);
    if (item->iItem < 0 || item->iItem >= rows) {
      ++watch.writesToMissingRows;
    } else {
      wchar_t label[260] = {};
      LVITEMW read{};
      read.pszText = label;
      read.cchTextMax = 260;
      DefSubclassProc(list, LVM_GETITEMTEXTW, item->iItem, reinterpret_cast<LPARAM>(&read));
      watch.writes.push_back({label, item->iSubItem, item->pszText});
    }
  }
  return DefSubclassProc(list, message, wParam, lParam);
}

// A change of the list, made once by the host's timer while the dialog shows.
using ListChange = std::function<void(CommandRun&)>;

void DeleteRow(HWND list, const wchar_t* label) {
  LVFINDINFOW find{};
  find.flags = LVFI_STRING;
  find.psz = label;
  const LRESULT row =
      SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find));
  SendMessageW(list, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
}

// A row with the size cell given and "-" in the count cell.
void InsertRow(HWND list, int index, const wchar_t* label, LPARAM param,
               const wchar_t* sizeCell = L"-") {
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = index;
  item.pszText = const_cast<wchar_t*>(label);
  item.lParam = param;
  const int row =
      static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  for (int column = 1; column < 3; ++column) {
    LVITEMW cell{};
    cell.iSubItem = column;
    cell.pszText = const_cast<wchar_t*>(column == 1 ? sizeCell : L"-");
    SendMessageW(list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&cell));
  }
}

// What the host's timer does and saw when it changed the list; the timer's
// ID. big's opening is held in a read of an empty pipe, which the timer
// ends once the list has changed, or which the cancel abandons.
struct TimerObservation {
  CommandRun* run = nullptr;
  const ListChange* change = nullptr;
  bool cancel = false;  // click the dialog's cancel after the change
  const ListWatch* watch = nullptr;
  const PipeHold* hold = nullptr;
  bool changed = false;
  bool dialogShown = false;
  bool hostDisabled = false;
  size_t writesBefore = 0;
};

void HoldBig(void* timer, const std::wstring& path) noexcept {
  if (path.size() >= 4 && path.compare(path.size() - 4, 4, L"\\big") == 0) {
    static_cast<TimerObservation*>(timer)->hold->Hold();
  }
}

// The progress dialog: a dialog window that the host's window owns.
HWND ProgressDialogOf(HWND host) {
  for (HWND dialog : ThreadDialogs()) {
    if (GetWindow(dialog, GW_OWNER) == host) return dialog;
  }
  return nullptr;
}

// Once a, b, c and d are written (their two cells each), while big is held.
void CALLBACK ChangeList(HWND host, UINT, UINT_PTR timer, DWORD) {
  TimerObservation& seen = *reinterpret_cast<TimerObservation*>(timer);
  const HWND dialog = ProgressDialogOf(host);
  if (seen.changed || !dialog || seen.watch->writes.size() < 8) return;
  KillTimer(host, timer);
  seen.changed = true;
  seen.dialogShown = IsWindowVisible(dialog) != FALSE;
  seen.hostDisabled = !IsWindowEnabled(host);
  seen.writesBefore = seen.watch->writes.size();
  (*seen.change)(*seen.run);
  // A cancel stops the pass before the held read is abandoned: big is
  // cancelled, whatever the timing.
  if (seen.cancel) {
    SendMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
  } else {
    seen.hold->Release();
  }
}

// The host reads the folder again: every row anew, in another order and
// with other lParams.
void Refresh(HWND list) {
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  int index = 0;
  for (const wchar_t* label : {L"f.txt", L"d", L"c", L"big", L"b", L"a"}) {
    InsertRow(list, index, label, 100 + index, label == std::wstring(L"f.txt") ? L"10" : L"-");
    ++index;
  }
}

// The folder: a 100, b 200, c 300 and d 400 bytes in one file each; big with
// one byte and 100 empty sub-folders; the file f.txt of 10 bytes.
bool MakeTree(TempFolder& folder) {
  for (const auto& [name, bytes] :
       {std::pair<const wchar_t*, int>{L"a", 100}, {L"b", 200}, {L"c", 300}, {L"d", 400}}) {
    if (!folder.MakeFolder(name) || !folder.MakeFile(std::wstring(name) + L"\\data.bin", bytes)) {
      return false;
    }
  }
  if (!folder.MakeFolder(L"big") || !folder.MakeFile(L"big\\one.bin", 1)) return false;
  for (int i = 0; i < 100; ++i) {
    if (!folder.MakeFolder(L"big\\" + std::to_wstring(i))) return false;
  }
  return folder.MakeFile(L"f.txt", 10);
}

// The cells of each folder, as the command writes them.
const std::map<std::wstring, std::pair<std::wstring, std::wstring>> kFolderCells = {
    {L"a", {L"<100>", L"1files/0dirs"}},
    {L"b", {L"<200>", L"1files/0dirs"}},
    {L"c", {L"<300>", L"1files/0dirs"}},
    {L"d", {L"<400>", L"1files/0dirs"}},
    {L"big", {L"<1>", L"1files/100dirs"}}};
const ListRowCells kBigCancelled = {L"big", L"<中止>", L"中止"};

// A row after the run: a written folder's cells, "-" for a row whose label
// names no folder or that came after its folder was written; f.txt keeps its
// size cell.
ListRowCells RowAfter(const std::wstring& label, bool written = true) {
  if (label == L"f.txt") return {label, L"10", L"-"};
  const auto cells = kFolderCells.find(label);
  if (cells == kFolderCells.end() || !written) return {label, L"-", L"-"};
  return {label, cells->second.first, cells->second.second};
}

// The writes of the cells given, row by row (a folder twice: written, and
// written again at the end).
std::vector<CellWrite> WritesFor(const std::vector<ListRowCells>& rows) {
  std::vector<CellWrite> writes;
  for (const ListRowCells& row : rows) {
    writes.push_back({row[0], 1, row[1]});
    writes.push_back({row[0], 2, row[2]});
  }
  std::sort(writes.begin(), writes.end());
  return writes;
}

struct ListChangeCase {
  const char* name;
  ListChange change;
  bool cancel;                          // the timer cancels the run after the change
  std::vector<ListRowCells> rowsAfter;  // in the order of the sort by size
  std::vector<ListRowCells> written;    // the cells written, row by row
};

TEST(CommandListChange, TheHostChangingItsListMidRunGetsCellsOnlyWhereTheRowsAre) {
  ModuleHandle = GetModuleHandleW(nullptr);  // the dialog template is in this program
  // Sorted by size ascending, files and folders alike: rows that name no
  // item first.
  CommandRun run(kGeneration5, {DwordValue("SortType", 2), DwordValue("SortOrder", 0),
                                DwordValue("PriorityFolder", 0)});
  ASSERT_TRUE(run.Valid());
  ASSERT_TRUE(MakeTree(run.folder));
  HWND list = run.windows.List();

  // clang-format off
  const ListChangeCase cases[] = {
      // b and d go; a row that names no item comes, carrying b's old lParam,
      // and d comes back under a new one, after d was written: the end of
      // the run finds it without d's figures and writes them again. big is
      // written when it finishes.
      {"two rows deleted, two inserted",
       [list](CommandRun&) {
         DeleteRow(list, L"b");
         DeleteRow(list, L"d");
         InsertRow(list, 0, L"new", 2);
         InsertRow(list, 4, L"d", 7);
       },
       false,
       {RowAfter(L"new"), RowAfter(L"big"), RowAfter(L"f.txt"), RowAfter(L"a"), RowAfter(L"c"),
        RowAfter(L"d")},
       {RowAfter(L"a"), RowAfter(L"b"), RowAfter(L"big"), RowAfter(L"c"), RowAfter(L"d"),
        RowAfter(L"d")}},
      // big finds no row when it finishes, nor at the end.
      {"the list emptied", [list](CommandRun&) { SendMessageW(list, LVM_DELETEALLITEMS, 0, 0); },
       false, {}, {RowAfter(L"a"), RowAfter(L"b"), RowAfter(L"c"), RowAfter(L"d")}},
      // The host reads the folder again: the rows written before come back
      // with the host's texts, and are written again at the end; big,
      // finished later, is written into its new row once.
      {"the list emptied and filled again", [list](CommandRun&) { Refresh(list); }, false,
       {RowAfter(L"big"), RowAfter(L"f.txt"), RowAfter(L"a"), RowAfter(L"b"), RowAfter(L"c"),
        RowAfter(L"d")},
       {RowAfter(L"a"), RowAfter(L"a"), RowAfter(L"b"), RowAfter(L"b"), RowAfter(L"big"),
        RowAfter(L"c"), RowAfter(L"c"), RowAfter(L"d"), RowAfter(L"d")}},
      // The same, and the user cancels: big shows the cancel texts, the
      // others their figures, and the sort puts the cancelled sum last.
      {"the list emptied and filled again, then a cancel", [list](CommandRun&) { Refresh(list); },
       true,
       {RowAfter(L"f.txt"), RowAfter(L"a"), RowAfter(L"b"), RowAfter(L"c"), RowAfter(L"d"),
        kBigCancelled},
       {RowAfter(L"a"), RowAfter(L"a"), RowAfter(L"b"), RowAfter(L"b"), kBigCancelled,
        RowAfter(L"c"), RowAfter(L"c"), RowAfter(L"d"), RowAfter(L"d")}},
  };
  // clang-format on

  for (const ListChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    run.AddRows({{L"a", L"-", L"-"},
                 {L"b", L"-", L"-"},
                 {L"big", L"-", L"-"},
                 {L"c", L"-", L"-"},
                 {L"d", L"-", L"-"},
                 {L"f.txt", L"10", L"-"}});
    ASSERT_TRUE(run.Focus());
    HostCallRecord record = run.Record();

    ListWatch watch;
    ASSERT_TRUE(SetWindowSubclass(list, WatchList, 1, reinterpret_cast<DWORD_PTR>(&watch)));
    const PipeHold hold;
    TimerObservation seen{&run, &c.change, c.cancel, &watch, &hold};
    const UINT_PTR timerId = reinterpret_cast<UINT_PTR>(&seen);
    ASSERT_NE(SetTimer(run.windows.Host(), timerId, USER_TIMER_MINIMUM, ChangeList), 0u);
    Sleep(3 * USER_TIMER_MINIMUM);  // due from the first pump on
    MessageBoxRecorder recorder;
    const ExpectedDialogs progressDialog;  // shown at the second poll

    DWORD ticks = 0;
    CommandOptions options;
    options.ticks = TickSource{DialogAtSecondPoll, &ticks};
    options.sizing.workers = 2;
    options.sizing.hooks.context = &seen;
    options.sizing.hooks.beforeOpen = HoldBig;
    int result = -1;
    {
      const Watchdog watchdog("a run while the host changes its list", 20000);
      result = RunFolderSizeCommandForHost(&record, options);
    }

    KillTimer(run.windows.Host(), timerId);
    RemoveWindowSubclass(list, WatchList, 1);

    EXPECT_EQ(result, 1);
    EXPECT_TRUE(recorder.Boxes().empty());
    ASSERT_TRUE(seen.changed) << "the dialog never pumped the host's timer";
    EXPECT_TRUE(seen.dialogShown);
    EXPECT_TRUE(seen.hostDisabled);
    EXPECT_EQ(seen.writesBefore, 8u) << "big was written before the list changed";

    EXPECT_EQ(watch.writesToMissingRows, 0);
    std::vector<CellWrite> writes = watch.writes;
    std::sort(writes.begin(), writes.end());
    EXPECT_EQ(writes, WritesFor(c.written));
    EXPECT_EQ(run.Rows(), c.rowsAfter);

    EXPECT_TRUE(ThreadDialogs().empty()) << "a dialog is left";
    EXPECT_TRUE(IsWindowEnabled(run.windows.Host()));
    EXPECT_EQ(CurrentDirectoryPath(), run.folder.Path().substr(0, run.folder.Path().size() - 1));
    std::cout << "[ change   ] " << c.name << ": result " << result << ", " << watch.writes.size()
              << " cells written, " << run.Rows().size() << " rows after the sort" << std::endl;
  }
  std::cout << "[ change   ] list changes tried: " << std::size(cases) << std::endl;
  RecordProperty("list_changes", static_cast<int>(std::size(cases)));
}

}  // namespace
