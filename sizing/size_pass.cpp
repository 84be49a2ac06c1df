#include "sizing/size_pass.h"

#include <atomic>
#include <new>

#include "common/exclusive_lock.h"
#include "common/handles.h"
#include "sizing/folder_listing.h"
#include "sizing/worker_threads.h"

namespace {

constexpr int kFewestWorkers = 2;  // so that one blocked call never stops the pass

int WorkerCount(int requested) {
  if (requested == kDefaultWorkers) {
    SYSTEM_INFO system{};
    ::GetSystemInfo(&system);
    requested = static_cast<int>(system.dwNumberOfProcessors);
    if (requested < kFewestWorkers) requested = kFewestWorkers;
  }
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

  const std::wstring* start = nullptr;  // the target's path
  FolderEntry* entry = nullptr;
  FolderSums before;  // the entry's figures before the pass, for a new start
  FolderTree tree;
  int inFlight = 0;  // folders taken from the tree's queue and not merged yet
  Stage stage = Stage::kWaiting;
};

class SizePass;

// What one listing thread holds: its reader, its buffers, the folder it is
// listing and, on the host's thread, the run's progress.
struct Lister {
  Lister(SizePass& pass, RunProgress* progress, FileIdFilter idFilter)
      : pass(pass), progress(progress), reader(idFilter) {}

  SizePass& pass;
  RunProgress* progress;  // null on a worker
  DirectoryReader reader;
  FolderListing listing;
  QueuedFolder folder;
  size_t target = 0;
};

// Everything the listing threads of one pass share. Trees, entries and the
// bookkeeping are guarded by lock_; the stop flag is read without it,
// before every folder and after every item.
class SizePass {
 public:
  SizePass(std::vector<SizeTarget>& targets, const SizePassOptions& options);

  HANDLE Finished() const { return finished_.get(); }
  HANDLE TargetDone() const { return targetDone_.get(); }
  bool FinishedNow() const { return ::WaitForSingleObject(finished_.get(), 0) == WAIT_OBJECT_0; }
  LatestFolder& Latest() { return latest_; }
  bool RanOutOfMemory() const { return failed_.load(); }
  bool Stopping() const { return stop_.load(std::memory_order_relaxed); }

  // Stops the listing before the next folder or item, and wakes the
  // workers that wait for work.
  void Stop() noexcept;

  // Tells finished of the targets finished since it was last told.
  void Report(const FinishedTargets& finished);

  // Lists on the calling thread, polling progress, until every target is
  // finished or the run is cancelled; true when it was cancelled.
  bool ListHere(RunProgress& progress, const FinishedTargets& finished);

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
  // The target's figures are final. Under the lock.
  void Finish(size_t target);

  static bool KeepGoing(void* lister);
  static bool Admit(void* lister, const FolderIdentity& opened);

