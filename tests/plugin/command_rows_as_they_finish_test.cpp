// A long run fills the host's list in folder by folder: each folder's row is
// written as soon as its figures are final, while the others are still
// being summed. Runs over a (100 bytes), b (4 bytes and b\held with 8) and
// c (16), with b\held's opening held while the host's timer reads the list;
// then released, or cancelled.
//
// This program links the command's code directly: the hold is the size
// pass's folder-open hook.
//
// Time limit: 30 s (slowest of 20 runs on wine64: 8 s)
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "common/module_handle.h"
#include "plugin/invocation_flow.h"
#include "resources/resource.h"
#include "tests/support/command_run.h"
#include "tests/support/list_message_log.h"
#include "tests/support/pipe_hold.h"
#include "tests/support/time_scale.h"
#include "tests/support/unexpected_windows.h"
#include "tests/support/watchdog.h"
#include "tools/host_model/progress_dialog_finder.h"

namespace {

const ListRowCells kA = {L"a", L"<100>", L"1files/0dirs"};
const ListRowCells kB = {L"b", L"<12>", L"2files/1dirs"};
const ListRowCells kBAsShown = {L"b", L"", L""};
const ListRowCells kBCancelled = {L"b", L"<中止>", L"中止"};
const ListRowCells kC = {L"c", L"<16>", L"1files/0dirs"};

// What the hold and the host's timer share.
struct Scene {
  CommandRun* run = nullptr;
  bool cancel = false;  // the timer cancels instead of releasing
  std::atomic<bool> held{false};
  PipeHold pipe;                            // the held opening: a read the platform can abandon
  DWORD heldSince = 0;                      // tick of the timer's first firing with b held
  std::vector<ListRowCells> rowsWhileHeld;  // what the timer read last before acting
  bool acted = false;
  // For a run that also holds c's opening and takes c's row away meanwhile.
  HANDLE releaseC = nullptr;  // event: c's opening may return; null: c is not held
  std::atomic<bool> cHeld{false};
  int step = 0;
};

// The host's timers carry the scene as their ID.
Scene& SceneOf(UINT_PTR timer) { return *reinterpret_cast<Scene*>(timer); }

bool EndsWith(const std::wstring& text, const std::wstring& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void HoldBHeld(void* context, const std::wstring& path) noexcept {
  Scene& scene = *static_cast<Scene*>(context);
  if (scene.releaseC && EndsWith(path, L"\\c")) {
    scene.cHeld = true;
    WaitForSingleObject(scene.releaseC, INFINITE);
  }
  if (!EndsWith(path, L"\\b\\held")) return;
  scene.held = true;
  scene.pipe.Hold();
}

// The host's 50 ms timer: with the dialog shown and b held, it reads the
// list until a and c show their figures (at most a few seconds), then
// releases b or clicks the dialog's cancel.
void CALLBACK ReadTheList(HWND host, UINT, UINT_PTR timer, DWORD) {
  Scene& scene = SceneOf(timer);
  const HWND dialog = FindProgressDialog(host);
  if (scene.acted || !dialog || !scene.held) return;
  const DWORD now = GetTickCount();
  if (scene.heldSince == 0) scene.heldSince = now;
  scene.rowsWhileHeld = scene.run->Rows();
  const bool bothShown = scene.rowsWhileHeld.size() == 3 && scene.rowsWhileHeld[0] == kA &&
                         scene.rowsWhileHeld[2] == kC;
  if (!bothShown && now - scene.heldSince < ScaledMs(3000)) return;
  KillTimer(host, timer);
  scene.acted = true;
  if (scene.cancel) {
    SendMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
  } else {
    scene.pipe.Release();
  }
}

// The dialog's line of the run's totals.
std::wstring TotalsLine(HWND dialog) {
  wchar_t text[256] = L"";
  GetDlgItemTextW(dialog, IDC_PROGRESS_TOTALS, text, 256);
  return text;
}

// The host's timer while b and c are held: once a is written, it takes c's
// row away and lets c finish; once the dialog counts c as done (the command
// has looked for its row by the next firing), it puts the row back and lets
// b finish.
void CALLBACK MoveCsRow(HWND host, UINT, UINT_PTR timer, DWORD) {
  Scene& scene = SceneOf(timer);
  const HWND dialog = FindProgressDialog(host);
  if (!dialog || !scene.held || !scene.cHeld) return;
  const HWND list = scene.run->windows.List();
  if (scene.step == 0 && scene.run->Rows()[0] == kA) {
    scene.step = 1;
    SendMessageW(list, LVM_DELETEITEM, 2, 0);
    SetEvent(scene.releaseC);
  } else if (scene.step == 1 && TotalsLine(dialog).find(L"(2/3 完了)") != std::wstring::npos) {
    scene.step = 2;
  } else if (scene.step == 2) {
    scene.step = 3;
    scene.run->AddRows({{L"c", L"", L""}});
    KillTimer(host, timer);
    scene.acted = true;
    scene.pipe.Release();
  }
}

class CommandRowsAsTheyFinish : public testing::Test {
 protected:
  void SetUp() override {
    ModuleHandle = GetModuleHandleW(nullptr);  // the dialog template is in this program
    ASSERT_TRUE(Make(run_));
    scene_.run = &run_;
  }

  // The tree and the rows as the host shows them before a run; sorted by
  // size, largest first.
  static bool Make(CommandRun& run) {
    if (!(run.Valid() && run.folder.MakeFolder(L"a") && run.folder.MakeFile(L"a\\f", 100) &&
          run.folder.MakeFolder(L"b") && run.folder.MakeFile(L"b\\f", 4) &&
          run.folder.MakeFolder(L"b\\held") && run.folder.MakeFile(L"b\\held\\f", 8) &&
          run.folder.MakeFolder(L"c") && run.folder.MakeFile(L"c\\f", 16))) {
      return false;
    }
    run.AddRows({{L"a", L"", L""}, {L"b", L"", L""}, {L"c", L"", L""}});
    return run.Focus();
  }

  // Runs the command with two workers, b held and the timer given; counts
  // the cell writes of each row.
  void Run(TIMERPROC timer = ReadTheList) {
    HostCallRecord record = run_.Record();
    const ExpectedDialogs progressDialog;
    ListMessageLog log(run_.windows.List());
    const UINT_PTR timerId = reinterpret_cast<UINT_PTR>(&scene_);
    ASSERT_NE(SetTimer(run_.windows.Host(), timerId, 50, timer), 0u);
    CommandOptions options;
    options.sizing.workers = 2;
    options.sizing.hooks.context = &scene_;
    options.sizing.hooks.beforeOpen = HoldBHeld;
    {
      const Watchdog watchdog("the run with b held", 20000);
      EXPECT_EQ(RunFolderSizeCommandForHost(&record, options), 1);
    }
    KillTimer(run_.windows.Host(), timerId);
    ASSERT_TRUE(scene_.acted) << "b was never held with the dialog shown";
    for (const ListMessage& write : log.Only(LVM_SETITEMW)) ++writesPerRow_[write.item];
  }

  // Each row got its size cell and its count cell, once.
  void ExpectEachRowWrittenOnce() {
    EXPECT_EQ(writesPerRow_, (std::map<int, int>{{0, 2}, {1, 2}, {2, 2}}));
  }

  CommandRun run_{
      kGeneration5,
      {DwordValue("SortType", 2), DwordValue("SortOrder", 1), DwordValue("PriorityFolder", 0)}};
  Scene scene_;
  std::map<int, int> writesPerRow_;
};

TEST_F(CommandRowsAsTheyFinish, TheFinishedFoldersShowWhileAnotherIsSummed) {
  Run();
  EXPECT_EQ(scene_.rowsWhileHeld, (std::vector<ListRowCells>{kA, kBAsShown, kC}));
  ExpectEachRowWrittenOnce();
  // The same as a run of the same tree at once, nothing held.
  CommandRun atOnce(kGeneration5, {DwordValue("SortType", 2), DwordValue("SortOrder", 1),
                                   DwordValue("PriorityFolder", 0)});
  ASSERT_TRUE(Make(atOnce));
  HostCallRecord record = atOnce.Record();
  EXPECT_EQ(RunFolderSizeCommandForHost(&record), 1);
  EXPECT_EQ(atOnce.Rows(), (std::vector<ListRowCells>{kA, kC, kB}));
  EXPECT_EQ(run_.Rows(), atOnce.Rows());
}

// A cancel loses nothing that was already shown: a and c keep their
// figures, b shows the cancel texts, and the sort puts the cancelled sum
// first, as the largest.
TEST_F(CommandRowsAsTheyFinish, ACancelKeepsWhatWasShown) {
  scene_.cancel = true;
  Run();
  EXPECT_EQ(scene_.rowsWhileHeld, (std::vector<ListRowCells>{kA, kBAsShown, kC}));
  ExpectEachRowWrittenOnce();
  EXPECT_EQ(run_.Rows(), (std::vector<ListRowCells>{kBCancelled, kA, kC}));
}

// A folder whose row is away when its figures become final (the host is
// refreshing its list) is written at the end of the run, once, if the row
// is back by then.
TEST_F(CommandRowsAsTheyFinish, AFolderWhoseRowWasAwayIsWrittenAtTheEnd) {
  scene_.releaseC = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(scene_.releaseC, nullptr);
  Run(MoveCsRow);
  SetEvent(scene_.releaseC);
  CloseHandle(scene_.releaseC);
  EXPECT_EQ(scene_.step, 3) << "c's row was not looked for while it was away";
  ExpectEachRowWrittenOnce();
  EXPECT_EQ(run_.Rows(), (std::vector<ListRowCells>{kA, kC, kB}));
}

}  // namespace
