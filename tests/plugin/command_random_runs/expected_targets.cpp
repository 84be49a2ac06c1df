/*
 * Matches the platform's listing of the host's folder to the drawn top-level items and builds, for
 * each targeted folder, its expected walk and the cell texts of every outcome, in listing order.
 */
#include "tests/plugin/command_random_runs/expected_targets.h"

#include <map>
#include <set>

#include "tests/plugin/command_random_runs/host_look.h"

ExpectedEntries ExpectEntries(const DrawnRun& run, const std::vector<std::wstring>& listing) {
  ExpectedEntries entries;
  const DrawnTree& tree = run.tree;
  std::map<std::wstring, int> topOfName;
  // If two top items share a name, the later one in tree.top keeps the name.
  for (int top : tree.top) topOfName[tree.items[top].name] = top;
  for (const std::wstring& name : listing) {
    const auto top = topOfName.find(name);
    // A listed name with no drawn item, or with a dangling one, means the listing and the drawing
    // disagree.
    if (top == topOfName.end() || tree.items[top->second].dangling) {
      entries.complete = false;
      continue;
    }
    entries.order.push_back(top->second);
  }
  // Even with every name matched, a count below ListedItems for the host's folder (-1) means some
  // drawn item was not listed.
  entries.complete =
      entries.complete && static_cast<int>(entries.order.size()) == ListedItems(tree, -1);
  const DrawnHost& host = run.host;
  const HostLook look = LookOf(host);
  const std::set<int> selected(host.selected.begin(), host.selected.end());
  for (int item : entries.order) {
    // A path names an item when it is the item's exactly: letter case counts.
    const bool targeted = host.targets == DrawnTargets::kWholeFolder || selected.count(item) != 0;
    if (!targeted) continue;
    entries.anyTarget = true;
    // A targeted file still sets anyTarget but has no walk or row texts.
    if (!tree.items[item].folder) continue;
    ExpectedTarget target;
    target.item = item;
    target.displayName = DisplayNameOf(look, tree.items[item]);
    target.walk = ExpectWalk(run, item);
    target.walked = target.walk.figures.failed ? RowOutcome::kFailed : RowOutcome::kComplete;
    // Texts for all four outcomes are kept so that whichever one a row shows can be looked up.
    for (int outcome = 0; outcome < kRowOutcomes; ++outcome) {
      target.texts[outcome] =
          ExpectedTexts(static_cast<RowOutcome>(outcome), target.walk.figures, host);
    }
    entries.targets.push_back(target);
  }
  return entries;
}

const CellTexts& TextsOf(const ExpectedTarget& target, RowOutcome outcome) {
  return target.texts[static_cast<int>(outcome)];
}
