#include "tests/plugin/command_random_runs/row_rule.h"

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
  std::vector<std::vector<int>> targets(labels.size());
  for (size_t target = 0; target < displayNames.size(); ++target) {
    const int row = RowOfName(labels, displayNames[target]);
    if (row != -1) targets[static_cast<size_t>(row)].push_back(static_cast<int>(target));
  }
  return targets;
}
