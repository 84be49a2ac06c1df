// The command's writes into the host's list, each checked as it comes,
// against the list as it stands at that moment: a cell may be written only
// into a target's row (the first row whose label is its display name
// exactly, else the first whose label equals it but for letter case), in
// the size or the count column, with a text of that target's (its figures
// or 失敗 as its walk ends; 中止 or the not-begun texts once a cancel has
// come); a target is never written with two texts; nothing is written after
// the sort; the command adds and deletes no row. The list is subclassed
// while the object lives.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/plugin/command_random_runs/drawn_run.h"
#include "tests/plugin/command_random_runs/expected_targets.h"
#include "tests/plugin/command_random_runs/row_ledger.h"
#include "tests/plugin/command_random_runs/run_log.h"

class ListWrites {
 public:
  // cancelled: set by whoever cancels the run, read at every write.
  ListWrites(HWND list, const std::vector<ExpectedTarget>& targets, const DrawnHost& host,
             const bool* cancelled, RunLog& log);
  ~ListWrites();
  ListWrites(const ListWrites&) = delete;
  ListWrites& operator=(const ListWrites&) = delete;

  bool Watching() const { return watching_; }
  // While the host changes its own list: what reaches the list then is the
  // host's, not the command's.
  void HostEditing(bool editing) { hostEditing_ = editing; }

  int Writes() const { return writes_; }
  int Sorts() const { return sorts_; }
  // The list just before the (first) sort.
  const std::vector<ListRowNow>& BeforeSort() const { return beforeSort_; }
  // What went wrong, one line each.
  const std::vector<std::string>& Faults() const { return faults_; }

 private:
  static LRESULT CALLBACK Procedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR id, DWORD_PTR self);
  void Written(int row, int column, const std::wstring& text);
  void Fault(const std::string& what);

  HWND list_;
  const std::vector<ExpectedTarget>& targets_;
  std::vector<std::wstring> names_;
  int sizeColumn_;
  int countColumn_;
  const bool* cancelled_;
  RunLog& log_;
  bool watching_ = false;
  bool hostEditing_ = false;
  int writes_ = 0;
  int sorts_ = 0;
  std::vector<ListRowNow> beforeSort_;
  std::vector<std::wstring>
      written_[2];  // by target: the size and count texts written; empty: none
  std::vector<std::string> faults_;
};
