// Finding the host's rows through the labels read in one go, on a real list
// view: the k-th target of a name gets the k-th row of its label (the exact
// label first, else the label equal to it but for letter case), without a
// search of the list per name, and the labels are read again once per
// change of the list, never once per name.
//
// Time limit: 30 s (slowest of 10 runs on wine64: 1 s)
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "present/list_cells.h"
#include "present/list_rows.h"
#include "tests/support/list_message_log.h"
#include "tools/host_model/host_list.h"
#include "tools/host_model/report_list.h"

namespace {

std::vector<ListRow> Rows(const std::vector<std::wstring>& labels) {
  std::vector<ListRow> rows;
  for (const std::wstring& label : labels) rows.push_back({label, LPARAM(rows.size() + 1)});
  return rows;
}

// The row for each name and ordinal, on a list of these labels: by the
// labels as read, one reading for all of them and no message per name; the
// same rows from Find where the label is the name exactly, and none where
// the labels carry it only in other letter case.
TEST(ListRows, TheKthTargetOfANameGetsTheKthRowOfItsLabel) {
  ReportList list;
  ASSERT_NE(list.List(), nullptr);
  ASSERT_TRUE(list.InsertRows(
      Rows({L"alpha", L"Data", L"data", L"DATA", L"Beta\\", L"Beta\\", L"gamma", L"GAMMA", L"Delta",
            L"\u00C4rger", L"\uFF21bc", L"file.txt", L"sp ace", L"trailing.", L"X", L"X", L"x"})));
  // clang-format off
  const struct {
    const wchar_t* name;
    int ordinal;
    int row;
    bool exact;  // the row's label is the name exactly
  } cases[] = {
      {L"alpha", 0, 0, true},
      {L"ALPHA", 0, 0, false},      // letter case only
      {L"ALPHA", 1, -1, false},     // one row of that label
      {L"data", 0, 2, true},        // an exact label beats an earlier one in other case
      {L"Data", 0, 1, true},
      {L"DATA", 0, 3, true},
      {L"Data", 1, -1, true},       // one row carries Data exactly: no other for a second
      {L"dAtA", 0, 1, false},       // none exact: the rows alike in list order
      {L"dAtA", 1, 2, false},
      {L"dAtA", 2, 3, false},
      {L"dAtA", 3, -1, false},
      {L"Beta\\", 0, 4, true},      // two rows of one label: one each
      {L"Beta\\", 1, 5, true},
      {L"Beta\\", 2, -1, true},
      {L"beta\\", 0, 4, false},
      {L"beta\\", 1, 5, false},
      {L"Beta", 0, -1, false},      // the folder mark is part of the label
      {L"GAMMA", 0, 7, true},
      {L"Gamma", 0, 6, false},
      {L"Gamma", 1, 7, false},
      {L"delta", 0, 8, false},
      {L"\u00E4rger", 0, 9, false}, // letter case beyond ASCII
      {L"\uFF41bc", 0, 10, false},  // full-width letters
      {L"file.txt", 0, 11, true},
      {L"sp ace", 0, 12, true},
      {L"trailing", 0, -1, false},  // a name is no prefix of a label
      {L"trailing.", 0, 13, true},
      {L"X", 0, 14, true},
      {L"X", 1, 15, true},
      {L"X", 2, -1, true},          // rows of the exact label only, while there are any
      {L"x", 0, 16, true},
      {L"x", 1, -1, true},
      {L"", 0, -1, false},
      {L"missing", 0, -1, false},
  };
  // clang-format on
  ListRows rows(list.List());
  ListMessageLog log(list.List(), true);
  rows.Read();
  const size_t afterReading = log.Messages().size();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "name #" << (&c - cases) << ", ordinal " << c.ordinal);
    EXPECT_EQ(rows.RowOf(c.name, c.ordinal), c.row);
  }
  EXPECT_EQ(log.Messages().size(), afterReading) << "a lookup sent the list a message";
  EXPECT_EQ(LabelReadings(log.Messages()), 1);
  EXPECT_EQ(Count(log.Messages(), LVM_FINDITEMW), 0) << "the list was searched";

  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "Find: name #" << (&c - cases) << ", ordinal " << c.ordinal);
    EXPECT_EQ(rows.Find(c.name, c.ordinal), c.exact ? c.row : -1);
  }
  EXPECT_EQ(LabelReadings(log.Messages()), 1) << "the labels were read again";
  EXPECT_EQ(Count(log.Messages(), LVM_FINDITEMW), 0) << "the list was searched";
}

