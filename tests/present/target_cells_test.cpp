// A targeted folder's cells: the texts for each way a target can end, and
// the writing of them into a real list view as targets finish, then at the
// end of the run in one sweep over one reading of the labels, when rows that
// the host made anew meanwhile are written again.
//
// Time limit: 30 s (slowest of 10 runs on wine64: 2 s)
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/module_handle.h"
#include "present/host_window_guard.h"
#include "present/run_progress.h"
#include "present/target_cells.h"
#include "sizing/progress_record.h"
#include "tests/support/list_message_log.h"
#include "tests/support/unexpected_windows.h"
#include "tools/host_model/host_list.h"
#include "tools/host_model/host_windows.h"
#include "tools/host_model/report_list.h"

namespace {

// Whatever the figures of a sum that cannot be shown, only the outcome picks
// its word: 中止 for a target stopped by a cancel, 失敗 for one that finished
// without a sum (a start folder that cannot be opened, a read that failed
// twice, a saturated sum). A target not begun shows its untouched figures.
TEST(TargetCellTexts, TheOutcomeChoosesTheWordOfASumThatCannotBeShown) {
  // clang-format off
  const struct {
    const char* name;
    TargetOutcome outcome;
    std::uint64_t size;
    std::uint32_t files, folders;
    bool countColumn;
    FolderCellTexts texts;
  } cases[] = {
      {"finished", TargetOutcome::kFinished, 1234567, 40, 5, true,
       {L"<1,234,567>", L"40files/5dirs"}},
      {"finished, no count column", TargetOutcome::kFinished, 1234567, 40, 5, false,
       {L"<1,234,567>", L""}},
      {"finished without a sum", TargetOutcome::kFinished, kSizeUnknown, 3, 1, true,
       {L"<失敗>", L"失敗"}},
      {"finished without a sum, no count column", TargetOutcome::kFinished, kSizeUnknown, 3, 1,
       false, {L"<失敗>", L"失敗"}},
      {"cancelled", TargetOutcome::kCancelled, kSizeUnknown, 3, 1, true, {L"<中止>", L"中止"}},
      {"cancelled, no count column", TargetOutcome::kCancelled, kSizeUnknown, 0, 0, false,
       {L"<中止>", L"中止"}},
      {"not begun", TargetOutcome::kNotBegun, 0, 0, 0, true, {L"<0>", L"0files/0dirs"}},
      {"the largest size", TargetOutcome::kFinished, kSizeUnknown - 1, 1, 0, true,
       {L"<18,446,744,073,709,551,614>", L"1files/0dirs"}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FolderEntry entry;
    entry.size = c.size;
    entry.fileCount = c.files;
    entry.folderCount = c.folders;
    const SizeTarget target{L"\\\\?\\C:\\t", &entry, c.outcome};
    const FolderCellTexts texts = TargetCellTexts(target, SizeFormat{}, c.countColumn);
    EXPECT_EQ(texts.size, c.texts.size);
    EXPECT_EQ(texts.count, c.texts.count);
  }
}

class TargetCellsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(list_.List(), nullptr);
    ASSERT_TRUE(InsertListColumn(list_.List(), 1, L"Size", 100));
    ASSERT_TRUE(InsertListColumn(list_.List(), 2, L"Count", 100));
    for (const wchar_t* name : {L"a", L"b", L"c"}) {
      FolderEntry entry;
      entry.displayName = name;
      entry.isFolder = entry.isTarget = true;
      entries_.push_back(entry);
    }
    entries_[0].size = 100;
    entries_[0].fileCount = 1;
    entries_[1].size = 200;
    entries_[1].fileCount = 2;
    entries_[2].size = 300;
    entries_[2].fileCount = 3;
    for (FolderEntry& entry : entries_) {
      targets_.push_back({L"\\\\?\\C:\\" + entry.displayName, &entry, TargetOutcome::kFinished});
    }
  }

