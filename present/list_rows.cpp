#include "present/list_rows.h"

#include <commctrl.h>

#include "present/list_cells.h"
#include "present/run_progress.h"

namespace {

constexpr int kRowsBetweenPolls = 256;

int RowCount(HWND list) { return static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

// The label in upper case: names that the list's search ignoring letter
// case takes as equal come out the same.
std::wstring Folded(const std::wstring& label) {
  std::wstring folded(label);
  if (!folded.empty()) {
    ::CharUpperBuffW(&folded[0], static_cast<DWORD>(folded.size()));
  }
  return folded;
}

}  // namespace

ListRows::ListRows(HWND list, RunProgress* progress) : list_(list), progress_(progress) {}

void ListRows::ReadLabels() {
  exact_.clear();
  folded_.clear();
  shared_.clear();
  read_ = true;
  ++reads_;
  rowCount_ = RowCount(list_);
  exact_.reserve(static_cast<size_t>(rowCount_ > 0 ? rowCount_ : 0));
  std::wstring label;
  for (int row = 0; row < rowCount_; ++row) {
    ReadRowLabel(list_, row, label);
    // The first row of a label wins: emplace leaves a later one out.
    if (!exact_.emplace(label, row).second) shared_.insert(label);
    folded_.emplace(Folded(label), row);
    if (progress_ && row % kRowsBetweenPolls == kRowsBetweenPolls - 1) progress_->Poll();
  }
}

int ListRows::Lookup(const std::wstring& displayName, bool& exact) const {
  const auto same = exact_.find(displayName);
  exact = same != exact_.end();
  if (exact) return same->second;
  const auto alike = folded_.find(Folded(displayName));
  return alike == folded_.end() ? -1 : alike->second;
}

int ListRows::Find(const std::wstring& displayName) {
  if (!read_ || RowCount(list_) != rowCount_) ReadLabels();
  for (int attempt = 0; attempt < 2; ++attempt) {
    bool exact = false;
    const int row = Lookup(displayName, exact);
    if (row == -1) return -1;
    if (!exact) {
      // Found only ignoring letter case: the host may have added the exact
      // label since the labels were read (without changing the row count),
      // and that row wins. The list's own search says which row is the
      // name's now. Such names are rare: display names follow the host's
      // letter case.
      return FindListRow(list_, displayName);
    }
    // A label that two rows carry: the host may have moved the second above
    // the first since, and the row found would still carry the name. The
    // list's own search says which comes first now. Such labels are rare
    // (names that differ only in letter case, shown in one case).
    if (shared_.count(displayName) != 0) return FindListRow(list_, displayName);
    std::wstring label;
    ReadRowLabel(list_, row, label);
    if (label == displayName) return row;
    // The rows moved under the labels read: read them again, once.
    if (attempt == 0) ReadLabels();
  }
  return -1;
}
