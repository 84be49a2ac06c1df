// Finding the host's rows through the labels read once: the same row that
// the list's own search gives (the exact label first, else the first that
// equals it but for letter case), on a real list view, and the labels read
// again once per change of the list, never once per name.
//
// Time limit: 30 s (slowest of 10 runs on wine64: 2 s)
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "present/list_cells.h"
#include "present/list_rows.h"
#include "tools/host_model/host_list.h"
#include "tools/host_model/report_list.h"

namespace {

std::vector<ListRow> Rows(const std::vector<std::wstring>& labels) {
  std::vector<ListRow> rows;
  for (const std::wstring& label : labels) rows.push_back({label, LPARAM(rows.size() + 1)});
  return rows;
}

// The row for each name, on a list of these labels: what ListRows finds is
// what the list's own search finds, and what is written here.
TEST(ListRows, FindTheRowThatTheListsOwnSearchFinds) {
  ReportList list;
  ASSERT_NE(list.List(), nullptr);
  ASSERT_TRUE(list.InsertRows(
      Rows({L"alpha", L"Data", L"data", L"DATA", L"Beta\\", L"Beta\\", L"gamma", L"GAMMA", L"Delta",
            L"\u00C4rger", L"\uFF21bc", L"file.txt", L"sp ace", L"trailing."})));
  // clang-format off
  const struct {
    const wchar_t* name;
    int row;
  } cases[] = {
      {L"alpha", 0},          // exact
      {L"ALPHA", 0},          // letter case only
      {L"data", 2},           // an exact label beats an earlier one in other case
      {L"Data", 1},
      {L"DATA", 3},
      {L"dAtA", 1},           // none exact: the first in list order
      {L"Beta\\", 4},         // two rows of one label: the first
      {L"beta\\", 4},
      {L"Beta", -1},          // the folder mark is part of the label
      {L"GAMMA", 7},
      {L"Gamma", 6},
      {L"delta", 8},
      {L"\u00E4rger", 9},     // letter case beyond ASCII, as the list compares it
      {L"\uFF41bc", 10},      // full-width letters
      {L"file.txt", 11},
      {L"sp ace", 12},
      {L"trailing", -1},      // a name is no prefix of a label
      {L"trailing.", 13},
      {L"", -1},
      {L"missing", -1},
  };
  // clang-format on
  ListRows rows(list.List());
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "name #" << (&c - cases));
    EXPECT_EQ(rows.Find(c.name), c.row);
    EXPECT_EQ(FindListRow(list.List(), c.name), c.row) << "the list's own search";
  }
  EXPECT_EQ(rows.Reads(), 1) << "the labels were read more than once";
}

// The host changes its list between two lookups: a row inserted before
// others, a row deleted, a row renamed, the whole list read again in another
// order. Each change costs one reading of the labels, at the first lookup
// that meets it, and the rows found are the rows as they are now. A row that
// comes under a name that was missing is found once the labels are read
// anew (Forget, at the end of a run).
TEST(ListRows, AChangedListIsReadAgainOncePerChange) {
  ReportList list;
  ASSERT_NE(list.List(), nullptr);
  ASSERT_TRUE(list.InsertRows(Rows({L"a", L"b", L"c", L"d"})));
  const HWND view = list.List();
  ListRows rows(view);
  EXPECT_EQ(rows.Find(L"c"), 2);
  EXPECT_EQ(rows.Find(L"a"), 0);
  EXPECT_EQ(rows.Reads(), 1);

  // Inserted at the top: every row moves down.
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = 0;
  item.pszText = const_cast<wchar_t*>(L"new");
  ASSERT_EQ(SendMessageW(view, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), 0);
  EXPECT_EQ(rows.Find(L"c"), 3);
  EXPECT_EQ(rows.Find(L"a"), 1);
  EXPECT_EQ(rows.Find(L"new"), 0);
  EXPECT_EQ(rows.Reads(), 2);

  // Deleted: a is gone, the rows after it move up.
  ASSERT_TRUE(SendMessageW(view, LVM_DELETEITEM, 1, 0));
  EXPECT_EQ(rows.Find(L"a"), -1);
  EXPECT_EQ(rows.Find(L"d"), 3);
  EXPECT_EQ(rows.Reads(), 3);

  // Renamed, as many rows as before: the row that was c's no longer shows c.
  SetListCellText(view, 2, 0, L"x");
  ASSERT_EQ(ListCellText(view, 2, 0), L"x");
  EXPECT_EQ(rows.Find(L"c"), -1);
  EXPECT_EQ(rows.Reads(), 4);
  EXPECT_EQ(rows.Find(L"x"), 2);
  // A name missing when the labels were read, now carried by a row whose
  // count did not change: found once they are read anew.
  SetListCellText(view, 2, 0, L"c");
  EXPECT_EQ(rows.Find(L"c"), -1);
  rows.Forget();
  EXPECT_EQ(rows.Find(L"c"), 2);
  EXPECT_EQ(rows.Reads(), 5);

  // Read again in another order, as many rows: the first lookup that meets a
  // moved row reads the labels again, the others find them as they are.
  list.Clear();
  ASSERT_TRUE(list.InsertRows(Rows({L"d", L"c", L"b", L"new"})));
  EXPECT_EQ(rows.Find(L"b"), 2);
  EXPECT_EQ(rows.Find(L"d"), 0);
  EXPECT_EQ(rows.Find(L"new"), 3);
  EXPECT_EQ(rows.Find(L"c"), 1);
  EXPECT_EQ(rows.Reads(), 6);
}

