#include "tests/plugin/command_random_runs/row_rule.h"

#include <unordered_map>

#include "tests/plugin/command_random_runs/label_case.h"

int RowOfName(const std::vector<std::wstring>& labels, const std::wstring& displayName) {
  for (size_t row = 0; row < labels.size(); ++row) {
    if (labels[row] == displayName) return static_cast<int>(row);
  }
  for (size_t row = 0; row < labels.size(); ++row) {
    if (SameIgnoringCase(labels[row], displayName)) return static_cast<int>(row);
  }
  return -1;
}

std::vector<std::vector<int>> TargetsByRow(const std::vector<std::wstring>& labels,
                                           const std::vector<std::wstring>& displayNames) {
  // The first row of each label, and of each label's folded form: the rule
  // of RowOfName for thousands of rows at once.
  std::unordered_map<std::wstring, int> exact;
  std::unordered_map<std::wstring, int> folded;
  for (size_t row = labels.size(); row-- > 0;) {
    exact[labels[row]] = static_cast<int>(row);
    folded[FoldedCase(labels[row])] = static_cast<int>(row);
  }
  std::vector<std::vector<int>> targets(labels.size());
  for (size_t target = 0; target < displayNames.size(); ++target) {
    int row = -1;
    const auto same = exact.find(displayNames[target]);
    if (same != exact.end()) {
      row = same->second;
    } else {
      const auto alike = folded.find(FoldedCase(displayNames[target]));
      if (alike != folded.end()) row = alike->second;
    }
    if (row != -1) targets[static_cast<size_t>(row)].push_back(static_cast<int>(target));
  }
  return targets;
}
