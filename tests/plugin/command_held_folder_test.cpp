// A folder whose opening does not return, as on a network share that stopped
// answering: whole runs with one worker held in the opening of b\held while
// the host's timer watches. The host must keep answering, the other workers
// must keep walking, and a cancel must end the run as soon as the held call
// returns.
//
// This program links the command's code directly: the hold is the size
// pass's folder-open hook.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

#include "common/module_handle.h"
#include "plugin/invocation_flow.h"
#include "sizing/size_pass.h"
#include "tests/support/command_run.h"
#include "tests/support/unexpected_windows.h"
#include "tools/host_model/progress_dialog_finder.h"

namespace {

constexpr DWORD kHoldMs = 1500;            // how long into the run the timer acts
constexpr DWORD kLongestTimerGapMs = 100;  // the host's 50 ms timer, firing late at most this
constexpr DWORD kHeldAfterCancelMs = 300;  // the held call returns this long after the cancel
constexpr DWORD kReturnAfterCallMs = 100;  // the run ends this soon after the held call returns

// What the hold and the host's timer share.
struct Observation {
  HWND host = nullptr;
  DWORD start = 0;
  bool cancel = false;       // the timer cancels instead of releasing
  HANDLE release = nullptr;  // event: the held opening may return
  std::atomic<bool> held{false};
  std::atomic<DWORD> heldReturned{0};  // tick at which the held opening returned
  SRWLOCK lock = SRWLOCK_INIT;
  std::vector<std::wstring> opened;  // every folder whose opening began, in order
  size_t openedWhenHeld = 0;         // how many of them when the hold began
  size_t openedAtTimer = 0;          // when the timer acted
  std::vector<DWORD> firingsWhileShown;
  bool dialogShown = false;
  bool hostEnabledWhileShown = true;
  DWORD acted = 0;  // tick of the release or the click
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
  WaitForSingleObject(seen.release, INFINITE);
  if (seen.cancel) Sleep(kHeldAfterCancelMs);
  seen.heldReturned = GetTickCount();
}

// The host's 50 ms timer: records its firings while the dialog shows, and
// kHoldMs into the run releases the hold or clicks the dialog's cancel.
void CALLBACK Watch(HWND host, UINT, UINT_PTR timer, DWORD) {
  Observation& seen = *g_seen;
  const DWORD now = GetTickCount();
  const HWND dialog = FindProgressDialog(host);
  if (dialog) {
    seen.dialogShown = true;
    seen.firingsWhileShown.push_back(now);
    seen.hostEnabledWhileShown = seen.hostEnabledWhileShown && IsWindowEnabled(host);
  }
  if (now - seen.start < kHoldMs || !dialog || !seen.held) return;
  KillTimer(host, timer);
  AcquireSRWLockExclusive(&seen.lock);
  seen.openedAtTimer = seen.opened.size();
  ReleaseSRWLockExclusive(&seen.lock);
  seen.acted = GetTickCount();
  if (seen.cancel) {
    // The run stops pumping at once: the held call returns on its own time.
    SendMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
  }
  SetEvent(seen.release);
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
    SetFolderOpenHook(HoldBHeld);
  }

  void TearDown() override {
    SetFolderOpenHook(nullptr);
    g_seen = nullptr;
    if (seen_.release) CloseHandle(seen_.release);
  }

  // Runs the command with the timer watching; returns its result and the
  // tick at which it returned.
  int Run(DWORD& end) {
    HostCallRecord record = run_.Record();
    const ExpectedDialogs progressDialog;
    seen_.start = GetTickCount();
    EXPECT_NE(SetTimer(run_.windows.Host(), 1, 50, Watch), 0u);
    const int result = RunFolderSizeCommandForHost(&record);
    end = GetTickCount();
    KillTimer(run_.windows.Host(), 1);
    return result;
  }

  // The host's timer kept firing while the dialog showed, until it acted.
  void ExpectTheHostAnswered() {
    EXPECT_TRUE(seen_.dialogShown) << "no progress dialog while a worker was held";
    EXPECT_FALSE(seen_.hostEnabledWhileShown);
    const std::vector<DWORD>& firings = seen_.firingsWhileShown;
    EXPECT_GE(firings.size(), 4u);
    for (size_t i = 1; i < firings.size() && firings[i] <= seen_.acted; ++i) {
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

  CommandRun run_{kGeneration5};
  Observation seen_;
};

TEST_F(CommandHeldFolder, TheHostAnswersAndTheOthersWalkWhileAFolderIsHeld) {
  ASSERT_GE(WalkWorkerCount(), 2);
  DWORD end = 0;
  EXPECT_EQ(Run(end), 1);
  ASSERT_NE(seen_.acted, 0u) << "the hold was never released";
  ExpectTheHostAnswered();
  ExpectTheOthersWalked();
  EXPECT_EQ(run_.Rows(), (std::vector<ListRowCells>{{L"a", L"<100>", L"1files/0dirs"},
                                                    {L"b", L"<102>", L"62files/61dirs"},
                                                    {L"c", L"<16>", L"1files/0dirs"}}));
}

TEST_F(CommandHeldFolder, ACancelEndsTheRunAsSoonAsTheHeldCallReturns) {
  seen_.cancel = true;
  DWORD end = 0;
  EXPECT_EQ(Run(end), 1);
  ASSERT_NE(seen_.acted, 0u) << "the cancel was never clicked";
  ExpectTheHostAnswered();
  ExpectTheOthersWalked();
  ASSERT_NE(seen_.heldReturned.load(), 0u);
  EXPECT_GE(end - seen_.acted, kHeldAfterCancelMs) << "the run ended with a call still held";
  EXPECT_LE(end - seen_.heldReturned.load(), kReturnAfterCallMs)
      << "the run went on after the held call returned";
  // a summed whole, b cancelled, c summed meanwhile by the other worker.
  EXPECT_EQ(run_.Rows(), (std::vector<ListRowCells>{{L"a", L"<100>", L"1files/0dirs"},
                                                    {L"b", L"<中止>", L"中止"},
                                                    {L"c", L"<16>", L"1files/0dirs"}}));
}

}  // namespace
