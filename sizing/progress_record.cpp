/*
 * Implements ProgressRecord: each member holds the record's exclusive lock for its whole body, so
 * the host's thread never sees the folder, its flag or the totals half-written by a listing
 * thread.
 */
#include "sizing/progress_record.h"

#include "common/exclusive_lock.h"
#include "sizing/folder_entry.h"

void ProgressRecord::SetFolder(std::wstring_view literalPath) {
  const ExclusiveLock hold(lock_);
  folder_.assign(literalPath);
  folderChanged_ = true;
}

bool ProgressRecord::TakeFolder(std::wstring& folder) noexcept {
  const ExclusiveLock hold(lock_);
  const bool changed = folderChanged_;
  // Swapping hands over the recorded folder without allocating; the caller's previous string is
  // left in folder_ until the next SetFolder overwrites it.
  if (changed) folder.swap(folder_);
  folderChanged_ = false;
  return changed;
}

void ProgressRecord::BeginTargets(std::size_t targets) noexcept {
  const ExclusiveLock hold(lock_);
  totals_ = RunTotals{};
  totals_.targets = targets;
  begun_ = true;
}

void ProgressRecord::AddListed(const FolderSums& sums) noexcept {
  const ExclusiveLock hold(lock_);
  // The size saturates instead of wrapping; the counts simply add.
  AddSaturating(totals_.size, sums.size);
  totals_.files += sums.fileCount;
  totals_.folders += sums.folderCount;
}

void ProgressRecord::TargetDone() noexcept {
  const ExclusiveLock hold(lock_);
  ++totals_.targetsDone;
}

void ProgressRecord::SetListed(const RunTotals& listed) noexcept {
  // targets and targetsDone stay as they are.
  const ExclusiveLock hold(lock_);
  totals_.size = listed.size;
  totals_.files = listed.files;
  totals_.folders = listed.folders;
}

RunTotals ProgressRecord::Totals() const noexcept {
  const ExclusiveLock hold(lock_);
  return totals_;
}

bool ProgressRecord::Begun() const noexcept {
  const ExclusiveLock hold(lock_);
  return begun_;
}