// The host changes its list between two lookups: a row inserted before
// others, a row deleted, a row renamed, the whole list read again in another
// order. Each change costs one reading of the labels, at the first lookup
// that meets it, and the rows found are the rows as they are now. A row
// that comes under a name that was missing is found once the labels are
// read anew.
TEST(ListRows, AChangedListIsReadAgainOncePerChange) {
  ReportList list;
  ASSERT_NE(list.List(), nullptr);
  ASSERT_TRUE(list.InsertRows(Rows({L"a", L"b", L"c", L"d"})));
  const HWND view = list.List();
  ListMessageLog log(view, true);
  ListRows rows(view);
  EXPECT_EQ(rows.Find(L"c", 0), 2);
  EXPECT_EQ(rows.Find(L"a", 0), 0);
  EXPECT_EQ(LabelReadings(log.Messages()), 1);

  // Inserted at the top: every row moves down.
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = 0;
  item.pszText = const_cast<wchar_t*>(L"new");
  ASSERT_EQ(SendMessageW(view, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), 0);
  EXPECT_EQ(rows.Find(L"c", 0), 3);
  EXPECT_EQ(rows.Find(L"a", 0), 1);
  EXPECT_EQ(rows.Find(L"new", 0), 0);
  EXPECT_EQ(LabelReadings(log.Messages()), 2);

  // Deleted: a is gone, the rows after it move up.
  ASSERT_TRUE(SendMessageW(view, LVM_DELETEITEM, 1, 0));
  EXPECT_EQ(rows.Find(L"a", 0), -1);
  EXPECT_EQ(rows.Find(L"d", 0), 3);
  EXPECT_EQ(LabelReadings(log.Messages()), 3);

  // Renamed, as many rows as before: the row that was c's no longer shows c.
  SetListCellText(view, 2, 0, L"x");
  ASSERT_EQ(ListCellText(view, 2, 0), L"x");
  EXPECT_EQ(rows.Find(L"c", 0), -1);
  EXPECT_EQ(LabelReadings(log.Messages()), 4);
  EXPECT_EQ(rows.Find(L"x", 0), 2);
  // A name missing when the labels were read, now carried by a row whose
  // count did not change: found once they are read anew.
  SetListCellText(view, 2, 0, L"c");
  EXPECT_EQ(rows.Find(L"c", 0), -1);
  rows.Read();
  EXPECT_EQ(rows.Find(L"c", 0), 2);
  EXPECT_EQ(LabelReadings(log.Messages()), 5);

  // Read again in another order, as many rows: the first lookup that meets a
  // moved row reads the labels again, the others find them as they are.
  list.Clear();
  ASSERT_TRUE(list.InsertRows(Rows({L"d", L"c", L"b", L"new"})));
  EXPECT_EQ(rows.Find(L"b", 0), 2);
  EXPECT_EQ(rows.Find(L"d", 0), 0);
  EXPECT_EQ(rows.Find(L"new", 0), 3);
  EXPECT_EQ(rows.Find(L"c", 0), 1);
  EXPECT_EQ(LabelReadings(log.Messages()), 6);
  EXPECT_EQ(Count(log.Messages(), LVM_FINDITEMW), 0) << "the list was searched";
}

// Changes that leave the count as it was: rows of one label that the host
// sorted anew (the same rows, in another order) are seen, though the row
// found first still carries the label; a name found only in other letter
// case is not written on the labels as read (Find), while the lookup on a
// reading nothing can change under (RowOf) gives its row.
TEST(ListRows, ChangesThatKeepTheCountAreSeen) {
  ReportList list;
  ASSERT_NE(list.List(), nullptr);
  const HWND view = list.List();

  // Two rows of one label (X and x in a folder that tells letter case
  // apart, shown in upper case): the host moves the second one up.
  ASSERT_TRUE(list.InsertRows(Rows({L"b", L"X", L"c", L"X"})));
  ListRows shared(view);
  EXPECT_EQ(shared.Find(L"X", 0), 1);
  EXPECT_EQ(shared.Find(L"X", 1), 3);
  SetListCellText(view, 0, 0, L"X");
  SetListCellText(view, 2, 0, L"b");
  SetListCellText(view, 3, 0, L"c");
  ASSERT_EQ(ListCellText(view, 1, 0), L"X");
  EXPECT_EQ(shared.Find(L"X", 0), 0) << "the second row of the label taken for the first";
  EXPECT_EQ(shared.Find(L"X", 1), 1);

  // A label in other letter case only, and then the exact one comes in
  // place of another row, as many rows as before.
  list.Clear();
  ASSERT_TRUE(list.InsertRows(Rows({L"a", L"foo", L"b"})));
  ListRows rows(view);
  EXPECT_EQ(rows.Find(L"Foo", 0), -1) << "found on labels that may have changed";
  rows.Read();
  EXPECT_EQ(rows.RowOf(L"Foo", 0), 1);
  SetListCellText(view, 2, 0, L"Foo");
  rows.Read();
  EXPECT_EQ(rows.RowOf(L"Foo", 0), 2);
  EXPECT_EQ(rows.Find(L"Foo", 0), 2);
  EXPECT_EQ(rows.RowOf(L"foo", 0), 1);
  EXPECT_EQ(rows.RowOf(L"FOO", 0), 1) << "neither exact: the first in list order";
  EXPECT_EQ(rows.RowOf(L"FOO", 1), 2);
}

// Thousands of names, none of them changing the list: one reading of the
// labels, and not one search of the list, whether the names are the labels
// exactly or (a host whose letter-case setting is not what it shows) in
// other letter case.
TEST(ListRows, ManyNamesOneReading) {
  ReportList list;
  ASSERT_NE(list.List(), nullptr);
  std::vector<std::wstring> labels;
  for (int i = 0; i < 5000; ++i) labels.push_back(L"folder " + std::to_wstring(i));
  ASSERT_TRUE(list.InsertRows(Rows(labels)));
  ListMessageLog log(list.List(), true);
  ListRows rows(list.List());
  for (int i = 4999; i >= 0; --i) ASSERT_EQ(rows.Find(labels[static_cast<size_t>(i)], 0), i);
  EXPECT_EQ(rows.Find(L"folder 5000", 0), -1);
  for (int i = 4999; i >= 0; --i) {
    ASSERT_EQ(rows.RowOf(L"FOLDER " + std::to_wstring(i), 0), i);
  }
  EXPECT_EQ(LabelReadings(log.Messages()), 1);
  EXPECT_EQ(Count(log.Messages(), LVM_GETITEMTEXTW, 0), 5000 + 4999)
      << "the labels once, and each row found after the reading once more, as it is now";
  EXPECT_EQ(Count(log.Messages(), LVM_FINDITEMW), 0);
}

}  // namespace
