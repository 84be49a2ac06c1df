// The size of one folder: every file at any depth below it.
#pragma once

#include <string>

#include "sizing/folder_entry.h"

// Walks the folder at startPath breadth-first, making each folder in turn the
// process's current directory and listing it with "*", and adds into entry:
// every file's size (saturating) and one to fileCount per file, one to
// folderCount per sub-folder. Polls the progress once after every item.
//
// Returns true when every queued folder was taken. Returns false when
//  - startPath is empty: size becomes SizeUnknown, nothing else happens;
//  - the start folder cannot be made current: the entry is left unchanged;
//  - a deeper queued folder cannot be made current: it is passed over like a
//    folder that cannot be listed and the walk goes on; the result is false;
//  - the size reaches SizeUnknown (saturation, or a cancel seen by a poll):
//    the walk ends at once.
// The current directory is left at the last folder made current.
bool ComputeFolderSize(const std::wstring& startPath, FolderEntry& entry);
