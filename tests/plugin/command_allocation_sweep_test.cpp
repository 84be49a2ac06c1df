// One whole run of the command with every one of its allocations failing in
// turn: the host must get 0 or 1 back, no exception, no dialog left, its
// window enabled, the current directory where it belongs, and no cell that
// holds anything but its old text or its complete new one.
//
// This program links the command's code directly and hooks the global
// allocation functions: a clean run counts the allocations, then run k makes
// allocation k fail, for every k.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <map>
#include <new>
#include <sstream>

#include "common/module_handle.h"
#include "plugin/invocation_flow.h"
#include "sizing/progress.h"
#include "tests/support/command_run.h"
#include "tests/support/failing_allocations.h"
#include "tools/host_model/message_boxes.h"
#include "tests/support/thread_dialogs.h"
#include "tests/support/unexpected_windows.h"

namespace {

// Allocations are counted only while armed, and only on the thread that runs
// the command.
constexpr long kMostAllocations = 200000;
bool g_armed = false;
DWORD g_thread = 0;
long g_allocations = 0;  // made while armed
long g_failAt = 0;       // the allocation that fails (1-based); 0: none
long g_failures = 0;     // allocations made to fail while armed
// In the counting run: whether allocation k came after the folder was
// entered, i.e. the current directory was no longer g_directoryBefore.
bool g_recordEntered = false;
bool g_enteredAt[kMostAllocations + 1];
wchar_t g_directoryBefore[MAX_PATH];

bool FolderEntered() {
  wchar_t directory[MAX_PATH];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH, directory);
  return length == 0 || length >= MAX_PATH || lstrcmpW(directory, g_directoryBefore) != 0;
}


// Counts the allocations of the command's thread while armed, and fails the
// one numbered g_failAt.
bool CountAndFail() {
  if (!g_armed || GetCurrentThreadId() != g_thread) return false;
  const long index = ++g_allocations;
  if (g_recordEntered && index <= kMostAllocations) g_enteredAt[index] = FolderEntered();
  if (index != g_failAt) return false;
  ++g_failures;
  return true;
}


// The clock reads 1000 at the run's first poll and 5000 at the second, which
// shows the dialog; from then on it gains 25 ms a poll, so every poll pumps.
int g_ticks = 0;
bool g_dialogShown = false;
DWORD WINAPI DialogAtSecondPoll() {
  if (!ThreadDialogs().empty()) g_dialogShown = true;
  return ++g_ticks == 1 ? 1000 : 5000 + 25 * g_ticks;
}

// Should the process die, say at which failure point.
void ReportDeath(const char* how) {
  std::fprintf(stderr, "\n%s while allocation %ld was failing\n", how, g_failAt);
  std::fflush(stderr);
}
LONG WINAPI ReportCrash(EXCEPTION_POINTERS*) {
  ReportDeath("crash");
  return EXCEPTION_CONTINUE_SEARCH;
}
void ReportTerminate() {
  ReportDeath("std::terminate");
  std::abort();
}

// The folder of every run, three levels below the targeted folder alpha:
//   alpha\a.bin 1000, alpha\sub\b.bin 536, alpha\sub\deep\c.bin 7
//   Beta\ (empty)   gamma\g.bin 1234567   file.txt 10
bool MakeTree(TempFolder& folder) {
  return folder.MakeFolder(L"alpha") && folder.MakeFile(L"alpha\\a.bin", 1000) &&
         folder.MakeFolder(L"alpha\\sub") && folder.MakeFile(L"alpha\\sub\\b.bin", 536) &&
         folder.MakeFolder(L"alpha\\sub\\deep") &&
         folder.MakeFile(L"alpha\\sub\\deep\\c.bin", 7) && folder.MakeFolder(L"Beta") &&
         folder.MakeFolder(L"gamma") && folder.MakeFile(L"gamma\\g.bin", 1234567) &&
         folder.MakeFile(L"file.txt", 10);
}

// The list as the host shows it before each run; "-" marks an old cell.
const std::vector<ListRowCells> kShownRows = {{L"file.txt", L"10", L"-"},
                                             {L"gamma", L"-", L"-"},
                                             {L"other", L"-", L"-"},
                                             {L"alpha", L"-", L"-"},
                                             {L"Beta", L"-", L"-"}};

