// Writing each targeted folder's figures into the host's list: as soon as
// the size pass has made them final, so that a long run fills the list in
// folder by folder, and the rest at the end of the run. However many
// folders finish at once, the host keeps answering: the rows are written
// one by one with a poll of the run's progress between them, and each is
// found through the labels read (present/list_rows.h), not by a search of
// the list. The list's drawing is held off over many rows, never across a
// pump (present/drawing_hold.h).
//
// The end of the run is one sweep over one reading of the labels, during
// which none of the host's messages runs: only paints and the progress
// dialog's own messages are handled (quiet polls, present/run_progress.h),
// at most every 25 ms of work, so that the host repaints and the dialog
// answers while the host's timers, posted messages and input wait until the
// call returns. The list therefore stands still under the sweep; only a
// message sent from another thread (which any look into the queue handles)
// can change it, and a changed row count after a pump has the labels read
// again. What the host does after the call returns is its own: a refresh
// that it posted during the end reads its folder again afterwards and
// replaces the rows, figures and all, with its own texts.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "present/list_cells.h"
#include "present/list_rows.h"
#include "present/size_text.h"
#include "sizing/size_pass.h"

class RunProgress;

// The texts of a target's cells: its size and count texts (size_text.h);
// a kSizeUnknown sum is "中止" when the target's outcome is kCancelled, else
// "失敗" (a failed sum).
FolderCellTexts TargetCellTexts(const SizeTarget& target, const SizeFormat& format,
                                bool countColumn);

class TargetCells {
 public:
  // The targets must outlive the object; progress, polled between rows,
  // too (null: no polls). Allocates the record of what is written; throws
  // std::bad_alloc.
  TargetCells(HWND list, const CellColumns& columns, const SizeFormat& format,
              const std::vector<SizeTarget>& targets, RunProgress* progress);

  // The targets' figures are final: writes their cells into their rows now,
  // one by one with a poll after each (the host's messages run), the list's
  // drawing held off over the rows between two pumps when they are many. A
  // target whose row is not there now (the host changed its list) is
  // written at the end, and so is every target once the run is cancelled:
  // the end writes them without pumps. Throws std::bad_alloc before a
  // row's cells are written, and what polls throw.
  void Write(const std::size_t* targets, std::size_t count);

  // The end of the run, once the size pass has ended (complete, cancelled or
  // failed): begins the progress's end (RunProgress::BeginTheEnd) and goes
  // over every target in their order, once, on one reading of the labels:
  // a target written before is checked (its row still shows its texts?)
  // and written again if not, a target not written yet is written, a target
  // without a row is left out. Polls quietly only (see above); when a
  // message sent from another thread changed the row count in a pump, the
  // labels are read again and the targets gone over are gone over once more
  // (three times at most; then the sweep goes on from where it is). It ends
  // with the drawing on and one more quiet pump, so that the rows show
  // before the sort. Throws std::bad_alloc, and what polls throw.
  void WriteRest();

  // Tells the size pass to write each target as it finishes.
  FinishedTargets WhenFinished() { return FinishedTargets{WriteFinished, this}; }

 private:
  enum class Row : std::uint8_t { kNotWritten, kWritten };

  static void WriteFinished(const std::size_t* targets, std::size_t count, void* cells) {
    static_cast<TargetCells*>(cells)->Write(targets, count);
  }
  // Writes the targets from pending_, polling between them.
  void WritePending();
  bool Cancelled() const;

  HWND list_;
  CellColumns columns_;
  SizeFormat format_;
  const std::vector<SizeTarget>& targets_;
  RunProgress* progress_;
  ListRows rows_;
  std::vector<Row> rowState_;
  std::vector<int> ordinal_;          // each target's place among those of its display name
  std::vector<std::size_t> pending_;  // to be written now; room for all
};
