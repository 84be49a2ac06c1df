// A real list-view control in report view, shown in a top-level window of its
// own the way the host shows its file list, for tests and benchmarks that send
// it list-view messages, without the rest of the host's windows.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct ListRow {
  std::wstring label;  // column 0
  LPARAM param;
};

// Creates the window and the list (one "Name" column) on the calling thread;
// List() is null when either could not be made. Both go away with the object.
class ReportList {
 public:
  ReportList();
  ~ReportList();
  ReportList(const ReportList&) = delete;
  ReportList& operator=(const ReportList&) = delete;

  HWND List() const { return list_; }

  // Appends the rows in order with LVM_INSERTITEMW, repainting only once at
  // the end. Returns false when a row was refused.
  bool InsertRows(const std::vector<ListRow>& rows);

  // Removes every row.
  void Clear();

  // The labels (column 0) and the lParams of all rows, in list order.
  std::vector<std::wstring> Labels() const;
  std::vector<LPARAM> Params() const;

 private:
  HWND window_ = nullptr;
  HWND list_ = nullptr;
};
