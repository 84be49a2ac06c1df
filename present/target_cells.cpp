#include "present/target_cells.h"

#include <string>

#include "present/drawing_hold.h"
#include "present/run_progress.h"

namespace {

// So many rows waiting at once are written with the list's drawing held
// off: one repaint for all of them instead of one for every cell.
constexpr std::size_t kRowsWorthHoldingTheDrawing = 8;

}  // namespace

FolderCellTexts TargetCellTexts(const SizeTarget& target, const SizeFormat& format,
                                bool countColumn) {
  const UnknownSum why =
      target.outcome == TargetOutcome::kCancelled ? UnknownSum::kCancelled : UnknownSum::kFailed;
  return FolderCellTexts{L"<" + FormatSizeText(*target.entry, format, why) + L">",
                         FormatCountText(*target.entry, countColumn, why)};
}

TargetCells::TargetCells(HWND list, const CellColumns& columns, const SizeFormat& format,
                         const std::vector<SizeTarget>& targets, RunProgress* progress)
    : list_(list),
      columns_(columns),
      format_(format),
      targets_(targets),
      progress_(progress),
      rows_(list, progress),
      rowState_(targets.size(), Row::kNotWritten) {
  pending_.reserve(targets.size());
}

void TargetCells::Write(std::size_t target) {
  pending_.push_back(target);  // within the room reserved: allocates nothing
  WritePending();
}

void TargetCells::BetweenRows(DrawingHold& drawing) {
  if (!progress_) return;
  const bool held = drawing.Held();
  if (held && progress_->PumpDue()) drawing.Resume();
  progress_->Poll();
  if (held) drawing.Hold();
}

void TargetCells::WritePending() {
  DrawingHold drawing(list_, pending_.size() >= kRowsWorthHoldingTheDrawing);
  for (const std::size_t target : pending_) {
    const FolderCellTexts texts = TargetCellTexts(targets_[target], format_, columns_.count != -1);
    const int row = rows_.Find(targets_[target].entry->displayName);
    if (row != -1) {
      WriteListCells(list_, row, columns_, texts);
      rowState_[target] = Row::kWritten;
    }
    BetweenRows(drawing);
  }
  pending_.clear();
}

void TargetCells::WriteRest() {
  // Rows may have come back, or been made again, since they were looked for.
  rows_.Forget();
  {
    DrawingHold drawing(list_, targets_.size() >= kRowsWorthHoldingTheDrawing);
    for (std::size_t target = 0; target < targets_.size(); ++target) {
      if (rowState_[target] == Row::kNotWritten) {
        pending_.push_back(target);
        continue;
      }
      // Written early: the host may have read its folder again since.
      const FolderCellTexts texts =
          TargetCellTexts(targets_[target], format_, columns_.count != -1);
      const int row = rows_.Find(targets_[target].entry->displayName);
      if (row != -1 && !ListCellsShow(list_, row, columns_, texts)) {
        WriteListCells(list_, row, columns_, texts);
      }
      BetweenRows(drawing);
    }
  }
  WritePending();
}