  void ShowRows(const std::vector<std::wstring>& labels) {
    list_.Clear();
    SendMessageW(list_.List(), WM_SETREDRAW, FALSE, 0);  // a row at a time repaints slowly
    for (const std::wstring& label : labels) {
      const int row = AppendListRow(list_.List(), label, 0);
      SetListCellText(list_.List(), row, 1, L"-");
      SetListCellText(list_.List(), row, 2, L"-");
    }
    SendMessageW(list_.List(), WM_SETREDRAW, TRUE, 0);
  }

  std::vector<std::wstring> Cells(int row) const {
    return {ListCellText(list_.List(), row, 0), ListCellText(list_.List(), row, 1),
            ListCellText(list_.List(), row, 2)};
  }

  // A run's progress whose clock never reaches the dialog: every poll reads
  // the clock once, and does nothing else.
  static DWORD CountedTick(void* polls) {
    ++*static_cast<int*>(polls);
    return 5000;
  }
  RunProgress& Progress() {
    if (!progress_) {
      progress_ = std::make_unique<RunProgress>(guard_, record_, SizeFormat{},
                                                TickSource{CountedTick, &polls_});
    }
    return *progress_;
  }

  ReportList list_;
  std::vector<FolderEntry> entries_;
  std::vector<SizeTarget> targets_;
  ProgressRecord record_;
  HostWindowGuard guard_{nullptr};
  int polls_ = 0;
  std::unique_ptr<RunProgress> progress_;
};

