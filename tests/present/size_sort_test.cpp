// The sort by size, on a real list view in report view: the comparator's
// answers pair for pair, and whole sorts read back from the list.
//
// Time limit: 30 s (slowest of 20 runs on wine64: 4 s)
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "present/size_sort.h"
#include "tools/host_model/report_list.h"
#include "tools/per_call_sort/size_compare_per_call.h"

namespace {

FolderEntry Folder(const std::wstring& name, std::uint64_t size) {
  FolderEntry entry;
  entry.size = size;
  entry.isFolder = true;
  entry.isTarget = true;
  entry.displayName = name;
  return entry;
}

FolderEntry File(const std::wstring& name, std::uint64_t size) {
  FolderEntry entry;
  entry.size = size;
  entry.fileCount = 1;
  entry.displayName = name;
  return entry;
}

// Rows as the host shows them: each label with a unique lParam, in order.
std::vector<ListRow> RowsLabelled(const std::vector<std::wstring>& labels) {
  std::vector<ListRow> rows;
  for (const std::wstring& label : labels) {
    rows.push_back({label, static_cast<LPARAM>(1000 + rows.size())});
  }
  return rows;
}

const std::wstring LongName259(259, L'y');

// A folder whose entries and rows give every rule something to decide:
// folders and files, equal sizes, 0 and kSizeUnknown, a display name used
// twice, names longer than a label can be, and rows whose labels match no
// entry (letter case differs, unknown name, label cut).
EntryTable MixedEntries() {
  return {
      Folder(L"Docs\\", 300),
      Folder(L"Cancelled", kSizeUnknown),
      Folder(L"Empty", 0),
      Folder(L"Same", 4000),
      File(L"same.txt", 4000),
      File(L"a.txt", 5000),
      File(L"b.bin", 100),
      File(L"Dup", 10),                    // found by the label "Dup"
      Folder(L"Dup", 999),                 // never found: the file comes first
      Folder(std::wstring(300, L'x'), 7),  // longer than any label: never found
      Folder(LongName259, 8),              // found by a label cut to these 259 characters
  };
}

constexpr LPARAM kParamWithoutRow = 99999;

std::vector<ListRow> MixedRows() {
  return {
      {L"Docs\\", 1},
      {L"Cancelled", 2},
      {L"Empty", 3},
      {L"Same", 4},
      {L"same.txt", 5},
      {L"a.txt", 6},
      {L"b.bin", 7},
      {L"Dup", 8},
      {std::wstring(300, L'x'), 9},
      {LongName259 + L"zzzz", 10},  // cut to the 259-character name
      {L"DOCS\\", 11},              // letter case counts
      {L"ghost", 12},
      {L"Empty", 13},
      {L"b.bin", 6},  // a second row with a.txt's lParam: the first row wins
      {L"unknown", 14},
      {L"a.txt", 14},  // the first row with 14 has no entry, and that holds
  };
}

struct Setting {
  bool ascending;
  bool priorityFolder;
};
const Setting kAllSettings[] = {{true, false}, {false, false}, {true, true}, {false, true}};

std::string Describe(const Setting& setting) {
  return std::string(setting.ascending ? "ascending" : "descending") +
         (setting.priorityFolder ? ", priorityFolder 1" : ", priorityFolder 0");
}

SortContext MakeContext(HWND list, const EntryTable& entries, const Setting& setting) {
  return SortContext{list, entries, setting.ascending, setting.priorityFolder, {}};
}

TEST(SizeSort, ResolvesEachLParamToTheEntryOfItsFirstRowsLabel) {
  ReportList list;
  ASSERT_NE(list.List(), nullptr);
  ASSERT_TRUE(list.InsertRows(MixedRows()));
  const EntryTable entries = MixedEntries();
  SortContext context = MakeContext(list.List(), entries, kAllSettings[0]);
  ResolveRowEntries(context);

  struct Expected {
    LPARAM param;
    const FolderEntry* entry;
  };
  const Expected table[] = {
      {1, &entries[0]}, {2, &entries[1]}, {3, &entries[2]},  {4, &entries[3]}, {5, &entries[4]},
      {6, &entries[5]}, {7, &entries[6]}, {8, &entries[7]},  {9, nullptr},     {10, &entries[10]},
      {11, nullptr},    {12, nullptr},    {13, &entries[2]}, {14, nullptr},
  };
  EXPECT_EQ(context.entryByParam.size(), std::size(table));
  for (const Expected& expected : table) {
    SCOPED_TRACE("lParam " + std::to_string(expected.param));
    const auto found = context.entryByParam.find(expected.param);
    ASSERT_NE(found, context.entryByParam.end());
    EXPECT_EQ(found->second, expected.entry);
  }
  EXPECT_EQ(context.entryByParam.count(kParamWithoutRow), 0u);
}

// The decision table, rule by rule, in both directions.
TEST(SizeSort, ComparatorFollowsTheDecisionTable) {
  ReportList list;
  ASSERT_NE(list.List(), nullptr);
  ASSERT_TRUE(list.InsertRows(MixedRows()));
  const EntryTable entries = MixedEntries();

  struct Case {
    const char* rule;
    LPARAM row1;
    LPARAM row2;
    bool priorityFolder;
    int ascending;   // answer when ascending
    int descending;  // answer when descending
  };
  const Case cases[] = {
      {"both missing", 12, 11, false, 1, -1},
      {"both missing, one without a row", 12, kParamWithoutRow, true, 1, -1},
      {"first missing", 12, 1, false, -1, 1},
      {"first without a row", kParamWithoutRow, 7, true, -1, 1},
      {"second missing", 3, 9, false, 1, -1},
      {"second missing, priorityFolder", 6, 12, true, 1, -1},
      {"priorityFolder, file and folder", 7, 1, true, 0, 0},
      {"priorityFolder, folder and file", 1, 6, true, 0, 0},
      {"priorityFolder, two files", 6, 7, true, 0, 0},
      {"priorityFolder, two folders, larger first", 1, 3, true, 1, -1},
      {"priorityFolder, two folders, smaller first", 3, 1, true, -1, 1},
      {"larger first", 6, 7, false, 1, -1},
      {"smaller first", 7, 6, false, -1, 1},
      {"file of 5000 and folder of 4000", 6, 4, false, 1, -1},
      {"equal sizes, folder and file", 4, 5, false, -1, -1},
      {"equal sizes, file and folder", 5, 4, false, -1, -1},
      {"equal sizes, two folders", 3, 13, true, -1, -1},
      {"kSizeUnknown is the largest", 2, 6, false, 1, -1},
      {"kSizeUnknown is the largest, second", 6, 2, false, -1, 1},
      {"duplicate name finds the file of 10", 8, 3, true, 0, 0},
      {"duplicate name finds the file of 10, by size", 8, 7, false, -1, 1},
      {"label cut to a 259-character name", 10, 3, true, 1, -1},
  };
  for (const Case& c : cases) {
    for (const bool ascending : {true, false}) {
      SCOPED_TRACE(std::string(c.rule) + (ascending ? ", ascending" : ", descending"));
      SortContext context = MakeContext(list.List(), entries, {ascending, c.priorityFolder});
      ResolveRowEntries(context);
      const LPARAM address = reinterpret_cast<LPARAM>(&context);
      const int expected = ascending ? c.ascending : c.descending;
      EXPECT_EQ(CompareBySize(c.row1, c.row2, address), expected);
      EXPECT_EQ(CompareBySizePerCall(c.row1, c.row2, address), expected);
    }
  }
}

// Every ordered pair of the mixed fixture, the lParam without a row among
// them, against the comparator that looks both rows up on every call.
TEST(SizeSort, ComparatorAgreesWithPerCallLookupOnEveryPair) {
  ReportList list;
  ASSERT_NE(list.List(), nullptr);
  ASSERT_TRUE(list.InsertRows(MixedRows()));
  const EntryTable entries = MixedEntries();
  std::vector<LPARAM> params{kParamWithoutRow};
  for (LPARAM param = 1; param <= 14; ++param) params.push_back(param);

  for (const Setting& setting : kAllSettings) {
    SCOPED_TRACE(Describe(setting));
    SortContext context = MakeContext(list.List(), entries, setting);
    ResolveRowEntries(context);
    const LPARAM address = reinterpret_cast<LPARAM>(&context);
    int answers[3] = {0, 0, 0};  // how often -1, 0 and 1 came
    for (const LPARAM param1 : params) {
      for (const LPARAM param2 : params) {
        const int expected = CompareBySizePerCall(param1, param2, address);
        EXPECT_EQ(CompareBySize(param1, param2, address), expected)
            << "lParams " << param1 << " and " << param2;
        ++answers[expected + 1];
      }
    }
    // The fixture reaches every answer the setting can give.
    EXPECT_GT(answers[0], 0);
    EXPECT_EQ(answers[1] > 0, setting.priorityFolder);
    EXPECT_GT(answers[2], 0);
  }
}

struct SortCase {
  const char* name;
  EntryTable entries;
  std::vector<std::wstring> labels;  // the host's rows, in its order
  Setting setting;
  std::vector<std::wstring> sorted;  // the rows after the sort
};

TEST(SizeSort, SortsTheListBySize) {
  const EntryTable threeFolders = {Folder(L"A", 300), Folder(L"B", 100), Folder(L"C", 200)};
  const EntryTable withCancelled = {Folder(L"X", kSizeUnknown), Folder(L"A", 300),
                                    Folder(L"B", 100)};
  const EntryTable mixed = {Folder(L"F", 4000), File(L"f.txt", 5000), File(L"g.txt", 100)};
  const EntryTable files = {File(L"p", 500), File(L"q", 100), File(L"r", 300)};
  // clang-format off
  const SortCase cases[] = {
      {"300/100/200 ascending", threeFolders, {L"A", L"B", L"C"}, {true, false},
       {L"B", L"C", L"A"}},
      {"300/100/200 descending", threeFolders, {L"A", L"B", L"C"}, {false, false},
       {L"A", L"C", L"B"}},
      {"kSizeUnknown last when ascending", withCancelled, {L"X", L"A", L"B"}, {true, false},
       {L"B", L"A", L"X"}},
      {"kSizeUnknown first when descending", withCancelled, {L"B", L"X", L"A"}, {false, false},
       {L"X", L"A", L"B"}},
      {"row without an entry first when ascending", threeFolders, {L"A", L"ghost", L"B"},
       {true, false}, {L"ghost", L"B", L"A"}},
      {"row without an entry last when descending", threeFolders, {L"ghost", L"B", L"A"},
       {false, false}, {L"A", L"B", L"ghost"}},
      {"priorityFolder 0: a file of 5000 after a folder of 4000", mixed,
       {L"f.txt", L"F", L"g.txt"}, {true, false}, {L"g.txt", L"F", L"f.txt"}},
      {"priorityFolder 0 descending", mixed, {L"g.txt", L"F", L"f.txt"}, {false, false},
       {L"f.txt", L"F", L"g.txt"}},
      {"priorityFolder 1: folders by size", threeFolders, {L"A", L"B", L"C"}, {true, true},
       {L"B", L"C", L"A"}},
      {"priorityFolder 1: files keep the host's order", files, {L"p", L"q", L"r"},
       {true, true}, {L"p", L"q", L"r"}},
      {"priorityFolder 1: a row without an entry still goes first", files,
       {L"p", L"ghost", L"q"}, {true, true}, {L"ghost", L"p", L"q"}},
      {"priorityFolder 1: a row without an entry still goes last", files,
       {L"ghost", L"p", L"q"}, {false, true}, {L"p", L"q", L"ghost"}},
  };
  // clang-format on
  ReportList list;
  ASSERT_NE(list.List(), nullptr);
  for (const SortCase& c : cases) {
    SCOPED_TRACE(c.name);
    list.Clear();
    ASSERT_TRUE(list.InsertRows(RowsLabelled(c.labels)));
    SortListBySize(list.List(), c.entries, c.setting.ascending, c.setting.priorityFolder);
    EXPECT_EQ(list.Labels(), c.sorted);
  }
}

// A few hundred rows of every kind come out of the list's own sort in the same
// order whichever of the two comparators it calls.
TEST(SizeSort, WholeSortMatchesThePerCallComparator) {
  std::mt19937 random(5);
  EntryTable entries;
  std::vector<std::wstring> labels;
  for (int i = 0; i < 300; ++i) {
    const std::wstring name = L"item" + std::to_wstring(i);
    const std::uint64_t size = random() % 4 == 0 ? kSizeUnknown : random() % 50;  // many equal
    entries.push_back(random() % 2 ? Folder(name, size) : File(name, size));
    labels.push_back(random() % 10 == 0 ? L"other" + name : name);
  }
  entries.push_back(File(L"item7", 1));  // a second entry for an existing name

  ReportList list;
  ASSERT_NE(list.List(), nullptr);
  for (const Setting& setting : kAllSettings) {
    SCOPED_TRACE(Describe(setting));
    list.Clear();
    ASSERT_TRUE(list.InsertRows(RowsLabelled(labels)));
    SortContext context = MakeContext(list.List(), entries, setting);
    SendMessageA(list.List(), LVM_SORTITEMS, reinterpret_cast<WPARAM>(&context),
                 reinterpret_cast<LPARAM>(&CompareBySizePerCall));
    const std::vector<LPARAM> expected = list.Params();

    list.Clear();
    ASSERT_TRUE(list.InsertRows(RowsLabelled(labels)));
    SortListBySize(list.List(), entries, setting.ascending, setting.priorityFolder);
    EXPECT_EQ(list.Params(), expected);
  }
}

}  // namespace
