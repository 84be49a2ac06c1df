/*
 * Hooks the host's list window and checks each write the command makes while it is called. The
 * constructor installs Procedure as the list's window procedure only when no other ListWrites is
 * watching, then reads the row labels. Procedure passes every message to Watch and then to the
 * original procedure. Watch acts only between Calling(true) and Calling(false) and outside
 * HostEditing. It sends cell writes to Written, which matches them against the targets' expected
 * texts, and notes sorts, row changes, drawing switches and reads of rows from 256 on.
 */
#include "tests/plugin/command_random_runs/list_writes.h"

#include <commctrl.h>

#include "tests/plugin/command_random_runs/row_rule.h"
#include "tools/host_model/text_conversion.h"

namespace {

// The one object that watches a list now.
ListWrites* watching = nullptr;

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
  // Each written_ vector holds one empty text per target, meaning nothing written yet.
  written_[0].resize(targets.size());
  written_[1].resize(targets.size());
  if (!watching) {
    watching = this;
    // The previous procedure comes back from this call, and Procedure forwards to it; Watching()
    // reports false when it came back null.
    original_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Procedure)));
    watching_ = original_ != nullptr;
  }
  ReadLabels();
}

void ListWrites::ReadLabels() {
  // The harness's own reading, not the command's.
  const bool editing = hostEditing_;
  // hostEditing_ is set during the read so the harness's own messages to the list pass unchecked.
  // The previous value is restored afterwards, so a read made inside HostEditing(true) stays in
  // editing.
  hostEditing_ = true;
  labels_ = LabelsOf(ReadListRows(list_));
  targetsByRow_ = TargetsByRow(labels_, names_);
  hostEditing_ = editing;
}

void ListWrites::HostEditing(bool editing) {
  // The labels are reread when host editing ends, before hostEditing_ clears, so later writes are
  // matched against the rows as the host left them.
  if (!editing) ReadLabels();
  hostEditing_ = editing;
}

std::vector<std::string> ListWrites::Faults() const {
  std::vector<std::string> faults = faults_;
  if (drawingOff_) faults.push_back("the command left the list's drawing off");
  return faults;
}

ListWrites::~ListWrites() {
  if (original_) SetWindowLongPtrW(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
  if (watching == this) watching = nullptr;
}

void ListWrites::Fault(const std::string& what) {
  // Only the first 20 faults are kept, so wrong writes into thousands of rows do not grow the list
  // without bound.
  if (faults_.size() < 20) faults_.push_back(what);
}

void ListWrites::Written(int row, int column, const std::wstring& text) {
  ++writes_;
  const std::string cell = "cell " + std::to_string(column) + " of row " + std::to_string(row);
  // A write after a sort is a fault, but it is still checked below.
  if (sorts_ > 0) Fault(cell + " written after the sort");
  if (row < 0 || row >= static_cast<int>(labels_.size())) {
    Fault(cell + " written, a row that is not there");
    return;
  }
  const std::string where = cell + " (" + Quoted(labels_[static_cast<size_t>(row)]) + ")";
  log_.Add("list: " + where + " = " + Quoted(text));
  if (column != sizeColumn_ && column != countColumn_) {
    Fault(where + " written with " + Quoted(text) + ": neither the size nor the count column");
    return;
  }
  const std::vector<int>& candidates = targetsByRow_[static_cast<size_t>(row)];
  if (candidates.empty()) {
    Fault(where + " written with " + Quoted(text) + ", a row that is no target's now");
    return;
  }
  // kind 0 is the size column and 1 the count column; a column equal to both counts as size.
  const int kind = column == sizeColumn_ ? 0 : 1;
  bool matches = false;
  for (int candidate : candidates) {
    const ExpectedTarget& target = targets_[static_cast<size_t>(candidate)];
    // A write matches when any candidate's target has that text for a possible outcome. Before a
    // cancel only the walked outcome is possible; after one, every outcome up to kRowOutcomes is.
    // So before a cancel, another outcome's size text is a mismatch.
    for (int outcome = 0; outcome < kRowOutcomes; ++outcome) {
      // Before a cancel only the walk's own end; after it any the run may have.
      const bool possible = *cancelled_ || static_cast<RowOutcome>(outcome) == target.walked;
      const CellTexts& texts = target.texts[outcome];
      if (possible && text == (kind == 0 ? texts.size : texts.count)) matches = true;
    }
  }
  if (!matches) {
    std::string whose;
    for (int candidate : candidates) whose += " " + Quoted(names_[static_cast<size_t>(candidate)]);
    Fault(where + " written with " + Quoted(text) + ", no text of its target:" + whose);
    return;
  }
  // When several targets share the row, the write cannot be pinned to one target, so the
  // one-text-per-target check is skipped.
  if (candidates.size() != 1) return;
  std::wstring& before = written_[kind][static_cast<size_t>(candidates[0])];
  // The first text written is kept. A later, different text for the same target and column is a
  // fault; rewriting the same text is not.
  if (!before.empty() && before != text) {
    Fault(where + " written with " + Quoted(text) + " after " + Quoted(before) + " for " +
          Quoted(names_[static_cast<size_t>(candidates[0])]));
  }
  before = text;
}

void ListWrites::Watch(UINT message, WPARAM wParam, LPARAM lParam) {
  ListWrites& writes = *this;
  HWND list = list_;
  // Messages count only while the command is called and the host is not editing.
  if (writes.calling_ && !writes.hostEditing_) {
    switch (message) {
      case LVM_SETITEMW:
      case LVM_SETITEMTEXTW: {
        const auto& item = *reinterpret_cast<const LVITEMW*>(lParam);
        // An LVM_SETITEMW without LVIF_TEXT carries no text and is skipped. The row comes from the
        // LVITEMW for LVM_SETITEMW and from wParam otherwise, and a null text counts as empty.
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
      case WM_SETREDRAW:
        // drawingOff_ follows the latest WM_SETREDRAW, so a later TRUE clears that fault;
        // drawingHeld_ stays set once drawing was ever turned off.
        writes.drawingOff_ = wParam == FALSE;
        writes.drawingHeld_ = writes.drawingHeld_ || wParam == FALSE;
        break;
      case LVM_GETITEMTEXTW:
      case LVM_GETITEMW:
        if (static_cast<int>(message == LVM_GETITEMW
                                 ? reinterpret_cast<const LVITEMW*>(lParam)->iItem
                                 : static_cast<int>(wParam)) >= 256) {
          writes.readPastRow256_ = true;
        }
        break;
      case LVM_SORTITEMS:
      case LVM_SORTITEMSEX:
        // Only the first sort snapshots the rows, with hostEditing_ set so the snapshot's reads
        // pass unchecked; every sort is counted and logged.
        if (writes.sorts_++ == 0) {
          writes.hostEditing_ = true;  // the harness's own reading
          writes.beforeSort_ = ReadListRows(list);
          writes.hostEditing_ = false;
        }
        writes.log_.Add("list: sorted");
        break;
      default: break;
    }
  }
}

LRESULT CALLBACK ListWrites::Procedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  ListWrites* writes = watching;
  // With no watching object, the message goes to DefWindowProcW.
  if (!writes) return DefWindowProcW(list, message, wParam, lParam);
  writes->Watch(message, wParam, lParam);
  return CallWindowProcW(writes->original_, list, message, wParam, lParam);
}