// Whether a row still shows a target's texts, as the end asks of every row
// written before: only when each of its cells does. Without a count column
// the size cell alone decides, whatever the count cell holds.
TEST_F(TargetCellsTest, ARowShowsItsTextsOnlyWhenEachOfItsCellsDoes) {
  // clang-format off
  const struct {
    const char* name;
    CellColumns columns;
    const wchar_t* sizeShown;   // in column 1
    const wchar_t* countShown;  // in column 2
    bool shows;
  } cases[] = {
      {"both cells show", {1, 2}, L"<100>", L"1files/0dirs", true},
      {"the size cell reset", {1, 2}, L"-", L"1files/0dirs", false},
      {"the count cell reset", {1, 2}, L"<100>", L"-", false},
      {"no count column, the size cell shows", {1, -1}, L"<100>", L"-", true},
      {"no count column, the size cell reset", {1, -1}, L"-", L"1files/0dirs", false},
      {"columns swapped, both show", {2, 1}, L"1files/0dirs", L"<100>", true},
      {"columns swapped, the size cell reset", {2, 1}, L"1files/0dirs", L"-", false},
  };
  // clang-format on
  ShowRows({L"a"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetListCellText(list_.List(), 0, 1, c.sizeShown);
    SetListCellText(list_.List(), 0, 2, c.countShown);
    const FolderCellTexts texts = TargetCellTexts(targets_[0], SizeFormat{}, c.columns.count != -1);
    EXPECT_EQ(ListCellsShow(list_.List(), 0, c.columns, texts), c.shows);
  }
}

// Each target is written once when it is told of, with a poll after each
// row; the end, on one more reading of the labels, writes the one whose row
// was away, writes again the one whose row the host made anew meanwhile,
// and leaves alone the row that still shows its texts. So few rows are
// written without holding the list's drawing off.
TEST_F(TargetCellsTest, TheEndWritesWhatWasMissedAndWhatTheHostWiped) {
  ShowRows({L"a", L"b"});
  ListMessageLog log(list_.List(), true);
  TargetCells cells(list_.List(), CellColumns{1, 2}, SizeFormat{}, targets_, &Progress());
  const std::size_t first[] = {0, 1};
  cells.Write(first, 2);
  EXPECT_EQ(polls_, 2) << "a poll after each row";
  const std::size_t last = 2;
  cells.Write(&last, 1);  // no row for c yet
  EXPECT_EQ(polls_, 3);
  EXPECT_EQ(log.Only(LVM_SETITEMW).size(), 4u);

  // The host reads its folder again: b's row anew, c's row at last.
  SendMessageW(list_.List(), LVM_DELETEITEM, 1, 0);
  const int b = AppendListRow(list_.List(), L"b", 0);
  SetListCellText(list_.List(), b, 1, L"-");
  const int c = AppendListRow(list_.List(), L"c", 0);
  cells.WriteRest();
  EXPECT_TRUE(log.Only(WM_SETREDRAW).empty()) << "the drawing held off for a few rows";

  EXPECT_EQ(Cells(0), (std::vector<std::wstring>{L"a", L"<100>", L"1files/0dirs"}));
  EXPECT_EQ(Cells(b), (std::vector<std::wstring>{L"b", L"<200>", L"2files/0dirs"}));
  EXPECT_EQ(Cells(c), (std::vector<std::wstring>{L"c", L"<300>", L"3files/0dirs"}));
  // a twice (its two cells), b twice and twice again, c twice.
  std::vector<int> writesPerRow(3, 0);
  for (const ListMessage& write : log.Only(LVM_SETITEMW)) ++writesPerRow.at(write.item);
  EXPECT_EQ(writesPerRow, (std::vector<int>{2, 4, 2}));
  EXPECT_EQ(LabelReadings(log.Messages()), 2) << "once when first needed, once at the end";
  EXPECT_EQ(Count(log.Messages(), LVM_FINDITEMW), 0) << "the list was searched";
}

// Two folders whose labels are one (Data and data, shown in upper case):
// one row each, in their order, as they finish and at the end alike; a
// third of that name gets none.
TEST_F(TargetCellsTest, TargetsOfOneLabelGetARowEach) {
  for (const bool atTheEnd : {false, true}) {
    SCOPED_TRACE(atTheEnd ? "written at the end" : "written as they finish");
    std::vector<FolderEntry> entries(3);
    std::vector<SizeTarget> targets;
    for (size_t i = 0; i < entries.size(); ++i) {
      entries[i].displayName = L"DATA";
      entries[i].size = 10 * (i + 1);
      targets.push_back(
          {L"\\\\?\\C:\\d" + std::to_wstring(i), &entries[i], TargetOutcome::kFinished});
    }
    ShowRows({L"DATA", L"other", L"DATA"});
    TargetCells cells(list_.List(), CellColumns{1, 2}, SizeFormat{}, targets, &Progress());
    if (!atTheEnd) {
      const std::size_t finished[] = {1, 0, 2};
      cells.Write(finished, 3);
      EXPECT_EQ(Cells(0)[1], L"<10>");
      EXPECT_EQ(Cells(2)[1], L"<20>");
    }
    cells.WriteRest();
    EXPECT_EQ(Cells(0), (std::vector<std::wstring>{L"DATA", L"<10>", L"0files/0dirs"}));
    EXPECT_EQ(Cells(1), (std::vector<std::wstring>{L"other", L"-", L"-"}));
    EXPECT_EQ(Cells(2), (std::vector<std::wstring>{L"DATA", L"<20>", L"0files/0dirs"}));
  }
}

// A clock at which every poll of a run with its dialog up pumps: 100 ms on
// at each reading.
struct PumpingClock {
  DWORD tick = 0;
  static DWORD Read(void* context) { return static_cast<PumpingClock*>(context)->tick += 100; }
};

// The host's window, which reads its folder again on WM_APP: every row
// deleted and made anew with the host's own texts, and a row more.
std::vector<std::wstring>* g_hostRows = nullptr;
HWND g_hostList = nullptr;
int g_refreshes = 0;

LRESULT CALLBACK RefreshingHost(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_APP) return DefWindowProcW(window, message, wParam, lParam);
  ++g_refreshes;
  SendMessageW(g_hostList, LVM_DELETEALLITEMS, 0, 0);
  for (const std::wstring& label : *g_hostRows) {
    const int row = AppendListRow(g_hostList, label, 0);
    SetListCellText(g_hostList, row, 1, L"-");
    SetListCellText(g_hostList, row, 2, L"-");
  }
  return 0;
}

DWORD WINAPI SendTheRefresh(void* host) {
  SendNotifyMessageW(static_cast<HWND>(host), WM_APP, 0, 0);
  return 0;
}

