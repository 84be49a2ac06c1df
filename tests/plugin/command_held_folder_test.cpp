// A folder whose opening does not return, as on a network share that stopped
// answering: whole runs with one worker held in the opening of b\held while
// the host's timer watches. The host must keep answering, the other workers
// must keep walking, and a cancel must end the run at once when the platform
// can abandon the held call; when it cannot, the host's window must go on
// answering (repainted, its timers run) but stay disabled, with the dialog
// up in its cancelling look, until the call returns, and the run must end as
// soon as it does. Whichever window of the host the call record names, the
// host's top-level window takes no input from the dialog's first showing
// until the command returns, and a quit posted meanwhile is kept.
//
// This program links the command's code directly: the hold is the size
// pass's folder-open hook.
//
// Time limit: 80 s (slowest of 5 runs on wine64: 39 s)
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "common/module_handle.h"
#include "plugin/invocation_flow.h"
#include "present/progress_text.h"
#include "resources/resource.h"
#include "sizing/size_pass.h"
#include "tests/support/command_run.h"
#include "tests/support/latency_bounds.h"
#include "tests/support/pipe_hold.h"
#include "tests/support/unexpected_windows.h"
#include "tests/support/watchdog.h"
#include "tools/host_model/host_windows.h"
#include "tools/host_model/progress_dialog_finder.h"

