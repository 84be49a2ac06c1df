// The oracle's view of the host's folder: its items in the order the
// platform lists them (the order of the command's entry table), which of
// them the call targets, and for every targeted folder its figures and the
// texts of every way its row may end up.
#pragma once

#include <string>
#include <vector>

#include "tests/plugin/command_random_runs/drawn_run.h"
#include "tests/plugin/command_random_runs/expected_figures.h"
#include "tests/plugin/command_random_runs/expected_texts.h"

struct ExpectedTarget {
  int item = -1;  // the top-level folder
  std::wstring displayName;
  ExpectedFigures figures;
  RowOutcome walked = RowOutcome::kComplete;  // kComplete or kFailed: its walk uncancelled
  CellTexts texts[4];                         // by RowOutcome
};

struct ExpectedEntries {
  std::vector<int> order;               // the top-level items in listing order
  std::vector<ExpectedTarget> targets;  // the targeted folders, in listing order
  bool anyTarget = false;               // some item, file or folder, is targeted
  bool complete = true;  // every item drawn was listed (else the tree was made wrong)
};

// listing: the names in the host's folder as the platform lists them.
ExpectedEntries ExpectEntries(const DrawnRun& run, const std::vector<std::wstring>& listing);

// The outcomes a target's row may show: its walk's, and after a cancel also
// 中止 and not begun.
bool OutcomeAllowed(const ExpectedTarget& target, RowOutcome outcome, bool cancelled);
