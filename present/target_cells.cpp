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

// At most so many rounds over the rows at the end of the run with polls
// between the rows, and then one without when they are at most so many: a
// row costs three of the list's messages, some microseconds, or under
// emulation some tenths of a millisecond.
constexpr int kRoundsAtTheEnd = 3;
constexpr std::size_t kRowsGoneOverWithoutAPoll = 256;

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

unsigned TargetCells::Pumps() const { return progress_ ? progress_->Pumps() : 0; }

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
  // The host may change its list in any pump of a poll between two rows (read
  // its folder again, rename a row), undoing rows already gone over: they
  // are gone over again while a round sees a pump after its first row, up to
  // three rounds. Then, when a pump may still have undone some and the rows
  // are few, a last round without a poll, so that nothing of the host's comes
  // after the last row; many rows are gone over only with polls between them.
  bool pumped = true;
  for (int round = 0; round < kRoundsAtTheEnd && pumped; ++round) pumped = GoOverEveryRow(true);
  if (pumped && targets_.size() <= kRowsGoneOverWithoutAPoll) GoOverEveryRow(false);
}

bool TargetCells::GoOverEveryRow(bool polling) {
  // Rows may have come back, or been made again, since they were looked for.
  rows_.Forget();
  DrawingHold drawing(list_, targets_.size() >= kRowsWorthHoldingTheDrawing);
  unsigned pumpsAtFirstRow = 0;
  for (std::size_t target = 0; target < targets_.size(); ++target) {
    // A poll before every row and none after the last: whatever the host
    // did in the last pump is seen.
    if (polling) BetweenRows();
    if (target == 0) pumpsAtFirstRow = Pumps();
    const FolderCellTexts texts = TargetCellTexts(targets_[target], format_, columns_.count != -1);
    const int row = rows_.Find(targets_[target].entry->displayName);
    if (row == -1) continue;
    // Written before: the host may have read its folder again since.
    if (rowState_[target] == Row::kWritten && ListCellsShow(list_, row, columns_, texts)) continue;
    WriteListCells(list_, row, columns_, texts);
    rowState_[target] = Row::kWritten;
  }
  return Pumps() != pumpsAtFirstRow;
}