  const SizePassOptions options_;
  SRWLOCK lock_ = SRWLOCK_INIT;
  CONDITION_VARIABLE workQueued_ = CONDITION_VARIABLE_INIT;
  std::vector<TargetWalk> walks_;
  std::vector<size_t> finishedOrder_;  // targets in the order they finished; room for all
  size_t reported_ = 0;                // how many of them were told
  size_t firstUnfinished_ = 0;         // every target before this one is finished
  size_t unfinished_ = 0;              // targets not finished
  std::atomic<bool> stop_{false};
  std::atomic<bool> failed_{false};  // a worker ran out of memory
  FileHandle finished_;              // event: every target finished, or a worker failed
  FileHandle targetDone_;            // event, auto-reset: a target finished
  LatestFolder latest_;
};

SizePass::SizePass(std::vector<SizeTarget>& targets, const SizePassOptions& options)
    : options_(options), walks_(targets.size()) {
  finishedOrder_.reserve(targets.size());
  for (size_t i = 0; i < targets.size(); ++i) {
    TargetWalk& walk = walks_[i];
    walk.start = &targets[i].path;
    walk.entry = targets[i].entry;
    walk.before = SumsOf(*walk.entry);
    ++unfinished_;
    if (targets[i].path.empty()) {
      walk.entry->size = kSizeUnknown;
      Finish(i);
    } else {
      walk.tree.Start(targets[i].path);
    }
  }
  finished_ = FileHandle(::CreateEventW(nullptr, TRUE, unfinished_ == 0, nullptr));
  targetDone_ = FileHandle(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
  if (!finished_ || !targetDone_) throw std::bad_alloc();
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
  for (;;) {
    size_t target = 0;
    {
      const ExclusiveLock hold(lock_);
      if (reported_ == finishedOrder_.size()) return;
      target = finishedOrder_[reported_++];
    }
    finished.tell(target, finished.context);
  }
}

bool SizePass::ListHere(RunProgress& progress, const FinishedTargets& finished) {
  Lister lister(*this, &progress, options_.idFilter);
  while (Take(lister, false)) {
    ListOne(lister);
    Report(finished);
  }
  return progress.State() == ProgressState::kCancelled;
}

void SizePass::StartUnfinishedAfresh() {
  const ExclusiveLock hold(lock_);
  for (TargetWalk& walk : walks_) {
    if (walk.stage == TargetWalk::Stage::kDone) continue;
    SetSums(*walk.entry, walk.before);
    walk.tree.Start(*walk.start);
    walk.inFlight = 0;
    walk.stage = TargetWalk::Stage::kWaiting;
  }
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
    Lister lister(*this, nullptr, options_.idFilter);
    while (Take(lister, true)) ListOne(lister);
  } catch (...) {
    // Out of memory (nothing else throws here): the run ends as it ends
    // when the host's thread runs out.
    failed_.store(true);
    Stop();
    ::SetEvent(finished_.get());
  }
}

bool SizePass::Take(Lister& lister, bool wait) {
  const ExclusiveLock hold(lock_);
  for (;;) {
    if (Stopping() || unfinished_ == 0) return false;
    while (firstUnfinished_ < walks_.size() &&
           walks_[firstUnfinished_].stage == TargetWalk::Stage::kDone) {
      ++firstUnfinished_;
    }
    for (size_t i = firstUnfinished_; i < walks_.size(); ++i) {
      TargetWalk& walk = walks_[i];
      if (walk.stage == TargetWalk::Stage::kDone || !walk.tree.Take(lister.folder)) continue;
      ++walk.inFlight;
      walk.stage = TargetWalk::Stage::kWalking;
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
  if (lister.progress) {
    lister.progress->SetFolder(lister.folder.path);
  } else {
    latest_.Set(lister.folder.path);
  }
  if (options_.openHook) options_.openHook(lister.folder.path);
  // A stop while the opening was held: the folder is not opened at all.
  if (!Stopping()) {
    const ListingControl control{&lister, KeepGoing, Admit};
    ListFolder(lister.reader, lister.folder, control, lister.listing);
  }
  Merge(lister);
}

bool SizePass::KeepGoing(void* lister) {
  Lister& self = *static_cast<Lister*>(lister);
  // On the host's thread every folder and item is a poll.
  if (self.progress && self.progress->Poll() == ProgressState::kCancelled) self.pass.Stop();
  return !self.pass.Stopping();
}

bool SizePass::Admit(void* lister, const FolderIdentity& opened) {
  Lister& self = *static_cast<Lister*>(lister);
  const ExclusiveLock hold(self.pass.lock_);
  return self.pass.walks_[self.target].tree.Admit(opened);
}

void SizePass::Merge(Lister& lister) {
  bool queued = false;
  {
    const ExclusiveLock hold(lock_);
    TargetWalk& walk = walks_[lister.target];
    --walk.inFlight;
    // A stopped pass keeps what is merged; its unfinished targets are marked.
    if (walk.stage != TargetWalk::Stage::kWalking || Stopping()) return;
    FolderSums sums = SumsOf(*walk.entry);
    AddSums(sums, lister.listing.sums);
    SetSums(*walk.entry, sums);
    if (sums.size == kSizeUnknown) {
      walk.tree.DropQueued();  // saturated: nothing more counts
      Finish(lister.target);
      return;
    }
    walk.tree.Queue(lister.listing);
    queued = walk.tree.HasQueued();
    if (!queued && walk.inFlight == 0) Finish(lister.target);
  }
  if (queued) ::WakeAllConditionVariable(&workQueued_);
}

void SizePass::Finish(size_t target) {
  walks_[target].stage = TargetWalk::Stage::kDone;
  finishedOrder_.push_back(target);  // within the room reserved: allocates nothing
  if (targetDone_) ::SetEvent(targetDone_.get());
  if (--unfinished_ != 0) return;
  if (finished_) ::SetEvent(finished_.get());
  // Workers waiting for a folder find none left.
  ::WakeAllConditionVariable(&workQueued_);
}

void AbandonBlockedCalls(void* workers) noexcept {
  static_cast<WorkerThreads*>(workers)->CancelBlockedCalls();
}

// Stops the pass and waits, for as long as it takes and without freezing the
// host once the dialog has shown, until every worker has ended.
void EndWorkers(SizePass& pass, WorkerThreads& workers, RunProgress& progress) noexcept {
  pass.Stop();
  if (workers.Count() == 0) return;
  progress.WaitForAll(workers.Handles(), static_cast<DWORD>(workers.Count()), AbandonBlockedCalls,
                      &workers);
  workers.Join();
}

// The host's thread while workers list: tells of finished targets at every
// wake. Returns true on a cancel, false when the pass finished, a worker
// failed, or a worker ended before the pass did.
bool WaitForWorkers(SizePass& pass, const WorkerThreads& workers, RunProgress& progress,
                    const FinishedTargets& finished) {
  HANDLE handles[2 + kMostWorkerThreads];
  handles[0] = pass.Finished();
  handles[1] = pass.TargetDone();
  DWORD count = 2;
  for (int i = 0; i < workers.Count(); ++i) handles[count++] = workers.Handles()[i];
  for (;;) {
    pass.Report(finished);
    const ProgressWake wake = progress.Wait(handles, count, pass.Latest());
    if (wake.state == ProgressState::kCancelled) return true;
    if (wake.signalled != 1) return false;
  }
}

}  // namespace

void ComputeFolderSizes(std::vector<SizeTarget>& targets, RunProgress& progress,
                        const SizePassOptions& options, const FinishedTargets& finished) {
  SizePass pass(targets, options);
  WorkerThreads workers;
  // Declared after the pass: on every way out, exceptions included, the
  // workers have ended before the pass goes.
  struct EndOnExit {
    SizePass& pass;
    WorkerThreads& workers;
    RunProgress& progress;
    ~EndOnExit() { EndWorkers(pass, workers, progress); }
  } endOnExit{pass, workers, progress};

  bool cancelled = false;
  if (!pass.FinishedNow() &&
      workers.Start(WorkerCount(options.workers), &SizePass::Run, &pass) > 0) {
    cancelled = WaitForWorkers(pass, workers, progress, finished);
    EndWorkers(pass, workers, progress);
    if (pass.RanOutOfMemory()) throw std::bad_alloc();
    // Workers that all ended early took folders with them: start afresh.
    if (!cancelled && !pass.FinishedNow()) pass.StartUnfinishedAfresh();
  }
  if (!cancelled && !pass.FinishedNow()) cancelled = pass.ListHere(progress, finished);
  pass.Report(finished);
  pass.SetOutcomes(targets);
}
