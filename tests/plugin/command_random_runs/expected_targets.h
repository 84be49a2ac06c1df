// The oracle's view of the host's folder: its items in the order the
// platform lists them (the order of the command's entry table), which of
// them the call targets, and for every targeted folder its walk and the
// texts of every way its row may end up.
#pragma once

#include <string>
#include <vector>

#include "tests/plugin/command_random_runs/drawn_run.h"
#include "tests/plugin/command_random_runs/expected_texts.h"
#include "tests/plugin/command_random_runs/expected_walk.h"

struct ExpectedTarget {
  int item = -1;  // the top-level folder
  std::wstring displayName;
  ExpectedWalk walk;
  // Its walk uncancelled ends with its figures (kComplete) or fails (kFailed).
  RowOutcome walked = RowOutcome::kComplete;
  CellTexts texts[kRowOutcomes];  // by RowOutcome
};

struct ExpectedEntries {
  std::vector<int> order;               // the top-level items in listing order
  std::vector<ExpectedTarget> targets;  // the targeted folders, in listing order
  bool anyTarget = false;               // some item, file or folder, is targeted
  bool complete = true;  // every item drawn was listed (else the tree was made wrong)
};

// listing: the names in the host's folder as the platform lists them.
ExpectedEntries ExpectEntries(const DrawnRun& run, const std::vector<std::wstring>& listing);

// The texts of an outcome of the target, as a row's two cells show them.
const CellTexts& TextsOf(const ExpectedTarget& target, RowOutcome outcome);
