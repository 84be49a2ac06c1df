// A long run through the real DLL, cancelled from its progress dialog the way
// a user cancels it, and a normal run after it in the same load.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <vector>

#include "tests/support/command_run.h"
#include "tests/support/unexpected_windows.h"
#include "tools/host_model/message_boxes.h"
#include "tools/host_model/plugin_library.h"
#include "tools/host_model/progress_dialog_finder.h"

namespace {

// What the host's timer saw when it pressed the dialog's button.
struct CancelObservation {
  HWND host = nullptr;
  DWORD start = 0;
  HWND dialog = nullptr;
  std::wstring caption;
  bool hostEnabledWhileShown = true;
  std::vector<DWORD> firingsWhileShown;  // ticks of the host's timer with the dialog up
};
CancelObservation g_cancel;

// A timer of the host window: the plug-in's dialog pumps the thread's
// messages, so the host's timer runs while the walk goes on. 1.5 s into the
// run it presses the dialog's cancel button.
void CALLBACK PressCancel(HWND host, UINT, UINT_PTR timer, DWORD) {
  const HWND dialog = FindProgressDialog(host);
  if (dialog) {
    g_cancel.dialog = dialog;
    g_cancel.firingsWhileShown.push_back(GetTickCount());
  }
  if (GetTickCount() - g_cancel.start < 1500 || !dialog) return;
  KillTimer(host, timer);
  wchar_t caption[64] = {};
  GetWindowTextW(g_cancel.dialog, caption, 64);
  g_cancel.caption = caption;
  g_cancel.hostEnabledWhileShown = IsWindowEnabled(host) != FALSE;
  SendMessageW(GetDlgItem(g_cancel.dialog, IDCANCEL), BM_CLICK, 0, 0);
}

TEST(CommandCancel, ACancelledRunShowsWhatWasWalkedAndTheNextRunStartsAfresh) {
  const char* treeVariable = std::getenv("VARDEL_CANCEL_TREE");
  ASSERT_NE(treeVariable, nullptr) << "the test runs with the cancel_tree fixture";
  const std::string tree = treeVariable;
  const std::wstring treeWide(tree.begin(), tree.end());

  PluginLibrary plugin;
  ASSERT_TRUE(plugin.Loaded());
  CommandRun run(kGeneration5, {DwordValue("SortType", 2), DwordValue("SortOrder", 0)});
  ASSERT_TRUE(run.Valid());
  run.AddRows({{L"a", L"", L""}, {L"b", L"", L""}, {L"c", L"", L""}});
  ASSERT_TRUE(run.Focus());
  HostCallRecord record = run.RecordFor(tree);

  g_cancel = CancelObservation{};
  g_cancel.host = run.windows.Host();
  g_cancel.start = GetTickCount();
  ASSERT_NE(SetTimer(run.windows.Host(), 1, 50, PressCancel), 0u);
  const ExpectedDialogs progressDialog;
  MessageBoxRecorder recorder;
  EXPECT_EQ(plugin.DoProcess(&record), 1);
  KillTimer(run.windows.Host(), 1);

  ASSERT_NE(g_cancel.dialog, nullptr) << "no progress dialog appeared";
  EXPECT_EQ(g_cancel.caption, L"フォルダサイズ計算中");
  EXPECT_FALSE(g_cancel.hostEnabledWhileShown);
  EXPECT_TRUE(recorder.Boxes().empty());
  // The host stays responsive while the dialog is up: its 50 ms timer keeps
  // firing, with no long gaps, from the dialog's first pump to the press.
  const std::vector<DWORD>& firings = g_cancel.firingsWhileShown;
  EXPECT_GE(firings.size(), 4u);
  for (size_t i = 1; i < firings.size(); ++i) {
    EXPECT_LE(firings[i] - firings[i - 1], 250u) << "the host's timer waited at firing " << i;
  }
  // Afterwards the dialog is gone and the host can be used again.
  EXPECT_FALSE(IsWindow(g_cancel.dialog));
  EXPECT_TRUE(IsWindowEnabled(run.windows.Host()));
  EXPECT_EQ(CurrentDirectoryPath(), treeWide);

  // a, listed before b, was walked whole; b was cancelled inside its walk;
  // c, listed after it, was never walked. Sorted ascending, the cancelled
  // sum counts as the largest.
  ASSERT_EQ(ListingOrder(treeWide), (std::vector<std::wstring>{L"a", L"b", L"c"}))
      << "the expectations below follow this listing order";
  EXPECT_EQ(run.Rows(), (std::vector<ListRowCells>{{L"c", L"<0>", L"0files/0dirs"},
                                                   {L"a", L"<100>", L"1files/0dirs"},
                                                   {L"b", L"<中止>", L"中止"}}));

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

}  // namespace
