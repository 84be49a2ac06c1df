// Times the sort by size of a real list view in report view, the way the
// command sorts the host's list: 1,000, 5,000 and 20,000 rows, a few runs
// each, from two starting orders. "host order" is how the list stands when
// the command sorts it: the host sorts by size, so its files are in size
// order already, with the folders (no size of their own yet) before them in
// name order and rows added since the listing at the end. "name order" puts
// the sizes in no order at all.
//
// Beside the whole sort (SortListBySize) it times the reading of the rows
// alone, the list's own sort with a comparator that costs nothing (it gives
// the same answers from an array), and on the smaller lists the per-call
// comparator that looks both rows up in the list on every call. Each figure
// is the median of the runs, with the fastest run beside it: on a busy
// machine the fastest is the one least disturbed by other work. Prints the
// growth from 5,000 to 20,000 rows next to n log n.
//
// Usage: sort_benchmark [runs]   (default 11; the per-call comparator runs 3
// times on 1,000 rows and once on 5,000, where one sort takes seconds)
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "present/size_sort.h"
#include "tools/host_model/report_list.h"
#include "tools/per_call_sort/size_compare_per_call.h"

namespace {

// A folder as the host lists it, in name order: one item in five a folder,
// sizes spread over nine decimal digits, one folder in ten cancelled
// (kSizeUnknown), and one row in twenty whose label names no entry (an item
// made after the listing). Row i carries lParam i + 1.
struct Folder {
  EntryTable entries;
  std::vector<ListRow> rows;
  std::vector<int> entryOfRow;  // index into entries, -1 for none
};

Folder MakeFolder(int rowCount) {
  std::mt19937_64 random(static_cast<unsigned>(rowCount));
  Folder folder;
  for (int i = 0; i < rowCount; ++i) {
    wchar_t name[64];
    swprintf(name, 64, L"Quarterly report %06d.dat", i);
    if (random() % 20 == 0) {
      folder.rows.push_back({std::wstring(name) + L" (new)", i + 1});
      folder.entryOfRow.push_back(-1);
      continue;
    }
    FolderEntry entry;
    entry.isFolder = random() % 5 == 0;
    entry.isTarget = entry.isFolder;
    entry.size = entry.isFolder && random() % 10 == 0 ? kSizeUnknown : random() % 1000000000;
    entry.displayName = name;
    folder.entryOfRow.push_back(static_cast<int>(folder.entries.size()));
    folder.entries.push_back(entry);
    folder.rows.push_back({name, i + 1});
  }
  return folder;
}

// The rows as the host sorted by size shows them before the sums are in.
std::vector<ListRow> HostOrder(const Folder& folder) {
  std::vector<ListRow> folders, files, added;
  for (std::size_t row = 0; row < folder.rows.size(); ++row) {
    const int entry = folder.entryOfRow[row];
    (entry < 0                        ? added
     : folder.entries[entry].isFolder ? folders
                                      : files)
        .push_back(folder.rows[row]);
  }
  std::stable_sort(files.begin(), files.end(), [&](const ListRow& a, const ListRow& b) {
    return folder.entries[folder.entryOfRow[a.param - 1]].size <
           folder.entries[folder.entryOfRow[b.param - 1]].size;
  });
  std::vector<ListRow> rows = folders;
  rows.insert(rows.end(), files.begin(), files.end());
  rows.insert(rows.end(), added.begin(), added.end());
  return rows;
}

double Now() {
  LARGE_INTEGER counter, frequency;
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(counter.QuadPart) / frequency.QuadPart;
}

// Lets the list repaint between runs, so no run pays for the one before.
void DispatchWaitingMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Seconds over a few runs.
struct Sample {
  double median = -1;  // -1: not timed
  double fastest = -1;
};

Sample Summarize(std::vector<double> seconds) {
  std::sort(seconds.begin(), seconds.end());
  const std::size_t middle = seconds.size() / 2;
  const double median =
      seconds.size() % 2 ? seconds[middle] : (seconds[middle - 1] + seconds[middle]) / 2;
  return {median, seconds.front()};
}

// Each lParam's place in the order that the sort by size gave. Every answer
// of this comparator agrees with the outcome, so the list takes exactly the
// steps it takes with CompareBySize, at the cost of two array reads.
std::vector<std::size_t> g_placeOfParam;
int CALLBACK CompareByPlace(LPARAM lParam1, LPARAM lParam2, LPARAM) {
  return g_placeOfParam[lParam1] < g_placeOfParam[lParam2] ? -1 : 1;
}

enum class Comparator { kBySize, kPerCall, kByPlace };

// One LVM_SORTITEMS a run over the list filled anew with `rows`, ascending
// with priorityFolder 0 (every pair ordered by size). Leaves the sorted
// lParams in `order`.
Sample TimeSort(ReportList& list, const Folder& folder, const std::vector<ListRow>& rows,
                Comparator comparator, int runs, std::vector<LPARAM>& order) {
  std::vector<double> seconds;
  for (int run = 0; run < runs; ++run) {
    list.Clear();
    list.InsertRows(rows);
    DispatchWaitingMessages();
    SortContext perCall{list.List(), folder.entries, 1, 0, {}};
    const double start = Now();
    switch (comparator) {
      case Comparator::kBySize: SortListBySize(list.List(), folder.entries, true, false); break;
      case Comparator::kPerCall:
        SendMessageA(list.List(), LVM_SORTITEMS, reinterpret_cast<WPARAM>(&perCall),
                     reinterpret_cast<LPARAM>(&CompareBySizePerCall));
        break;
      case Comparator::kByPlace:
        SendMessageA(list.List(), LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(&CompareByPlace));
        break;
    }
    seconds.push_back(Now() - start);
    DispatchWaitingMessages();
  }
  order = list.Params();
  return Summarize(seconds);
}

// Reading and resolving the rows alone.
Sample TimeReading(ReportList& list, const Folder& folder, const std::vector<ListRow>& rows,
                   int runs) {
  list.Clear();
  list.InsertRows(rows);
  std::vector<double> seconds;
  for (int run = 0; run < runs; ++run) {
    SortContext context{list.List(), folder.entries, 1, 0, {}};
    const double start = Now();
    ResolveRowEntries(context);
    seconds.push_back(Now() - start);
  }
  return Summarize(seconds);
}

struct Timing {
  Sample sort;       // SortListBySize
  Sample reading;    // of which reading and resolving the rows
  Sample listAlone;  // the list's own sort, with a comparator that costs nothing
  Sample perCall;    // the per-call comparator, where timed
};

// False in `sameOrder` when a comparator sorted the rows differently.
Timing TimeFolder(ReportList& list, const Folder& folder, const std::vector<ListRow>& rows,
                  int runs, int perCallRuns, bool& sameOrder) {
  Timing timing;
  std::vector<LPARAM> order;
  timing.sort = TimeSort(list, folder, rows, Comparator::kBySize, runs, order);
  timing.reading = TimeReading(list, folder, rows, runs);

  g_placeOfParam.assign(rows.size() + 1, 0);
  for (std::size_t place = 0; place < order.size(); ++place) g_placeOfParam[order[place]] = place;
  std::vector<LPARAM> placeOrder;
  timing.listAlone = TimeSort(list, folder, rows, Comparator::kByPlace, runs, placeOrder);
  sameOrder = placeOrder == order;

  if (perCallRuns > 0) {
    std::vector<LPARAM> perCallOrder;
    timing.perCall = TimeSort(list, folder, rows, Comparator::kPerCall, perCallRuns, perCallOrder);
    sameOrder = sameOrder && perCallOrder == order;
  }
  return timing;
}

void PrintSample(const Sample& sample) {
  if (sample.median < 0) return;
  char text[48];
  std::snprintf(text, sizeof(text), "%.1f (%.1f)", sample.median * 1000, sample.fastest * 1000);
  std::printf(" %17s", text);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
  ReportList list;
  if (!list.List()) {
    std::fprintf(stderr, "sort_benchmark: cannot create the list view\n");
    return 1;
  }

  std::printf("sort by size through a real list view, ascending; ms, median of %d runs "
              "(fastest run)\n",
              runs);
  std::printf("%-11s %6s %17s %17s %17s %17s\n", "start", "rows", "whole sort", "reading rows",
              "list alone", "per-call");
  const char* const startNames[2] = {"host order", "name order"};
  const int rowCounts[3] = {1000, 5000, 20000};
  Timing timings[2][3];
  bool allSame = true;
  for (int start = 0; start < 2; ++start) {
    for (int i = 0; i < 3; ++i) {
      const Folder folder = MakeFolder(rowCounts[i]);
      const std::vector<ListRow> rows = start == 0 ? HostOrder(folder) : folder.rows;
      const int perCallRuns = rowCounts[i] == 1000   ? std::min(runs, 3)
                              : rowCounts[i] == 5000 ? 1
                                                     : 0;
      bool sameOrder = true;
      const Timing& t = timings[start][i] =
          TimeFolder(list, folder, rows, runs, perCallRuns, sameOrder);
      allSame = allSame && sameOrder;
      std::printf("%-11s %6d", startNames[start], rowCounts[i]);
      PrintSample(t.sort);
      PrintSample(t.reading);
      PrintSample(t.listAlone);
      PrintSample(t.perCall);
      std::printf("%s\n", sameOrder ? "" : "  ORDERS DIFFER");
    }
  }

  const double nLogN = (20000 * std::log2(20000.0)) / (5000 * std::log2(5000.0));
  std::printf("\ngrowth from 5,000 to 20,000 rows, fastest runs (n log n: %.2fx):\n", nLogN);
  bool within = true;
  for (int start = 0; start < 2; ++start) {
    const Timing& small = timings[start][1];
    const Timing& large = timings[start][2];
    const double whole = large.sort.fastest / small.sort.fastest;
    const double own = (large.sort.fastest - large.listAlone.fastest) /
                       (small.sort.fastest - small.listAlone.fastest);
    const double listAlone = large.listAlone.fastest / small.listAlone.fastest;
    std::printf("  %-11s whole sort %.2fx; without the list's own sort %.2fx; "
                "the list's own sort %.2fx\n",
                startNames[start], whole, own, listAlone);
    within = within && whole <= 6.0 && large.sort.median < 1.0;
  }
  std::printf("bounds (whole sort at most 6x, 20,000 rows under 1 s): %s\n",
              within ? "met" : "NOT MET");
  // Times vary with the machine's load; only a wrong order is a failure.
  if (!allSame) std::printf("the comparators sorted the rows differently\n");
  return allSame ? 0 : 1;
}
