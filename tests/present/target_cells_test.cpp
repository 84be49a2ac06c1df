// A targeted folder's cells: the texts for each way a target can end, and
// the writing of them into a real list view as targets finish, then at the
// end of the run, when rows that the host made anew meanwhile are written
// again.
//
// Time limit: 30 s (slowest of 10 runs on wine64: 2 s)
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "common/module_handle.h"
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
      progress_ = std::make_unique<RunProgress>(list_.List(), record_, SizeFormat{},
                                                TickSource{CountedTick, &polls_});
    }
    return *progress_;
  }

  ReportList list_;
  std::vector<FolderEntry> entries_;
  std::vector<SizeTarget> targets_;
  ProgressRecord record_;
  int polls_ = 0;
  std::unique_ptr<RunProgress> progress_;
};

// Each target is written once when it is told of; the end of the run writes
// the one whose row was away, and writes again the one whose row the host
// made anew meanwhile; the row that still shows its texts is left alone.
// The host answers between every two rows (a poll per target looked at);
// so few rows are written without holding the list's drawing off.
TEST_F(TargetCellsTest, TheEndWritesWhatWasMissedAndWhatTheHostWiped) {
  ShowRows({L"a", L"b"});
  ListMessageLog log(list_.List());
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
  EXPECT_EQ(polls_, 6) << "a poll after each of the three targets";
  EXPECT_TRUE(log.Only(WM_SETREDRAW).empty()) << "the drawing held off for a few rows";

  EXPECT_EQ(Cells(0), (std::vector<std::wstring>{L"a", L"<100>", L"1files/0dirs"}));
  EXPECT_EQ(Cells(b), (std::vector<std::wstring>{L"b", L"<200>", L"2files/0dirs"}));
  EXPECT_EQ(Cells(c), (std::vector<std::wstring>{L"c", L"<300>", L"3files/0dirs"}));
  // a twice (its two cells), b twice and twice again, c twice.
  std::vector<int> writesPerRow(3, 0);
  for (const ListMessage& write : log.Only(LVM_SETITEMW)) ++writesPerRow.at(write.item);
  EXPECT_EQ(writesPerRow, (std::vector<int>{2, 4, 2}));
  EXPECT_EQ(cells.LabelReads(), 2) << "once when first needed, once at the end";
}

// A clock at which every poll of a run with its dialog up pumps: 100 ms on
// at each reading. At a reading chosen by the test, it posts the host's
// window the message on which the host reads its folder again.
struct PumpingClock {
  DWORD tick = 0;
  int readings = 0;
  int refreshAt = -1;  // the reading that posts the refresh; -1: none
  HWND host = nullptr;

  static DWORD Read(void* context) {
    auto& clock = *static_cast<PumpingClock*>(context);
    if (++clock.readings == clock.refreshAt) PostMessageW(clock.host, WM_APP, 0, 0);
    return clock.tick += 100;
  }
};

// The host's window, which reads its folder again on WM_APP: every row
// deleted and made anew with the host's own texts.
std::vector<std::wstring>* g_hostRows = nullptr;
HWND g_hostList = nullptr;

LRESULT CALLBACK RefreshingHost(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_APP) return DefWindowProcW(window, message, wParam, lParam);
  SendMessageW(g_hostList, LVM_DELETEALLITEMS, 0, 0);
  for (const std::wstring& label : *g_hostRows) {
    const int row = AppendListRow(g_hostList, label, 0);
    SetListCellText(g_hostList, row, 1, L"-");
    SetListCellText(g_hostList, row, 2, L"-");
  }
  return 0;
}

