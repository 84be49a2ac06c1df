// Times the size pass against the bare platform loop on the same trees, in
// one process: the yardstick makes each folder current in turn and lists it
// with FindFirstFileW("*"), breadth-first; the pass runs with no worker (the
// calling thread lists, as when no worker can start) with the progress
// dialog never shown and once with it shown from the second poll (through
// the tick seam), pumping as it does for the user; then with 1 worker and
// with N (the default count), the dialog not shown, then with N and the
// dialog shown from its first wait. Prints the median and fastest time of each, their ratios, and
// the memory each walk takes; for the pass with the dialog, the longest gap between two of the host
// thread's pumps; and for a pass cancelled 300 ms after its dialog showed (a cancel posted to the
// dialog as a click posts it), the time from the cancel to the pass's end.
//
// With --share, every folder's opening first waits MS milliseconds in the
// pass's open hook, as an opening on a network share waits for its round
// trip, and the pass runs with 1 worker, 2, and the workers that a remote
// folder gets (kRemoteWorkers), or with the counts --share-workers gives.
// Each time is printed as a fraction of folders x MS, the time one thread
// spends waiting alone: 1/workers when the waits overlap perfectly. Under
// Wine the waits of several workers overlap, as a share's round trips do,
// while the directory reads themselves take turns under one lock of Wine's.
//
// With --memory, one pass over each tree with N workers and the dialog not
// shown: the most bytes it held on the heap at once (what operator new was
// asked for, without the heap's own overhead), per folder of the tree.
//
// scripts/benchmark_walk.sh makes the trees and runs it under Wine.
//
// Usage: walk_benchmark TREE... [--runs N] [--workers N]
//        walk_benchmark TREE... --share MS[,MS...] [--share-workers N[,N...]] [--runs N]
//        walk_benchmark TREE... --memory [--workers N]
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "common/module_handle.h"
#include "present/host_window_guard.h"
#include "present/run_progress.h"
#include "sizing/listing_hooks.h"
#include "sizing/literal_path.h"
#include "sizing/size_pass.h"
#include "sizing/worker_policy.h"
#include "sizing/worker_threads.h"
#include "tools/bare_listing/bare_listing.h"

// Bytes the program holds on the heap now, and the most since the last
// reset, on every thread; the blocks it holds now, and at that most (near
// enough: another thread may allocate between the two counts).
namespace {
std::atomic<std::size_t> g_heapBytes{0};
std::atomic<std::size_t> g_heapPeak{0};
std::atomic<std::size_t> g_heapBlocks{0};
std::atomic<std::size_t> g_blocksAtPeak{0};
}  // namespace

void* operator new(std::size_t size) {
  void* memory = std::malloc(size + 16);
  if (!memory) throw std::bad_alloc();
  *static_cast<std::size_t*>(memory) = size;
  const std::size_t blocks = ++g_heapBlocks;
  const std::size_t now = g_heapBytes += size;
  std::size_t peak = g_heapPeak.load();
  while (now > peak) {
    if (g_heapPeak.compare_exchange_weak(peak, now)) {
      g_blocksAtPeak = blocks;
      break;
    }
  }
  return static_cast<char*>(memory) + 16;
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* memory) noexcept {
  if (!memory) return;
  // The block's start by its address: the compiler, seeing a delete of an
  // object inlined, takes the header before it for an access out of bounds.
  void* block = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(memory) - 16);
  g_heapBytes -= *static_cast<std::size_t*>(block);
  --g_heapBlocks;
  std::free(block);
}
void operator delete[](void* memory) noexcept { operator delete(memory); }
void operator delete(void* memory, std::size_t) noexcept { operator delete(memory); }
void operator delete[](void* memory, std::size_t) noexcept { operator delete(memory); }

