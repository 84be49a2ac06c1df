// The command's writes into the host's list, each checked as it comes,
// against the list as it stands at that moment: a cell may be written only
// into a target's row (the first row whose label is its display name
// exactly, else the first whose label equals it but for letter case), in
// the size or the count column, with a text of that target's (its figures
// or 失敗 as its walk ends; 中止 or the not-begun texts once a cancel has
// come); a target is never written with two texts; nothing is written after
// the sort; the command adds and deletes no row, and leaves the list's
// drawing on when it is done. The list's window procedure is replaced while
// the object lives (one object at a time): not through SetWindowSubclass,
// whose chain this Wine looks up in its server (window properties) at
// every message, some 0.1 ms each, which a list of thousands of rows would
// pay thousands of times, the command's reads and writes included.
// The labels are read once and again after each change of the host's, so
// that a list of thousands of rows costs no reading of the whole list per
// write.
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
  // The command is called: only what reaches the list meanwhile is its.
  void Calling(bool calling) { calling_ = calling; }
  // While the host changes its own list: what reaches the list then is the
  // host's, not the command's. The labels are read again when it is done.
  void HostEditing(bool editing);

  int Writes() const { return writes_; }
  // The command held the list's drawing off (around many rows at once).
  bool DrawingHeld() const { return drawingHeld_; }
  // The command read the label of a row past the 256th.
  bool ReadPastRow256() const { return readPastRow256_; }
  int Sorts() const { return sorts_; }
  // The list just before the (first) sort.
  const std::vector<ListRowNow>& BeforeSort() const { return beforeSort_; }
  // What went wrong, one line each (also a list whose drawing the command
  // left off).
  std::vector<std::string> Faults() const;

 private:
  static LRESULT CALLBACK Procedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
  void Watch(UINT message, WPARAM wParam, LPARAM lParam);
  void Written(int row, int column, const std::wstring& text);
  void Fault(const std::string& what);
  void ReadLabels();

  HWND list_;
  const std::vector<ExpectedTarget>& targets_;
  std::vector<std::wstring> names_;
  int sizeColumn_;
  int countColumn_;
  const bool* cancelled_;
  RunLog& log_;
  bool watching_ = false;
  WNDPROC original_ = nullptr;
  bool hostEditing_ = false;
  bool calling_ = false;
  bool drawingHeld_ = false;
  bool drawingOff_ = false;  // the command's last WM_SETREDRAW turned drawing off
  bool readPastRow256_ = false;
  std::vector<std::wstring> labels_;            // as last read
  std::vector<std::vector<int>> targetsByRow_;  // of labels_
  int writes_ = 0;
  int sorts_ = 0;
  std::vector<ListRowNow> beforeSort_;
  std::vector<std::wstring>
      written_[2];  // by target: the size and count texts written; empty: none
  std::vector<std::string> faults_;
};
