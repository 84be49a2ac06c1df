// How many worker threads list a run's folders, from where the folders are.
// On a local drive the walk waits on the processor and the disk: as many
// workers as processors pay. On a network share it waits on round trips,
// which overlap: more workers than processors pay there.
#pragma once

#include <windows.h>

#include <string_view>

// Where a run's folders are stored.
enum class Storage { kLocal, kRemote };

// Workers for folders on a network share, whatever the machine.
inline constexpr int kRemoteWorkers = 8;

// The processors the machine has, at least 1.
int ProcessorCount();

// The workers for the storage: kRemoteWorkers for a remote one; for a local
// one the processors, at least 2 (so that one blocked call never stops the
// pass) and at most 8.
int WorkersFor(Storage storage, int processors);

// The storage of a folder by its literal path and the type of its drive
// (GetDriveTypeW of its root): a network path ("\\?\UNC\...") is remote
// whatever the type; a drive path is remote when its drive is
// (DRIVE_REMOTE, a mapped network drive).
Storage StorageOf(std::wstring_view literalPath, UINT driveType);

// The workers for a run on the folder at literalPath, asking the platform
// for the drive's type and the processors.
int WorkersForFolder(std::wstring_view literalPath);
