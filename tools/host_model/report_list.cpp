/*
 * Makes a top-level window with a report-view list-view child and reads and writes the rows
 * through the helpers of host_list.h. The window is the list's parent, so destroying it in the
 * destructor takes the list along.
 */
#include "tools/host_model/report_list.h"

#include "tools/host_model/host_list.h"

ReportList::ReportList() {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES};
  // The list-view class must be registered before CreateWindowExW can make WC_LISTVIEWW; if
  // registration fails, both handles stay null.
  if (!::InitCommonControlsEx(&controls)) return;
  window_ = ::CreateWindowExW(0, L"STATIC", L"list", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr,
                              nullptr, nullptr, nullptr);
  if (!window_) return;
  list_ = ::CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 620,
                            440, window_, nullptr, nullptr, nullptr);
  if (!list_) return;
  InsertListColumn(list_, 0, L"Name", 300);
  ::ShowWindow(window_, SW_SHOWNOACTIVATE);
}

ReportList::~ReportList() {
  if (window_) ::DestroyWindow(window_);
}

bool ReportList::InsertRows(const std::vector<ListRow>& rows) {
  // Repainting after each insertion makes a thousand rows take seconds.
  ::SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
  bool inserted = true;
  for (const ListRow& row : rows) {
    // A refused row does not stop the loop: the later rows are still tried, and drawing is turned
    // on again in every case.
    if (AppendListRow(list_, row.label, row.param) < 0) inserted = false;
  }
  ::SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
  return inserted;
}

void ReportList::Clear() { ::SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0); }

std::vector<std::wstring> ReportList::Labels() const {
  std::vector<std::wstring> labels;
  const int count = ListRowCount(list_);
  for (int row = 0; row < count; ++row) labels.push_back(ListCellText(list_, row, 0));
  return labels;
}

std::vector<LPARAM> ReportList::Params() const {
  std::vector<LPARAM> params;
  const int count = ListRowCount(list_);
  for (int row = 0; row < count; ++row) params.push_back(ListRowParam(list_, row));
  return params;
}
