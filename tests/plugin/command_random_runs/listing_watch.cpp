/*
 * Follows each listing thread through the hooks to decide when each folder's listing ends, and
 * from that when each target's walk and the whole pass end. The constructor maps each path to a
 * PathWatch: the host's folder with target -1, and each walk folder with its target, expected
 * folder, item count and ending opening. OpeningReached records which path a thread has open,
 * while Reading and Item count reads and items per thread. OpeningDone and Reading call End when
 * the expected folder's end is met. Each hook and getter takes lock_, since hooks arrive from any
 * thread.
 */
#include "tests/plugin/command_random_runs/listing_watch.h"

#include "tests/plugin/command_random_runs/exclusive.h"
#include "tools/host_model/text_conversion.h"

namespace {

// The largest 64-bit value: a sum that reaches it stays there, and the walk ends in saturation.
constexpr std::uint64_t kSumFails = ~std::uint64_t{0};

// Trailing backslashes are dropped so that a path with them finds the same entry; a single
// character is kept as it is.
std::wstring WithoutFinalSeparator(std::wstring path) {
  while (path.size() > 1 && path.back() == L'\\') path.pop_back();
  return path;
}

}  // namespace

ListingWatch::ListingWatch(const DrawnRun& run, const ExpectedEntries& expected,
                           const std::wstring& literalHostFolder, DWORD hostThread, RunLog& log)
    : expected_(expected), hostThread_(hostThread), log_(log) {
  PathWatch& host = paths_[literalHostFolder];
  host.items = ListedItems(run.tree, -1);
  const DrawnFolderFaults* hostFaults = FaultsOf(run, -1);
  // The host's folder ends at its second opening when the run draws a read failure for it, and at
  // its first opening otherwise.
  host.endOpening = hostFaults && hostFaults->failRead != -1 ? 2 : 1;
  walks_.resize(expected.targets.size());
  sums_.resize(expected.targets.size());
  for (size_t t = 0; t < expected.targets.size(); ++t) {
    const ExpectedWalk& walk = expected.targets[t].walk;
    walks_[t].endsNeeded = static_cast<int>(walk.folders.size());
    for (const ExpectedFolder& folder : walk.folders) {
      // Keys are the literal host folder, a backslash and the folder's path, the form Find looks
      // up after trimming.
      PathWatch& watch = paths_[literalHostFolder + L"\\" + folder.path];
      watch.target = static_cast<int>(t);
      // This points into expected, which must outlive this object.
      watch.folder = &folder;
      watch.items = folder.items;
      watch.endOpening = folder.endOpening;
    }
  }
}

ListingWatch::PathWatch* ListingWatch::Find(const std::wstring& path) {
  const auto found = paths_.find(WithoutFinalSeparator(path));
  return found == paths_.end() ? nullptr : &found->second;
}

void ListingWatch::Fault(const std::string& what) {
  if (faults_.size() < 20) faults_.push_back(what);
}

void ListingWatch::End(PathWatch& path, DWORD now) {
  // Each path ends only once; later calls do nothing, so endsSeen counts distinct folders.
  if (path.ended) return;
  path.ended = true;
  // The host's folder belongs to no walk; it only records its tick and the -1 entry in
  // ListedFolders.
  if (path.target == -1) {
    hostFolderListed_ = true;
    hostFolderListedTick_ = now;
    listedFolders_.insert(-1);
    return;
  }
  const ExpectedFolder& folder = *path.folder;
  if (folder.end == FolderEnd::kListed) listedFolders_.insert(folder.item);
  WalkSeen& walk = walks_[static_cast<size_t>(path.target)];
  ++walk.endsSeen;
  // After a walk has ended, further folder ends still count in endsSeen but no longer change its
  // end or its sum.
  if (walk.end != WalkEnd::kNotEnded) return;
  std::uint64_t& sum = sums_[static_cast<size_t>(path.target)];
  if (folder.end == FolderEnd::kListed) {
    // The folder's bytes are added unless the sum would reach the limit, in which case it becomes
    // kSumFails. With a sum of kSumFails - 10 and 10 bytes, 10 < 10 is false, so the sum
    // saturates.
    sum = folder.bytes < kSumFails - sum ? sum + folder.bytes : kSumFails;
  }
  // A walk whose first folder is left out fails; a left-out folder later in the walk just counts
  // as ended.
  const bool startLeftOut =
      folder.end == FolderEnd::kLeftOut &&
      &folder == &expected_.targets[static_cast<size_t>(path.target)].walk.folders[0];
  // The order decides the end: failure wins over saturation, which wins over all listed. With none
  // of them, the walk goes on.
  if (folder.end == FolderEnd::kFailed || startLeftOut) {
    walk.end = WalkEnd::kFailure;
  } else if (sum == kSumFails) {
    walk.end = WalkEnd::kSaturation;
  } else if (walk.endsSeen == walk.endsNeeded) {
    walk.end = WalkEnd::kAllListed;
  } else {
    return;
  }
  walk.ended = now;
  log_.Add("walk of " + ToUtf8(expected_.targets[static_cast<size_t>(path.target)].displayName) +
           " ended");
  // A walk reaches this point only while it is still kNotEnded, so walksEnded_ counts each walk
  // once, and the pass ends with the last walk.
  if (++walksEnded_ == static_cast<int>(walks_.size())) {
    passEnded_ = now;
    passEndedSeen_ = true;
    log_.Add("every walk ended");
  }
}

