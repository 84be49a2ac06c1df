// Which row of the host's list a target's figures belong in, as the list
// stands at a moment: the first row whose label is the target's display
// name exactly, else the first whose label equals it but for letter case.
#pragma once

#include <string>
#include <vector>

// The row (index into labels), or -1 when no label names the target.
int RowOfName(const std::vector<std::wstring>& labels, const std::wstring& displayName);

// For every row, the targets (indexes into displayNames) whose row it is.
std::vector<std::vector<int>> TargetsByRow(const std::vector<std::wstring>& labels,
                                           const std::vector<std::wstring>& displayNames);
