/*
 * Assigns targets to rows of a list by display name: the k-th target of a name takes the k-th row
 * labelled exactly that name, or, when no label matches exactly, the k-th row that matches it but
 * for letter case. RowOfName answers one target by scanning; TargetsByRow applies the rule to
 * every target at once through maps built in one pass.
 */
#include "tests/plugin/command_random_runs/row_rule.h"

#include <map>
#include <unordered_map>

#include "tests/plugin/command_random_runs/label_case.h"

int RowOfName(const std::vector<std::wstring>& labels, const std::wstring& displayName,
              int ordinal) {
  // Exact matching wins whenever any label equals the name: with labels {"a","A"}, name "A" and
  // ordinal 1, the result is -1, not row 0.
  bool exact = false;
  for (const std::wstring& label : labels) exact = exact || label == displayName;
  int seen = 0;
  for (size_t row = 0; row < labels.size(); ++row) {
    const bool matches =
        exact ? labels[row] == displayName : SameIgnoringCase(labels[row], displayName);
    // The post-increment compares the count of earlier matches, so ordinal 0 picks the first
    // matching row.
    if (matches && seen++ == ordinal) return static_cast<int>(row);
  }
  return -1;
}

std::vector<std::vector<int>> TargetsByRow(const std::vector<std::wstring>& labels,
                                           const std::vector<std::wstring>& displayNames) {
  // The rows of each label, and of each label's folded form, in order: the
  // rule of RowOfName for thousands of rows at once.
  std::unordered_map<std::wstring, std::vector<int>> exact;
  std::unordered_map<std::wstring, std::vector<int>> folded;
  for (size_t row = 0; row < labels.size(); ++row) {
    exact[labels[row]].push_back(static_cast<int>(row));
    folded[FoldedCase(labels[row])].push_back(static_cast<int>(row));
  }
  std::vector<std::vector<int>> targets(labels.size());
  std::map<std::wstring, size_t> ordinals;
  for (size_t target = 0; target < displayNames.size(); ++target) {
    // The count is per exact display name, so "a" and "A" each start at ordinal 0.
    const size_t ordinal = ordinals[displayNames[target]]++;
    const auto same = exact.find(displayNames[target]);
    const std::vector<int>* rows = nullptr;
    if (same != exact.end()) {
      rows = &same->second;
    } else {
      const auto alike = folded.find(FoldedCase(displayNames[target]));
      if (alike != folded.end()) rows = &alike->second;
    }
    // A target past its name's last row gets no row, and two names that differ only in case can
    // land on the same row.
    if (rows && ordinal < rows->size()) {
      targets[static_cast<size_t>((*rows)[ordinal])].push_back(static_cast<int>(target));
    }
  }
  return targets;
}
