// Which row of the host's list a target's figures belong in, as the list
// stands at a moment: the k-th target of a display name (in the targets'
// order) goes to the k-th row whose label is that name exactly; when no row
// carries the name exactly, to the k-th row whose label equals it but for
// letter case.
#pragma once

#include <string>
#include <vector>

// The row (index into labels) of the ordinal-th target (from 0) named
// displayName, or -1 when there is none.
int RowOfName(const std::vector<std::wstring>& labels, const std::wstring& displayName,
              int ordinal);

// For every row, the targets (indexes into displayNames) whose row it is.
std::vector<std::vector<int>> TargetsByRow(const std::vector<std::wstring>& labels,
                                           const std::vector<std::wstring>& displayNames);
