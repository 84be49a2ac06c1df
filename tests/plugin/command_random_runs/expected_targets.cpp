#include "tests/plugin/command_random_runs/expected_targets.h"

#include <algorithm>

ExpectedEntries ExpectEntries(const DrawnRun& run, const std::vector<std::wstring>& listing) {
  ExpectedEntries entries;
  const DrawnTree& tree = run.tree;
  for (const std::wstring& name : listing) {
    const auto top = std::find_if(tree.top.begin(), tree.top.end(),
                                  [&](int item) { return tree.items[item].name == name; });
    if (top == tree.top.end()) {
      entries.complete = false;
      continue;
    }
    entries.order.push_back(*top);
  }
  entries.complete = entries.complete && entries.order.size() == tree.top.size();
  const DrawnHost& host = run.host;
  for (int item : entries.order) {
    const bool targeted =
        host.targets == DrawnTargets::kWholeFolder ||
        std::find(host.selected.begin(), host.selected.end(), item) != host.selected.end();
    if (!targeted) continue;
    entries.anyTarget = true;
    if (!tree.items[item].folder) continue;
    ExpectedTarget target;
    target.item = item;
    target.displayName = DisplayNameOf(host, tree.items[item]);
    target.figures = ExpectFigures(run, item);
    target.walked = target.figures.failed ? RowOutcome::kFailed : RowOutcome::kComplete;
    for (RowOutcome outcome : {RowOutcome::kComplete, RowOutcome::kFailed, RowOutcome::kCancelled,
                               RowOutcome::kNotBegun}) {
      target.texts[static_cast<int>(outcome)] = ExpectedTexts(outcome, target.figures, host);
    }
    entries.targets.push_back(target);
  }
  return entries;
}

bool OutcomeAllowed(const ExpectedTarget& target, RowOutcome outcome, bool cancelled) {
  if (outcome == target.walked) return true;
  return cancelled && (outcome == RowOutcome::kCancelled || outcome == RowOutcome::kNotBegun);
}