// How the host calls, and the list after a clean run: units of 1024 with two
// decimals, sorted by size ascending with files and folders alike; "other"
// names no item and goes first.
struct CallShape {
  const char* name;
  std::vector<std::wstring> selected;  // empty: the focus on the whole folder
  std::vector<ListRowCells> cleanRows;
};

const CallShape kShapes[] = {
    {"the whole folder", {},
     {{L"other", L"-", L"-"},
      {L"Beta", L"<0>", L"0files/0dirs"},
      {L"file.txt", L"10", L"-"},
      {L"alpha", L"<1.51KB>", L"3files/2dirs"},
      {L"gamma", L"<1.18MB>", L"1files/0dirs"}}},
    // The selected paths are converted, and looked up, before the folder is
    // entered; Beta is not a target.
    {"three selected items", {L"alpha", L"gamma", L"file.txt"},
     {{L"other", L"-", L"-"},
      {L"Beta", L"-", L"-"},
      {L"file.txt", L"10", L"-"},
      {L"alpha", L"<1.51KB>", L"3files/2dirs"},
      {L"gamma", L"<1.18MB>", L"1files/0dirs"}}},
};

const ListRowCells* FindRow(const std::vector<ListRowCells>& rows, const std::wstring& label) {
  for (const ListRowCells& row : rows) {
    if (row[0] == label) return &row;
  }
  return nullptr;
}

struct RunOutcome {
  int result = -1;
  bool dialogShown = false;
  long allocations = 0;
  long failures = 0;
};

class AllocationSweep {
 public:
  explicit AllocationSweep(const CallShape& shape)
      : shape_(shape),
        run_(kGeneration5, {DwordValue("VIEW", 5), DwordValue("SortType", 2), DwordValue("SortOrder", 0),
                 DwordValue("PriorityFolder", 0)}) {}

  bool SetUp() {
    if (!run_.Valid() || !MakeTree(run_.folder)) return false;
    folder_ = run_.folder.Path().substr(0, run_.folder.Path().size() - 1);
    return GetCurrentDirectoryW(MAX_PATH, g_directoryBefore) > 0;
  }

  // One run from the shown list, with allocation failAt failing (0: none).
  RunOutcome Run(long failAt, bool recordEntered) {
    SendMessageW(run_.windows.List(), LVM_DELETEALLITEMS, 0, 0);
    run_.AddRows(kShownRows);
    run_.Focus(shape_.selected.empty() ? nullptr : run_.windows.List());
    SetCurrentDirectoryW(g_directoryBefore);
    HostCallRecord record = run_.Record(shape_.selected);

    g_ticks = 0;
    g_dialogShown = false;
    g_allocations = 0;
    g_failures = 0;
    g_failAt = failAt;
    g_recordEntered = recordEntered;
    g_thread = GetCurrentThreadId();
    const ExpectedDialogs progressDialog;  // shown at the second poll
    SetAllocationHook(CountAndFail);
    g_armed = true;
    RunOutcome outcome;
    outcome.result = RunFolderSizeCommandForHost(&record, DialogAtSecondPoll);
    g_armed = false;
    SetAllocationHook(nullptr);
    outcome.dialogShown = g_dialogShown;
    outcome.allocations = g_allocations;
    outcome.failures = g_failures;
    return outcome;
  }

  // What is wrong with the host after a run whose allocation failAt failed;
  // empty when nothing is.
  std::vector<std::string> Problems(const RunOutcome& outcome, long failAt) const {
    std::vector<std::string> problems;
    if (outcome.failures != 1) problems.push_back("the failure point was not reached");
    if (outcome.result != 0 && outcome.result != 1) problems.push_back("result not 0 or 1");
    if (!ThreadDialogs().empty()) problems.push_back("a dialog window is left");
    if (!IsWindowEnabled(run_.windows.Host())) problems.push_back("host window disabled");
    // A clean run (failAt 0) enters the folder.
    const bool entered = failAt == 0 || g_enteredAt[failAt];
    if (CurrentDirectoryPath() != (entered ? folder_ : std::wstring(g_directoryBefore))) {
      problems.push_back(entered ? "the folder is not current" : "the current directory moved");
    }

    const std::vector<ListRowCells> rows = run_.Rows();
    if (outcome.result == 1 && rows != shape_.cleanRows) {
      problems.push_back("result 1 but the list differs from a clean run");
    }
    if (rows.size() != kShownRows.size()) problems.push_back("rows lost or added");
    for (const ListRowCells& shown : kShownRows) {
      const ListRowCells* now = FindRow(rows, shown[0]);
      const ListRowCells* clean = FindRow(shape_.cleanRows, shown[0]);
      if (!now) {
        problems.push_back("row lost");
        continue;
      }
      for (int column = 1; column < 3; ++column) {
        if ((*now)[column] != shown[column] && (*now)[column] != (*clean)[column]) {
          problems.push_back("a cell holds neither its old text nor its complete new one");
        }
      }
    }
    return problems;
  }

