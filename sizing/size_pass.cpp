#include "sizing/size_pass.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "common/events.h"
#include "common/exclusive_lock.h"
#include "common/scope_exit.h"
#include "sizing/folder_listing.h"
#include "sizing/worker_policy.h"
#include "sizing/worker_threads.h"

namespace {

int WorkerCount(int requested) {
  if (requested == kDefaultWorkers) return WorkersFor(Storage::kLocal, ProcessorCount());
  if (requested < 0) return 0;
  return requested > kMostWorkerThreads ? kMostWorkerThreads : requested;
}

FolderSums SumsOf(const FolderEntry& entry) {
  return FolderSums{entry.size, entry.fileCount, entry.folderCount};
}

void SetSums(FolderEntry& entry, const FolderSums& sums) {
  entry.size = sums.size;
  entry.fileCount = sums.fileCount;
  entry.folderCount = sums.folderCount;
}

// The walk of one target: what the listing threads share about it.
struct TargetWalk {
  enum class Stage { kWaiting, kWalking, kDone };

  explicit TargetWalk(SRWLOCK& guard) : tree(guard) {}

  const std::wstring* start = nullptr;  // the target's path
  FolderEntry* entry = nullptr;
  FolderSums before;  // the entry's figures before the pass, for a new start
  FolderSums listed;  // what its folders added, for the run's totals
  FolderTree tree;
  int inFlight = 0;  // folders taken from the tree's queue and not merged yet
  Stage stage = Stage::kWaiting;
};

class SizePass;

// What one listing thread holds: its reader, its buffers, the folder it is
// listing and, on the host's thread, how that thread polls.
struct Lister {
  Lister(SizePass& pass, const HostThreadWaits* waits, const ListingHooks& hooks)
      : pass(pass), waits(waits), reader(hooks) {}

  SizePass& pass;
  const HostThreadWaits* waits;  // null on a worker
  DirectoryReader reader;
  FolderListing listing;
  QueuedFolder folder;
  size_t target = 0;
};

// Everything the listing threads of one pass share. Trees, entries and the
// bookkeeping are guarded by lock_; the stop flag is read without it,
// before every folder and after every item. Nothing done per folder or per
// target looks at every target: the targets in work are few (each holds a
// folder in some thread's hands, or has some queued), and the others are
// taken in order.
class SizePass {
 public:
  SizePass(std::vector<SizeTarget>& targets, ProgressRecord& record,
           const SizePassOptions& options);

  HANDLE Finished() const { return finished_.Handle(); }
  HANDLE TargetDone() const { return targetDone_.Handle(); }
  bool FinishedNow() const { return finished_.IsSet(); }
  bool RanOutOfMemory() const { return failed_.load(); }
  bool Stopping() const { return stop_.load(std::memory_order_relaxed); }

  // Stops the listing before the next folder or item, and wakes the
  // workers that wait for work.
  void Stop() noexcept;

  // Tells finished of the targets finished since it was last told.
  void Report(const FinishedTargets& finished);

  // Lists on the calling thread, polling waits, until every target is
  // finished or the run is cancelled; true when it was cancelled.
  bool ListHere(const HostThreadWaits& waits, const FinishedTargets& finished);

  // Every target not finished starts afresh: its entry as before the pass,
  // only its start folder queued. Only while no worker runs.
  void StartUnfinishedAfresh();

  // The outcome of every target; a target begun and not finished gets
  // kSizeUnknown. Only once the listing has ended.
  void SetOutcomes(std::vector<SizeTarget>& targets) const;

  // A worker's procedure.
  static void Run(void* pass) noexcept { static_cast<SizePass*>(pass)->Work(); }

 private:
  void Work() noexcept;
  // Takes the next folder, the earliest target's first, into the lister;
  // with wait, waits while folders being listed may still queue some.
  // False: nothing left, or stop.
  bool Take(Lister& lister, bool wait);
  void ListOne(Lister& lister);
  void Merge(Lister& lister);
  // The target's sum cannot be made: it is a failed one. Under the lock.
  void Fail(const ExclusiveLock& held, size_t target);
  // The target's figures are final. Under the lock.
  void Finish(const ExclusiveLock& held, size_t target);

