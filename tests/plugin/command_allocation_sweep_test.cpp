// One whole run of the command with every one of its allocations failing in
// turn: the host must get 0 or 1 back, no exception, no dialog left, its
// window enabled, the current directory where it belongs, and no cell that
// holds anything but its old text or its complete new one.
//
// This program links the command's code directly and hooks the global
// allocation functions: clean runs count the allocations, then run k makes
// allocation k fail, for every k: first those of the host's thread, then
// those of the worker threads that list the folders, counted across them.
// How often the host's thread pumps, and which worker takes which folder,
// depends on timing, so the counts may differ a little from run to run: a
// run that ends before its failure point is run again, and a point that
// every clean run reached must be reached within a few runs.
//
// Time limit: 120 s (slowest of 3 runs on wine64 beside other builds: 56 s)
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <map>
#include <new>
#include <sstream>
#include <string>

#include "common/module_handle.h"
#include "plugin/invocation_flow.h"
#include "sizing/literal_path.h"
#include "sizing/size_pass.h"
#include "tests/support/command_run.h"
#include "tests/support/failing_allocations.h"
#include "tests/support/thread_dialogs.h"
#include "tests/support/unexpected_windows.h"
#include "tools/host_model/message_boxes.h"

namespace {

// Allocations are counted only while armed: those of the thread that runs
// the command, and those of every other thread (the workers).
constexpr long kMostAllocations = 200000;
// Runs at one failure point until one reaches it. Each worker allocates its
// buffers when it lists its first folder, so a run in which one worker lists
// every folder makes fewer allocations than one in which both list some.
constexpr int kRunsPerPoint = 10;
std::atomic<bool> g_armed{false};
DWORD g_thread = 0;
long g_allocations = 0;                    // of the command's thread, made while armed
long g_failAt = 0;                         // its allocation that fails (1-based); 0: none
std::atomic<long> g_workerAllocations{0};  // of the workers, made while armed
long g_failWorkerAt = 0;                   // their allocation that fails; 0: none
std::atomic<long> g_failures{0};           // allocations made to fail while armed
// In the counting runs: whether allocation k of the command's thread came
// after the folder was entered, i.e. the current directory was no longer
// g_directoryBefore.
bool g_recordEntered = false;
bool g_enteredAt[kMostAllocations + 1];
wchar_t g_directoryBefore[MAX_PATH];

bool FolderEntered() {
  wchar_t directory[MAX_PATH];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH, directory);
  return length == 0 || length >= MAX_PATH || lstrcmpW(directory, g_directoryBefore) != 0;
}

// Counts the allocations while armed, and fails the one numbered g_failAt
// on the command's thread or g_failWorkerAt among the workers'.
bool CountAndFail() {
  if (!g_armed.load()) return false;
  if (GetCurrentThreadId() != g_thread) {
    if (++g_workerAllocations != g_failWorkerAt) return false;
    ++g_failures;
    return true;
  }
  const long index = ++g_allocations;
  if (g_recordEntered && index <= kMostAllocations) g_enteredAt[index] = FolderEntered();
  if (index != g_failAt) return false;
  ++g_failures;
  return true;
}

// The clock reads 1000 at the run's first poll and 5000 at the second, which
// shows the dialog; from then on it gains 25 ms a poll, so every poll pumps.
// The workers open no folder before a poll has found the dialog shown: the
// walk then runs while the host's thread pumps. A run that ends before the
// dialog shows (a failure on the way) lets them go after a short wait.
int g_ticks = 0;
bool g_dialogShown = false;
HANDLE g_dialogSeen = nullptr;  // event: a poll found the dialog
DWORD DialogAtSecondPoll(void*) {
  if (!ThreadDialogs().empty()) {
    g_dialogShown = true;
    SetEvent(g_dialogSeen);
  }
  return ++g_ticks == 1 ? 1000 : 5000 + 25 * g_ticks;
}
// The folder of the host's list, in the literal form: its listing comes
// before the pass and is not held.
std::wstring g_hostFolder;
void HoldUntilTheDialogShows(void*, const std::wstring& path) noexcept {
  if (path != g_hostFolder) WaitForSingleObject(g_dialogSeen, 200);
}