  HWND Host() const { return run_.windows.Host(); }

 private:
  const CallShape& shape_;
  CommandRun run_;
  std::wstring folder_;  // no final backslash, as GetCurrentDirectoryW gives it
};

TEST(CommandAllocationSweep, EveryAllocationOfARunFailingInTurnLeavesTheHostWhole) {
  ModuleHandle = GetModuleHandleW(nullptr);  // the dialog template is in this program
  SetUnhandledExceptionFilter(ReportCrash);
  std::set_terminate(ReportTerminate);
  long pointsTried = 0;
  for (const CallShape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    AllocationSweep sweep(shape);
    ASSERT_TRUE(sweep.SetUp());
    MessageBoxRecorder recorder;

    // Memory that the command keeps from one call to the next (the path
    // line's, for one) is allocated by the first run only: warm up, so that
    // every run makes the same allocations.
    ASSERT_EQ(sweep.Run(0, false).result, 1);
    const RunOutcome clean = sweep.Run(0, true);
    ASSERT_EQ(clean.result, 1);
    ASSERT_TRUE(clean.dialogShown) << "the run must show its progress dialog";
    ASSERT_GT(clean.allocations, 0);
    ASSERT_LE(clean.allocations, kMostAllocations);
    // A clean run fails nothing: only "not reached" is expected here.
    ASSERT_EQ(sweep.Problems(clean, 0),
              std::vector<std::string>{"the failure point was not reached"});
    // The sweep relies on every run making the same allocations up to the
    // failing one.
    ASSERT_EQ(sweep.Run(0, false).allocations, clean.allocations);

    std::map<std::string, std::vector<long>> failedPoints;
    int results[2] = {0, 0};
    for (long k = 1; k <= clean.allocations; ++k) {
      const RunOutcome outcome = sweep.Run(k, false);
      if (outcome.result == 0 || outcome.result == 1) ++results[outcome.result];
      for (const std::string& problem : sweep.Problems(outcome, k)) {
        failedPoints[problem].push_back(k);
      }
    }
    long beforeEntering = 0;
    for (long k = 1; k <= clean.allocations; ++k) beforeEntering += g_enteredAt[k] ? 0 : 1;
    std::cout << "[ sweep    ] " << shape.name << ": failure points tried: " << clean.allocations
              << ", " << beforeEntering << " of them before the folder is entered (result 0: "
              << results[0] << ", result 1: " << results[1] << ")" << std::endl;
    pointsTried += clean.allocations;

    for (const auto& [problem, points] : failedPoints) {
      std::ostringstream first;
      for (size_t i = 0; i < points.size() && i < 10; ++i) first << " " << points[i];
      ADD_FAILURE() << problem << ": at " << points.size() << " failure points, the first:"
                    << first.str();
    }
    EXPECT_TRUE(recorder.Boxes().empty()) << "a failing allocation showed a message box";

    // The failures left nothing behind that the next call would trip over.
    const RunOutcome after = sweep.Run(0, false);
    EXPECT_EQ(after.result, 1);
    EXPECT_TRUE(after.dialogShown);
    EXPECT_EQ(sweep.Problems(after, 0),
              std::vector<std::string>{"the failure point was not reached"});
  }
  std::cout << "[ sweep    ] failure points tried in all: " << pointsTried << std::endl;
  RecordProperty("failure_points", static_cast<int>(pointsTried));
}

}  // namespace
