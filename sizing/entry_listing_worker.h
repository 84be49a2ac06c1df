// Listing the host's folder on a worker thread while the host's thread waits
// and keeps the host answering, as it does for the size pass: a folder whose
// listing blocks (a share that stopped answering and waits out its
// time-outs) holds the worker, not the host.
#pragma once

#include <string>
#include <vector>

#include "sizing/entry_listing.h"
#include "sizing/size_pass.h"

// ListFolderEntries on a worker thread, the calling thread waiting in
// waits.waitForAny meanwhile (the progress dialog shows when it is due, and
// its cancel ends the wait). After a cancel the worker stops before its next
// item, the platform is asked to abandon its blocked call, and its end is
// waited for with waits.waitForAll: no thread outlives the call. When no
// worker can be started, the calling thread lists itself, polling
// waits.poll before every item. Returns the listing, with end kStopped and
// no entries after a cancel. Throws std::bad_alloc (the worker's too) and
// what waits throw.
EntryListing ListFolderEntriesWhileWaiting(const std::wstring& folderPath,
                                           const std::vector<std::wstring>& selectedPaths,
                                           bool wholeFolder, const NameStyle& nameStyle,
                                           const ListingHooks& hooks, const HostThreadWaits& waits);
