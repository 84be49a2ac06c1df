// The outcomes that each target's row may show, from what the listing
// watch saw (listing_watch.h) and when the run was cancelled: exact where
// the hooks decide it. Without a cancel every walk ends as the oracle's
// does. After a cancel:
//   - a target whose own folder's opening was never reached shows the
//     not-begun texts, or 中止 (taken by a worker and stopped before its
//     opening; the order check holds either way: every target not begun
//     comes after every target begun);
//   - a target that began and whose walk had not ended shows 中止;
//   - a target whose walk ended before the cancel shows its walk's end,
//     its figures or 失敗 (its failure came before the cancel);
//   - a target whose walk ended about when the cancel came (after it, or
//     so shortly before it that the listing thread may not yet have handed
//     its figures over) shows its walk's end or 中止.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/plugin/command_random_runs/expected_targets.h"
#include "tests/plugin/command_random_runs/listing_watch.h"

struct AllowedOutcomes {
  bool allowed[kRowOutcomes] = {};  // by RowOutcome
  std::string why;                  // for the report
  bool Allows(RowOutcome outcome) const { return allowed[static_cast<int>(outcome)]; }
};

// cancelTick: the tick of the first cancel; 0 when the run was not cancelled.
std::vector<AllowedOutcomes> AllowedOutcomesOf(const ExpectedEntries& expected,
                                               const std::vector<WalkSeen>& walks,
                                               DWORD cancelTick);

// The time a listing thread may take, on a busy machine, from its last hook
// call of a folder to handing the folder's figures over.
DWORD HandOverBoundMs();
