// How many runs drew each kind of thing (of the tree, the host, the disk's
// faults, the host's events, the run's edges), and in how many it
// happened: a fault or an event by the run's account (draw_account.h), a
// feature of the tree by the listing of the folder that holds it, a setting
// of the host by a run that got past its refusals, an edge by what the
// watches saw. Printed at the end of the program, and by the soak script
// for its whole soak; the fixed set asserts that every kind happened.
#pragma once

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/plugin/command_random_runs/draw_account.h"
#include "tests/plugin/command_random_runs/drawn_run.h"
#include "tests/plugin/command_random_runs/expected_texts.h"

// What happened in a run besides the draw.
struct RunHappened {
  bool checked = false;  // the run was played and checked
  std::vector<AccountEntry> account;
  int result = -1;
  bool dialog = false;
  bool cancelled = false;
  bool sorted = false;
  std::set<int> listedFolders;  // tree items (-1: the host's folder) whose listing ended
  bool drawingHeld = false;
  bool readPastRow256 = false;
  int mostReads = 0;
  int listers = 0;  // threads that listed the targets' folders
  bool nestedOwnDialog = false;
  bool cancelledAtOwnFolder = false;  // a target held at its own folder showed 中止
  bool failedBeforeCancel = false;    // a target whose walk failed before the cancel showed 失敗
  bool exabytesShown = false;         // a target of 2^60 bytes or more showed its figures
  bool pastTwoTo64Shown = false;      // a target whose sum passed 2^64 - 1 showed 失敗
};

class EventTally {
 public:
  // Counts the run: each kind once however often it was drawn in it.
  void Count(const DrawnRun& run, const RunHappened& happened);
  void Print(std::ostream& out) const;
  int Runs() const { return runs_; }
  // The kinds that no run drew, or that happened in none.
  std::vector<std::string> NeverHappened() const;

 private:
  struct Counts {
    int drawn = 0;
    int happened = 0;
  };
  void Add(const std::string& kind, bool drawn, bool happened);

  int runs_ = 0;
  std::map<std::string, Counts> counts_;
};