// Should the process die, say at which failure point.
void ReportDeath(const char* how) {
  std::fprintf(stderr, "\n%s while allocation %ld (of the workers: %ld) was failing\n", how,
               g_failAt, g_failWorkerAt);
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
         folder.MakeFolder(L"alpha\\sub\\deep") && folder.MakeFile(L"alpha\\sub\\deep\\c.bin", 7) &&
         folder.MakeFolder(L"Beta") && folder.MakeFolder(L"gamma") &&
         folder.MakeFile(L"gamma\\g.bin", 1234567) && folder.MakeFile(L"file.txt", 10);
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
    {"the whole folder",
     {},
     {{L"other", L"-", L"-"},
      {L"Beta", L"<0>", L"0files/0dirs"},
      {L"file.txt", L"10", L"-"},
      {L"alpha", L"<1.51KB>", L"3files/2dirs"},
      {L"gamma", L"<1.18MB>", L"1files/0dirs"}}},
    // The selected paths are converted, and looked up, before the folder is
    // entered; Beta is not a target.
    {"three selected items",
     {L"alpha", L"gamma", L"file.txt"},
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
  long allocations = 0;        // of the command's thread
  long workerAllocations = 0;  // of the workers
  long failures = 0;
};

// Which allocation fails: of the command's thread, or of the workers.
struct FailurePoint {
  bool worker = false;
  long index = 0;  // 1-based; 0: none
};

class AllocationSweep {
 public:
  explicit AllocationSweep(const CallShape& shape)
      : shape_(shape),
        run_(kGeneration5, {DwordValue("VIEW", 5), DwordValue("SortType", 2),
                            DwordValue("SortOrder", 0), DwordValue("PriorityFolder", 0)}) {}

  bool SetUp() {
    if (!run_.Valid() || !MakeTree(run_.folder)) return false;
    folder_ = run_.folder.Path().substr(0, run_.folder.Path().size() - 1);
    g_hostFolder = ToLiteralPath(folder_);
    return GetCurrentDirectoryW(MAX_PATH, g_directoryBefore) > 0;
  }

  // One run from the shown list, with the allocation at point failing.
  RunOutcome Run(FailurePoint point, bool recordEntered) {
    SendMessageW(run_.windows.List(), LVM_DELETEALLITEMS, 0, 0);
    run_.AddRows(kShownRows);
    run_.Focus(shape_.selected.empty() ? nullptr : run_.windows.List());
    SetCurrentDirectoryW(g_directoryBefore);
    HostCallRecord record = run_.Record(shape_.selected);

    g_ticks = 0;
    g_dialogShown = false;
    ResetEvent(g_dialogSeen);
    g_allocations = 0;
    g_workerAllocations = 0;
    g_failures = 0;
    g_failAt = point.worker ? 0 : point.index;
    g_failWorkerAt = point.worker ? point.index : 0;
    g_recordEntered = recordEntered;
    g_thread = GetCurrentThreadId();
    const ExpectedDialogs progressDialog;  // shown at the second poll
    SetAllocationHook(CountAndFail);
    g_armed = true;
    RunOutcome outcome;
    CommandOptions options;
    options.ticks.read = DialogAtSecondPoll;
    options.sizing.workers = 2;
    options.sizing.hooks.beforeOpen = HoldUntilTheDialogShows;
    outcome.result = RunFolderSizeCommandForHost(&record, options);
    g_armed = false;
    SetAllocationHook(nullptr);
    outcome.dialogShown = g_dialogShown;
    outcome.allocations = g_allocations;
    outcome.workerAllocations = g_workerAllocations;
    outcome.failures = g_failures;
    return outcome;
  }

  // What is wrong with the host after a run whose allocation at point
  // failed, or that ended before it; empty when nothing is.
  std::vector<std::string> Problems(const RunOutcome& outcome, FailurePoint point) const {
    std::vector<std::string> problems;
    if (outcome.failures > 1) problems.push_back("more than one allocation failed");
    if (outcome.result != 0 && outcome.result != 1) problems.push_back("result not 0 or 1");
    if (point.worker && outcome.failures == 1 && outcome.result != 0) {
      problems.push_back("a worker's failed allocation did not end the run with 0");
    }
    if (!ThreadDialogs().empty()) problems.push_back("a dialog window is left");
    if (!IsWindowEnabled(run_.windows.Host())) problems.push_back("host window disabled");
    // A clean run enters the folder, and so has every run by the time the
    // workers start.
    const bool entered = point.index == 0 || point.worker || point.index > kMostAllocations ||
                         g_enteredAt[point.index];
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

// The clean runs' counts: the least and the most allocations.
struct CountRange {
  long least = 0;
  long most = 0;
  void Add(long count) {
    least = most == 0 ? count : std::min(least, count);
    most = std::max(most, count);
  }
};

TEST(CommandAllocationSweep, EveryAllocationOfARunFailingInTurnLeavesTheHostWhole) {
  ModuleHandle = GetModuleHandleW(nullptr);  // the dialog template is in this program
  SetUnhandledExceptionFilter(ReportCrash);
  std::set_terminate(ReportTerminate);
  g_dialogSeen = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(g_dialogSeen, nullptr);
  long pointsTried = 0;
  for (const CallShape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    AllocationSweep sweep(shape);
    ASSERT_TRUE(sweep.SetUp());
    MessageBoxRecorder recorder;

    // Memory that the command keeps from one call to the next (the path
    // line's, for one) is allocated by the first run only: warm up, so that
    // every later run makes the same allocations, timing aside.
    ASSERT_EQ(sweep.Run({}, false).result, 1);
    CountRange host, workers;
    for (int i = 0; i < 3; ++i) {
      const RunOutcome clean = sweep.Run({}, true);
      ASSERT_EQ(clean.result, 1);
      ASSERT_TRUE(clean.dialogShown) << "the run must show its progress dialog";
      ASSERT_GT(clean.allocations, 0);
      ASSERT_GT(clean.workerAllocations, 0);
      ASSERT_LE(clean.allocations, kMostAllocations);
      // A clean run fails nothing.
      ASSERT_EQ(sweep.Problems(clean, {}), std::vector<std::string>{});
      host.Add(clean.allocations);
      workers.Add(clean.workerAllocations);
    }

    std::map<std::string, std::vector<long>> failedPoints;
    int results[2] = {0, 0};
    long runsAgain = 0;  // runs that ended before their failure point
    for (const bool worker : {false, true}) {
      const CountRange& range = worker ? workers : host;
      const std::string thread = worker ? "worker: " : "host: ";
      for (long k = 1; k <= range.most; ++k) {
        const FailurePoint point{worker, k};
        bool reached = false;
        for (int runs = 0; runs < kRunsPerPoint && !reached; ++runs) {
          const RunOutcome outcome = sweep.Run(point, false);
          reached = outcome.failures > 0;
          if (!reached) ++runsAgain;
          if (outcome.result == 0 || outcome.result == 1) ++results[outcome.result];
          for (const std::string& problem : sweep.Problems(outcome, point)) {
            failedPoints[thread + problem].push_back(k);
          }
        }
        if (!reached && k <= range.least) {
          failedPoints[thread + "the failure point was not reached in " +
                       std::to_string(kRunsPerPoint) + " runs"]
              .push_back(k);
        }
      }
    }
    long beforeEntering = 0;
    for (long k = 1; k <= host.least; ++k) beforeEntering += g_enteredAt[k] ? 0 : 1;
    std::cout << "[ sweep    ] " << shape.name << ": failure points tried: " << host.most
              << " of the host's thread (clean runs " << host.least << " to " << host.most << "), "
              << beforeEntering << " of them before the folder is entered; " << workers.most
              << " of the workers (clean runs " << workers.least << " to " << workers.most
              << "); result 0: " << results[0] << ", result 1: " << results[1]
              << "; runs that ended before their point: " << runsAgain << std::endl;
    pointsTried += host.most + workers.most;

    for (const auto& [problem, points] : failedPoints) {
      std::ostringstream first;
      for (size_t i = 0; i < points.size() && i < 10; ++i) first << " " << points[i];
      ADD_FAILURE() << problem << ": at " << points.size()
                    << " failure points, the first:" << first.str();
    }
    EXPECT_TRUE(recorder.Boxes().empty()) << "a failing allocation showed a message box";

    // The failures left nothing behind that the next call would trip over.
    const RunOutcome after = sweep.Run({}, false);
    EXPECT_EQ(after.result, 1);
    EXPECT_TRUE(after.dialogShown);
    EXPECT_EQ(sweep.Problems(after, {}), std::vector<std::string>{});
  }
  CloseHandle(g_dialogSeen);
  std::cout << "[ sweep    ] failure points tried in all: " << pointsTried << std::endl;
  RecordProperty("failure_points", static_cast<int>(pointsTried));
}

}  // namespace
