// Writing each targeted folder's figures into the host's list: as soon as
// the size pass has made them final, so that a long run fills the list in
// folder by folder, and the rest at the end of the run. However many
// folders finish at once, the host keeps answering: the rows are written
// one by one with a poll of the run's progress between them (the list's
// drawing held off until the last when there are many), and each is found
// through the labels read once (present/list_rows.h), not by a search of
// the list.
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
  // with the list's drawing held off around them when they are many. A
  // target whose row is not there now (the host changed its list) is
  // written at the end. Throws std::bad_alloc before a row's cells are
  // written, and what polls throw.
  void Write(const std::size_t* targets, std::size_t count);

  // The end of the run: every target, in their order, is written if it was
  // not written yet, or written once more if its row no longer shows its
  // texts (the host refreshed its list meanwhile). Rows that are not there
  // are left out. The progress is polled before every row and not after the
  // last; when a poll after the first row pumped (the host may have changed
  // its list in it), every row is gone over again, up to three rounds in
  // all, and then, for at most 256 targets, once more without polls.
  void WriteRest();

  // Tells the size pass to write each target as it finishes.
  FinishedTargets WhenFinished() { return FinishedTargets{WriteFinished, this}; }

  // The labels read of the list (ListRows::Reads).
  int LabelReads() const { return rows_.Reads(); }

 private:
  enum class Row : std::uint8_t { kNotWritten, kWritten };

  static void WriteFinished(const std::size_t* targets, std::size_t count, void* cells) {
    static_cast<TargetCells*>(cells)->Write(targets, count);
  }
  // Writes the targets from pending_, polling between them.
  void WritePending();
  // A poll between two rows.
  void BetweenRows();
  // One round of WriteRest, polling before every row or not at all; true
  // when a poll after its first row pumped.
  bool GoOverEveryRow(bool polling);
  // The progress's pumps so far (0 without a progress).
  unsigned Pumps() const;

  HWND list_;
  CellColumns columns_;
  SizeFormat format_;
  const std::vector<SizeTarget>& targets_;
  RunProgress* progress_;
  ListRows rows_;
  std::vector<Row> rowState_;
  std::vector<std::size_t> pending_;  // to be written now; room for all
};