void ListingWatch::OpeningReached(const std::wstring& path, int opening) {
  const DWORD now = GetTickCount();
  const Exclusive hold(lock_);
  PathWatch* watch = Find(path);
  const DWORD thread = GetCurrentThreadId();
  // The thread's state starts afresh at each opening, so its read and item counts belong to one
  // listing.
  threads_[thread] = ThreadState{watch, opening, false, 0, 0};
  // The host's folder is listed by a thread of its own before the pass:
  // the pass's workers are those that list the targets' folders.
  if (thread != hostThread_ && (!watch || watch->target != -1)) listers_.insert(thread);
  // An unknown path is a fault, but it is recorded after the thread state, so that thread's reads
  // still count.
  if (!watch) {
    Fault("opened " + ToUtf8(path) + ", which no walk opens");
    return;
  }
  // A walk begins at the first opening of its first folder; later openings and other folders leave
  // its tick as it was.
  if (watch->target == -1 || opening != 1) return;
  WalkSeen& walk = walks_[static_cast<size_t>(watch->target)];
  if (watch->folder == &expected_.targets[static_cast<size_t>(watch->target)].walk.folders[0] &&
      !walk.began) {
    walk.began = true;
    walk.opened = now;
  }
}

void ListingWatch::OpeningDone(const std::wstring& path, int opening) {
  const DWORD now = GetTickCount();
  const Exclusive hold(lock_);
  PathWatch* watch = Find(path);
  if (!watch || !watch->folder) return;
  const ExpectedFolder& folder = *watch->folder;
  // These folders end when the opening is done with: a folder seen before, at any opening; a
  // left-out folder not ending at a read, at its ending opening; and a failed folder that ends at
  // an opening, at its ending opening.
  if (folder.end == FolderEnd::kSeenBefore ||
      (folder.end == FolderEnd::kLeftOut && !folder.endsAtRead && opening == folder.endOpening) ||
      (folder.end == FolderEnd::kFailed && folder.endsAtOpening && opening == folder.endOpening)) {
    End(*watch, now);
  }
}

void ListingWatch::Reading(const std::wstring& path, int opening, int read, DWORD error) {
  const DWORD now = GetTickCount();
  const Exclusive hold(lock_);
  // Indexing creates a state for a thread never seen opening, so its reads still count toward
  // MostReads.
  ThreadState& thread = threads_[GetCurrentThreadId()];
  thread.reading = true;
  ++thread.reads;
  if (thread.reads > mostReads_) mostReads_ = thread.reads;
  PathWatch* watch = Find(path);
  // Only reads made under the opening at which the folder's listing ends can end it.
  if (!watch || opening != watch->endOpening) return;
  const ExpectedFolder* folder = watch->folder;
  // A file standing where the folder was: its first read ends the listing,
  // whatever else the read meets (a drawn failure, an abandoned hold); so
  // does a read that finds nothing there.
  if (folder && folder->end == FolderEnd::kLeftOut) {
    if (folder->endsAtRead && read == folder->endRead) End(*watch, now);
    return;
  }
  if (error != ERROR_SUCCESS) {
    // The last failed read of a folder that fails: its target's sum fails.
    if (folder && folder->end == FolderEnd::kFailed && error != ERROR_OPERATION_ABORTED) {
      End(*watch, now);
    }
    return;
  }
  // A listed folder, or the host's, ends at the first successful read numbered 1 or more once the
  // thread has yielded at least as many items as the folder holds; a folder of 0 items ends at
  // read 1.
  if ((!folder || folder->end == FolderEnd::kListed) && read >= 1 && thread.items >= watch->items) {
    End(*watch, now);
  }
}

void ListingWatch::Item() {
  const Exclusive hold(lock_);
  // Items count only once the thread has started reading.
  ThreadState& thread = threads_[GetCurrentThreadId()];
  // A file ID asked for before the first read is the opened folder's own.
  if (thread.reading) ++thread.items;
}

std::vector<WalkSeen> ListingWatch::Walks() const {
  const Exclusive hold(lock_);
  // Returns a copy made under the lock, so callers see a consistent snapshot while hooks go on.
  return walks_;
}

bool ListingWatch::PassEnded(DWORD* tick) const {
  const Exclusive hold(lock_);
  if (tick) *tick = passEnded_;
  return passEndedSeen_;
}

bool ListingWatch::HostFolderListed(DWORD* tick) const {
  const Exclusive hold(lock_);
  if (tick) *tick = hostFolderListedTick_;
  return hostFolderListed_;
}

int ListingWatch::ListingThreads() const {
  const Exclusive hold(lock_);
  return static_cast<int>(listers_.size());
}

int ListingWatch::MostReads() const {
  const Exclusive hold(lock_);
  return mostReads_;
}

std::set<int> ListingWatch::ListedFolders() const {
  const Exclusive hold(lock_);
  return listedFolders_;
}

std::vector<std::string> ListingWatch::Faults() const {
  const Exclusive hold(lock_);
  return faults_;
}