namespace {

struct Sums {
  std::uint64_t size = 0;
  std::uint32_t files = 0;
  std::uint32_t folders = 0;
  bool operator==(const Sums& other) const {
    return size == other.size && files == other.files && folders == other.folders;
  }
};

// The yardstick: the platform's plain way, one current directory at a time.
Sums BareLoop(const std::wstring& start) {
  BareSums bare;
  ListTreeBare(start, bare);
  Sums sums;
  sums.size = bare.bytes;
  sums.files = static_cast<std::uint32_t>(bare.files);
  sums.folders = static_cast<std::uint32_t>(bare.folderItems);
  return sums;
}

// The tick seam for the calling thread's listing with the dialog: the clock
// jumps 2 s after the first poll, so the second poll shows the dialog and
// real time drives the pumps from then on.
int g_ticks = 0;
DWORD JumpingTick(void*) { return GetTickCount() + (g_ticks++ == 0 ? 0 : 2000); }
// For a pass without the dialog: the clock stands still.
DWORD FrozenTick(void*) { return 1; }

HWND g_host = nullptr;

// Seconds on a steady clock.
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The pass, through the tick seam: dialog shows the dialog at the pass's
// first wait (the clock jumps 2 s after the first poll); every later read
// of the clock is a wake of the host's thread, each followed by a pump, and
// the longest time between two of them is recorded. cancelAfter: seconds
// after the dialog showed at which another thread posts the dialog's cancel
// (0: none).
std::atomic<HWND> g_passDialog{nullptr};
RunProgress* g_passProgress = nullptr;
double g_lastWake = 0;
double g_longestGap = 0;
DWORD WakeTick(void*) {
  const double now = Now();
  if (g_passProgress && g_passProgress->Dialog()) {
    if (!g_passDialog.load()) g_passDialog = g_passProgress->Dialog();
    if (g_lastWake != 0) g_longestGap = std::max(g_longestGap, now - g_lastWake);
    g_lastWake = now;
  }
  return GetTickCount() + (g_ticks++ == 0 ? 0 : 2000);
}

struct PassRun {
  Sums sums;
  double longestGap = 0;   // s between two pumps with the dialog shown
  double cancelToEnd = 0;  // s from the cancel to the pass's end
};

struct CancelClick {
  double after = 0;
  double at = 0;  // when the cancel was posted
};
DWORD WINAPI ClickCancel(void* parameter) {
  CancelClick& click = *static_cast<CancelClick*>(parameter);
  while (!g_passDialog.load()) Sleep(1);
  Sleep(static_cast<DWORD>(click.after * 1000));
  click.at = Now();
  PostMessageW(g_passDialog.load(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  return 0;
}

// workers: 0 lists on this thread, whose every poll reads the clock.
PassRun Pass(const std::wstring& start, int workers, bool dialog, double cancelAfter = 0,
             const ListingHooks& hooks = {}) {
  g_ticks = 0;
  g_passDialog = nullptr;
  g_lastWake = 0;
  g_longestGap = 0;
  ProgressRecord record;
  HostWindowGuard window(g_host);
  RunProgress progress(window, record, SizeFormat{},
                       TickSource{!dialog        ? FrozenTick
                                  : workers == 0 ? JumpingTick
                                                 : WakeTick});
  g_passProgress = &progress;
  FolderEntry entry;
  std::vector<SizeTarget> targets = {{ToLiteralPath(start), &entry}};
  CancelClick click{cancelAfter, 0};
  HANDLE clicker =
      cancelAfter > 0 ? CreateThread(nullptr, 0, ClickCancel, &click, 0, nullptr) : nullptr;
  progress.Poll();
  ComputeFolderSizes(targets, record, progress.Waits(), {workers, hooks});
  const double end = Now();
  if (clicker) {
    g_passDialog = g_host;  // should the dialog never have shown, let the clicker end
    WaitForSingleObject(clicker, INFINITE);
    CloseHandle(clicker);
  }
  g_passProgress = nullptr;
  if (dialog && !progress.Dialog() && cancelAfter == 0)
    std::fprintf(stderr, "the dialog did not show\n");
  PassRun run;
  run.sums = Sums{entry.size, entry.fileCount, entry.folderCount};
  run.longestGap = g_longestGap;
  if (cancelAfter > 0) {
    if (progress.State() != ProgressState::kCancelled)
      std::fprintf(stderr, "the pass was not cancelled\n");
    run.cancelToEnd = end - click.at;
  }
  return run;
}

struct Timing {
  std::vector<double> seconds;
  std::size_t heapPeak = 0;
  std::size_t blocksAtPeak = 0;  // of the run with the highest peak
  double Median() const {
    std::vector<double> sorted = seconds;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  }
  double Fastest() const { return *std::min_element(seconds.begin(), seconds.end()); }
};

template <typename Walk>
Sums Timed(Timing& timing, Walk walk) {
  g_heapPeak = g_heapBytes.load();
  g_blocksAtPeak = g_heapBlocks.load();
  const std::size_t before = g_heapBytes;
  const std::size_t blocksBefore = g_heapBlocks;
  const auto start = std::chrono::steady_clock::now();
  const Sums sums = walk();
  timing.seconds.push_back(
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  if (g_heapPeak - before >= timing.heapPeak) {
    timing.heapPeak = g_heapPeak - before;
    timing.blocksAtPeak = g_blocksAtPeak - blocksBefore;
  }
  return sums;
}

std::size_t PeakWorkingSet() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)
             ? counters.PeakWorkingSetSize
             : 0;
}

int BenchmarkTree(const std::wstring& tree, int runs, int workers) {
  wchar_t cwd[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, cwd);
  Timing bare, walker, shown, pass1, passN, passShown;
  std::size_t bareSet = 0, walkerSet = 0, shownSet = 0, pass1Set = 0, passNSet = 0,
              passShownSet = 0;
  std::vector<double> gaps, cancels;
  Sums expected;
  for (int run = 0; run < runs; ++run) {
    // Paired, in turn, so that drift in the machine's speed hits them all.
    const Sums a = Timed(bare, [&] { return BareLoop(tree); });
    bareSet = std::max(bareSet, PeakWorkingSet());
    SetCurrentDirectoryW(cwd);
    const Sums b = Timed(walker, [&] { return Pass(tree, 0, false).sums; });
    walkerSet = std::max(walkerSet, PeakWorkingSet());
    const Sums c = Timed(shown, [&] { return Pass(tree, 0, true).sums; });
    shownSet = std::max(shownSet, PeakWorkingSet());
    const Sums d = Timed(pass1, [&] { return Pass(tree, 1, false).sums; });
    pass1Set = std::max(pass1Set, PeakWorkingSet());
    const Sums e = Timed(passN, [&] { return Pass(tree, workers, false).sums; });
    passNSet = std::max(passNSet, PeakWorkingSet());
    PassRun withDialog;
    const Sums f = Timed(passShown, [&] { return (withDialog = Pass(tree, workers, true)).sums; });
    passShownSet = std::max(passShownSet, PeakWorkingSet());
    gaps.push_back(withDialog.longestGap);
    cancels.push_back(Pass(tree, workers, true, 0.3).cancelToEnd);
    if (run == 0) expected = a;
    const Sums all[] = {a, b, c, d, e, f};
    for (const Sums& sums : all) {
      if (sums == expected) continue;
      std::fprintf(stderr, "the walks disagree: %llu/%u/%u against the yardstick's %llu/%u/%u\n",
                   static_cast<unsigned long long>(sums.size), sums.files, sums.folders,
                   static_cast<unsigned long long>(expected.size), expected.files,
                   expected.folders);
      return 1;
    }
  }
  std::printf("%ls\n  %u folders, %u files, %llu bytes; %d runs each; N = %d workers\n",
              tree.c_str(), expected.folders, expected.files,
              static_cast<unsigned long long>(expected.size), runs, workers);
  std::printf("  %-28s %9s %9s %12s %14s\n", "", "median s", "fastest s", "heap peak",
              "working set");
  const auto line = [](const char* name, const Timing& timing, std::size_t set) {
    std::printf("  %-28s %9.3f %9.3f %9zu KB %11zu KB\n", name, timing.Median(), timing.Fastest(),
                timing.heapPeak / 1024, set / 1024);
  };
  line("bare loop (yardstick)", bare, bareSet);
  line("pass, no worker", walker, walkerSet);
  line("pass, no worker, dialog", shown, shownSet);
  line("pass, 1 worker", pass1, pass1Set);
  line("pass, N workers", passN, passNSet);
  line("pass, N workers, dialog", passShown, passShownSet);
  const auto ratio = [](const char* name, const Timing& part, const Timing& whole) {
    std::printf("  %-32s %.2f (fastest %.2f)\n", name, part.Median() / whole.Median(),
                part.Fastest() / whole.Fastest());
  };
  ratio("pass no worker / yardstick:", walker, bare);
  ratio("no worker dialog shown / not:", shown, walker);
  ratio("pass 1 worker / yardstick:", pass1, bare);
  ratio("pass N workers / yardstick:", passN, bare);
  ratio("pass N / pass 1 worker:", passN, pass1);
  ratio("pass dialog shown / not:", passShown, passN);
  const auto longest = [](const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end()) * 1000;
  };
  std::vector<double> sortedGaps = gaps, sortedCancels = cancels;
  std::sort(sortedGaps.begin(), sortedGaps.end());
  std::sort(sortedCancels.begin(), sortedCancels.end());
  std::printf("  longest pump gap, dialog shown: %.1f ms (median of runs %.1f ms)\n", longest(gaps),
              sortedGaps[sortedGaps.size() / 2] * 1000);
  std::printf("  cancel to end of the pass:      %.1f ms at most (median %.1f ms)%s\n",
              longest(cancels), sortedCancels[sortedCancels.size() / 2] * 1000,
              sortedCancels.front() < 0 ? "; a pass ended before its cancel" : "");
  std::fflush(stdout);
  return 0;
}

// A share's round trip at every opening: the open hook waits ms before the
// folder is opened, on the thread that opens it, and counts the openings
// and the time spent in the waits, all threads together.
struct RoundTrip {
  DWORD ms = 0;
  std::atomic<long> openings{0};
  std::atomic<long long> waitedMicroseconds{0};
};

void WaitForRoundTrip(void* context, const std::wstring&) noexcept {
  RoundTrip& trip = *static_cast<RoundTrip*>(context);
  const auto start = std::chrono::steady_clock::now();
  if (trip.ms > 0) Sleep(trip.ms);
  trip.waitedMicroseconds += std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count();
  ++trip.openings;
}

// One latency and one worker count over the runs.
struct SharePasses {
  DWORD ms = 0;
  int workers = 0;
  Timing timing;
  long openings = 0;          // of the last run
  double waitedSeconds = 0;   // all threads, summed over the runs
  double elapsedSeconds = 0;  // summed over the runs
};

int ShareBenchmark(const std::wstring& tree, const std::vector<int>& latencies,
                   const std::vector<int>& workerCounts, int runs) {
  wchar_t cwd[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, cwd);
  const Sums expected = BareLoop(tree);
  SetCurrentDirectoryW(cwd);
  std::vector<SharePasses> passes;
  for (const int ms : latencies) {
    for (const int workers : workerCounts) {
      SharePasses entry;
      entry.ms = static_cast<DWORD>(ms);
      entry.workers = workers;
      passes.push_back(entry);
    }
  }
  for (int run = 0; run < runs; ++run) {
    for (SharePasses& entry : passes) {
      RoundTrip trip;
      trip.ms = entry.ms;
      const ListingHooks hooks{&trip, WaitForRoundTrip, nullptr, nullptr};
      const Sums sums =
          Timed(entry.timing, [&] { return Pass(tree, entry.workers, false, 0, hooks).sums; });
      entry.openings = trip.openings.load();
      entry.waitedSeconds += trip.waitedMicroseconds.load() / 1e6;
      entry.elapsedSeconds += entry.timing.seconds.back();
      if (sums == expected) continue;
      std::fprintf(stderr, "the walks disagree: %llu/%u/%u against the yardstick's %llu/%u/%u\n",
                   static_cast<unsigned long long>(sums.size), sums.files, sums.folders,
                   static_cast<unsigned long long>(expected.size), expected.files,
                   expected.folders);
      return 1;
    }
  }
  std::printf("%ls\n  %u folders, %u files, %llu bytes; %d run%s each\n", tree.c_str(),
              expected.folders + 1, expected.files, static_cast<unsigned long long>(expected.size),
              runs, runs == 1 ? "" : "s");
  std::printf("  %5s %8s %9s %9s %12s %10s %12s %9s\n", "L ms", "workers", "median s", "fastest s",
              "s/(folders", "1/workers", "waits at", "mean");
  std::printf("  %5s %8s %9s %9s %12s %10s %12s %9s\n", "", "", "", "", "x L)", "", "once (mean)",
              "wait ms");
  for (const SharePasses& entry : passes) {
    const double folders = static_cast<double>(entry.openings);
    const double serial = folders * entry.ms / 1000.0;
    char fraction[32] = "-";
    if (entry.ms > 0)
      std::snprintf(fraction, sizeof fraction, "%.3f", entry.timing.Median() / serial);
    std::printf("  %5lu %8d %9.3f %9.3f %12s %10.3f %12.2f %9.2f\n",
                static_cast<unsigned long>(entry.ms), entry.workers, entry.timing.Median(),
                entry.timing.Fastest(), fraction, 1.0 / entry.workers,
                entry.waitedSeconds / entry.elapsedSeconds,
                entry.openings > 0 ? entry.waitedSeconds * 1000 / (folders * runs) : 0.0);
  }
  std::fflush(stdout);
  return 0;
}

int MemoryBenchmark(const std::wstring& tree, int workers) {
  Timing timing;
  const Sums sums = Timed(timing, [&] { return Pass(tree, workers, false).sums; });
  const std::size_t folders = std::size_t{sums.folders} + 1;  // and the tree's own
  std::printf("%ls\n  %zu folders, %u files; N = %d workers\n", tree.c_str(), folders, sums.files,
              workers);
  std::printf("  pass: %.1f s; heap peak %zu bytes in %zu blocks: %.1f bytes and %.2f blocks per "
              "folder; working set peak %zu KB\n",
              timing.Fastest(), timing.heapPeak, timing.blocksAtPeak,
              static_cast<double>(timing.heapPeak) / static_cast<double>(folders),
              static_cast<double>(timing.blocksAtPeak) / static_cast<double>(folders),
              PeakWorkingSet() / 1024);
  std::fflush(stdout);
  return 0;
}

// "5,25" as numbers from low to high; false when a part is not one.
bool ParseList(const std::wstring& text, int low, int high, std::vector<int>& values) {
  values.clear();
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(L',', start);
    const std::wstring part = text.substr(start, comma - start);
    wchar_t* end = nullptr;
    const long value = std::wcstol(part.c_str(), &end, 10);
    if (part.empty() || *end != L'\0' || value < low || value > high) return false;
    values.push_back(static_cast<int>(value));
    if (comma == std::wstring::npos) return true;
    start = comma + 1;
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int runs = 5;
  bool runsGiven = false;
  // The pass's default for a local folder: the processors, from 2 to 8.
  int workers = WorkersFor(Storage::kLocal, ProcessorCount());
  std::vector<int> latencies;  // --share
  std::vector<int> shareWorkers = {1, 2, kRemoteWorkers};
  bool memory = false;
  std::vector<std::wstring> trees;
  bool usage = false;
  for (int i = 1; i < argc; ++i) {
    const std::wstring argument = argv[i];
    const bool value = i + 1 < argc;
    if (argument == L"--runs" && value) {
      runs = std::max(1, _wtoi(argv[++i]));
      runsGiven = true;
    } else if (argument == L"--workers" && value) {
      workers = std::max(1, std::min(kMostWorkerThreads, _wtoi(argv[++i])));
    } else if (argument == L"--share" && value) {
      usage = usage || !ParseList(argv[++i], 0, 60000, latencies);
    } else if (argument == L"--share-workers" && value) {
      usage = usage || !ParseList(argv[++i], 1, kMostWorkerThreads, shareWorkers);
    } else if (argument == L"--memory") {
      memory = true;
    } else if (argument.rfind(L"--", 0) == 0) {
      usage = true;
    } else {
      trees.push_back(argument);
    }
  }
  if (trees.empty() || usage || (memory && !latencies.empty())) {
    std::fprintf(stderr,
                 "usage: walk_benchmark TREE... [--runs N] [--workers N]\n"
                 "       walk_benchmark TREE... --share MS[,MS...] [--share-workers N[,N...]] "
                 "[--runs N]\n"
                 "       walk_benchmark TREE... --memory [--workers N]\n"
                 "(at most %d workers)\n",
                 kMostWorkerThreads);
    return 2;
  }
  // Passes that wait for every opening are long: one run each unless asked.
  if (!latencies.empty() && !runsGiven) runs = 1;
  ModuleHandle = GetModuleHandleW(nullptr);  // the dialog's template is in this program
  g_host = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                           nullptr, nullptr, nullptr, nullptr);
  int status = 0;
  for (const std::wstring& tree : trees) {
    if (memory) {
      status |= MemoryBenchmark(tree, workers);
    } else if (!latencies.empty()) {
      status |= ShareBenchmark(tree, latencies, shareWorkers, runs);
    } else {
      status |= BenchmarkTree(tree, runs, workers);
    }
  }
  DestroyWindow(g_host);
  return status;
}