namespace {

constexpr size_t kActAtFiring = 10;         // the timer acts at this firing with the dialog
constexpr DWORD kHeldAfterCancelMs = 1000;  // a call that cannot be abandoned, after the click
constexpr int kQuitCode = 7;                // of a quit posted during the run

// How the opening of b\held is held.
enum class Hold {
  kUntilReleased,  // a wait for an event: the platform cannot abandon it
  kPipeRead,       // a synchronous read of an empty pipe: the platform abandons it
};

// What the hold, the releaser and the host's timer share.
struct Observation {
  HWND host = nullptr;    // the host's top-level window
  bool cancel = false;    // the timer cancels instead of releasing
  bool postQuit = false;  // the timer posts a quit when it acts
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
  size_t enableAtFiring = 0;             // the host enables its window at this firing; 0: never
  std::vector<size_t> enabledAtFirings;  // firings with the dialog that found the host enabled
  std::atomic<DWORD> acted{0};           // tick of the release or the click
  std::vector<DWORD> firingsAfterClick;
  bool hostEnabledWhileHeld = false;      // at a firing after the click, before the call returned
  bool dialogGoneWhileHeld = false;       // the same, for the dialog
  bool dialogCancellingWhileHeld = true;  // its button disabled at every such firing
  // The dialog's totals line: the texts the timer waits for before it acts
  // (one of them, whichever fits the line; none: no wait), whether one came,
  // and every text the line was given.
  std::vector<std::wstring> totalsToWaitFor;
  bool totalsCame = false;
  std::vector<std::wstring> totalsShown;
};

// The texts of the totals line for these totals of the three targets, in
// the host's plain bytes: the whole text, or a shorter one where the line's
// font leaves it too narrow.
std::vector<std::wstring> TotalsTexts(std::uint64_t size, std::uint64_t files,
                                      std::uint64_t folders, std::size_t done) {
  RunTotals totals;
  totals.size = size;
  totals.files = files;
  totals.folders = folders;
  totals.targetsDone = done;
  totals.targets = 3;
  return ProgressTotalsTexts(totals, SizeFormat{});
}

// The host's timer carries the observation as its ID.
Observation& SeenBy(UINT_PTR timer) { return *reinterpret_cast<Observation*>(timer); }

std::wstring TextOf(HWND window) {
  wchar_t text[512] = L"";
  GetWindowTextW(window, text, 512);
  return text;
}

// Records every text that the dialog's totals line is given; the subclass's
// data is the observation. The dialog's controls are ANSI windows: the text
// is read back rather than taken from lParam.
LRESULT CALLBACK TotalsLineSpy(HWND line, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR data) {
  const LRESULT result = DefSubclassProc(line, message, wParam, lParam);
  if (message == WM_SETTEXT)
    reinterpret_cast<Observation*>(data)->totalsShown.push_back(TextOf(line));
  return result;
}

bool EndsWith(const std::wstring& text, const std::wstring& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void HoldBHeld(void* context, const std::wstring& path) noexcept {
  Observation& seen = *static_cast<Observation*>(context);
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
DWORD WINAPI ReleaseAfterTheClick(void* context) {
  Observation& seen = *static_cast<Observation*>(context);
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
// after a click it goes on recording, and whether the host is enabled and
// the dialog up in its cancelling look.
void CALLBACK Watch(HWND, UINT, UINT_PTR timer, DWORD) {
  Observation& seen = SeenBy(timer);
  const HWND host = seen.host;
  const DWORD now = GetTickCount();
  if (seen.acted.load() != 0) {
    seen.firingsAfterClick.push_back(now);
    if (seen.heldReturned.load() == 0) {
      if (IsWindowEnabled(host)) seen.hostEnabledWhileHeld = true;
      const HWND dialog = FindProgressDialog(host);
      if (!dialog) seen.dialogGoneWhileHeld = true;
      if (seen.cancel && (!dialog || IsWindowEnabled(GetDlgItem(dialog, IDCANCEL)))) {
        seen.dialogCancellingWhileHeld = false;
      }
    }
    return;
  }
  const HWND dialog = FindProgressDialog(host);
  if (dialog) {
    if (!seen.dialogShown) {
      SetWindowSubclass(GetDlgItem(dialog, IDC_PROGRESS_TOTALS), TotalsLineSpy, 1,
                        reinterpret_cast<DWORD_PTR>(&seen));
    }
    seen.dialogShown = true;
    seen.firingsWhileShown.push_back(now);
    seen.hostEnabledWhileShown = seen.hostEnabledWhileShown && IsWindowEnabled(host);
    const size_t firing = seen.firingsWhileShown.size();
    if (IsWindowEnabled(host)) seen.enabledAtFirings.push_back(firing);
    // The host's own wish: its window enabled (a modal window of its own
    // closing does as much).
    if (firing == seen.enableAtFiring) EnableWindow(host, TRUE);
  }
  if (seen.firingsWhileShown.size() < kActAtFiring || !dialog || !seen.held) return;
  // The line shows what is listed at most every 250 ms: give it some seconds.
  if (!seen.totalsToWaitFor.empty() && !seen.totalsCame) {
    const std::wstring shown = TextOf(GetDlgItem(dialog, IDC_PROGRESS_TOTALS));
    seen.totalsCame = std::find(seen.totalsToWaitFor.begin(), seen.totalsToWaitFor.end(), shown) !=
                      seen.totalsToWaitFor.end();
    if (!seen.totalsCame && seen.firingsWhileShown.size() < kActAtFiring + 100) return;
  }
  AcquireSRWLockExclusive(&seen.lock);
  seen.openedAtTimer = seen.opened.size();
  ReleaseSRWLockExclusive(&seen.lock);
  seen.acted = GetTickCount();
  if (seen.postQuit) PostQuitMessage(kQuitCode);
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
  }

  void TearDown() override {
    if (seen_.release) CloseHandle(seen_.release);
  }

  // Runs the command with two workers and the timer watching; returns its
  // result and the tick at which it returned. hostWindow: the window that
  // the call record names as the host's; null: the top-level one.
  int Run(DWORD& end, HWND hostWindow = nullptr) {
    HostCallRecord record = run_.Record(selected_);
    if (hostWindow) record.hwndHost = hostWindow;
    const ExpectedDialogs progressDialog;
    const HANDLE releaser = CreateThread(nullptr, 0, ReleaseAfterTheClick, &seen_, 0, nullptr);
    EXPECT_NE(releaser, nullptr);
    const UINT_PTR timerId = reinterpret_cast<UINT_PTR>(&seen_);
    EXPECT_NE(SetTimer(run_.windows.Host(), timerId, 50, Watch), 0u);
    CommandOptions options;
    options.sizing.workers = 2;
    options.sizing.hooks.context = &seen_;
    options.sizing.hooks.beforeOpen = HoldBHeld;
    int result = -1;
    {
      const Watchdog watchdog("the run with a held folder", 20000);
      result = RunFolderSizeCommandForHost(&record, options);
    }
    end = GetTickCount();
    KillTimer(run_.windows.Host(), timerId);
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
      EXPECT_LE(firings[i] - firings[i - 1], kMessageGapBoundMs) << "the timer waited at " << i;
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

  void CancelWhileACallCannotBeAbandoned(HWND hostWindow);

  CommandRun run_{kGeneration5};
  Observation seen_;
  // The items that the call record names as selected; none: the focus on
  // the whole folder decides.
  std::vector<std::wstring> selected_;
};

// While b\held is held, the dialog's totals line shows exactly a and c,
// done, and everything of b but the held folder's contents: 100 + 16 + 94
// bytes, 1 + 1 + 61 files, 61 folder items of b (held among them), two
// targets of three done. Its last text, once the pass has ended, is the sum
// of the rows.
TEST_F(CommandHeldFolder, TheHostAnswersAndTheOthersWalkWhileAFolderIsHeld) {
  seen_.totalsToWaitFor = TotalsTexts(210, 63, 61, 2);
  DWORD end = 0;
  EXPECT_EQ(Run(end), 1);
  ASSERT_NE(seen_.acted.load(), 0u) << "the hold was never released";
  ExpectTheHostAnswered();
  ExpectTheOthersWalked();
  EXPECT_TRUE(seen_.totalsCame) << "the totals line showed "
                                << testing::PrintToString(seen_.totalsShown);
  EXPECT_EQ(run_.Rows(), (std::vector<ListRowCells>{{L"a", L"<100>", L"1files/0dirs"},
                                                    {L"b", L"<102>", L"62files/61dirs"},
                                                    {L"c", L"<16>", L"1files/0dirs"}}));
  ASSERT_FALSE(seen_.totalsShown.empty());
  const std::vector<std::wstring> atTheEnd = TotalsTexts(218, 64, 61, 3);
  EXPECT_NE(std::find(atTheEnd.begin(), atTheEnd.end(), seen_.totalsShown.back()), atTheEnd.end())
      << testing::PrintToString(seen_.totalsShown.back());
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
  EXPECT_LE(end - seen_.acted.load(), kCancelToEndBoundMs) << "the run went on after the click";
  ExpectBCancelled();
}

// The platform cannot abandon the held call: the run waits for it, the
// host's window answering (its timer fires) but disabled, the dialog up in
// its cancelling look, and ends as soon as the call returns. hostWindow: the
// window that the record names as the host's (null: the top-level one);
// whichever it is, the top-level window is the one kept from input.
void CommandHeldFolder::CancelWhileACallCannotBeAbandoned(HWND hostWindow) {
  seen_.cancel = true;
  DWORD end = 0;
  EXPECT_EQ(Run(end, hostWindow), 1);
  ASSERT_NE(seen_.acted.load(), 0u) << "the cancel was never clicked";
  ExpectTheHostAnswered();
  ExpectTheOthersWalked();
  ASSERT_NE(seen_.heldReturned.load(), 0u);
  EXPECT_GE(end - seen_.acted.load(), kHeldAfterCancelMs) << "the run ended with a call held";
  EXPECT_LE(end - seen_.heldReturned.load(), kCancelToEndBoundMs)
      << "the run went on after the held call returned";
  // From the click until the held call returned: the timer kept firing,
  // the host never took input, and the dialog said why.
  std::vector<DWORD> firings = {seen_.acted.load()};
  for (DWORD firing : seen_.firingsAfterClick) {
    if (static_cast<LONG>(firing - seen_.heldReturned.load()) < 0) firings.push_back(firing);
  }
  EXPECT_GE(firings.size(), 10u) << "the host's timer stopped while the call was held";
  for (size_t i = 1; i < firings.size(); ++i) {
    EXPECT_LE(firings[i] - firings[i - 1], kMessageGapBoundMs) << "the timer waited at " << i;
  }
  EXPECT_FALSE(seen_.hostEnabledWhileHeld) << "the host took input while a worker was held";
  EXPECT_FALSE(seen_.dialogGoneWhileHeld) << "the dialog went while a worker was held";
  EXPECT_TRUE(seen_.dialogCancellingWhileHeld) << "the dialog did not show the cancel";
  ExpectBCancelled();
}

TEST_F(CommandHeldFolder, ACancelWaitsForAHeldCallWithTheHostAnsweringButDisabled) {
  CancelWhileACallCannotBeAbandoned(nullptr);
}

TEST_F(CommandHeldFolder, ARecordNamingAWindowInsideTheHostKeepsTheTopLevelWindowDisabled) {
  CancelWhileACallCannotBeAbandoned(run_.windows.List());
}

// A quit posted while the run pumps (a session that ends, a close from
// outside) is taken by the run's pump and posted again before the command
// returns, with its exit code: the host's own loop still sees it.
TEST_F(CommandHeldFolder, AQuitPostedDuringTheRunIsKeptForTheHost) {
  seen_.postQuit = true;
  DWORD end = 0;
  EXPECT_EQ(Run(end), 1);
  ASSERT_NE(seen_.acted.load(), 0u) << "the quit was never posted";
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
      << "the quit was swallowed";
  EXPECT_EQ(message.wParam, static_cast<WPARAM>(kQuitCode));
  EXPECT_EQ(run_.Rows(), (std::vector<ListRowCells>{{L"a", L"<100>", L"1files/0dirs"},
                                                    {L"b", L"<102>", L"62files/61dirs"},
                                                    {L"c", L"<16>", L"1files/0dirs"}}));
}

// A host that calls with its window disabled (behind a modal window of its
// own, or disabling itself around a plug-in's call) gets it back disabled,
// whether the dialog showed or not, cancelled or not: a run never enables a
// window that it did not disable. A disabled window's children cannot have
// the focus, so these calls name their targets as selected.
class CommandHeldFolderWithTheHostDisabled : public CommandHeldFolder,
                                             public testing::WithParamInterface<bool> {};

TEST_P(CommandHeldFolderWithTheHostDisabled, TheHostsWindowIsDisabledAfterTheRunAsBefore) {
  const bool cancel = GetParam();
  selected_ = {L"a", L"b", L"c"};
  seen_.cancel = cancel;
  seen_.hold = Hold::kPipeRead;
  const HWND host = run_.windows.Host();
  SetFocus(nullptr);
  EnableWindow(host, FALSE);
  DWORD end = 0;
  EXPECT_EQ(Run(end), 1);
  ASSERT_NE(seen_.acted.load(), 0u) << "the timer never acted";
  EXPECT_TRUE(seen_.dialogShown);
  EXPECT_FALSE(IsWindowEnabled(host)) << "the run enabled a window that it did not disable";
  EXPECT_EQ(FindProgressDialog(host), nullptr);
  if (cancel) {
    ExpectBCancelled();
  } else {
    EXPECT_EQ(run_.Rows(), (std::vector<ListRowCells>{{L"a", L"<100>", L"1files/0dirs"},
                                                      {L"b", L"<102>", L"62files/61dirs"},
                                                      {L"c", L"<16>", L"1files/0dirs"}}));
  }
  EnableWindow(host, TRUE);
}

INSTANTIATE_TEST_SUITE_P(ReleasedOrCancelled, CommandHeldFolderWithTheHostDisabled, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Cancelled" : "Released");
                         });

// A host that enables its window while the dialog is up takes no input all
// the same: at its timer's next firing the window is disabled again, and so
// at every firing until the call returns. The host's wish counts at the
// end: the window is enabled when the call returns, whether it was enabled
// at the call or disabled.
class CommandHeldFolderWithTheHostEnablingItself : public CommandHeldFolder,
                                                   public testing::WithParamInterface<bool> {};

TEST_P(CommandHeldFolderWithTheHostEnablingItself, TheWindowIsDisabledAgainAndEnabledAtTheEnd) {
  const bool disabledAtCall = GetParam();
  const HWND host = run_.windows.Host();
  if (disabledAtCall) {
    selected_ = {L"a", L"b", L"c"};
    SetFocus(nullptr);
    EnableWindow(host, FALSE);
  }
  seen_.enableAtFiring = 3;
  DWORD end = 0;
  EXPECT_EQ(Run(end), 1);
  ASSERT_NE(seen_.acted.load(), 0u) << "the hold was never released";
  ASSERT_GT(seen_.firingsWhileShown.size(), seen_.enableAtFiring);
  EXPECT_TRUE(seen_.enabledAtFirings.empty())
      << "the host took input from firing " << seen_.enabledAtFirings[0] << " on";
  EXPECT_TRUE(IsWindowEnabled(host)) << "the host's own wish undone at the end";
  EXPECT_EQ(FindProgressDialog(host), nullptr);
  EXPECT_EQ(run_.Rows(), (std::vector<ListRowCells>{{L"a", L"<100>", L"1files/0dirs"},
                                                    {L"b", L"<102>", L"62files/61dirs"},
                                                    {L"c", L"<16>", L"1files/0dirs"}}));
}

INSTANTIATE_TEST_SUITE_P(EnabledOrDisabledAtTheCall, CommandHeldFolderWithTheHostEnablingItself,
                         testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "DisabledAtTheCall"
                                                         : "EnabledAtTheCall");
                         });

// A tick counter that never moves: the dialog is never due.
DWORD StandingClock(void*) { return 5000; }

// A run that ends before its dialog is due touches the window's state not
// at all: disabled before, disabled after.
TEST_F(CommandHeldFolder, ARunWithoutTheDialogLeavesADisabledHostDisabled) {
  const HWND host = run_.windows.Host();
  SetFocus(nullptr);
  EnableWindow(host, FALSE);
  HostCallRecord record = run_.Record({L"a", L"c"});
  CommandOptions options;
  options.ticks.read = StandingClock;
  EXPECT_EQ(RunFolderSizeCommandForHost(&record, options), 1);
  EXPECT_FALSE(IsWindowEnabled(host));
  EXPECT_EQ(run_.Rows(), (std::vector<ListRowCells>{{L"a", L"<100>", L"1files/0dirs"},
                                                    {L"b", L"", L""},
                                                    {L"c", L"<16>", L"1files/0dirs"}}));
  EnableWindow(host, TRUE);
}

// A command that the host starts from inside a run (from a hotkey, a timer
// or a message that the run's pump dispatches) and that shows a dialog of
// its own: the outer run's window stays disabled after it, the outer run's
// dialog is the active window again (not another program's window that
// lies below the nested dialog), and the outer run gives the window back
// enabled at its end.
struct NestedCall {
  HostCall call;
  DWORD hostThread = 0;
  HWND host = nullptr;
  DWORD clock = 0;  // the nested run's tick counter: a second more per read
  int result = -1;
  bool called = false;
  bool dialogsSeen = false;      // both runs' dialogs up at once
  bool hostEnabledAfter = true;  // right after the nested call returned
  bool outerDialogAfter = false;
  HWND outerDialog = nullptr;
  HWND other = nullptr;        // another program's window, shown during the outer run
  HWND activeAfter = nullptr;  // the active window right after the nested call returned
};

DWORD LeapingClock(void* context) {
  NestedCall& nested = *static_cast<NestedCall*>(context);
  nested.clock += 1000;
  return nested.clock;
}

// The nested run's one folder waits, on its worker, until the nested dialog
// has come beside the outer one.
void WaitForTheNestedDialog(void* context, const std::wstring&) noexcept {
  NestedCall& nested = *static_cast<NestedCall*>(context);
  const DWORD start = GetTickCount();
  while (!nested.dialogsSeen && GetTickCount() - start < ScaledMs(5000)) {
    nested.dialogsSeen = ProgressDialogCount(nested.host, nested.hostThread) == 2;
    Sleep(5);
  }
}

void CALLBACK StartANestedRun(HWND host, UINT, UINT_PTR timer, DWORD) {
  NestedCall& nested = *reinterpret_cast<NestedCall*>(timer);
  const HWND outerDialog = FindProgressDialog(host);
  if (nested.called || !outerDialog) return;
  nested.called = true;
  // Another program's window comes up, not activated, above the outer
  // dialog; the nested dialog comes above it.
  static const ScopedWindowClass otherClass(L"VardelOtherProgram");
  nested.other = MakeTopLevelWindow(otherClass.Name(), L"another program");
  CommandOptions options;
  options.ticks = TickSource{LeapingClock, &nested};
  options.sizing.workers = 1;
  options.sizing.hooks.context = &nested;
  options.sizing.hooks.beforeOpen = WaitForTheNestedDialog;
  const HostCallRecord record = nested.call.Record();
  nested.result = RunFolderSizeCommandForHost(&record, options);
  nested.hostEnabledAfter = IsWindowEnabled(host) != FALSE;
  nested.outerDialogAfter = IsWindow(outerDialog) != FALSE;
  nested.activeAfter = GetActiveWindow();
  nested.outerDialog = outerDialog;
}

TEST_F(CommandHeldFolder, ANestedRunLeavesTheOuterRunsWindowDisabled) {
  TempFolder other;
  ASSERT_TRUE(other.MakeFolder(L"n") && other.MakeFile(L"n\\f", 3));
  NestedCall nested;
  nested.host = run_.windows.Host();
  nested.hostThread = GetCurrentThreadId();
  const std::wstring otherPath = other.Path();
  ASSERT_TRUE(nested.call.Set(run_.windows.Host(), run_.windows.WholeFolder(), run_.windows.List(),
                              ToAnsi(otherPath.substr(0, otherPath.size() - 1)),
                              {ToAnsi(other.FullPath(L"n"))}));
  const UINT_PTR nestedTimer = reinterpret_cast<UINT_PTR>(&nested);
  ASSERT_NE(SetTimer(run_.windows.Host(), nestedTimer, 50, StartANestedRun), 0u);
  DWORD end = 0;
  EXPECT_EQ(Run(end), 1);
  KillTimer(run_.windows.Host(), nestedTimer);
  ASSERT_TRUE(nested.called) << "the outer run's dialog never came";
  EXPECT_EQ(nested.result, 1);
  EXPECT_TRUE(nested.dialogsSeen) << "the nested run showed no dialog of its own";
  EXPECT_TRUE(nested.outerDialogAfter);
  ASSERT_NE(nested.other, nullptr);
  EXPECT_EQ(nested.activeAfter, nested.outerDialog)
      << (nested.activeAfter == nested.other ? "another program's window" : "another window")
      << " active after the nested run";
  DestroyWindow(nested.other);
  EXPECT_FALSE(nested.hostEnabledAfter) << "the nested run enabled the outer run's window";
  EXPECT_TRUE(IsWindowEnabled(run_.windows.Host())) << "the outer run left its window disabled";
  EXPECT_EQ(FindProgressDialog(run_.windows.Host()), nullptr);
}

}  // namespace
