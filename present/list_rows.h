// The host's list rows by their labels: read from the list once and read
// again only when the list has changed, so that finding the rows of tens of
// thousands of folders costs no search of the whole list per folder (the
// list's own search, LVM_FINDITEMW, is a scan of every row).
#pragma once

#include <windows.h>

#include <string>
#include <unordered_map>
#include <unordered_set>

class RunProgress;

class ListRows {
 public:
  // progress: polled while the labels are read, so that a long list keeps
  // the host answering; null: none. Reads nothing yet.
  explicit ListRows(HWND list, RunProgress* progress = nullptr);

  // The row of a display name, by the rule of FindListRow
  // (present/list_cells.h): the first whose label is the name exactly (same
  // code units), else the first whose label equals it but for letter case;
  // -1 when the list has neither. The labels are read when first needed and
  // again when the row count has changed or the row found no longer carries
  // the name (the host inserted, deleted, renamed or refreshed rows): once
  // per change, not once per name. A label that two rows carried when read
  // is looked for with the list's own search. A name whose label was read only in
  // other letter case is looked for with the list's own search, which finds
  // an exact row that came since. A name that stays absent costs no message
  // but the row count. Throws std::bad_alloc, and what polls throw.
  int Find(const std::wstring& displayName);

  // The next Find reads every label again: at the end of a run, when rows
  // may have come back under names that were missing.
  void Forget() { read_ = false; }

  // How many times every label was read (for the benchmark and tests).
  int Reads() const { return reads_; }

 private:
  void ReadLabels();
  // The row that the labels read give the name; -1 when none.
  int Lookup(const std::wstring& displayName, bool& exact) const;

  HWND list_;
  RunProgress* progress_;
  bool read_ = false;
  int rowCount_ = 0;
  int reads_ = 0;
  std::unordered_map<std::wstring, int> exact_;   // a label, and the first row that carries it
  std::unordered_map<std::wstring, int> folded_;  // a label in upper case, and its first row
  std::unordered_set<std::wstring> shared_;       // labels that more than one row carries
};
