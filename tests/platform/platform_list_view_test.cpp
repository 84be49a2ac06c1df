// The host's list, a SysListView32, as this Wine's comctl32 answers the
// messages that the plug-in sends it, and what WM_SETREDRAW does to the
// list and to a plain window. Each fact is a row of docs/platform.md; where
// Windows documents something else or nothing, the comment says so, and
// the test asserts what this Wine does.
//
// Time limit: 30 s (slowest of 10 runs on wine64: 1 s)
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/host_model/host_list.h"
#include "tools/host_model/host_windows.h"
#include "tools/host_model/report_list.h"

namespace {

bool Visible(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

void SetRedraw(HWND window, bool redraw) {
  SendMessageW(window, WM_SETREDRAW, redraw ? TRUE : FALSE, 0);
}

// WM_SETREDRAW. Windows ("WM_SETREDRAW message"): passed to DefWindowProc,
// FALSE "removes the WS_VISIBLE style from the window" and TRUE adds it,
// so that a hidden window sent TRUE "becomes visible"; what the list-view
// control does with it is not documented. This Wine's DefWindowProc does as
// documented; its list-view handles the message itself and leaves
// WS_VISIBLE alone: a list whose drawing is held off stays visible to the
// host, and a hidden list stays hidden when its drawing resumes. On
// Windows the host could see its list invisible while the drawing is held
// off: the plug-in holds it off only where it does not pump (the run's end
// as one sweep, present/target_cells).
TEST(WmSetRedraw, TheListKeepsItsVisibilityAndAPlainWindowLosesIt) {
  ReportList list;
  ASSERT_NE(list.List(), nullptr);
  const ScopedWindowClass plainClass(L"VardelPlatformPlain");
  ASSERT_TRUE(plainClass.Valid());
  const ScopedWindow plainParent(MakeTopLevelWindow(plainClass.Name(), L"plain"));
  HWND plain = MakeWindow(plainClass.Name(), L"child", plainParent.get());
  ASSERT_NE(plain, nullptr);

  ASSERT_TRUE(Visible(list.List()));
  SetRedraw(list.List(), false);
  EXPECT_TRUE(Visible(list.List())) << "the list lost WS_VISIBLE (as DefWindowProc does)";
  SetRedraw(list.List(), true);
  EXPECT_TRUE(Visible(list.List()));
  ShowWindow(list.List(), SW_HIDE);
  SetRedraw(list.List(), false);
  SetRedraw(list.List(), true);
  EXPECT_FALSE(Visible(list.List())) << "a hidden list was shown by its drawing resuming";

  ASSERT_TRUE(Visible(plain));
  SetRedraw(plain, false);
  EXPECT_FALSE(Visible(plain));
  SetRedraw(plain, true);
  EXPECT_TRUE(Visible(plain));
  ShowWindow(plain, SW_HIDE);
  SetRedraw(plain, true);
  EXPECT_TRUE(Visible(plain)) << "a hidden window sent TRUE stayed hidden";
}

int FindRow(HWND list, int start, const wchar_t* text, UINT flags = LVFI_STRING) {
  LVFINDINFOW find{};
  find.flags = flags;
  find.psz = text;
  return static_cast<int>(SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(start),
                                       reinterpret_cast<LPARAM>(&find)));
}

// LVM_FINDITEMW with LVFI_STRING. Windows ("LVM_FINDITEM message",
// "LVFINDINFOW structure (commctrl.h)"): the search starts after the item
// given ("the specified item is itself excluded"), matches the whole text
// ("the search is case-insensitive"), and continues at the beginning only
// with LVFI_WRAP. This Wine does the same; that it ignores letter case,
// beyond ASCII too, list_rows_test FindTheRowThatTheListsOwnSearchFinds
// pins. FindListRow (present/list_cells) walks the rows that carry a label
// by starting each search after the last row found, and stops where a list
// would search around its end.
TEST(ListViewFind, StartsAfterTheRowGivenMatchesWholeTextsAndWrapsOnlyWhenAsked) {
  ReportList list;
  ASSERT_NE(list.List(), nullptr);
  ASSERT_TRUE(list.InsertRows({{L"alpha", 1}, {L"Beta", 2}, {L"beta", 3}, {L"gamma", 4}}));
  // clang-format off
  const struct {
    int start;
    const wchar_t* text;
    UINT flags;
    int row;
  } cases[] = {
      {-1, L"BETA",  LVFI_STRING,             1},
      {1,  L"BETA",  LVFI_STRING,             2},   // the row given is left out
      {2,  L"BETA",  LVFI_STRING,             -1},  // no wrap
      {3,  L"BETA",  LVFI_STRING,             -1},
      {2,  L"BETA",  LVFI_STRING | LVFI_WRAP, 1},
      {-1, L"alph",  LVFI_STRING,             -1},  // a prefix is no match
      {-1, L"alpha ", LVFI_STRING,            -1},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case #" << (&c - cases));
    EXPECT_EQ(FindRow(list.List(), c.start, c.text, c.flags), c.row);
  }
}

// LVM_GETITEMW and LVM_GETITEMTEXTW with a text buffer. Windows
// ("LVM_GETITEM message"): "Applications should not assume that the text
// will necessarily be placed in the specified buffer. The control may
// instead change the pszText member"; LVM_GETITEMTEXT answers with the
// number of characters. This Wine fills the caller's buffer, cut to its
// size, and leaves pszText alone; the size sort reads the text through
// pszText either way (present/size_sort, ResolveRowEntries).
TEST(ListViewGetItem, TheTextComesInTheCallersBufferCutToItsSize) {
  ReportList list;
  ASSERT_NE(list.List(), nullptr);
  ASSERT_TRUE(list.InsertRows({{L"alpha", 1}, {L"gamma-delta", 7}}));
  wchar_t buffer[8] = L"xxxxxxx";
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = 1;
  item.pszText = buffer;
  item.cchTextMax = 8;
  ASSERT_TRUE(SendMessageW(list.List(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(item.pszText, buffer);
  EXPECT_STREQ(buffer, L"gamma-d");
  EXPECT_EQ(item.lParam, 7);

  wchar_t small[4] = L"xxx";
  LVITEMW text{};
  text.pszText = small;
  text.cchTextMax = 4;
  EXPECT_EQ(SendMessageW(list.List(), LVM_GETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&text)), 3);
  EXPECT_STREQ(small, L"gam");
  // A row that is not there: no characters.
  EXPECT_EQ(SendMessageW(list.List(), LVM_GETITEMTEXTW, 5, reinterpret_cast<LPARAM>(&text)), 0);
}

}  // namespace
