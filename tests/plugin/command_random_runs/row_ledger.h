// The host's side of its list: every row it made (by its lParam) with the
// cells that the host gave it, and, for a row that stopped being a target's
// row when the host changed its list, the cells it showed then. The command
// may write a row only while it is a target's row, so at the end a row that
// is no target's must show what the ledger holds.
#pragma once

#include <windows.h>

#include <array>
#include <map>
#include <string>
#include <vector>

// A row as the list shows it now.
struct ListRowNow {
  std::wstring label;
  LPARAM param = 0;
  std::array<std::wstring, 2> cells;  // list columns 1 and 2
};

// Every row of the list, in list order.
std::vector<ListRowNow> ReadListRows(HWND list);
std::vector<std::wstring> LabelsOf(const std::vector<ListRowNow>& rows);

class RowLedger {
 public:
  // A row that the host made with this label and these cells.
  void Made(LPARAM param, const std::wstring& label, const std::array<std::wstring, 2>& cells) {
    labels_[param] = label;
    cells_[param] = cells;
  }
  // A row that the host gave another label.
  void Renamed(LPARAM param, const std::wstring& label) { labels_[param] = label; }
  // A row that the host deleted.
  void Deleted(LPARAM param) { deleted_.push_back(param); }

  // After a change of the host's: rows that were a target's row before
  // (by targetNames) and are no target's now keep the cells they show now.
  void Changed(const std::vector<ListRowNow>& before, const std::vector<ListRowNow>& after,
               const std::vector<std::wstring>& targetNames);

  // The cells the row must show while it is no target's row; null for a
  // row that the host never made.
  const std::array<std::wstring, 2>* CellsOf(LPARAM param) const;
  // The label that the host gave the row; null for a row it never made.
  const std::wstring* LabelOf(LPARAM param) const;
  // The rows that the host made and has not deleted, by lParam.
  std::vector<LPARAM> Rows() const;

 private:
  std::map<LPARAM, std::wstring> labels_;
  std::vector<LPARAM> deleted_;
  std::map<LPARAM, std::array<std::wstring, 2>> cells_;
};