// Changes that leave the row looked up where it was, so that its label
// still matches: a row appended under a name that was missing (the count
// changed: the labels are read again), and a row that comes with the exact
// name beside one that matched it only in other letter case while another
// row goes (the count stays): the exact row wins, as in the list's own
// search.
TEST(ListRows, ChangesThatKeepTheRowFoundInPlaceAreSeen) {
  ReportList list;
  ASSERT_NE(list.List(), nullptr);
  ASSERT_TRUE(list.InsertRows(Rows({L"a", L"foo", L"b"})));
  const HWND view = list.List();
  ListRows rows(view);
  EXPECT_EQ(rows.Find(L"a"), 0);
  EXPECT_EQ(rows.Find(L"e"), -1);
  EXPECT_EQ(rows.Reads(), 1);

  ASSERT_EQ(AppendListRow(view, L"e", 10), 3);
  EXPECT_EQ(rows.Find(L"e"), 3) << "an appended row missed: the count changed";
  EXPECT_EQ(rows.Reads(), 2);

  // Foo comes in place of b: as many rows, foo where it was.
  EXPECT_EQ(rows.Find(L"Foo"), 1) << "before the change, foo is Foo's row";
  SetListCellText(view, 2, 0, L"Foo");
  ASSERT_EQ(ListCellText(view, 2, 0), L"Foo");
  EXPECT_EQ(rows.Find(L"Foo"), 2) << "Foo's figures would go into foo's row";
  EXPECT_EQ(rows.Find(L"foo"), 1);
  EXPECT_EQ(rows.Find(L"FOO"), 1) << "neither exact: the first in list order";

  // Two rows of one label (X and x in a folder that tells letter case
  // apart, shown in upper case): the host moves the second one up, and the
  // row found before still carries the name, but the first is now another.
  list.Clear();
  ASSERT_TRUE(list.InsertRows(Rows({L"b", L"X", L"c", L"X"})));
  ListRows shared(view);
  EXPECT_EQ(shared.Find(L"X"), 1);
  SetListCellText(view, 0, 0, L"X");
  SetListCellText(view, 2, 0, L"b");
  SetListCellText(view, 3, 0, L"c");
  ASSERT_EQ(ListCellText(view, 1, 0), L"X");
  EXPECT_EQ(shared.Find(L"X"), 0) << "the second row of the label taken for the first";
}

// Thousands of names, none of them changing the list: one reading of the
// labels, and not one search of the list.
TEST(ListRows, ManyNamesOneReading) {
  ReportList list;
  ASSERT_NE(list.List(), nullptr);
  std::vector<std::wstring> labels;
  for (int i = 0; i < 5000; ++i) labels.push_back(L"folder " + std::to_wstring(i));
  ASSERT_TRUE(list.InsertRows(Rows(labels)));
  ListRows rows(list.List());
  for (int i = 4999; i >= 0; --i) ASSERT_EQ(rows.Find(labels[static_cast<size_t>(i)]), i);
  EXPECT_EQ(rows.Find(L"folder 5000"), -1);
  EXPECT_EQ(rows.Reads(), 1);
}

}  // namespace
