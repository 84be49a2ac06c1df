#include "tests/plugin/command_random_runs/row_rule.h"

#include <map>

#include "tests/plugin/command_random_runs/label_case.h"

int RowOfName(const std::vector<std::wstring>& labels, const std::wstring& displayName,
              int ordinal) {
  bool exact = false;
  for (const std::wstring& label : labels) exact = exact || label == displayName;
  int seen = 0;
  for (size_t row = 0; row < labels.size(); ++row) {
    const bool matches =
        exact ? labels[row] == displayName : SameIgnoringCase(labels[row], displayName);
    if (matches && seen++ == ordinal) return static_cast<int>(row);
  }
  return -1;
}

std::vector<std::vector<int>> TargetsByRow(const std::vector<std::wstring>& labels,
                                           const std::vector<std::wstring>& displayNames) {
  std::vector<std::vector<int>> targets(labels.size());
  std::map<std::wstring, int> ordinals;
  for (size_t target = 0; target < displayNames.size(); ++target) {
    const int row = RowOfName(labels, displayNames[target], ordinals[displayNames[target]]++);
    if (row != -1) targets[static_cast<size_t>(row)].push_back(static_cast<int>(target));
  }
  return targets;
}