// Has another thread send the host its refresh, and waits until it is sent
// (not handled: the list's own thread handles it in its next look into the
// queue).
void SendTheRefreshFromAnotherThread(HWND host) {
  const HANDLE sender = CreateThread(nullptr, 0, SendTheRefresh, host, 0, nullptr);
  ASSERT_NE(sender, nullptr);
  WaitForSingleObject(sender, INFINITE);
  CloseHandle(sender);
}

// Sends the refresh once the end has checked the size cell of a row: the
// list changes in the middle of the sweep.
struct RefreshAfterCheck {
  HWND host = nullptr;
  int row = -1;
  bool sent = false;
};

LRESULT CALLBACK SendAfterTheCheck(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                   DWORD_PTR data) {
  auto* refresh = reinterpret_cast<RefreshAfterCheck*>(data);
  const LRESULT result = DefSubclassProc(list, message, wParam, lParam);
  if (message == LVM_GETITEMTEXTW && !refresh->sent && static_cast<int>(wParam) == refresh->row &&
      reinterpret_cast<const LVITEMW*>(lParam)->iSubItem == 1) {
    refresh->sent = true;
    SendTheRefreshFromAnotherThread(refresh->host);
  }
  return result;
}

// During the end none of the host's posted messages runs, but a message sent
// from another thread does, in any pump: one that reads the host's folder
// again (another order, a row more) has the labels read again and every
// row written on the rows as they are then, those that the sweep had gone
// over before the change too. A refresh that the host posted meanwhile
// waits for the end.
TEST_F(TargetCellsTest, AListThatAnotherThreadChangesDuringTheEndIsReadAgain) {
  ModuleHandle = GetModuleHandleW(nullptr);  // the dialog's template is in this program
  const ExpectedDialogs dialog;
  const ScopedWindowClass hostClass(L"VardelRefreshingHost", RefreshingHost);
  const ScopedWindow host(MakeWindow(hostClass.Name(), L"host", nullptr));
  ASSERT_NE(host.get(), nullptr);
  std::vector<std::wstring> labels = {L"new", L"c", L"b", L"a"};
  g_hostRows = &labels;
  g_hostList = list_.List();
  // The refresh sent before the end's first pump, or once the sweep has
  // gone over a and b (a pump later).
  for (const int sentAfterRow : {-1, 1}) {
    SCOPED_TRACE(sentAfterRow == -1 ? "sent before the end" : "sent in the middle of the sweep");
    ShowRows({L"a", L"b", L"c"});
    g_refreshes = 0;
    PumpingClock clock;
    ProgressRecord record;
    HostWindowGuard guard(list_.List());
    RunProgress progress(guard, record, SizeFormat{}, TickSource{PumpingClock::Read, &clock});
    for (int poll = 0; poll < 100 && progress.State() != ProgressState::kShown; ++poll) {
      progress.Poll();  // until the dialog is up
    }
    ASSERT_NE(progress.Dialog(), nullptr);
    TargetCells cells(list_.List(), CellColumns{1, 2}, SizeFormat{}, targets_, &progress);
    const std::size_t all[] = {0, 1, 2};
    cells.Write(all, 3);
    RefreshAfterCheck refresh{host.get(), sentAfterRow};
    if (sentAfterRow == -1) SendTheRefreshFromAnotherThread(host.get());
    PostMessageW(host.get(), WM_APP, 0, 0);
    ListMessageLog log(list_.List(), true);
    ASSERT_TRUE(SetWindowSubclass(list_.List(), SendAfterTheCheck, 1,
                                  reinterpret_cast<DWORD_PTR>(&refresh)));
    cells.WriteRest();
    RemoveWindowSubclass(list_.List(), SendAfterTheCheck, 1);
    EXPECT_EQ(g_refreshes, 1) << "the sent refresh was not handled, or the posted one was";
    EXPECT_EQ(LabelReadings(log.Messages()), 2) << "read once, and once after the change";
    EXPECT_EQ(Cells(0), (std::vector<std::wstring>{L"new", L"-", L"-"}));
    EXPECT_EQ(Cells(1), (std::vector<std::wstring>{L"c", L"<300>", L"3files/0dirs"}));
    EXPECT_EQ(Cells(2), (std::vector<std::wstring>{L"b", L"<200>", L"2files/0dirs"}));
    EXPECT_EQ(Cells(3), (std::vector<std::wstring>{L"a", L"<100>", L"1files/0dirs"}));
    MSG message;
    EXPECT_TRUE(PeekMessageW(&message, host.get(), WM_APP, WM_APP, PM_REMOVE))
        << "the posted refresh ran during the end";
  }
}

