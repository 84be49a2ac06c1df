// Running out of memory in the middle of a run: the host gets 0 back, no
// exception, the progress dialog closed and its window enabled again. A run
// that fails in its first second while a worker is held in a call shows its
// dialog all the same when it is due, and the host answers meanwhile.
//
// This program links the command's code directly and hooks the global
// allocation functions, so that one allocation fails on request.
//
// Time limit: 30 s (slowest of 20 runs on wine64: 3 s)
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>

#include "common/module_handle.h"
#include "plugin/invocation_flow.h"
#include "sizing/literal_path.h"
#include "sizing/size_pass.h"
#include "tests/support/command_run.h"
#include "tests/support/failing_allocations.h"
#include "tests/support/unexpected_windows.h"
#include "tests/support/watchdog.h"
#include "tools/host_model/progress_dialog_finder.h"

namespace {

// On any thread: the host's, or a worker's.
std::atomic<bool> g_failNextAllocation{false};
std::atomic<int> g_failedAllocations{0};

bool FailWhenAsked() {
  if (!g_failNextAllocation.exchange(false)) return false;
  ++g_failedAllocations;
  return true;
}

HWND g_dialogSeen = nullptr;
BOOL CALLBACK FindDialog(HWND window, LPARAM) {
  wchar_t className[16];
  if (GetClassNameW(window, className, 16) && lstrcmpW(className, L"#32770") == 0) {
    g_dialogSeen = window;
    return FALSE;
  }
  return TRUE;
}

// The clock starts at 1000 and then stands at 5000, so the second poll of the
// run shows the dialog; the first poll that finds the dialog shown makes the
// next allocation fail, and only then do the workers open folders.
int g_ticks = 0;
HANDLE g_failureArmed = nullptr;  // event
DWORD TicksThenFail(void*) {
  g_dialogSeen = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindDialog, 0);
  if (g_dialogSeen && g_failedAllocations == 0) {
    g_failNextAllocation = true;
    SetEvent(g_failureArmed);
  }
  return ++g_ticks == 1 ? 1000 : 5000;
}
// The folder of the host's list, in the literal form: its listing comes
// before the pass and is not held.
std::wstring g_hostFolder;
void HoldUntilArmed(void*, const std::wstring& path) noexcept {
  if (path != g_hostFolder) WaitForSingleObject(g_failureArmed, INFINITE);
}

TEST(CommandOutOfMemory, EndsTheRunWithTheDialogClosedAndTheHostEnabled) {
  ModuleHandle = GetModuleHandleW(nullptr);  // the dialog template is in this program
  CommandRun run(kGeneration5);
  ASSERT_TRUE(run.Valid());
  ASSERT_TRUE(run.folder.MakeFolder(L"t"));
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(run.folder.MakeFolder(L"t\\" + std::to_wstring(i)));
  run.AddRows({{L"t", L"", L""}});
  ASSERT_TRUE(run.Focus());
  HostCallRecord record = run.Record();
  g_hostFolder = ToLiteralPath(run.folder.Path());

  const ExpectedDialogs progressDialog;
  g_failureArmed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(g_failureArmed, nullptr);
  SetAllocationHook(FailWhenAsked);
  CommandOptions options;
  options.ticks.read = TicksThenFail;
  options.sizing.hooks.beforeOpen = HoldUntilArmed;
  const int result = RunFolderSizeCommandForHost(&record, options);
  SetAllocationHook(nullptr);
  CloseHandle(g_failureArmed);
  g_failNextAllocation = false;

  EXPECT_EQ(g_failedAllocations, 1) << "the run ended before an allocation was made to fail";
  EXPECT_EQ(result, 0);
  g_dialogSeen = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindDialog, 0);
  EXPECT_EQ(g_dialogSeen, nullptr);
  EXPECT_TRUE(IsWindowEnabled(run.windows.Host()));
  EXPECT_EQ(run.Rows(), (std::vector<ListRowCells>{{L"t", L"", L""}}));
}

// What the holds, the releaser and the host's timer share in a run that
// fails early.
struct EarlyFailure {
  HWND host = nullptr;
  HANDLE release = nullptr;  // event: the held opening may return
  std::atomic<bool> held{false};
  int firingsWithDialog = 0;
  bool hostEnabledWithDialog = false;

