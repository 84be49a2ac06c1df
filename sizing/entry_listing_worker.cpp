/*
 * Runs ListFolderEntries on one worker thread over a WorkerListing shared with the calling thread,
 * which waits in waits.waitForAny. The worker alone writes result; two atomic flags carry the
 * rest. The host sets stop, and the worker's KeepGoing reads it before each item. The worker sets
 * outOfMemory, and the host rethrows it. A scope guard sets stop, waits with AbandonBlockedCall as
 * the cancel step, and joins before WorkerListing goes. With no thread, the host lists itself,
 * polling.
 */
#include "sizing/entry_listing_worker.h"

#include <atomic>
#include <new>
#include <utility>

#include "common/scope_exit.h"
#include "sizing/worker_threads.h"

namespace {

// What the worker lists, and what it leaves.
struct WorkerListing {
  const std::wstring& folderPath;
  const std::vector<std::wstring>& selectedPaths;
  bool wholeFolder;
  const NameStyle& nameStyle;
  const ListingHooks& hooks;
  // The host reads this only after Join, so it is not atomic.
  EntryListing result;
  std::atomic<bool> stop{false};
  std::atomic<bool> outOfMemory{false};

  static void Run(void* self) noexcept {
    WorkerListing& listing = *static_cast<WorkerListing*>(self);
    try {
      listing.result =
          ListFolderEntries(listing.folderPath, listing.selectedPaths, listing.wholeFolder,
                            listing.nameStyle, listing.hooks, EntryListingStop{KeepGoing, self});
    } catch (...) {
      // Out of memory (nothing else throws here): the host's thread throws it.
      listing.outOfMemory.store(true);
    }
  }
  static bool KeepGoing(void* self) { return !static_cast<WorkerListing*>(self)->stop.load(); }
};

// A true poll means stop, so the listing ends before its next item.
bool PollKeepGoing(void* waits) {
  const HostThreadWaits& host = *static_cast<const HostThreadWaits*>(waits);
  return !host.poll(host.context);
}

void AbandonBlockedCall(void* worker) noexcept {
  static_cast<WorkerThreads*>(worker)->CancelBlockedCalls();
}

}  // namespace

EntryListing ListFolderEntriesWhileWaiting(const std::wstring& folderPath,
                                           const std::vector<std::wstring>& selectedPaths,
                                           bool wholeFolder, const NameStyle& nameStyle,
                                           const ListingHooks& hooks,
                                           const HostThreadWaits& waits) {
  WorkerListing listing{folderPath, selectedPaths, wholeFolder, nameStyle, hooks, {}};
  WorkerThreads worker;
  if (worker.Start(1, WorkerListing::Run, &listing) == 0) {
    // No thread to be had: the host's thread lists, polling.
    HostThreadWaits polls = waits;
    return ListFolderEntries(folderPath, selectedPaths, wholeFolder, nameStyle, hooks,
                             EntryListingStop{PollKeepGoing, &polls});
  }
  bool cancelled = false;
  {
    // On every way out, exceptions included, the worker has ended before
    // what it lists into goes.
    const auto end = OnScopeExit([&] {
      // Set first, so the worker stops at its next item instead of listing to the end.
      listing.stop.store(true);
      waits.waitForAll(waits.context, worker.Handles(), 1, AbandonBlockedCall, &worker);
      worker.Join();
    });
    // A negative answer means the wait was cancelled, not that the worker ended.
    cancelled = waits.waitForAny(waits.context, worker.Handles(), 1) < 0;
  }
  // Checked before cancelled, so a worker's std::bad_alloc is thrown even after a cancel.
  if (listing.outOfMemory.load()) throw std::bad_alloc();
  if (cancelled) {
    // After a cancel, whatever the worker listed is dropped.
    listing.result.entries.clear();
    listing.result.end = ReadingEnd::kStopped;
  }
  return std::move(listing.result);
}
