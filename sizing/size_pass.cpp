#include "sizing/size_pass.h"

#include <atomic>
#include <deque>
#include <new>
#include <unordered_set>
#include <utility>

#include "common/handles.h"
#include "sizing/directory_reader.h"
#include "sizing/literal_path.h"
#include "sizing/worker_threads.h"

namespace {

constexpr int kFewestWorkers = 2;  // so that one blocked call never stops the walk

int WorkerCountSetting = 0;  // 0: the default
FolderOpenHook OpenHook = nullptr;

int DefaultWorkerCount() {
  SYSTEM_INFO system{};
  ::GetSystemInfo(&system);
  const int processors = static_cast<int>(system.dwNumberOfProcessors);
  if (processors < kFewestWorkers) return kFewestWorkers;
  return processors > kMostWorkerThreads ? kMostWorkerThreads : processors;
}

// A folder found and not yet listed, by its literal path.
struct QueuedFolder {
  std::wstring path;
  // Known when the folder was queued: an ordinary sub-folder, by its listed
  // file ID on its parent's volume. A link (and the start folder) is
  // identified once it is opened, by the folder it leads to.
  FolderIdentity identity;
  bool identifyWhenOpened = false;
};

// A sub-folder found in a listing, not yet looked up among the folders of
// its target: that happens when the listing is merged.
struct FoundFolder {
  std::wstring path;
  FolderIdentity identity;  // unknown for a link, and where the file system has no IDs
  bool link = false;
};

// Sizes add with saturation, as AddFileSize adds them.
void AddSize(std::uint64_t& size, std::uint64_t bytes) {
  size = bytes < kSizeUnknown - size ? size + bytes : kSizeUnknown;
}

// Holds an SRW lock exclusively for its scope.
class ExclusiveLock {
 public:
  explicit ExclusiveLock(SRWLOCK& lock) noexcept : lock_(lock) {
    ::AcquireSRWLockExclusive(&lock_);
  }
  ~ExclusiveLock() { ::ReleaseSRWLockExclusive(&lock_); }
  ExclusiveLock(const ExclusiveLock&) = delete;
  ExclusiveLock& operator=(const ExclusiveLock&) = delete;

 private:
  SRWLOCK& lock_;
};

// The walk of one target: what the workers share about it.
struct TargetWalk {
  enum class Stage { kWaiting, kWalking, kDone };

  FolderEntry* entry = nullptr;
  std::deque<QueuedFolder> queue;
  // Folders listed or queued for this target (see ComputeFolderSize).
  std::unordered_set<FolderIdentity, FolderIdentityHash> seen;
  int inFlight = 0;  // folders taken from the queue and not merged yet
  Stage stage = Stage::kWaiting;
};

// Everything the workers of one pass share. Queues, sets and entries are
// guarded by lock_; the stop flag is read without it, before every folder
// and every item.
class SizePass {
 public:
  explicit SizePass(std::vector<SizeTarget>& targets) {
    walks_.resize(targets.size());
    for (size_t i = 0; i < targets.size(); ++i) {
      TargetWalk& walk = walks_[i];
      walk.entry = targets[i].entry;
      if (targets[i].path.empty()) {
        walk.entry->size = kSizeUnknown;
        walk.stage = TargetWalk::Stage::kDone;
      } else {
        walk.queue.push_back({targets[i].path, FolderIdentity{}, true});
        ++unfinished_;
      }
    }
    finished_ = FileHandle(::CreateEventW(nullptr, TRUE, unfinished_ == 0, nullptr));
    if (!finished_) throw std::bad_alloc();
  }

  HANDLE Finished() const { return finished_.get(); }
  LatestFolder& Latest() { return latest_; }
  bool RanOutOfMemory() const { return failed_.load(); }

  // Stops the workers before their next folder or item, and wakes those
  // waiting for work.
  void Stop() noexcept {
    {
      const ExclusiveLock hold(lock_);
      stop_.store(true);
    }
    ::WakeAllConditionVariable(&workQueued_);
  }

  // Marks the targets begun and not finished: their sums are incomplete.
  // Only once the workers have ended.
  void MarkUnfinished() {
    for (TargetWalk& walk : walks_) {
      if (walk.stage == TargetWalk::Stage::kWalking) walk.entry->size = kSizeUnknown;
    }
  }

  // A worker's procedure.
  static void Run(void* pass) noexcept { static_cast<SizePass*>(pass)->Work(); }

 private:
  void Work() noexcept;
  void ListFolders();
  // Takes the next folder, the earliest target's first, into folder; waits
  // while other workers may still queue some. False: nothing left, or stop.
  bool Take(QueuedFolder& folder, size_t& target);
  void List(DirectoryReader& reader, const QueuedFolder& folder, size_t target,
            std::vector<FoundFolder>& found);
  void Merge(size_t target, const FolderEntry& sums, std::vector<FoundFolder>& found);
  // The target is finished: its figures stand. Under the lock.
  void Finish(TargetWalk& walk);
  bool Stopping() const { return stop_.load(std::memory_order_relaxed); }

