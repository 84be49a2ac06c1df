// A folder whose opening does not return, as on a network share that stopped
// answering: whole runs with one worker held in the opening of b\held while
// the host's timer watches. The host must keep answering, the other workers
// must keep walking, and a cancel must end the run at once when the platform
// can abandon the held call; when it cannot, the host's window must go on
// answering (repainted, its timers run) but stay disabled until the call
// returns, and the run must end as soon as it does.
//
// This program links the command's code directly: the hold is the size
// pass's folder-open hook.
//
// Time limit: 40 s (slowest of 20 runs on wine64: 15 s; above 30 s for its 20 s watchdog)
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

#include "common/module_handle.h"
#include "plugin/invocation_flow.h"
#include "sizing/size_pass.h"
#include "tests/support/command_run.h"
#include "tests/support/pipe_hold.h"
#include "tests/support/unexpected_windows.h"
#include "tests/support/watchdog.h"
#include "tools/host_model/progress_dialog_finder.h"

namespace {

constexpr size_t kActAtFiring = 10;         // the timer acts at this firing with the dialog
constexpr DWORD kLongestTimerGapMs = 250;   // the host's 50 ms timer, firing late at most this
constexpr DWORD kHeldAfterCancelMs = 1000;  // a call that cannot be abandoned, after the click
constexpr DWORD kEndAfterMs = 100;          // the run ends this soon after the click or the call

// How the opening of b\held is held.
enum class Hold {
  kUntilReleased,  // a wait for an event: the platform cannot abandon it
  kPipeRead,       // a synchronous read of an empty pipe: the platform abandons it
};

// What the hold, the releaser and the host's timer share.
struct Observation {
  HWND host = nullptr;
  bool cancel = false;  // the timer cancels instead of releasing
  Hold hold = Hold::kUntilReleased;
  HANDLE release = nullptr;  // event: the held opening may return
  PipeHold pipe;
  std::atomic<bool> held{false};
  std::atomic<bool> abandoned{false};
  std::atomic<DWORD> heldReturned{0};  // tick at which the held opening returned
  SRWLOCK lock = SRWLOCK_INIT;
  std::vector<std::wstring> opened;  // every folder whose opening began, in order
  size_t openedWhenHeld = 0;         // how many of them when the hold began
  size_t openedAtTimer = 0;          // when the timer acted
  std::vector<DWORD> firingsWhileShown;
  bool dialogShown = false;
  bool hostEnabledWhileShown = true;
  std::atomic<DWORD> acted{0};  // tick of the release or the click
  std::vector<DWORD> firingsAfterClick;
  bool hostEnabledWhileHeld = false;  // at a firing after the click, before the call returned
};
Observation* g_seen = nullptr;

bool EndsWith(const std::wstring& text, const std::wstring& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void HoldBHeld(const std::wstring& path) noexcept {
  Observation& seen = *g_seen;
  AcquireSRWLockExclusive(&seen.lock);
  seen.opened.push_back(path);
  const size_t count = seen.opened.size();
  ReleaseSRWLockExclusive(&seen.lock);
  if (!EndsWith(path, L"\\b\\held")) return;
  seen.openedWhenHeld = count;
  seen.held = true;
  if (seen.hold == Hold::kPipeRead) {
    seen.abandoned = seen.pipe.Hold();
  } else {
    WaitForSingleObject(seen.release, INFINITE);
  }
  seen.heldReturned = GetTickCount();
}

// Ends the hold kHeldAfterCancelMs after the click; a pipe read that nobody
// abandoned, seconds after it, so that a run that waits for it still ends.
DWORD WINAPI ReleaseAfterTheClick(void*) {
  Observation& seen = *g_seen;
  while (seen.acted.load() == 0 && WaitForSingleObject(seen.release, 5) == WAIT_TIMEOUT) {
  }
  Sleep(seen.hold == Hold::kPipeRead ? 3000 : kHeldAfterCancelMs);
  SetEvent(seen.release);
  if (seen.hold == Hold::kPipeRead && !seen.abandoned) seen.pipe.Release();
  return 0;
}

// The host's 50 ms timer: records its firings while the dialog shows, and at
// its kActAtFiring-th with the dialog (half a second of watching, however
// slowly the build runs) releases the hold or clicks the dialog's cancel;
// after a click it goes on recording, and whether the host is enabled.
void CALLBACK Watch(HWND host, UINT, UINT_PTR, DWORD) {
  Observation& seen = *g_seen;
  const DWORD now = GetTickCount();
  if (seen.acted.load() != 0) {
    seen.firingsAfterClick.push_back(now);
    if (seen.heldReturned.load() == 0 && IsWindowEnabled(host)) seen.hostEnabledWhileHeld = true;
    return;
  }
  const HWND dialog = FindProgressDialog(host);
  if (dialog) {
    seen.dialogShown = true;
    seen.firingsWhileShown.push_back(now);
    seen.hostEnabledWhileShown = seen.hostEnabledWhileShown && IsWindowEnabled(host);
  }
  if (seen.firingsWhileShown.size() < kActAtFiring || !dialog || !seen.held) return;
  AcquireSRWLockExclusive(&seen.lock);
  seen.openedAtTimer = seen.opened.size();
  ReleaseSRWLockExclusive(&seen.lock);
  seen.acted = GetTickCount();
  if (seen.cancel) {
    SendMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
  } else {
    SetEvent(seen.release);
  }
}

// a: one file of 100 bytes; b: 4 bytes, the held folder with 8, and 30
// sub-folders of 1 byte each with one below of 2; c: 16.
bool MakeTree(TempFolder& folder) {
  if (!(folder.MakeFolder(L"a") && folder.MakeFile(L"a\\f", 100) && folder.MakeFolder(L"b") &&
        folder.MakeFile(L"b\\f", 4) && folder.MakeFolder(L"b\\held") &&
        folder.MakeFile(L"b\\held\\f", 8) && folder.MakeFolder(L"c") &&
        folder.MakeFile(L"c\\f", 16))) {
    return false;
  }
  for (int i = 0; i < 30; ++i) {
    const std::wstring sub = L"b\\s" + std::to_wstring(i);
    if (!(folder.MakeFolder(sub) && folder.MakeFile(sub + L"\\f", 1) &&
          folder.MakeFolder(sub + L"\\t") && folder.MakeFile(sub + L"\\t\\f", 2))) {
      return false;
    }
  }
  return true;
}

class CommandHeldFolder : public testing::Test {
 protected:
  void SetUp() override {
    ModuleHandle = GetModuleHandleW(nullptr);  // the dialog template is in this program
    ASSERT_TRUE(run_.Valid());
    ASSERT_TRUE(MakeTree(run_.folder));
    run_.AddRows({{L"a", L"", L""}, {L"b", L"", L""}, {L"c", L"", L""}});
    ASSERT_TRUE(run_.Focus());
    seen_.host = run_.windows.Host();
    seen_.release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(seen_.release, nullptr);
    g_seen = &seen_;
  }

  void TearDown() override {
    g_seen = nullptr;
    if (seen_.release) CloseHandle(seen_.release);
  }

  // Runs the command with two workers and the timer watching; returns its
  // result and the tick at which it returned.
  int Run(DWORD& end) {
    HostCallRecord record = run_.Record();
    const ExpectedDialogs progressDialog;
    const HANDLE releaser = CreateThread(nullptr, 0, ReleaseAfterTheClick, nullptr, 0, nullptr);
    EXPECT_NE(releaser, nullptr);
    EXPECT_NE(SetTimer(run_.windows.Host(), 1, 50, Watch), 0u);
    int result = -1;
    {
      const Watchdog watchdog("the run with a held folder", 20000);
      result = RunFolderSizeCommandForHost(&record, {nullptr, {2, HoldBHeld, nullptr}});
    }
    end = GetTickCount();
    KillTimer(run_.windows.Host(), 1);
    SetEvent(seen_.release);
    WaitForSingleObject(releaser, INFINITE);
    CloseHandle(releaser);
    return result;
  }

  // The host's timer kept firing while the dialog showed, until it acted.
  void ExpectTheHostAnswered() {
    EXPECT_TRUE(seen_.dialogShown) << "no progress dialog while a worker was held";
    EXPECT_FALSE(seen_.hostEnabledWhileShown);
    const std::vector<DWORD>& firings = seen_.firingsWhileShown;
    for (size_t i = 1; i < firings.size(); ++i) {
      EXPECT_LE(firings[i] - firings[i - 1], kLongestTimerGapMs) << "the timer waited at " << i;
    }
    EXPECT_TRUE(IsWindowEnabled(run_.windows.Host()));
    EXPECT_EQ(FindProgressDialog(run_.windows.Host()), nullptr);
  }

  // The other workers went on while one was held: folders of b deeper than
  // the held one were opened meanwhile.
  void ExpectTheOthersWalked() {
    const std::vector<std::wstring> during(
        seen_.opened.begin() + static_cast<std::ptrdiff_t>(seen_.openedWhenHeld),
        seen_.opened.begin() + static_cast<std::ptrdiff_t>(seen_.openedAtTimer));
    bool deeperInB = false;
    for (const std::wstring& path : during) deeperInB = deeperInB || EndsWith(path, L"\\t");
    EXPECT_TRUE(deeperInB) << "b's other folders waited for the held one";
  }

  // a summed whole, b cancelled, c summed meanwhile by the other worker.
  void ExpectBCancelled() {
    EXPECT_EQ(run_.Rows(), (std::vector<ListRowCells>{{L"a", L"<100>", L"1files/0dirs"},
                                                      {L"b", L"<中止>", L"中止"},
                                                      {L"c", L"<16>", L"1files/0dirs"}}));
  }

  CommandRun run_{kGeneration5};
  Observation seen_;
};

TEST_F(CommandHeldFolder, TheHostAnswersAndTheOthersWalkWhileAFolderIsHeld) {
  DWORD end = 0;
  EXPECT_EQ(Run(end), 1);
  ASSERT_NE(seen_.acted.load(), 0u) << "the hold was never released";
  ExpectTheHostAnswered();
  ExpectTheOthersWalked();
  EXPECT_EQ(run_.Rows(), (std::vector<ListRowCells>{{L"a", L"<100>", L"1files/0dirs"},
                                                    {L"b", L"<102>", L"62files/61dirs"},
                                                    {L"c", L"<16>", L"1files/0dirs"}}));
}

// The platform abandons the held read: the run ends at once.
TEST_F(CommandHeldFolder, ACancelAbandonsAHeldCallThatCanBeAbandoned) {
  seen_.cancel = true;
  seen_.hold = Hold::kPipeRead;
  DWORD end = 0;
  EXPECT_EQ(Run(end), 1);
  ASSERT_NE(seen_.acted.load(), 0u) << "the cancel was never clicked";
  ExpectTheHostAnswered();
  ExpectTheOthersWalked();
  EXPECT_TRUE(seen_.abandoned) << "the held read was not abandoned";
  EXPECT_LE(end - seen_.acted.load(), kEndAfterMs) << "the run went on after the click";
  ExpectBCancelled();
}

// The platform cannot abandon the held call: the run waits for it, the
// host's window answering (its timer fires) but disabled, and ends as soon
// as the call returns.
TEST_F(CommandHeldFolder, ACancelWaitsForAHeldCallWithTheHostAnsweringButDisabled) {
  seen_.cancel = true;
  DWORD end = 0;
  EXPECT_EQ(Run(end), 1);
  ASSERT_NE(seen_.acted.load(), 0u) << "the cancel was never clicked";
  ExpectTheHostAnswered();
  ExpectTheOthersWalked();
  ASSERT_NE(seen_.heldReturned.load(), 0u);
  EXPECT_GE(end - seen_.acted.load(), kHeldAfterCancelMs) << "the run ended with a call held";
  EXPECT_LE(end - seen_.heldReturned.load(), kEndAfterMs)
      << "the run went on after the held call returned";
  // From the click until the held call returned: the timer kept firing, and
  // the host never took input.
  std::vector<DWORD> firings = {seen_.acted.load()};
  for (DWORD firing : seen_.firingsAfterClick) {
    if (static_cast<LONG>(firing - seen_.heldReturned.load()) < 0) firings.push_back(firing);
  }
  EXPECT_GE(firings.size(), 10u) << "the host's timer stopped while the call was held";
  for (size_t i = 1; i < firings.size(); ++i) {
    EXPECT_LE(firings[i] - firings[i - 1], kLongestTimerGapMs) << "the timer waited at " << i;
  }
  EXPECT_FALSE(seen_.hostEnabledWhileHeld) << "the host took input while a worker was held";
  ExpectBCancelled();
}

}  // namespace
