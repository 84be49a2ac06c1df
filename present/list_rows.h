// The host's list rows by their labels: read from the list in one go and
// looked up in what was read, so that finding the rows of tens of thousands
// of folders costs no search of the list per folder, whatever the letter
// case of the names and the labels.
//
// The rule: the k-th target (in the run's order) of a display name goes to
// the k-th row (in list order) whose label is that name exactly; when no row
// carries the name exactly, to the k-th row whose label equals it but for
// letter case. Two folders whose labels are one (Data and data shown in one
// letter case) thus get one row each. A target whose row is not there gets
// none (-1).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class RunProgress;

class ListRows {
 public:
  // progress: polled quietly while the labels are read (no code of the
  // host's runs meanwhile, so that the labels read belong together; the
  // host repaints and the dialog answers), null: none. Reads nothing yet.
  explicit ListRows(HWND list, RunProgress* progress = nullptr);

  // Reads every label now, whatever was read before, once, or again when a
  // message sent from another thread (which a quiet poll handles) changed
  // the row count meanwhile (a few times at most). Throws std::bad_alloc,
  // and what polls throw; the labels are then none.
  void Read();

  // The row of the ordinal-th target (from 0) named displayName, by the
  // labels as last read: for a list that nothing can have changed since
  // (see CountChanged). -1 when there is none, or when nothing was read.
  // Sends nothing.
  int RowOf(const std::wstring& displayName, int ordinal);

  // The same for a list that the host may have changed since the labels
  // were read (its messages run between two calls), for the rows whose
  // label is the name exactly: they are read when first needed, and again
  // when the row count has changed or a row that carried the label when
  // read carries it no longer (the host refreshed, renamed or sorted its
  // rows): once per change, not once per name. -1 also for a name that the
  // labels read carry only in other letter case: a row renamed elsewhere to
  // the exact name, the rest staying as they are, would go unseen; such a
  // name waits for a reading that nothing can change under (the run's
  // end). A name that the labels read lack costs no message but the row
  // count. Throws what Read throws.
  int Find(const std::wstring& displayName, int ordinal);

  // True when the list's row count is not that of the labels read.
  bool CountChanged() const;

 private:
  // The first row of the label (exactly, or else ignoring letter case),
  // and the chain through the others in list order; -1: none.
  struct Chain {
    int first = -1;
    const std::vector<int>* next = nullptr;
  };
  Chain ChainOf(const std::wstring& displayName);
  Chain ExactChainOf(const std::wstring& displayName) const;
  static int Along(const Chain& chain, int ordinal);
  // Builds the lookup ignoring letter case, when first needed.
  void FoldLabels();
  // Every row of the chain still shows its label as read.
  bool StillCarried(const Chain& chain) const;

  HWND list_;
  RunProgress* progress_;
  bool read_ = false;
  bool folded_ = false;
  std::vector<std::wstring> labels_;                  // each row's label, as read
  std::unordered_map<std::wstring_view, int> exact_;  // a label, and its first row
  std::vector<int> nextExact_;                        // each row: the next of its label
  std::unordered_map<std::wstring, int> byFolded_;    // a label in upper case, its first row
  std::vector<int> nextFolded_;                       // each row: the next of its folded label
};
