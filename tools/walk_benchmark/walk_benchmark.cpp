// Times the folder walker against the bare platform loop on the same trees,
// in one process: the yardstick makes each folder current in turn and lists
// it with FindFirstFileW("*"), breadth-first; the walker runs once with the
// progress dialog never shown and once with it shown from the second poll
// (through the tick seam), pumping as it does for the user. Prints the
// median and fastest time of each, their ratios, and the memory each walk
// takes. scripts/benchmark_walk.sh makes the trees and runs it under Wine.
//
// Usage: walk_benchmark TREE... [--runs N]
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <new>
#include <string>
#include <vector>

#include "common/module_handle.h"
#include "sizing/folder_walker.h"

// Bytes the program holds on the heap now, and the most since the last reset.
namespace {
std::size_t g_heapBytes = 0;
std::size_t g_heapPeak = 0;
}  // namespace

void* operator new(std::size_t size) {
  void* memory = std::malloc(size + 16);
  if (!memory) throw std::bad_alloc();
  *static_cast<std::size_t*>(memory) = size;
  g_heapBytes += size;
  g_heapPeak = std::max(g_heapPeak, g_heapBytes);
  return static_cast<char*>(memory) + 16;
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* memory) noexcept {
  if (!memory) return;
  void* block = static_cast<char*>(memory) - 16;
  g_heapBytes -= *static_cast<std::size_t*>(block);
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
  Sums sums;
  std::deque<std::wstring> queue{start};
  for (; !queue.empty(); queue.pop_front()) {
    const std::wstring& folder = queue.front();
    if (!SetCurrentDirectoryW(folder.c_str())) continue;
    WIN32_FIND_DATAW item;
    HANDLE find = FindFirstFileW(L"*", &item);
    if (find == INVALID_HANDLE_VALUE) continue;
    do {
      const wchar_t* name = item.cFileName;
      if (name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0))) continue;
      if (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        queue.push_back(folder + L'\\' + name);
        ++sums.folders;
      } else {
        sums.size += (std::uint64_t{item.nFileSizeHigh} << 32) | item.nFileSizeLow;
        ++sums.files;
      }
    } while (FindNextFileW(find, &item));
    FindClose(find);
  }
  return sums;
}

// The tick seam for a walk with the dialog: the clock jumps 2 s after the
// first poll, so the second poll shows the dialog and real time drives the
// pumps from then on.
int g_ticks = 0;
DWORD WINAPI JumpingTick() { return GetTickCount() + (g_ticks++ == 0 ? 0 : 2000); }
// For a walk without the dialog: the clock stands still. A named WINAPI
// function, since a lambda has the wrong calling convention in 32-bit code.
DWORD WINAPI FrozenTick() { return 1; }

HWND g_host = nullptr;

Sums Walker(const std::wstring& start, bool dialog) {
  g_ticks = 0;
  RunProgress progress(g_host, dialog ? JumpingTick : FrozenTick);
  FolderEntry entry;
  ComputeFolderSize(start, entry, progress);
  if (dialog && !progress.Dialog()) std::fprintf(stderr, "the dialog did not show\n");
  return Sums{entry.size, entry.fileCount, entry.folderCount};
}

struct Timing {
  std::vector<double> seconds;
  std::size_t heapPeak = 0;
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
  g_heapPeak = g_heapBytes;
  const std::size_t before = g_heapBytes;
  const auto start = std::chrono::steady_clock::now();
  const Sums sums = walk();
  timing.seconds.push_back(
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  timing.heapPeak = std::max(timing.heapPeak, g_heapPeak - before);
  return sums;
}

std::size_t PeakWorkingSet() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)
             ? counters.PeakWorkingSetSize
             : 0;
}

int BenchmarkTree(const std::wstring& tree, int runs) {
  wchar_t cwd[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, cwd);
  Timing bare, walker, shown;
  std::size_t bareSet = 0, walkerSet = 0, shownSet = 0;
  Sums expected;
  for (int run = 0; run < runs; ++run) {
    // Paired, in turn, so that drift in the machine's speed hits all three.
    const Sums a = Timed(bare, [&] { return BareLoop(tree); });
    bareSet = std::max(bareSet, PeakWorkingSet());
    SetCurrentDirectoryW(cwd);
    const Sums b = Timed(walker, [&] { return Walker(tree, false); });
    walkerSet = std::max(walkerSet, PeakWorkingSet());
    const Sums c = Timed(shown, [&] { return Walker(tree, true); });
    shownSet = std::max(shownSet, PeakWorkingSet());
    if (run == 0) expected = a;
    if (!(a == expected && b == expected && c == expected)) {
      std::fprintf(stderr, "the walks disagree: %llu/%u/%u, %llu/%u/%u, %llu/%u/%u\n",
                   static_cast<unsigned long long>(a.size), a.files, a.folders,
                   static_cast<unsigned long long>(b.size), b.files, b.folders,
                   static_cast<unsigned long long>(c.size), c.files, c.folders);
      return 1;
    }
  }
  std::printf("%ls\n  %u folders, %u files, %llu bytes; %d runs each\n", tree.c_str(),
              expected.folders, expected.files, static_cast<unsigned long long>(expected.size),
              runs);
  std::printf("  %-28s %9s %9s %12s %14s\n", "", "median s", "fastest s", "heap peak", "working set");
  const auto line = [](const char* name, const Timing& timing, std::size_t set) {
    std::printf("  %-28s %9.3f %9.3f %9zu KB %11zu KB\n", name, timing.Median(), timing.Fastest(),
                timing.heapPeak / 1024, set / 1024);
  };
  line("bare loop (yardstick)", bare, bareSet);
  line("walker, no dialog", walker, walkerSet);
  line("walker, dialog shown", shown, shownSet);
  std::printf("  walker / yardstick:        %.2f (fastest %.2f)\n",
              walker.Median() / bare.Median(), walker.Fastest() / bare.Fastest());
  std::printf("  dialog shown / not shown:  %.2f (fastest %.2f)\n",
              shown.Median() / walker.Median(), shown.Fastest() / walker.Fastest());
  std::fflush(stdout);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int runs = 5;
  std::vector<std::wstring> trees;
  for (int i = 1; i < argc; ++i) {
    const std::wstring argument = argv[i];
    if (argument == L"--runs" && i + 1 < argc) {
      runs = std::max(1, _wtoi(argv[++i]));
    } else {
      trees.push_back(argument);
    }
  }
  if (trees.empty()) {
    std::fprintf(stderr, "usage: walk_benchmark TREE... [--runs N]\n");
    return 2;
  }
  ModuleHandle = GetModuleHandleW(nullptr);  // the dialog's template is in this program
  g_host = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                           nullptr, nullptr, nullptr, nullptr);
  int status = 0;
  for (const std::wstring& tree : trees) status |= BenchmarkTree(tree, runs);
  DestroyWindow(g_host);
  return status;
}
