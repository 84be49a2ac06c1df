// The host's own folder stalled, as a share that stopped answering while it
// is listed: the listing holds a worker, not the host. The progress dialog
// shows when its second has passed since the listing began, the host's
// timer keeps firing with its window disabled meanwhile, and a cancel ends
// the call at once where the platform abandons the held call (nothing
// written, the host's window enabled again); released instead, the run goes
// on and writes its rows.
//
// This program links the command's code directly: the hold is the listing's
// opening hook.
//
// Time limit: 30 s (slowest of 10 runs on wine64: 5 s)
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

#include "common/module_handle.h"
#include "plugin/invocation_flow.h"
#include "sizing/literal_path.h"
#include "tests/support/command_run.h"
#include "tests/support/latency_bounds.h"
#include "tests/support/pipe_hold.h"
#include "tests/support/unexpected_windows.h"
#include "tests/support/watchdog.h"
#include "tools/host_model/message_boxes.h"
#include "tools/host_model/progress_dialog_finder.h"

namespace {

constexpr size_t kActAtFiring = 5;  // the timer acts at this firing with the dialog up

// What the hold and the host's timer share.
struct Stall {
  std::wstring hostFolder;  // literal path: its opening is held
  HWND host = nullptr;      // the host's top-level window
  bool cancel = false;      // the timer cancels instead of releasing
  PipeHold pipe;
  std::atomic<bool> held{false};
  std::atomic<bool> abandoned{false};
  std::atomic<DWORD> heldSince{0};
  std::vector<DWORD> firingsWhileShown;
  DWORD firstShown = 0;
  bool hostEnabledWhileShown = false;
  std::atomic<DWORD> acted{0};

  static void HoldTheHostsFolder(void* self, const std::wstring& path) noexcept {
    Stall& stall = *static_cast<Stall*>(self);
    if (path != stall.hostFolder || stall.held.exchange(true)) return;
    stall.heldSince = GetTickCount();
    stall.abandoned = stall.pipe.Hold();
  }
};

Stall& StallOf(UINT_PTR timer) { return *reinterpret_cast<Stall*>(timer); }

// The host's 20 ms timer: records its firings while the dialog shows, and
// at the kActAtFiring-th clicks the dialog's cancel or releases the hold.
void CALLBACK Watch(HWND, UINT, UINT_PTR timer, DWORD) {
  Stall& stall = StallOf(timer);
  const HWND dialog = FindProgressDialog(stall.host);
  if (!dialog || stall.acted.load() != 0) return;
  const DWORD now = GetTickCount();
  if (stall.firingsWhileShown.empty()) stall.firstShown = now;
  stall.firingsWhileShown.push_back(now);
  stall.hostEnabledWhileShown = stall.hostEnabledWhileShown || IsWindowEnabled(stall.host);
  if (stall.firingsWhileShown.size() < kActAtFiring) return;
  stall.acted = now;
  if (stall.cancel) {
    SendMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
  } else {
    stall.pipe.Release();
  }
}

class CommandStalledHostFolder : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ModuleHandle = GetModuleHandleW(nullptr);  // the dialog template is in this program
    ASSERT_TRUE(run_.Valid());
    ASSERT_TRUE(run_.folder.MakeFolder(L"a") && run_.folder.MakeFile(L"a\\f", 10));
    run_.AddRows({{L"a", L"old", L"old"}});
    ASSERT_TRUE(run_.Focus());
    stall_.hostFolder = ToLiteralPath(run_.folder.Path());
    stall_.host = run_.windows.Host();
    stall_.cancel = GetParam();
  }

  CommandRun run_{kGeneration5};
  Stall stall_;
};

TEST_P(CommandStalledHostFolder, TheDialogShowsAndTheHostAnswersWhileItsFolderIsListed) {
  HostCallRecord record = run_.Record();
  const ExpectedDialogs progressDialog;
  MessageBoxRecorder boxes;
  const UINT_PTR timerId = reinterpret_cast<UINT_PTR>(&stall_);
  ASSERT_NE(SetTimer(stall_.host, timerId, 20, Watch), 0u);
  CommandOptions options;
  options.sizing.workers = 2;
  options.sizing.hooks.context = &stall_;
  options.sizing.hooks.beforeOpen = Stall::HoldTheHostsFolder;
  int result = -1;
  const DWORD began = GetTickCount();
  {
    const Watchdog watchdog("a run whose folder is stalled", 15000);
    result = RunFolderSizeCommandForHost(&record, options);
  }
  const DWORD returned = GetTickCount();
  KillTimer(stall_.host, timerId);
  if (!stall_.abandoned.load() && stall_.acted.load() == 0) stall_.pipe.Release();

  EXPECT_EQ(result, 1);
  EXPECT_TRUE(boxes.Boxes().empty());
  ASSERT_TRUE(stall_.held.load()) << "the host's folder was not opened through the hook";
  ASSERT_GE(stall_.firingsWhileShown.size(), kActAtFiring)
      << "no dialog while the host's folder was stalled";
  // Due a second after the listing began, and seen within a gap of it.
  EXPECT_GT(stall_.firstShown - began, kDialogDelayPromiseMs);
  EXPECT_LE(stall_.firstShown - began, kDialogSeenBoundMs);
  for (size_t i = 1; i < stall_.firingsWhileShown.size(); ++i) {
    EXPECT_LE(stall_.firingsWhileShown[i] - stall_.firingsWhileShown[i - 1], kMessageGapBoundMs)
        << "the host waited at firing " << i;
  }
  EXPECT_FALSE(stall_.hostEnabledWhileShown);
  EXPECT_TRUE(IsWindowEnabled(stall_.host));
  EXPECT_EQ(FindProgressDialog(stall_.host), nullptr);
  if (stall_.cancel) {
    EXPECT_TRUE(stall_.abandoned.load()) << "the held call was not abandoned";
    EXPECT_LE(returned - stall_.acted.load(), kCancelToEndBoundMs);
    EXPECT_EQ(run_.Rows(), (std::vector<ListRowCells>{{L"a", L"old", L"old"}}));
  } else {
    EXPECT_EQ(run_.Rows(), (std::vector<ListRowCells>{{L"a", L"<10>", L"1files/0dirs"}}));
  }
  EXPECT_EQ(CurrentDirectoryPath(), run_.folder.Path().substr(0, run_.folder.Path().size() - 1));
}

INSTANTIATE_TEST_SUITE_P(CancelledOrReleased, CommandStalledHostFolder, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "Cancelled" : "Released";
                         });

}  // namespace
