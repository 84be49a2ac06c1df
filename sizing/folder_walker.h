// The size of one folder: every file at any depth below it, walked on the
// calling thread. The command sums its folders with the size pass
// (sizing/size_pass.h), which gives the same figures from worker threads;
// this walk is the one-thread measure that the pass is tested and timed
// against.
#pragma once

#include <string>

#include "sizing/folder_entry.h"
#include "sizing/progress.h"

// Walks the folder at startPath (a full path; a final backslash is allowed)
// breadth-first, opening each folder by its literal path, and adds into
// entry: every file's size (saturating) and one to fileCount per file, one to
// folderCount per folder item, and tells the run's progress which folder is
// being listed. The current directory is not used and not changed. Paths of
// any length, and names that end in a dot or a space, are walked like any
// other.
//
// Polls the run's progress once for every folder it opens or tries to open,
// before that folder's first item, and once after every item: an empty
// folder costs a poll too, so the longest stretch without a poll is one
// listing call (an open, or one batch of items). A cancel seen by any poll
// ends the walk at once.
//
// Links (junctions, symbolic links, mount points) are followed, but within
// one walk no folder is listed twice: a folder item whose target was listed
// or queued already still counts in folderCount, and its contents do not
// count again. A folder is told by its volume and file ID; on a file system
// without file IDs every folder item is listed.
//
// Returns true when every queued folder was listed. Returns false when
//  - startPath is empty: size becomes kSizeUnknown, nothing else happens;
//  - the start folder cannot be opened or listed: the entry is left as it was;
//  - a deeper folder cannot be opened or read: it is passed over (what was
//    read of it counts) and the walk goes on; the result is false;
//  - the size reaches kSizeUnknown (saturation, or a cancel seen by a poll):
//    the walk ends at once.
bool ComputeFolderSize(const std::wstring& startPath, FolderEntry& entry, RunProgress& progress);
