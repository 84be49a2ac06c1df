#include "present/target_cells.h"

#include <string>
#include <string_view>
#include <unordered_map>

#include "present/drawing_hold.h"
#include "present/run_progress.h"

namespace {

// So many rows are written with the list's drawing held off between two
// pumps: one repaint of the whole list for all of them instead of one of a
// row for every cell. Measured under Wine on a visible list of 2,000 rows: a
// row's two cells cost 0.2 ms drawing and 5 µs held off, while turning the
// drawing on again (a repaint of the whole list) costs 15 to 45 ms: worth it
// from some hundred rows on.
constexpr std::size_t kRowsWorthHoldingTheDrawing = 128;

// The end goes over the targets once more at most so many times when a
// message sent from another thread changed the list under it.
constexpr int kMostSweepsAgain = 3;

// Gives the progress the drawing hold that its pumps must lift, for a scope.
class HoldLiftedAroundPumps {
 public:
  HoldLiftedAroundPumps(RunProgress* progress, DrawingHold& hold) : progress_(progress) {
    if (progress_) progress_->SetDrawingHold(&hold);
  }
  ~HoldLiftedAroundPumps() {
    if (progress_) progress_->SetDrawingHold(nullptr);
  }
  HoldLiftedAroundPumps(const HoldLiftedAroundPumps&) = delete;
  HoldLiftedAroundPumps& operator=(const HoldLiftedAroundPumps&) = delete;

 private:
  RunProgress* progress_;
};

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
      rowState_(targets.size(), Row::kNotWritten),
      ordinal_(targets.size(), 0) {
  pending_.reserve(targets.size());
  // The k-th target of a display name goes to the k-th row of its label.
  std::unordered_map<std::wstring_view, int> seen;
  seen.reserve(targets.size());
  for (std::size_t target = 0; target < targets.size(); ++target) {
    ordinal_[target] = seen[targets[target].entry->displayName]++;
  }
}

void TargetCells::Write(const std::size_t* targets, std::size_t count) {
  // Within the room reserved: allocates nothing.
  pending_.insert(pending_.end(), targets, targets + count);
  WritePending();
}

bool TargetCells::Cancelled() const {
  return progress_ && progress_->State() == ProgressState::kCancelled;
}

void TargetCells::WritePending() {
  DrawingHold drawing(list_, pending_.size() >= kRowsWorthHoldingTheDrawing);
  const HoldLiftedAroundPumps lifted(progress_, drawing);
  for (const std::size_t target : pending_) {
    // Once cancelled, the end writes the rest at once.
    if (Cancelled()) break;
    const std::wstring& name = targets_[target].entry->displayName;
    const int row = rows_.Find(name, ordinal_[target]);
    if (row != -1) {
      const FolderCellTexts texts =
          TargetCellTexts(targets_[target], format_, columns_.count != -1);
      WriteListCells(list_, row, columns_, texts);
      rowState_[target] = Row::kWritten;
    }
    // The host answers between two rows.
    if (progress_) progress_->Poll();
  }
  pending_.clear();
}

void TargetCells::WriteRest() {
  if (progress_) progress_->BeginTheEnd();
  const bool many = targets_.size() >= kRowsWorthHoldingTheDrawing;
  // Held from the first row written on, and again after each pump.
  DrawingHold drawing(list_, false);
  const HoldLiftedAroundPumps lifted(progress_, drawing);
  rows_.Read();
  int sweepsAgain = 0;
  std::size_t next = 0;
  while (next < targets_.size()) {
    // Only a message sent from another thread can have changed the list.
    if (progress_ && progress_->PollQuietly() && rows_.CountChanged()) {
      rows_.Read();
      if (sweepsAgain++ < kMostSweepsAgain) next = 0;
    }
    const std::size_t target = next++;
    const int row = rows_.RowOf(targets_[target].entry->displayName, ordinal_[target]);
    if (row == -1) continue;
    const FolderCellTexts texts = TargetCellTexts(targets_[target], format_, columns_.count != -1);
    // Written before: the host may have read its folder again since.
    if (rowState_[target] == Row::kWritten && ListCellsShow(list_, row, columns_, texts)) continue;
    if (many) drawing.Hold();
    WriteListCells(list_, row, columns_, texts);
    rowState_[target] = Row::kWritten;
  }
  // The rows written show before the sort: the drawing on again and a
  // last quiet pump, whatever the time since the one before.
  drawing.Resume();
  if (progress_) progress_->PollQuietly(true);
}
