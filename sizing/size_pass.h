// The size pass of a run: the sizes of all targeted folders, listed by
// worker threads while the host's thread waits for them and keeps the host
// answering, or by the host's thread itself when no worker can run. Touches
// no window: the host's thread waits through the HostThreadWaits it is
// given, and what the run has come to goes into a ProgressRecord.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "sizing/folder_entry.h"
#include "sizing/listing_hooks.h"
#include "sizing/progress_record.h"

// SizePassOptions::workers for as many workers as the machine has
// processors, at least 2 (so that one blocked call never stops the pass) and
// at most 8: the count for folders on a local drive (sizing/worker_policy.h).
inline constexpr int kDefaultWorkers = -1;

// How a pass lists its folders. The command chooses the workers for the
// folder's storage; tests and the benchmark choose.
struct SizePassOptions {
  // kDefaultWorkers, or 1 to kMostWorkerThreads (sizing/worker_threads.h)
  // worker threads; 0 lists every folder on the calling thread, as when no
  // worker can be started.
  int workers = kDefaultWorkers;
  ListingHooks hooks;  // all null in the product
};

// The host's thread's part in a pass: how it waits for the workers and polls
// between the steps that it takes itself. The command gives its run's
// progress (present/run_progress.h), which keeps the host answering and
// tells of a cancel.
struct HostThreadWaits {
  void* context = nullptr;
  // A poll between two steps of the host's thread's own listing: true when
  // the run is cancelled. May throw.
  bool (*poll)(void* context) = nullptr;
  // Waits until one of handles (count of them, at most
  // MAXIMUM_WAIT_OBJECTS - 1) is signalled or the run is cancelled; returns
  // the index of the lowest one signalled, or -1 for a cancel. May throw.
  int (*waitForAny)(void* context, const HANDLE* handles, DWORD count) = nullptr;
  // Waits until every one of handles is signalled, for as long as it takes,
  // calling everyWake(wakeContext) first and then at every wake (at least
  // every 25 ms). Throws nothing.
  void (*waitForAll)(void* context, const HANDLE* handles, DWORD count,
                     void (*everyWake)(void* wakeContext) noexcept,
                     void* wakeContext) noexcept = nullptr;
};

// Where a target stands when the pass returns.
enum class TargetOutcome {
  kNotBegun,   // no folder of it was taken: its entry is as it was
  kFinished,   // its figures are final (see ComputeFolderSizes)
  kCancelled,  // begun and stopped by a cancel: its size is kSizeUnknown
};

// A folder to size and the entry that receives its figures.
struct SizeTarget {
  std::wstring path;  // the folder's literal path (sizing/literal_path.h); empty: none
  FolderEntry* entry = nullptr;
  TargetOutcome outcome = TargetOutcome::kNotBegun;
};

// Told of the targets whose figures became final, by their indexes, each
// once, on the calling thread, as soon as that thread learns of them: all
// those finished since the last telling at once, at its next wake while
// workers list, right after the folder that finished one when it lists
// itself. The indexes hold during the call only. It may throw; the pass then
// ends as it ends on any exception. Null: nobody is told.
struct FinishedTargets {
  void (*tell)(const std::size_t* targets, std::size_t count, void* context) = nullptr;
  void* context = nullptr;
};

// Sums every target into its entry's size, fileCount and folderCount, and
// sets its outcome. Each target's sum is that of the one-thread walk of its
// tree, whoever lists which folder: every file below the folder at any
// depth, its size added with saturation; every folder item counted; links
// followed, but no folder listed twice within one target, a folder being
// told by its volume and file ID (on a file system without file IDs every
// folder item is listed); paths of any length and names ending in a dot or
// a space walked like any other. The current directory is not used.
//
// The folders are listed by worker threads. Each target's folders wait in
// a stack of their own (its tree is taken depth first, see FolderTree), and
// a worker takes from the earliest target that has one waiting, so the
// folders of earlier targets come first; the calling thread (the host's)
// lists nothing while they run: it waits in waits.waitForAny. When no
// worker can be started, or a worker ends before the pass does (killed,
// say: the folders it held would never be merged), the pass stops the other
// workers, waits for them, and the calling thread lists what is left
// itself, polling waits.poll once for every folder it opens or tries and
// once after every item; targets that were in work start again from their
// start folders. Whoever lists tells record which folder it is opening and
// adds every folder's sums as it merges them; every finished target counts
// as done there.
//
// Outcomes: kFinished with the complete figures; kFinished with
// kSizeUnknown (a failed sum) for a target whose path is empty, whose start
// folder cannot be opened, one of whose folders could not be read to its
// end even when read a second time, or whose sum saturates. A deeper folder
// that cannot be opened (access refused, gone) is counted as a folder item,
// left out, and the rest counts. A cancel seen by waits stops the pass
// before the next folder or item: targets begun and not finished become
// kCancelled, targets not begun stay kNotBegun. Since a worker takes a
// later target's folders only when no earlier target has one queued, every
// target not begun comes after every target begun.
//
// Every worker has ended when this returns, on every way out: the pass is
// stopped, the platform is asked to abandon the workers' blocked calls, and
// the end is waited for with waits.waitForAll. Throws std::bad_alloc when
// memory runs out, on this thread or in a worker (the entries are then in
// no defined state), and what waits or finished.tell throw.
void ComputeFolderSizes(std::vector<SizeTarget>& targets, ProgressRecord& record,
                        const HostThreadWaits& waits, const SizePassOptions& options = {},
                        const FinishedTargets& finished = {});
