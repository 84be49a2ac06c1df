// The size pass of a run: the sizes of all targeted folders, listed by
// worker threads while the host's thread waits for them and keeps the
// progress dialog answering.
#pragma once

#include <string>
#include <vector>

#include "sizing/folder_entry.h"
#include "sizing/progress.h"

// A folder to size and the entry that receives its figures.
struct SizeTarget {
  std::wstring path;  // the folder's literal path (sizing/literal_path.h); empty: none
  FolderEntry* entry = nullptr;
};

// Sums every target as ComputeFolderSize (sizing/folder_walker.h) sums one,
// into its entry's size, fileCount and folderCount, with the same figures:
// each target counts every folder it reaches once, by the same identity rule,
// whatever the other targets reach.
//
// The folders are listed by worker threads (the processor count, at least 2
// and at most 8) that take them from one queue, the folders of earlier
// targets first. The calling thread (the host's) lists nothing: it waits in
// progress.Wait, which shows the dialog when it is due, pumps, and shows the
// folder that a worker opened most recently. Workers touch no window and
// nothing of the progress.
//
// A target whose path is empty gets kSizeUnknown; one whose folder cannot be
// opened is left as it was; one whose sum saturates ends at kSizeUnknown.
// A cancel seen by the progress stops the workers before their next folder
// or item, asks the platform to abandon their blocked calls, and waits for
// them without pumping: targets summed completely by then keep their
// figures, targets begun get kSizeUnknown, targets not begun are left as
// they were.
//
// Every worker has ended when this returns, on every way out. Throws
// std::bad_alloc when memory runs out, on this thread or in a worker (the
// entries are then in no defined state), and what progress.Wait throws.
void ComputeFolderSizes(std::vector<SizeTarget>& targets, RunProgress& progress);

// For tests and the benchmark only.
// The number of worker threads of later passes, from 1 to 8; 0 restores the
// default (the processor count, from 2 to 8).
void SetWalkWorkerCount(int count);
int WalkWorkerCount();
// Called by a worker with a folder's literal path just before it opens the
// folder, on the worker's thread; it may block, as an open may. Null: none.
// Must not throw.
using FolderOpenHook = void (*)(const std::wstring& literalPath) noexcept;
void SetFolderOpenHook(FolderOpenHook hook);
