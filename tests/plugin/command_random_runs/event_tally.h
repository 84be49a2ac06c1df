// How many runs drew each kind of event, and in how many it happened (a
// hold on a folder that the walk never reached, or an event at a firing
// that the run never came to, was drawn and did not happen); printed at the
// end of the program, and by the soak script for its whole soak.
#pragma once

#include <map>
#include <ostream>
#include <string>

#include "tests/plugin/command_random_runs/disk_faults.h"
#include "tests/plugin/command_random_runs/drawn_run.h"

// What happened in a run besides the draw.
struct RunHappened {
  DiskPlayed disk;
  bool ran = false;               // the command was called
  bool events[kEventKinds] = {};  // by DrawnEventKind: played
  bool endChange = false;         // an event played as the pass ended
  bool dialog = false;
  bool cancelled = false;
  int result = -1;
};

class EventTally {
 public:
  // Counts the run: each kind once however often it was drawn in it.
  void Count(const DrawnRun& run, const RunHappened& happened);
  void Print(std::ostream& out) const;
  int Runs() const { return runs_; }

 private:
  struct Counts {
    int drawn = 0;
    int happened = 0;
  };
  void Add(const std::string& kind, bool drawn, bool happened);

  int runs_ = 0;
  std::map<std::string, Counts> counts_;
};
