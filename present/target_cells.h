// Writing each targeted folder's figures into the host's list once: as soon
// as the size pass has made them final, so that a long run fills the list
// in folder by folder, and the rest at the end of the run.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

#include "present/list_cells.h"
#include "present/size_text.h"
#include "sizing/size_pass.h"

class TargetCells {
 public:
  // The targets must outlive the object. Allocates the record of what is
  // written; throws std::bad_alloc.
  TargetCells(HWND list, const CellColumns& columns, const SizeFormat& format,
              const std::vector<SizeTarget>& targets);

  // Writes the target's size and count texts (size_text.h; a kSizeUnknown
  // sum is "中止" when its outcome is kCancelled, else "失敗") into its row
  // as UpdateListCells finds it now, unless written already. A target whose
  // row is not there now (the host changed its list) stays to be written.
  // Throws std::bad_alloc before either cell is written.
  void Write(std::size_t target);

  // Writes every target not written yet, in their order.
  void WriteRest();

  // Tells the size pass to write each target as it finishes.
  FinishedTargets WhenFinished() { return FinishedTargets{WriteFinished, this}; }

 private:
  static void WriteFinished(std::size_t target, void* cells) {
    static_cast<TargetCells*>(cells)->Write(target);
  }

  HWND list_;
  CellColumns columns_;
  SizeFormat format_;
  const std::vector<SizeTarget>& targets_;
  std::vector<bool> written_;
};