// Many targets told of at once: every row written once, with the list's
// drawing held off around them and on again afterwards, the labels read
// once. The end then reads them once more, checks every row and writes
// none, holding nothing off.
TEST_F(TargetCellsTest, ManyRowsAtOnceAreWrittenOnceEach) {
  std::vector<FolderEntry> entries(500);
  std::vector<SizeTarget> targets;
  std::vector<std::wstring> labels;
  std::vector<std::size_t> all;
  for (size_t i = 0; i < entries.size(); ++i) {
    entries[i].displayName = L"f" + std::to_wstring(i);
    entries[i].size = i;
    labels.push_back(entries[i].displayName);
    targets.push_back({L"\\\\?\\C:\\" + labels.back(), &entries[i], TargetOutcome::kFinished});
    all.push_back(i);
  }
  ShowRows(labels);
  ListMessageLog log(list_.List(), true);
  TargetCells cells(list_.List(), CellColumns{1, 2}, SizeFormat{}, targets, &Progress());
  cells.Write(all.data(), all.size());
  ASSERT_EQ(log.Only(LVM_SETITEMW).size(), 2 * entries.size());
  EXPECT_GE(polls_, static_cast<int>(entries.size())) << "a poll after every row";
  const std::vector<ListMessage> redraws = log.Only(WM_SETREDRAW);
  ASSERT_EQ(redraws.size(), 2u);
  EXPECT_EQ(redraws[0].item, FALSE);
  EXPECT_EQ(redraws[1].item, TRUE);
  // Held off before the first row's cells and on again after the last's.
  const std::vector<ListMessage>& messages = log.Messages();
  const auto firstWrite = std::find_if(messages.begin(), messages.end(), [](const ListMessage& m) {
    return m.message == LVM_SETITEMW;
  });
  const auto firstRedraw = std::find_if(messages.begin(), messages.end(), [](const ListMessage& m) {
    return m.message == WM_SETREDRAW;
  });
  EXPECT_LT(firstRedraw, firstWrite);
  EXPECT_EQ(messages.back().message, static_cast<UINT>(WM_SETREDRAW));
  for (size_t i = 0; i < entries.size(); ++i) {
    ASSERT_EQ(ListCellText(list_.List(), static_cast<int>(i), 1), L"<" + std::to_wstring(i) + L">");
  }
  EXPECT_EQ(LabelReadings(log.Messages()), 1);
  // Drawing again: once painted, a cell set now asks for a repaint.
  ASSERT_TRUE(IsWindowVisible(list_.List()));
  UpdateWindow(list_.List());
  RECT update{};
  ASSERT_FALSE(GetUpdateRect(list_.List(), &update, FALSE));
  SetListCellText(list_.List(), 0, 1, L"x");
  EXPECT_TRUE(GetUpdateRect(list_.List(), &update, FALSE)) << "the list's drawing is still off";
  SetListCellText(list_.List(), 0, 1, L"<0>");

  const size_t before = log.Messages().size();
  cells.WriteRest();
  const std::vector<ListMessage> end(log.Messages().begin() + static_cast<std::ptrdiff_t>(before),
                                     log.Messages().end());
  EXPECT_EQ(LabelReadings(end), 1);
  EXPECT_EQ(Count(end, LVM_GETITEMTEXTW, 1), static_cast<int>(entries.size())) << "rows checked";
  EXPECT_EQ(Count(end, LVM_SETITEMW), 0);
  EXPECT_EQ(Count(end, WM_SETREDRAW), 0) << "the drawing held off for no write";
}

}  // namespace
