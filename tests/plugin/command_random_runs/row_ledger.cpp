/*
 * Reads the host list into plain rows and keeps the ledger of what each host-made row must show.
 * Changed compares the rows before and after a host change through TargetsByRow: a row, matched by
 * lParam, that belonged to a target before and to none after gets its current cells stored,
 * replacing those from Made. CellsOf and LabelOf return pointers into the maps, and Rows gives the
 * made rows minus the deleted ones, in ascending lParam order.
 */
#include "tests/plugin/command_random_runs/row_ledger.h"

#include <set>

#include "tests/plugin/command_random_runs/row_rule.h"
#include "tools/host_model/host_list.h"

// Reads column 0 as the label and columns 1 and 2 as the cells.
std::vector<ListRowNow> ReadListRows(HWND list) {
  std::vector<ListRowNow> rows;
  const int count = ListRowCount(list);
  for (int row = 0; row < count; ++row) {
    rows.push_back({ListCellText(list, row, 0),
                    ListRowParam(list, row),
                    {ListCellText(list, row, 1), ListCellText(list, row, 2)}});
  }
  return rows;
}

std::vector<std::wstring> LabelsOf(const std::vector<ListRowNow>& rows) {
  std::vector<std::wstring> labels;
  for (const ListRowNow& row : rows) labels.push_back(row.label);
  return labels;
}

void RowLedger::Changed(const std::vector<ListRowNow>& before, const std::vector<ListRowNow>& after,
                        const std::vector<std::wstring>& targetNames) {
  std::set<LPARAM> targetRowsBefore;
  const std::vector<std::vector<int>> byRowBefore = TargetsByRow(LabelsOf(before), targetNames);
  for (size_t row = 0; row < before.size(); ++row) {
    if (!byRowBefore[row].empty()) targetRowsBefore.insert(before[row].param);
  }
  const std::vector<std::vector<int>> byRowAfter = TargetsByRow(LabelsOf(after), targetNames);
  for (size_t row = 0; row < after.size(); ++row) {
    // A row that was no target's before keeps the cells noted earlier; a row that is a target's
    // now is left to the command's writes.
    if (byRowAfter[row].empty() && targetRowsBefore.count(after[row].param) != 0) {
      cells_[after[row].param] = after[row].cells;
    }
  }
}

const std::array<std::wstring, 2>* RowLedger::CellsOf(LPARAM param) const {
  const auto found = cells_.find(param);
  return found == cells_.end() ? nullptr : &found->second;
}

const std::wstring* RowLedger::LabelOf(LPARAM param) const {
  const auto found = labels_.find(param);
  return found == labels_.end() ? nullptr : &found->second;
}

std::vector<LPARAM> RowLedger::Rows() const {
  // A param deleted twice is counted once.
  const std::set<LPARAM> deleted(deleted_.begin(), deleted_.end());
  std::vector<LPARAM> rows;
  for (const auto& [param, label] : labels_) {
    if (deleted.count(param) == 0) rows.push_back(param);
  }
  return rows;
}
