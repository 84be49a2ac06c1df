/*
 * Decides, target by target, which row outcomes may show, from the cancel tick and what the
 * listing watch saw of each walk. walks is read at the same index as expected.targets, so it must
 * be at least as long.
 */
#include "tests/plugin/command_random_runs/target_outcomes.h"

#include "tests/support/latency_bounds.h"

DWORD HandOverBoundMs() { return ScaledMs(kBusyMachineSlackMs); }

std::vector<AllowedOutcomes> AllowedOutcomesOf(const ExpectedEntries& expected,
                                               const std::vector<WalkSeen>& walks,
                                               DWORD cancelTick) {
  std::vector<AllowedOutcomes> outcomes(expected.targets.size());
  for (size_t t = 0; t < expected.targets.size(); ++t) {
    const ExpectedTarget& target = expected.targets[t];
    const WalkSeen& walk = walks[t];
    AllowedOutcomes& allowed = outcomes[t];
    const auto allow = [&](RowOutcome outcome) {
      allowed.allowed[static_cast<int>(outcome)] = true;
    };
    const RowOutcome finished = target.walked;
    // Without a cancel, only the oracle's outcome for the walk is allowed.
    if (cancelTick == 0) {
      allow(finished);
      allowed.why = "its walk, uncancelled";
      continue;
    }
    if (!walk.began) {
      allow(RowOutcome::kNotBegun);
      allow(RowOutcome::kCancelled);
      allowed.why = "its folder's opening never reached";
      continue;
    }
    if (walk.end == WalkEnd::kNotEnded) {
      allow(RowOutcome::kCancelled);
      allowed.why = "begun, its walk not ended when the run stopped";
      continue;
    }
    allow(finished);
    // The signed difference is negative when the walk ended after the cancel. For example, ended
    // 1050 and cancel 1000 gives -50, which is within the bound, so both its end and the cancel
    // are allowed.
    const LONG before = static_cast<LONG>(cancelTick - walk.ended);
    if (before > static_cast<LONG>(HandOverBoundMs())) {
      allowed.why = "its walk ended " + std::to_string(before) + " ms before the cancel";
    } else {
      allow(RowOutcome::kCancelled);
      allowed.why = "its walk ended " +
                    (before >= 0 ? std::to_string(before) + " ms before"
                                 : std::to_string(-before) + " ms after") +
                    " the cancel";
    }
  }
  return outcomes;
}
