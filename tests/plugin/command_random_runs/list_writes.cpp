#include "tests/plugin/command_random_runs/list_writes.h"

#include <commctrl.h>

#include "tests/plugin/command_random_runs/row_rule.h"
#include "tools/host_model/text_conversion.h"

namespace {

constexpr UINT_PTR kSubclassId = 35;

std::string Quoted(const std::wstring& text) { return "\"" + ToUtf8(text) + "\""; }

}  // namespace

ListWrites::ListWrites(HWND list, const std::vector<ExpectedTarget>& targets, const DrawnHost& host,
                       const bool* cancelled, RunLog& log)
    : list_(list),
      targets_(targets),
      sizeColumn_(host.sizeColumn),
      countColumn_(host.countColumn),
      cancelled_(cancelled),
      log_(log) {
  for (const ExpectedTarget& target : targets) names_.push_back(target.displayName);
  written_[0].resize(targets.size());
  written_[1].resize(targets.size());
  watching_ = SetWindowSubclass(list, Procedure, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

ListWrites::~ListWrites() {
  if (watching_) RemoveWindowSubclass(list_, Procedure, kSubclassId);
}

void ListWrites::Fault(const std::string& what) {
  if (faults_.size() < 20) faults_.push_back(what);
}

void ListWrites::Written(int row, int column, const std::wstring& text) {
  ++writes_;
  const std::vector<ListRowNow> rows = ReadListRows(list_);
  const std::string cell = "cell " + std::to_string(column) + " of row " + std::to_string(row);
  if (sorts_ > 0) Fault(cell + " written after the sort");
  if (row < 0 || row >= static_cast<int>(rows.size())) {
    Fault(cell + " written, a row that is not there");
    return;
  }
  const std::string where = cell + " (" + Quoted(rows[static_cast<size_t>(row)].label) + ")";
  log_.Add("list: " + where + " = " + Quoted(text));
  if (column != sizeColumn_ && column != countColumn_) {
    Fault(where + " written with " + Quoted(text) + ": neither the size nor the count column");
    return;
  }
  const std::vector<int> candidates =
      TargetsByRow(LabelsOf(rows), names_)[static_cast<size_t>(row)];
  if (candidates.empty()) {
    Fault(where + " written with " + Quoted(text) + ", a row that is no target's now");
    return;
  }
  const int kind = column == sizeColumn_ ? 0 : 1;
  bool matches = false;
  for (int candidate : candidates) {
    const ExpectedTarget& target = targets_[static_cast<size_t>(candidate)];
    for (RowOutcome outcome : {RowOutcome::kComplete, RowOutcome::kFailed, RowOutcome::kCancelled,
                               RowOutcome::kNotBegun}) {
      const CellTexts& texts = target.texts[static_cast<int>(outcome)];
      if (OutcomeAllowed(target, outcome, *cancelled_) &&
          text == (kind == 0 ? texts.size : texts.count)) {
        matches = true;
      }
    }
  }
  if (!matches) {
    std::string whose;
    for (int candidate : candidates) whose += " " + Quoted(names_[static_cast<size_t>(candidate)]);
    Fault(where + " written with " + Quoted(text) + ", no text of its target:" + whose);
    return;
  }
  if (candidates.size() != 1) return;
  std::wstring& before = written_[kind][static_cast<size_t>(candidates[0])];
  if (!before.empty() && before != text) {
    Fault(where + " written with " + Quoted(text) + " after " + Quoted(before) + " for " +
          Quoted(names_[static_cast<size_t>(candidates[0])]));
  }
  before = text;
}

LRESULT CALLBACK ListWrites::Procedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR, DWORD_PTR self) {
  ListWrites& writes = *reinterpret_cast<ListWrites*>(self);
  if (!writes.hostEditing_) {
    switch (message) {
      case LVM_SETITEMW:
      case LVM_SETITEMTEXTW: {
        const auto& item = *reinterpret_cast<const LVITEMW*>(lParam);
        if (message == LVM_SETITEMW && !(item.mask & LVIF_TEXT)) break;
        const int row = message == LVM_SETITEMW ? item.iItem : static_cast<int>(wParam);
        writes.Written(row, item.iSubItem, item.pszText ? item.pszText : L"");
        break;
      }
      case LVM_SETITEMA:
      case LVM_SETITEMTEXTA: writes.Fault("a cell written with a narrow text"); break;
      case LVM_INSERTITEMA:
      case LVM_INSERTITEMW:
      case LVM_DELETEITEM:
      case LVM_DELETEALLITEMS: writes.Fault("the command added or deleted rows"); break;
      case LVM_SORTITEMS:
      case LVM_SORTITEMSEX:
        if (writes.sorts_++ == 0) writes.beforeSort_ = ReadListRows(list);
        writes.log_.Add("list: sorted");
        break;
      default: break;
    }
  }
  return DefSubclassProc(list, message, wParam, lParam);
}