// The host reads its folder again in a pump of a poll between the rows that
// the end goes over, once a row is written: the rows written before that
// pump are gone over again, and the last is written after the last pump.
// Each reading of the clock is one poll, and every poll pumps: the refresh
// comes at the end's first, second or third poll, or at the ninth, the last
// of the three rounds with polls, which only the round without them mends.
TEST_F(TargetCellsTest, AListReadAgainWhileTheEndPumpsIsWrittenAgain) {
  for (const int refreshAtPoll : {1, 2, 3, 9}) {
    SCOPED_TRACE("the refresh in the end's poll " + std::to_string(refreshAtPoll));
    ModuleHandle = GetModuleHandleW(nullptr);  // the dialog's template is in this program
    const ExpectedDialogs dialog;
    std::vector<std::wstring> labels = {L"a", L"b", L"c"};
    ShowRows(labels);
    const ScopedWindowClass hostClass(L"VardelRefreshingHost", RefreshingHost);
    const ScopedWindow host(MakeWindow(hostClass.Name(), L"host", nullptr));
    ASSERT_NE(host.get(), nullptr);
    g_hostRows = &labels;
    g_hostList = list_.List();
    PumpingClock clock;
    clock.host = host.get();
    ProgressRecord record;
    RunProgress progress(list_.List(), record, SizeFormat{},
                         TickSource{PumpingClock::Read, &clock});
    for (int poll = 0; poll < 100 && progress.State() != ProgressState::kShown; ++poll) {
      progress.Poll();  // until the dialog is up
    }
    ASSERT_NE(progress.Dialog(), nullptr);
    TargetCells cells(list_.List(), CellColumns{1, 2}, SizeFormat{}, targets_, &progress);
    clock.refreshAt = clock.readings + refreshAtPoll;
    cells.WriteRest();
    EXPECT_EQ(clock.readings - (clock.refreshAt - refreshAtPoll), 9) << "a poll before each row";
    EXPECT_EQ(Cells(0), (std::vector<std::wstring>{L"a", L"<100>", L"1files/0dirs"}));
    EXPECT_EQ(Cells(1), (std::vector<std::wstring>{L"b", L"<200>", L"2files/0dirs"}));
    EXPECT_EQ(Cells(2), (std::vector<std::wstring>{L"c", L"<300>", L"3files/0dirs"}));
  }
}

// Many targets told of at once: every row written once, with the list's
// drawing held off around them and on again afterwards.
TEST_F(TargetCellsTest, ManyRowsAtOnceAreWrittenOnceEach) {
  std::vector<FolderEntry> entries(500);
  std::vector<SizeTarget> targets;
  std::vector<std::wstring> labels;
  for (size_t i = 0; i < entries.size(); ++i) {
    entries[i].displayName = L"f" + std::to_wstring(i);
    entries[i].size = i;
    labels.push_back(entries[i].displayName);
    targets.push_back({L"\\\\?\\C:\\" + labels.back(), &entries[i], TargetOutcome::kFinished});
  }
  ShowRows(labels);
  ListMessageLog log(list_.List());
  TargetCells cells(list_.List(), CellColumns{1, 2}, SizeFormat{}, targets, &Progress());
  cells.WriteRest();
  ASSERT_EQ(log.Only(LVM_SETITEMW).size(), 2 * entries.size());
  // A poll after every row; the labels' reading polls too, once in 256.
  EXPECT_EQ(polls_, static_cast<int>(entries.size() + entries.size() / 256));
  const std::vector<ListMessage> redraws = log.Only(WM_SETREDRAW);
  ASSERT_EQ(redraws.size(), 2u);
  EXPECT_EQ(redraws[0].item, FALSE);
  EXPECT_EQ(redraws[1].item, TRUE);
  EXPECT_EQ(log.Messages().front().message, static_cast<UINT>(WM_SETREDRAW))
      << "rows written before the drawing was held off";
  EXPECT_EQ(log.Messages().back().message, static_cast<UINT>(WM_SETREDRAW));
  for (size_t i = 0; i < entries.size(); ++i) {
    ASSERT_EQ(ListCellText(list_.List(), static_cast<int>(i), 1), L"<" + std::to_wstring(i) + L">");
  }
  EXPECT_EQ(cells.LabelReads(), 1);
  // Drawing again: once painted, a cell set now asks for a repaint.
  ASSERT_TRUE(IsWindowVisible(list_.List()));
  UpdateWindow(list_.List());
  RECT update{};
  ASSERT_FALSE(GetUpdateRect(list_.List(), &update, FALSE));
  SetListCellText(list_.List(), 0, 1, L"x");
  EXPECT_TRUE(GetUpdateRect(list_.List(), &update, FALSE)) << "the list's drawing is still off";
}

}  // namespace
