// Running out of memory in the middle of a run: the host gets 0 back, no
// exception, the progress dialog closed and its window enabled again.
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
#include "sizing/progress.h"
#include "sizing/size_pass.h"
#include "tests/support/command_run.h"
#include "tests/support/failing_allocations.h"
#include "tests/support/unexpected_windows.h"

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
DWORD WINAPI TicksThenFail() {
  g_dialogSeen = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindDialog, 0);
  if (g_dialogSeen && g_failedAllocations == 0) {
    g_failNextAllocation = true;
    SetEvent(g_failureArmed);
  }
  return ++g_ticks == 1 ? 1000 : 5000;
}
void HoldUntilArmed(const std::wstring&) noexcept { WaitForSingleObject(g_failureArmed, INFINITE); }

TEST(CommandOutOfMemory, EndsTheRunWithTheDialogClosedAndTheHostEnabled) {
  ModuleHandle = GetModuleHandleW(nullptr);  // the dialog template is in this program
  CommandRun run(kGeneration5);
  ASSERT_TRUE(run.Valid());
  ASSERT_TRUE(run.folder.MakeFolder(L"t"));
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(run.folder.MakeFolder(L"t\\" + std::to_wstring(i)));
  run.AddRows({{L"t", L"", L""}});
  ASSERT_TRUE(run.Focus());
  HostCallRecord record = run.Record();

  const ExpectedDialogs progressDialog;
  g_failureArmed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(g_failureArmed, nullptr);
  SetAllocationHook(FailWhenAsked);
  const int result = RunFolderSizeCommandForHost(
      &record, {TicksThenFail, {kDefaultWorkers, HoldUntilArmed, nullptr}});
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

}  // namespace
