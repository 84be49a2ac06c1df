#include "present/target_cells.h"

#include <string>

#include "present/drawing_hold.h"
#include "present/run_progress.h"

namespace {

// So many rows waiting at once are written with the list's drawing held off
// until the last of them: one repaint of the whole list for all of them
// instead of one of a row for every cell. Measured under Wine on a visible
// list of 2,000 rows: a row's two cells cost 0.2 ms drawing and 5 µs held
// off, while turning the drawing on again (a repaint of the whole list)
// costs 15 to 45 ms: worth it from some hundred rows on.
constexpr std::size_t kRowsWorthHoldingTheDrawing = 128;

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

void TargetCells::Write(const std::size_t* targets, std::size_t count) {
  // Within the room reserved: allocates nothing.
  pending_.insert(pending_.end(), targets, targets + count);
  WritePending();
}

void TargetCells::BetweenRows() {
  // The host answers between two rows; the list, held off, draws again
  // once the batch is written (some hundred milliseconds for tens of
  // thousands of rows).
  if (progress_) progress_->Poll();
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
    BetweenRows();
  }
  pending_.clear();
}

void TargetCells::WriteRest() {
  // Rows may have come back, or been made again, since they were looked for.
  rows_.Forget();
  std::size_t writtenEarly = 0;
  for (std::size_t target = 0; target < targets_.size(); ++target) {
    if (rowState_[target] == Row::kNotWritten) {
      pending_.push_back(target);
    } else {
      ++writtenEarly;
    }
  }
  {
    DrawingHold drawing(list_, writtenEarly >= kRowsWorthHoldingTheDrawing);
    for (std::size_t target = 0; target < targets_.size(); ++target) {
      if (rowState_[target] == Row::kNotWritten) continue;
      // Written early: the host may have read its folder again since.
      const FolderCellTexts texts =
          TargetCellTexts(targets_[target], format_, columns_.count != -1);
      const int row = rows_.Find(targets_[target].entry->displayName);
      if (row != -1 && !ListCellsShow(list_, row, columns_, texts)) {
        WriteListCells(list_, row, columns_, texts);
      }
      BetweenRows();
    }
  }
  WritePending();
}
