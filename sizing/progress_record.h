// What a run has come to, in one record that the threads which list write
// and the host's thread reads at its wakes: the folder being opened, the
// sums of everything listed so far, and how many targets are done of how
// many. Guarded by its own lock; every member may be called from any thread.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sizing/folder_listing.h"

// The sums of a whole run so far.
struct RunTotals {
  std::uint64_t size = 0;     // bytes, saturating at kSizeUnknown
  std::uint64_t files = 0;    // files counted
  std::uint64_t folders = 0;  // folder items counted
  std::size_t targetsDone = 0;
  std::size_t targets = 0;

  bool operator==(const RunTotals& other) const {
    return size == other.size && files == other.files && folders == other.folders &&
           targetsDone == other.targetsDone && targets == other.targets;
  }
  bool operator!=(const RunTotals& other) const { return !(*this == other); }
};

class ProgressRecord {
 public:
  ProgressRecord() = default;
  ProgressRecord(const ProgressRecord&) = delete;
  ProgressRecord& operator=(const ProgressRecord&) = delete;

  // The folder that some thread is about to open, in the literal form.
  // Throws std::bad_alloc when its copy cannot be made; the folder recorded
  // before then stays.
  void SetFolder(std::wstring_view literalPath);
  // Swaps the folder recorded since the last take into folder; false, with
  // folder unchanged, when none was. Allocates nothing.
  bool TakeFolder(std::wstring& folder) noexcept;

  // A pass over targets begins: nothing listed, none done.
  void BeginTargets(std::size_t targets) noexcept;
  // A folder was listed: its sums count from now on.
  void AddListed(const FolderSums& sums) noexcept;
  // A target's figures are final.
  void TargetDone() noexcept;
  // What was listed of targets that start again is forgotten: the totals
  // become those given (what the targets that stay done listed).
  void SetListed(const RunTotals& listed) noexcept;

  // A consistent copy of the totals.
  RunTotals Totals() const noexcept;
  // A pass over targets has begun: the totals count. Before (while the
  // host's own folder is listed) there is nothing to total.
  bool Begun() const noexcept;

 private:
  mutable SRWLOCK lock_ = SRWLOCK_INIT;
  std::wstring folder_;
  bool folderChanged_ = false;
  RunTotals totals_;
  bool begun_ = false;
};
