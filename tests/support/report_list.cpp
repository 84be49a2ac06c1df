/*
 * Hosts a report-style list-view inside a top-level STATIC window so tests can append rows, read
 * back each row's label and param, and empty the list. The constructor returns early at the first
 * failing step. The destructor destroys only the parent, which takes the child list with it. Rows
 * are appended at the current item count, so the list keeps insertion order.
 */
#include "tests/support/report_list.h"

#include <commctrl.h>

ReportList::ReportList() {
  // The list-view class must be registered before a WC_LISTVIEWW window can be created.
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES};
  if (!InitCommonControlsEx(&controls)) return;
  window_ = CreateWindowExW(0, L"STATIC", L"list", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr,
                            nullptr, nullptr, nullptr);
  if (!window_) return;
  list_ = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 620,
                          440, window_, nullptr, nullptr, nullptr);
  if (!list_) return;
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.cx = 300;
  column.pszText = const_cast<wchar_t*>(L"Name");
  SendMessageW(list_, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  // SW_SHOWNOACTIVATE shows the window without taking focus from whatever is active.
  ShowWindow(window_, SW_SHOWNOACTIVATE);
}

ReportList::~ReportList() {
  if (window_) DestroyWindow(window_);
}

bool ReportList::InsertRows(const std::vector<ListRow>& rows) {
  // Repainting after each insertion makes a thousand rows take seconds.
  SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
  bool inserted = true;
  for (const ListRow& row : rows) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    // Inserting at the current count appends: with 3 rows, the next one goes to index 3.
    item.iItem = static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = const_cast<wchar_t*>(row.label.c_str());
    item.lParam = row.param;
    if (SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)) < 0) {
      // A failed insertion does not stop the loop; the later rows are still tried.
      inserted = false;
    }
  }
  SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
  return inserted;
}

void ReportList::Clear() { SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0); }

std::vector<std::wstring> ReportList::Labels() const {
  std::vector<std::wstring> labels;
  const int count = static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    // Long enough for any label a test inserts.
    wchar_t text[1024] = L"";
    LVITEMW item{};
    item.iSubItem = 0;
    item.pszText = text;
    item.cchTextMax = 1024;
    const LRESULT length =
        SendMessageW(list_, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    // The returned character count sets the label's length, so the terminator is not kept.
    labels.emplace_back(item.pszText, static_cast<std::size_t>(length));
  }
  return labels;
}

std::vector<LPARAM> ReportList::Params() const {
  std::vector<LPARAM> params;
  const int count = static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    // Only LVIF_PARAM is requested, so only lParam is filled in.
    SendMessageW(list_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    params.push_back(item.lParam);
  }
  return params;
}