  static bool KeepGoing(void* lister);
  static bool Admit(void* lister, const FolderIdentity& opened);

  const SizePassOptions options_;
  ProgressRecord& record_;
  SRWLOCK lock_ = SRWLOCK_INIT;
  CONDITION_VARIABLE workQueued_ = CONDITION_VARIABLE_INIT;
  std::vector<TargetWalk> walks_;
  std::vector<size_t> inWork_;         // targets begun and not finished, in order
  size_t nextWaiting_ = 0;             // no target before this one is waiting
  std::vector<size_t> finishedOrder_;  // targets in the order they finished; room for all
  size_t reported_ = 0;                // how many of them were told
  size_t unfinished_ = 0;              // targets not finished
  std::atomic<bool> stop_{false};
  std::atomic<bool> failed_{false};  // a worker ran out of memory
  ManualResetEvent finished_;        // every target finished, or a worker failed
  AutoResetEvent targetDone_;        // a target finished, the first since the last telling
};

SizePass::SizePass(std::vector<SizeTarget>& targets, ProgressRecord& record,
                   const SizePassOptions& options)
    : options_(options), record_(record) {
  if (!finished_.Valid() || !targetDone_.Valid()) throw std::bad_alloc();
  record_.BeginTargets(targets.size());
  walks_.reserve(targets.size());
  finishedOrder_.reserve(targets.size());
  inWork_.reserve(kMostWorkerThreads + 1);  // each holds a folder in a thread's hands, but one
  const ExclusiveLock hold(lock_);
  for (size_t i = 0; i < targets.size(); ++i) {
    TargetWalk& walk = walks_.emplace_back(lock_);
    walk.start = &targets[i].path;
    walk.entry = targets[i].entry;
    walk.before = SumsOf(*walk.entry);
    ++unfinished_;
    if (targets[i].path.empty()) {
      Fail(hold, i);
    } else {
      walk.tree.Start(hold, targets[i].path);
    }
  }
  if (unfinished_ == 0) finished_.Set();
}

void SizePass::Stop() noexcept {
  {
    const ExclusiveLock hold(lock_);
    stop_.store(true);
  }
  ::WakeAllConditionVariable(&workQueued_);
}

void SizePass::Report(const FinishedTargets& finished) {
  if (!finished.tell) return;
  size_t first = 0;
  size_t count = 0;
  {
    const ExclusiveLock hold(lock_);
    first = reported_;
    count = finishedOrder_.size() - reported_;
    reported_ = finishedOrder_.size();
  }
  // Those told of are never moved: the list has room for every target.
  if (count != 0) finished.tell(finishedOrder_.data() + first, count, finished.context);
}

bool SizePass::ListHere(const HostThreadWaits& waits, const FinishedTargets& finished) {
  Lister lister(*this, &waits, options_.hooks);
  while (Take(lister, false)) {
    ListOne(lister);
    Report(finished);
  }
  return Stopping();
}

void SizePass::StartUnfinishedAfresh() {
  const ExclusiveLock hold(lock_);
  RunTotals listed;
  for (TargetWalk& walk : walks_) {
    if (walk.stage == TargetWalk::Stage::kDone) {
      AddSaturating(listed.size, walk.listed.size);
      listed.files += walk.listed.fileCount;
      listed.folders += walk.listed.folderCount;
      continue;
    }
    SetSums(*walk.entry, walk.before);
    walk.listed = FolderSums{};
    walk.tree.Start(hold, *walk.start);
    walk.inFlight = 0;
    walk.stage = TargetWalk::Stage::kWaiting;
  }
  record_.SetListed(listed);
  inWork_.clear();
  nextWaiting_ = 0;
  stop_.store(false);
}

void SizePass::SetOutcomes(std::vector<SizeTarget>& targets) const {
  for (size_t i = 0; i < walks_.size(); ++i) {
    switch (walks_[i].stage) {
      case TargetWalk::Stage::kDone: targets[i].outcome = TargetOutcome::kFinished; break;
      case TargetWalk::Stage::kWalking:
        // Only a cancel leaves a target begun: its sum is incomplete.
        walks_[i].entry->size = kSizeUnknown;
        targets[i].outcome = TargetOutcome::kCancelled;
        break;
      case TargetWalk::Stage::kWaiting: targets[i].outcome = TargetOutcome::kNotBegun; break;
    }
  }
}

void SizePass::Work() noexcept {
  try {
    Lister lister(*this, nullptr, options_.hooks);
    while (Take(lister, true)) ListOne(lister);
  } catch (...) {
    // Out of memory (nothing else throws here): the run ends as it ends
    // when the host's thread runs out.
    failed_.store(true);
    Stop();
    finished_.Set();
  }
}

bool SizePass::Take(Lister& lister, bool wait) {
  const ExclusiveLock hold(lock_);
  for (;;) {
    if (Stopping() || unfinished_ == 0) return false;
    for (const size_t i : inWork_) {
      TargetWalk& walk = walks_[i];
      if (!walk.tree.Take(hold, lister.folder)) continue;
      ++walk.inFlight;
      lister.target = i;
      return true;
    }
    // Every target in work has its folders in some thread's hands: begin
    // the next one. Targets finish out of turn only when they had nothing to
    // list (an empty path), so the skipping is paid once per target.
    while (nextWaiting_ < walks_.size() &&
           walks_[nextWaiting_].stage != TargetWalk::Stage::kWaiting) {
      ++nextWaiting_;
    }
    if (nextWaiting_ < walks_.size()) {
      const size_t i = nextWaiting_++;
      TargetWalk& walk = walks_[i];
      walk.tree.Take(hold, lister.folder);  // its start folder
      ++walk.inFlight;
      walk.stage = TargetWalk::Stage::kWalking;
      inWork_.push_back(i);  // the latest begun: the order holds
      lister.target = i;
      return true;
    }
    // Every queue is empty, but folders being listed may queue more.
    if (!wait) return false;
    ::SleepConditionVariableSRW(&workQueued_, &lock_, INFINITE, 0);
  }
}

void SizePass::ListOne(Lister& lister) {
  // The path line shows the folder being opened: where an opening hangs,
  // that is the folder to show.
  record_.SetFolder(lister.folder.path);
  // A stop while the folder waited for its turn: it is not opened at all.
  if (Stopping()) {
    lister.listing.end = ListingEnd::kStopped;
  } else {
    const ListingControl control{&lister, KeepGoing, Admit};
    ListFolder(lister.reader, lister.folder, control, lister.listing);
  }
  Merge(lister);
}

bool SizePass::KeepGoing(void* lister) {
  Lister& self = *static_cast<Lister*>(lister);
  // On the host's thread every folder and item is a poll.
  if (self.waits && self.waits->poll(self.waits->context)) self.pass.Stop();
  return !self.pass.Stopping();
}

bool SizePass::Admit(void* lister, const FolderIdentity& opened) {
  Lister& self = *static_cast<Lister*>(lister);
  const ExclusiveLock hold(self.pass.lock_);
  return self.pass.walks_[self.target].tree.Admit(hold, opened);
}

void SizePass::Merge(Lister& lister) {
  bool queued = false;
  {
    const ExclusiveLock hold(lock_);
    TargetWalk& walk = walks_[lister.target];
    --walk.inFlight;
    // A stopped pass keeps what is merged; its unfinished targets are marked.
    if (walk.stage != TargetWalk::Stage::kWalking || Stopping()) return;
    const FolderListing& listing = lister.listing;
    switch (listing.end) {
      case ListingEnd::kListed: {
        FolderSums sums = SumsOf(*walk.entry);
        AddSums(sums, listing.sums);
        SetSums(*walk.entry, sums);
        AddSums(walk.listed, listing.sums);
        record_.AddListed(listing.sums);
        if (sums.size == kSizeUnknown) {
          Finish(hold, lister.target);  // saturated: nothing more counts
          return;
        }
        walk.tree.Queue(hold, lister.listing);
        break;
      }
      case ListingEnd::kNothingThere:
        // A deeper folder is left out; without its own folder a target has
        // no sum at all.
        if (lister.folder.isStart) {
          Fail(hold, lister.target);
          return;
        }
        break;
      case ListingEnd::kFailed: Fail(hold, lister.target); return;
      case ListingEnd::kSeenBefore:
      case ListingEnd::kLinkNotFollowed: break;
      case ListingEnd::kStopped: return;  // only a stopped pass stops a listing
    }
    queued = walk.tree.HasQueued(hold);
    if (!queued && walk.inFlight == 0) Finish(hold, lister.target);
  }
  if (queued) ::WakeAllConditionVariable(&workQueued_);
}

void SizePass::Fail(const ExclusiveLock& held, size_t target) {
  walks_[target].entry->size = kSizeUnknown;
  Finish(held, target);
}

void SizePass::Finish(const ExclusiveLock& held, size_t target) {
  TargetWalk& walk = walks_[target];
  walk.stage = TargetWalk::Stage::kDone;
  // Folders of it still in other threads' hands are dropped when merged.
  walk.tree.Release(held);
  const auto inWork = std::find(inWork_.begin(), inWork_.end(), target);
  if (inWork != inWork_.end()) inWork_.erase(inWork);
  // The host's thread is woken once for all the targets that finish before
  // it comes to tell of them, not once for each.
  const bool firstUntold = finishedOrder_.size() == reported_;
  finishedOrder_.push_back(target);  // within the room reserved: allocates nothing
  record_.TargetDone();
  if (firstUntold) targetDone_.Set();
  if (--unfinished_ != 0) return;
  finished_.Set();
  // Workers waiting for a folder find none left.
  ::WakeAllConditionVariable(&workQueued_);
}

void AbandonBlockedCalls(void* workers) noexcept {
  static_cast<WorkerThreads*>(workers)->CancelBlockedCalls();
}

// Stops the pass and waits, for as long as it takes and without freezing the
// host, until every worker has ended.
void EndWorkers(SizePass& pass, WorkerThreads& workers, const HostThreadWaits& waits) noexcept {
  pass.Stop();
  if (workers.Count() == 0) return;
  waits.waitForAll(waits.context, workers.Handles(), static_cast<DWORD>(workers.Count()),
                   AbandonBlockedCalls, &workers);
  workers.Join();
}

// The host's thread while workers list: tells of finished targets at every
// wake. Returns true on a cancel; false when the pass finished, a worker
// failed, or a worker ended before the pass did.
bool WaitForWorkers(SizePass& pass, const WorkerThreads& workers, const HostThreadWaits& waits,
                    const FinishedTargets& finished) {
  HANDLE handles[2 + kMostWorkerThreads];
  handles[0] = pass.Finished();
  handles[1] = pass.TargetDone();
  DWORD count = 2;
  for (int i = 0; i < workers.Count(); ++i) handles[count++] = workers.Handles()[i];
  for (;;) {
    pass.Report(finished);
    const int woke = waits.waitForAny(waits.context, handles, count);
    if (woke < 0) return true;
    if (woke != 1) return false;
  }
}

}  // namespace

void ComputeFolderSizes(std::vector<SizeTarget>& targets, ProgressRecord& record,
                        const HostThreadWaits& waits, const SizePassOptions& options,
                        const FinishedTargets& finished) {
  SizePass pass(targets, record, options);
  WorkerThreads workers;
  // After the pass, before it goes: on every way out, exceptions included,
  // the workers have ended.
  const auto endWorkers = OnScopeExit([&] { EndWorkers(pass, workers, waits); });

  bool cancelled = false;
  if (!pass.FinishedNow() &&
      workers.Start(WorkerCount(options.workers), &SizePass::Run, &pass) > 0) {
    cancelled = WaitForWorkers(pass, workers, waits, finished);
    EndWorkers(pass, workers, waits);
    if (pass.RanOutOfMemory()) throw std::bad_alloc();
    // A worker that ended early took folders with it: start afresh.
    if (!cancelled && !pass.FinishedNow()) pass.StartUnfinishedAfresh();
  }
  if (!cancelled && !pass.FinishedNow()) cancelled = pass.ListHere(waits, finished);
  pass.Report(finished);
  pass.SetOutcomes(targets);
}