  // One worker is held in t\held until released; the other, opening t\x,
  // makes the next allocation fail: its own, listing x's sub-folder.
  static void Open(void* context, const std::wstring& path) noexcept {
    EarlyFailure& run = *static_cast<EarlyFailure*>(context);
    const auto endsWith = [&path](const wchar_t* end) {
      const std::wstring tail(end);
      return path.size() >= tail.size() &&
             path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (endsWith(L"\\t\\held")) {
      run.held = true;
      WaitForSingleObject(run.release, INFINITE);
    } else if (endsWith(L"\\t\\x")) {
      while (!run.held) Sleep(1);
      g_failNextAllocation = true;
    }
  }

  // The host's 50 ms timer, its ID the run. Before the dialog nothing pumps
  // the host's messages: it fires only once the dialog shows.
  static void CALLBACK Watch(HWND, UINT, UINT_PTR timer, DWORD) {
    EarlyFailure& run = *reinterpret_cast<EarlyFailure*>(timer);
    if (!FindProgressDialog(run.host)) return;
    ++run.firingsWithDialog;
    if (IsWindowEnabled(run.host)) run.hostEnabledWithDialog = true;
  }

  static DWORD WINAPI ReleaseLater(void* context) {
    Sleep(3000);
    SetEvent(static_cast<EarlyFailure*>(context)->release);
    return 0;
  }
};

// A worker runs out of memory at once while the other is held for three
// seconds in a call that cannot be abandoned: the run waits for the held
// worker before it ends with 0, and that wait shows the dialog after its
// second as every wait does; the host's timer fires all along.
TEST(CommandOutOfMemory, AFailureInTheFirstSecondStillShowsTheDialogWhileAHeldCallIsWaitedFor) {
  ModuleHandle = GetModuleHandleW(nullptr);  // the dialog template is in this program
  CommandRun commandRun(kGeneration5);
  ASSERT_TRUE(commandRun.Valid());
  ASSERT_TRUE(commandRun.folder.MakeFolder(L"t"));
  ASSERT_TRUE(commandRun.folder.MakeFolder(L"t\\held"));
  ASSERT_TRUE(commandRun.folder.MakeFolder(L"t\\x"));
  ASSERT_TRUE(commandRun.folder.MakeFolder(L"t\\x\\s"));
  commandRun.AddRows({{L"t", L"", L""}});
  ASSERT_TRUE(commandRun.Focus());
  HostCallRecord record = commandRun.Record();

  EarlyFailure run;
  run.host = commandRun.windows.Host();
  run.release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(run.release, nullptr);
  const ExpectedDialogs progressDialog;
  const UINT_PTR timerId = reinterpret_cast<UINT_PTR>(&run);
  ASSERT_NE(SetTimer(run.host, timerId, 50, EarlyFailure::Watch), 0u);
  const HANDLE releaser = CreateThread(nullptr, 0, EarlyFailure::ReleaseLater, &run, 0, nullptr);
  ASSERT_NE(releaser, nullptr);
  g_failedAllocations = 0;
  CommandOptions options;
  options.sizing.workers = 2;
  options.sizing.hooks.context = &run;
  options.sizing.hooks.beforeOpen = EarlyFailure::Open;
  SetAllocationHook(FailWhenAsked);
  int result = -1;
  {
    const Watchdog watchdog("a run that fails while a worker is held", 20000);
    result = RunFolderSizeCommandForHost(&record, options);
  }
  SetAllocationHook(nullptr);
  g_failNextAllocation = false;
  KillTimer(run.host, timerId);
  WaitForSingleObject(releaser, INFINITE);
  CloseHandle(releaser);
  CloseHandle(run.release);

  EXPECT_EQ(g_failedAllocations, 1) << "no allocation was made to fail";
  EXPECT_EQ(result, 0);
  EXPECT_GT(run.firingsWithDialog, 5) << "no dialog, or no message handled, while the run waited";
  EXPECT_FALSE(run.hostEnabledWithDialog);
  EXPECT_EQ(FindProgressDialog(run.host), nullptr);
  EXPECT_TRUE(IsWindowEnabled(run.host));
}

}  // namespace
