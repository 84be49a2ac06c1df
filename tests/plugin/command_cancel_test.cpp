// Long runs through the real DLL, cancelled from their progress dialog the way
// a user cancels them, and a normal run after each in the same load. The
// trees are the shapes that keep a walk away from its polls longest: many
// folders with one file each, tens of thousands of empty folders, and chains
// of nested folders that each hold only the next.
//
// Time limit: 30 s (slowest of 20 runs on wine64: 9 s)
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/command_run.h"
#include "tests/support/latency_bounds.h"
#include "tests/support/time_scale.h"
#include "tests/support/unexpected_windows.h"
#include "tests/support/watchdog.h"
#include "tools/host_model/message_boxes.h"
#include "tools/host_model/plugin_library.h"
#include "tools/host_model/progress_dialog_finder.h"

namespace {

// How soon the host must hear from the plug-in: the dialog comes 1000 ms
// into the run (and the platform takes a while to make and show it, longer
// under emulation), the host's 50 ms timer then fires without long gaps, and
// a cancel click ends the run at once (tests/support/latency_bounds.h).
const DWORD kDialogDueMs = kDialogSeenBoundMs + ScaledMs(500);
// The host's timer clicks the dialog's cancel button at its tenth firing with
// the dialog shown: half a second of watching the gaps, however slowly the
// build runs.
constexpr size_t kClickAtFiring = 10;

// What the host's timer saw, from the start of the run to the click; the
// timer's ID.
struct CancelObservation {
  HWND host = nullptr;
  DWORD start = 0;
  HWND dialog = nullptr;
  DWORD dialogSeen = 0;  // ticks since the start when the timer first saw it
  std::wstring caption;
  bool hostEnabledWhileShown = true;
  std::vector<DWORD> firingsWhileShown;  // ticks of the host's timer with the dialog up
  DWORD click = 0;                       // tick of the click; 0: no click
  // After the click, until the run returned: the dialog in its cancelling
  // look and the host disabled at every firing.
  bool dialogGoneAfterClick = false;
  bool hostEnabledAfterClick = false;
};

// A timer of the host window: the plug-in's dialog pumps the thread's
// messages, so the host's timer runs while the walk goes on. At its
// kClickAtFiring-th firing with the dialog shown it clicks the dialog's
// cancel button.
void CALLBACK PressCancel(HWND host, UINT, UINT_PTR timer, DWORD) {
  CancelObservation& seen = *reinterpret_cast<CancelObservation*>(timer);
  const DWORD now = GetTickCount();
  const HWND dialog = FindProgressDialog(host);
  if (seen.click != 0) {
    if (!dialog) seen.dialogGoneAfterClick = true;
    if (IsWindowEnabled(host)) seen.hostEnabledAfterClick = true;
    return;
  }
  if (dialog) {
    if (!seen.dialog) seen.dialogSeen = now - seen.start;
    seen.dialog = dialog;
    seen.firingsWhileShown.push_back(now);
  }
  if (seen.firingsWhileShown.size() < kClickAtFiring || !dialog) return;
  wchar_t caption[64] = {};
  GetWindowTextW(seen.dialog, caption, 64);
  seen.caption = caption;
  seen.hostEnabledWhileShown = IsWindowEnabled(host) != FALSE;
  seen.click = GetTickCount();
  SendMessageW(GetDlgItem(seen.dialog, IDCANCEL), BM_CLICK, 0, 0);
}

// The trees made by tools/trees/make_tree.sh under VARDEL_CANCEL_TREES: a with
// one file of 100 bytes, b whose walk takes seconds, c with one of 200.
class CommandCancel : public testing::TestWithParam<const char*> {};

TEST_P(CommandCancel, ACancelledRunShowsWhatWasWalkedAndTheNextRunStartsAfresh) {
  const char* treesVariable = std::getenv("VARDEL_CANCEL_TREES");
  ASSERT_NE(treesVariable, nullptr) << "the test runs with the cancel_trees fixture";
  const std::string tree = std::string(treesVariable) + "\\" + GetParam();
  const std::wstring treeWide(tree.begin(), tree.end());

  PluginLibrary plugin;
  ASSERT_TRUE(plugin.Loaded());
  CommandRun run(kGeneration5, {DwordValue("SortType", 2), DwordValue("SortOrder", 0)});
  ASSERT_TRUE(run.Valid());
  run.AddRows({{L"a", L"", L""}, {L"b", L"", L""}, {L"c", L"", L""}});
  ASSERT_TRUE(run.Focus());
  HostCallRecord record = run.RecordFor(tree);

  CancelObservation seen;
  seen.host = run.windows.Host();
  const ExpectedDialogs progressDialog;
  MessageBoxRecorder recorder;
  seen.start = GetTickCount();
  const UINT_PTR timerId = reinterpret_cast<UINT_PTR>(&seen);
  ASSERT_NE(SetTimer(run.windows.Host(), timerId, 50, PressCancel), 0u);
  {
    const Watchdog watchdog("a run cancelled from its dialog", 30000);
    EXPECT_EQ(plugin.DoProcess(&record), 1);
  }
  const DWORD end = GetTickCount();
  KillTimer(run.windows.Host(), timerId);

  ASSERT_NE(seen.dialog, nullptr) << "no progress dialog appeared";
  EXPECT_LE(seen.dialogSeen, kDialogDueMs) << "the dialog came late";
  EXPECT_EQ(seen.caption, L"フォルダサイズ計算中");
  EXPECT_FALSE(seen.hostEnabledWhileShown);
  EXPECT_TRUE(recorder.Boxes().empty());
  // The host stays responsive while the dialog is up: its 50 ms timer keeps
  // firing, with no long gaps, from the dialog's first pump to the click.
  const std::vector<DWORD>& firings = seen.firingsWhileShown;
  for (size_t i = 1; i < firings.size(); ++i) {
    EXPECT_LE(firings[i] - firings[i - 1], kMessageGapBoundMs)
        << "the host's timer waited at firing " << i;
  }
  ASSERT_NE(seen.click, 0u) << "the cancel button was never clicked";
  EXPECT_LE(end - seen.click, kCancelToEndBoundMs) << "the run went on after the click";
  // Until the run returned, the host took no input and the dialog stayed.
  EXPECT_FALSE(seen.hostEnabledAfterClick);
  EXPECT_FALSE(seen.dialogGoneAfterClick);
  // Afterwards the dialog is gone and the host can be used again.
  EXPECT_FALSE(IsWindow(seen.dialog));
  EXPECT_TRUE(IsWindowEnabled(run.windows.Host()));
  EXPECT_EQ(CurrentDirectoryPath(), treeWide);

  // a, listed before b, was walked whole; b was cancelled inside its walk.
  // c, listed after it, is whichever a worker made of it by the click: not
  // begun, walked whole, or cancelled in its walk; never a part of its
  // figures. Sorted ascending, a cancelled sum counts as the largest.
  ASSERT_EQ(ListingOrder(treeWide), (std::vector<std::wstring>{L"a", L"b", L"c"}))
      << "the expectations below follow this listing order";
  const std::vector<ListRowCells> rows = run.Rows();
  const ListRowCells a = {L"a", L"<100>", L"1files/0dirs"};
  const ListRowCells bCancelled = {L"b", L"<中止>", L"中止"};
  const std::vector<std::vector<ListRowCells>> honest = {
      {{L"c", L"<0>", L"0files/0dirs"}, a, bCancelled},
      {a, {L"c", L"<200>", L"1files/0dirs"}, bCancelled},
      {a, bCancelled, {L"c", L"<中止>", L"中止"}},
      {a, {L"c", L"<中止>", L"中止"}, bCancelled},
  };
  EXPECT_NE(std::find(honest.begin(), honest.end(), rows), honest.end())
      << testing::PrintToString(rows);

  // The same load, a normal run: no cancel left over, no dialog, full sums.
  CommandRun next(kGeneration5);
  ASSERT_TRUE(next.Valid());
  ASSERT_TRUE(next.folder.MakeFolder(L"x"));
  ASSERT_TRUE(next.folder.MakeFile(L"x\\five.bin", 5));
  next.AddRows({{L"x", L"", L""}});
  ASSERT_TRUE(next.Focus());
  HostCallRecord nextRecord = next.Record();
  EXPECT_EQ(plugin.DoProcess(&nextRecord), 1);
  EXPECT_EQ(next.Rows(), (std::vector<ListRowCells>{{L"x", L"<5>", L"1files/0dirs"}}));
}

INSTANTIATE_TEST_SUITE_P(Trees, CommandCancel, testing::Values("long", "empty", "chain"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

}  // namespace
