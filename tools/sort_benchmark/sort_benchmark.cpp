// Times the sort by size of a real list view in report view, the way the
// command sorts the host's list: 1,000, 5,000 and 20,000 rows, the median of
// a few runs each, from two starting orders. "host order" is how the list
// stands when the command sorts it: the host sorts by size, so its files are
// in size order already, with the folders (no size of their own yet) before
// them in name order and rows added since the listing at the end. "name
// order" puts the sizes in no order at all. For each it also times what the
// list's own sort costs with a comparator that costs nothing, and, on the
// smaller lists, the per-call comparator that looks both rows up in the list
// on every call. Prints the times and the growth from 5,000 to 20,000 rows
// next to n log n.
//
// Usage: sort_benchmark [runs]   (default 5; the per-call comparator runs 3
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
#include "tests/support/report_list.h"
#include "tests/support/size_compare_per_call.h"

namespace {

// A folder as the host lists it, in name order: one item in five a folder,
// sizes spread over nine decimal digits, one folder in ten cancelled
// (SizeUnknown), and one row in twenty whose label names no entry (an item
// made after the listing). lParams run from 1.
struct Folder {
  EntryTable entries;
  std::vector<ListRow> rows;
  std::vector<int> entryOfRow;  // index into entries, -1 for none; row i has lParam i + 1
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
    entry.size = entry.isFolder && random() % 10 == 0 ? SizeUnknown : random() % 1000000000;
    entry.displayName = name;
    folder.entryOfRow.push_back(static_cast<int>(folder.entries.size()));
    folder.entries.push_back(entry);
    folder.rows.push_back({name, i + 1});
  }
  return folder;
}

double Seconds(const LARGE_INTEGER& start, const LARGE_INTEGER& end) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart;
}

// Lets the list repaint between runs, so no run pays for the one before.
void DispatchWaitingMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Each lParam's place in the order that the sort by size gave. Comparing by
// it makes the list take exactly the same steps as with CompareBySize (every
// answer agrees with the outcome), at the cost of two array reads.
std::vector<std::size_t> PlaceOfParam;
int CALLBACK CompareByPlace(LPARAM lParam1, LPARAM lParam2, LPARAM) {
  return PlaceOfParam[lParam1] < PlaceOfParam[lParam2] ? -1 : 1;
}

enum class Comparator { BySize, PerCall, ByPlace };

// Median seconds of one LVM_SORTITEMS over the list filled with `rows`,
// ascending with priorityFolder 0 (every pair ordered by size). Leaves the
// sorted lParams in `order`.
double TimeSort(ReportList& list, const Folder& folder, const std::vector<ListRow>& rows,
                Comparator comparator, int runs, std::vector<LPARAM>& order) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    list.Clear();
    list.InsertRows(rows);
    DispatchWaitingMessages();
    SortContext perCall{list.List(), folder.entries, 1, 0, {}};
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    switch (comparator) {
      case Comparator::BySize:
        SortListBySize(list.List(), folder.entries, true, false);
        break;
      case Comparator::PerCall:
        SendMessageA(list.List(), LVM_SORTITEMS, reinterpret_cast<WPARAM>(&perCall),
                     reinterpret_cast<LPARAM>(&CompareBySizePerCall));
        break;
      case Comparator::ByPlace:
        SendMessageA(list.List(), LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(&CompareByPlace));
        break;
    }
    QueryPerformanceCounter(&end);
    times.push_back(Seconds(start, end));
    DispatchWaitingMessages();
  }
  order = list.Params();
  return Median(times);
}

// Median seconds of reading and resolving the rows alone.
double TimeResolve(ReportList& list, const Folder& folder, const std::vector<ListRow>& rows,
                   int runs) {
  list.Clear();
  list.InsertRows(rows);
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    SortContext context{list.List(), folder.entries, 1, 0, {}};
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    ResolveRowEntries(context);
    QueryPerformanceCounter(&end);
    times.push_back(Seconds(start, end));
  }
  return Median(times);
}

struct Timing {
  double sort = 0;       // SortListBySize
  double reading = 0;    // of which reading and resolving the rows
  double listAlone = 0;  // the list's own sort, with a comparator that costs nothing
  double perCall = -1;   // the per-call comparator, where timed
};