  SRWLOCK lock_ = SRWLOCK_INIT;
  CONDITION_VARIABLE workQueued_ = CONDITION_VARIABLE_INIT;
  std::vector<TargetWalk> walks_;
  size_t firstUnfinished_ = 0;  // every target before this one is finished
  size_t unfinished_ = 0;       // targets not finished
  std::atomic<bool> stop_{false};
  std::atomic<bool> failed_{false};  // a worker ran out of memory
  FileHandle finished_;              // event: every target finished, or the pass stopped
  LatestFolder latest_;
};

void SizePass::Work() noexcept {
  try {
    ListFolders();
  } catch (...) {
    // Out of memory (nothing else throws here): the run ends as it ends
    // when the host's thread runs out.
    failed_.store(true);
    Stop();
    ::SetEvent(finished_.get());
  }
}

void SizePass::ListFolders() {
  DirectoryReader reader;
  std::vector<FoundFolder> found;
  QueuedFolder folder;
  size_t target = 0;
  while (Take(folder, target)) List(reader, folder, target, found);
}

bool SizePass::Take(QueuedFolder& folder, size_t& target) {
  const ExclusiveLock hold(lock_);
  for (;;) {
    if (Stopping() || unfinished_ == 0) return false;
    while (firstUnfinished_ < walks_.size() &&
           walks_[firstUnfinished_].stage == TargetWalk::Stage::kDone) {
      ++firstUnfinished_;
    }
    for (size_t i = firstUnfinished_; i < walks_.size(); ++i) {
      TargetWalk& walk = walks_[i];
      if (walk.queue.empty()) continue;
      folder = std::move(walk.queue.front());
      walk.queue.pop_front();
      ++walk.inFlight;
      walk.stage = TargetWalk::Stage::kWalking;
      target = i;
      return true;
    }
    // Every queue is empty, but folders being listed may queue more.
    ::SleepConditionVariableSRW(&workQueued_, &lock_, INFINITE, 0);
  }
}

void SizePass::List(DirectoryReader& reader, const QueuedFolder& folder, size_t target,
                    std::vector<FoundFolder>& found) {
  found.clear();
  FolderEntry sums;
  if (OpenHook) OpenHook(folder.path);
  bool listable = !Stopping() && reader.Open(folder.path);
  FolderIdentity identity = folder.identity;
  if (listable && folder.identifyWhenOpened) {
    // A link (or the start folder): listed unless its target folder was.
    identity = reader.Identity();
    if (identity.Known()) {
      const ExclusiveLock hold(lock_);
      listable = walks_[target].seen.insert(identity).second;
    }
  }
  if (listable) {
    latest_.Set(folder.path);
    DirectoryItem item;
    while (!Stopping() && reader.Next(item)) {
      if (item.IsFolder()) {
        std::wstring path = folder.path;
        AppendName(path, item.name);
        const bool link = item.IsReparsePoint();
        found.push_back({std::move(path),
                         link ? FolderIdentity{} : FolderIdentity{identity.volume, item.fileId},
                         link});
        ++sums.folderCount;
      } else {
        AddFileSize(sums, item.size);
        if (sums.size == kSizeUnknown) break;  // saturated: the target ends here
      }
    }
  }
  Merge(target, sums, found);
}

void SizePass::Merge(size_t target, const FolderEntry& sums, std::vector<FoundFolder>& found) {
  bool queued = false;
  {
    const ExclusiveLock hold(lock_);
    TargetWalk& walk = walks_[target];
    --walk.inFlight;
    // A stopped pass keeps what is merged; its unfinished targets are marked.
    if (walk.stage != TargetWalk::Stage::kWalking || Stopping()) return;
    FolderEntry& entry = *walk.entry;
    AddSize(entry.size, sums.size);
    entry.fileCount += sums.fileCount;
    entry.folderCount += sums.folderCount;
    if (entry.size == kSizeUnknown) {
      walk.queue.clear();  // saturated: nothing more counts
      Finish(walk);
      return;
    }
    for (FoundFolder& folder : found) {
      // A link is identified when its turn comes; an ordinary sub-folder
      // now, and queued only when it is not in the target's tree already.
      if (folder.link || !folder.identity.Known() || walk.seen.insert(folder.identity).second) {
        walk.queue.push_back({std::move(folder.path),
                              folder.link ? FolderIdentity{} : folder.identity, folder.link});
        queued = true;
      }
    }
    if (walk.queue.empty() && walk.inFlight == 0) Finish(walk);
  }
  if (queued) ::WakeAllConditionVariable(&workQueued_);
}

void SizePass::Finish(TargetWalk& walk) {
  walk.stage = TargetWalk::Stage::kDone;
  if (--unfinished_ != 0) return;
  ::SetEvent(finished_.get());
  // Workers waiting for a folder find none left.
  ::WakeAllConditionVariable(&workQueued_);
}

}  // namespace

void ComputeFolderSizes(std::vector<SizeTarget>& targets, RunProgress& progress) {
  SizePass pass(targets);
  if (::WaitForSingleObject(pass.Finished(), 0) == WAIT_OBJECT_0) return;  // nothing to walk
  WorkerThreads workers;
  // Declared after the pass: on every way out, exceptions included, the
  // workers are stopped and have ended before the pass goes.
  struct StopOnExit {
    SizePass& pass;
    WorkerThreads& workers;
    ~StopOnExit() {
      pass.Stop();
      workers.Join(true);
    }
  } stopOnExit{pass, workers};
  if (workers.Start(WalkWorkerCount(), &SizePass::Run, &pass) == 0) throw std::bad_alloc();

  bool cancelled = false;
  while (::WaitForSingleObject(pass.Finished(), 0) != WAIT_OBJECT_0) {
    if (progress.Wait(pass.Finished(), pass.Latest()) == ProgressState::kCancelled) {
      cancelled = true;
      break;
    }
  }
  pass.Stop();
  workers.Join(cancelled);
  if (pass.RanOutOfMemory()) throw std::bad_alloc();
  pass.MarkUnfinished();
}

void SetWalkWorkerCount(int count) {
  WorkerCountSetting = count < 0 ? 0 : (count > kMostWorkerThreads ? kMostWorkerThreads : count);
}

int WalkWorkerCount() { return WorkerCountSetting ? WorkerCountSetting : DefaultWorkerCount(); }

void SetFolderOpenHook(FolderOpenHook hook) { OpenHook = hook; }
