#include "present/list_rows.h"

#include <commctrl.h>

#include "present/list_cells.h"
#include "present/run_progress.h"

namespace {

// Rows read between two quiet polls: a poll reads the tick counter, and
// pumps only 25 ms or more after the last pump.
constexpr int kRowsBetweenPolls = 64;
// A reading that a message sent from another thread spoilt is made again so
// many times at most.
constexpr int kMostReadings = 3;

int RowCount(HWND list) { return static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

// The label in upper case: names that equal each other but for letter case
// come out the same, as the list's own search takes them.
std::wstring Folded(const std::wstring& label) {
  std::wstring folded(label);
  if (!folded.empty()) ::CharUpperBuffW(&folded[0], static_cast<DWORD>(folded.size()));
  return folded;
}

}  // namespace

ListRows::ListRows(HWND list, RunProgress* progress) : list_(list), progress_(progress) {}

bool ListRows::CountChanged() const { return RowCount(list_) != static_cast<int>(labels_.size()); }

void ListRows::Read() {
  for (int reading = 0; reading < kMostReadings; ++reading) {
    read_ = false;
    folded_ = false;
    exact_.clear();
    byFolded_.clear();
    labels_.clear();
    const int count = RowCount(list_);
    labels_.resize(static_cast<size_t>(count > 0 ? count : 0));
    for (int row = 0; row < count; ++row) {
      ReadRowLabel(list_, row, labels_[static_cast<size_t>(row)]);
      if (progress_ && row % kRowsBetweenPolls == kRowsBetweenPolls - 1) progress_->PollQuietly();
    }
    // The views point into labels_, which stays as it is until the next reading.
    exact_.reserve(labels_.size());
    nextExact_.assign(labels_.size(), -1);
    for (size_t row = labels_.size(); row-- > 0;) {
      // From the last row up: each label ends at its first row.
      const auto [first, added] = exact_.emplace(labels_[row], static_cast<int>(row));
      if (!added) {
        nextExact_[row] = first->second;
        first->second = static_cast<int>(row);
      }
    }
    read_ = true;
    if (!CountChanged()) return;
  }
}

void ListRows::FoldLabels() {
  folded_ = true;
  byFolded_.reserve(labels_.size());
  nextFolded_.assign(labels_.size(), -1);
  for (size_t row = labels_.size(); row-- > 0;) {
    const auto [first, added] = byFolded_.emplace(Folded(labels_[row]), static_cast<int>(row));
    if (!added) {
      nextFolded_[row] = first->second;
      first->second = static_cast<int>(row);
    }
  }
}

ListRows::Chain ListRows::ExactChainOf(const std::wstring& displayName) const {
  if (!read_) return {};
  const auto same = exact_.find(displayName);
  return same == exact_.end() ? Chain{} : Chain{same->second, &nextExact_};
}

ListRows::Chain ListRows::ChainOf(const std::wstring& displayName) {
  const Chain exact = ExactChainOf(displayName);
  if (exact.first != -1 || !read_) return exact;
  // No row carries the name exactly: the rows that equal it but for letter
  // case (a host whose letter-case setting is not what it shows).
  if (!folded_) FoldLabels();
  const auto alike = byFolded_.find(Folded(displayName));
  if (alike != byFolded_.end()) return {alike->second, &nextFolded_};
  return {};
}

int ListRows::Along(const Chain& chain, int ordinal) {
  int row = chain.first;
  for (int k = 0; k < ordinal && row != -1; ++k) row = (*chain.next)[static_cast<size_t>(row)];
  return row;
}

int ListRows::RowOf(const std::wstring& displayName, int ordinal) {
  return Along(ChainOf(displayName), ordinal);
}

bool ListRows::StillCarried(const Chain& chain) const {
  // The whole chain: rows of one label that the host sorted anew are the
  // same rows in another order, which a part of the chain would not show.
  std::wstring label;
  for (int row = chain.first; row != -1; row = (*chain.next)[static_cast<size_t>(row)]) {
    ReadRowLabel(list_, row, label);
    if (label != labels_[static_cast<size_t>(row)]) return false;
  }
  return true;
}

int ListRows::Find(const std::wstring& displayName, int ordinal) {
  bool fresh = !read_ || CountChanged();
  if (fresh) Read();
  for (;;) {
    const Chain chain = ExactChainOf(displayName);
    const int row = Along(chain, ordinal);
    if (row == -1) return -1;
    // The rows that decide the answer, as they stand now.
    if (fresh || StillCarried(chain)) return row;
    Read();
    fresh = true;
  }
}