// The rows as the host sorted by size shows them before the sums are in.
std::vector<ListRow> HostOrder(const Folder& folder) {
  std::vector<ListRow> folders, files, added;
  for (std::size_t row = 0; row < folder.rows.size(); ++row) {
    const int entry = folder.entryOfRow[row];
    (entry < 0 ? added : folder.entries[entry].isFolder ? folders : files)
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

Timing TimeFolder(ReportList& list, const Folder& folder, const std::vector<ListRow>& rows,
                  int runs, int perCallRuns, bool& sameOrder) {
  Timing timing;
  std::vector<LPARAM> order;
  timing.sort = TimeSort(list, folder, rows, Comparator::BySize, runs, order);
  timing.reading = TimeResolve(list, folder, rows, runs);

  PlaceOfParam.assign(rows.size() + 1, 0);
  for (std::size_t place = 0; place < order.size(); ++place) PlaceOfParam[order[place]] = place;
  std::vector<LPARAM> placeOrder;
  timing.listAlone = TimeSort(list, folder, rows, Comparator::ByPlace, runs, placeOrder);
  sameOrder = placeOrder == order;

  if (perCallRuns > 0) {
    std::vector<LPARAM> perCallOrder;
    timing.perCall = TimeSort(list, folder, rows, Comparator::PerCall, perCallRuns, perCallOrder);
    sameOrder = sameOrder && perCallOrder == order;
  }
  return timing;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  ReportList list;
  if (!list.List()) {
    std::fprintf(stderr, "sort_benchmark: cannot create the list view\n");
    return 1;
  }

  std::printf("sort by size through a real list view, ascending, median of %d runs, in ms\n",
              runs);
  std::printf("%-16s %6s %10s %14s %12s %12s\n", "starting order", "rows", "sort",
              "reading rows", "list alone", "per-call");
  const int rowCounts[3] = {1000, 5000, 20000};
  Timing timings[2][3];
  bool allSame = true;
  for (int start = 0; start < 2; ++start) {
    for (int i = 0; i < 3; ++i) {
      const Folder folder = MakeFolder(rowCounts[i]);
      const std::vector<ListRow> rows = start == 0 ? HostOrder(folder) : folder.rows;
      const int perCallRuns = rowCounts[i] == 1000 ? std::min(runs, 3)
                              : rowCounts[i] == 5000 ? 1 : 0;
      bool sameOrder = true;
      const Timing t = TimeFolder(list, folder, rows, runs, perCallRuns, sameOrder);
      timings[start][i] = t;
      allSame = allSame && sameOrder;
      std::printf("%-16s %6d %10.1f %14.1f %12.1f", start == 0 ? "host order" : "name order",
                  rowCounts[i], t.sort * 1000, t.reading * 1000, t.listAlone * 1000);
      if (t.perCall >= 0) std::printf(" %12.1f", t.perCall * 1000);
      std::printf("%s\n", sameOrder ? "" : "  ORDERS DIFFER");
    }
  }

  const double nLogN = (20000 * std::log2(20000.0)) / (5000 * std::log2(5000.0));
  std::printf("\ngrowth from 5,000 to 20,000 rows (n log n: %.2fx, bound 6x):\n", nLogN);
  bool within = true;
  for (int start = 0; start < 2; ++start) {
    const Timing& small = timings[start][1];
    const Timing& large = timings[start][2];
    const double total = large.sort / small.sort;
    const double own = (large.sort - large.listAlone) / (small.sort - small.listAlone);
    const double listAlone = large.listAlone / small.listAlone;
    std::printf("  %-11s whole sort %.2fx, without the list's own work %.2fx, "
                "the list alone %.2fx\n",
                start == 0 ? "host order:" : "name order:", total, own, listAlone);
    within = within && own <= 6.0 && large.sort < 1.0;
  }
  std::printf("%s\n", within ? "within bounds (the sort's own work)" : "OUT OF BOUNDS");
  // Times vary with the machine's load; only a wrong order is a failure.
  if (!allSame) std::printf("the comparators gave different orders\n");
  return allSame ? 0 : 1;
}
