// The size pass of a run: the sizes of all targeted folders, listed by
// worker threads while the host's thread waits for them and keeps the
// progress dialog answering, or by the host's thread itself when no worker
// can run.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "sizing/directory_reader.h"
#include "sizing/folder_entry.h"
#include "sizing/progress.h"

// Called with a folder's literal path just before the folder is opened, on
// the thread that lists it; it may block, as an open may. Must not throw.
// Null: none. A seam for tests: a folder whose opening hangs.
using FolderOpenHook = void (*)(const std::wstring& literalPath) noexcept;

// SizePassOptions::workers for as many workers as the machine has
// processors, at least 2 (so that one blocked call never stops the pass) and
// at most kMostWorkerThreads (sizing/worker_threads.h).
inline constexpr int kDefaultWorkers = -1;

// How a pass lists its folders. The command runs with the defaults; tests
// and the benchmark choose.
struct SizePassOptions {
  // kDefaultWorkers, or 1 to 8 worker threads; 0 lists every folder on the
  // calling thread, as when no worker can be started.
  int workers = kDefaultWorkers;
  FolderOpenHook openHook = nullptr;
  FileIdFilter idFilter = nullptr;  // see sizing/directory_reader.h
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

// Told of each target whose figures became final, by its index, once, on the
// calling thread, as soon as that thread learns of it: at its next wake
// while workers list (within 25 ms once the dialog shows), right after the
// folder that finished it when it lists itself. It may throw; the pass then
// ends as it ends on any exception. Null: nobody is told.
struct FinishedTargets {
  void (*tell)(std::size_t target, void* context) = nullptr;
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
// The folders are listed by worker threads that take them from one queue,
// the folders of earlier targets first; the calling thread (the host's)
// lists nothing while they run: it waits in progress.Wait, which shows the
// dialog when it is due, pumps, and shows the folder that a worker is
// opening. Workers touch no window and nothing of the progress. When no
// worker can be started, or the workers all end before the pass does
// (killed, say), the calling thread lists what is left itself, polling the
// progress once for every folder it opens or tries and once after every
// item; targets that were in work start again from their start folders.
//
// Outcomes: kFinished with the complete figures; kFinished with
// kSizeUnknown for a target whose path is empty or whose sum saturates;
// kFinished with the entry as it was for one whose start folder cannot be
// opened (a deeper folder that cannot be opened or read is passed over and
// the rest counts). A cancel seen by the progress stops the pass before the
// next folder or item: targets begun and not finished become kCancelled,
// targets not begun stay kNotBegun. Since a worker takes a later
// target's folders only when no earlier target has one queued, every target
// not begun comes after every target begun.
//
// Every worker has ended when this returns, on every way out: the pass is
// stopped, the platform is asked to abandon the workers' blocked calls, and
// the end is waited for with progress.WaitForAll. Throws std::bad_alloc
// when memory runs out, on this thread or in a worker (the entries are then
// in no defined state), and what progress.Wait or finished.tell throws.
void ComputeFolderSizes(std::vector<SizeTarget>& targets, RunProgress& progress,
                        const SizePassOptions& options = {}, const FinishedTargets& finished = {});
