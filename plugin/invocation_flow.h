// The command "フォルダサイズの計算", from the host's call record to the
// updated list.
#pragma once

#include <windows.h>

#include "plugin/host_call_record.h"
#include "present/run_progress.h"
#include "sizing/size_pass.h"

// How a run goes where the host has no say: the export runs with the
// defaults; tests and tools choose.
struct CommandOptions {
  TickSource ticks;  // the progress clock; none: GetTickCount
  // How the folders are listed; kDefaultWorkers: as many workers as the
  // folder's storage pays for (sizing/worker_policy.h). Its hooks see the
  // listing of the host's folder too, before the pass.
  SizePassOptions sizing;
};

// Runs the command once: returns 1 when it ran to its end (a cancel
// included), 0 when it was refused (a message box says why: among them a
// folder whose listing cannot be read to its end) or nothing was targeted. Throws std::bad_alloc
// when memory runs out. The record and the strings it points to are read only during the call,
// never kept.
//
// However it ends, thrown exceptions included, it leaves no progress dialog
// and the host's window enabled or disabled as it was; once the folder has
// been made current it leaves the folder current, and a refusal before that
// leaves the current directory as it was.
int RunFolderSizeCommand(const HostCallRecord* record, const CommandOptions& options = {});

// RunFolderSizeCommand for the host, which is not C++: nothing is thrown.
// When memory runs out the run ends as any other way out does (no dialog,
// the host's window as it was, current directory as above) and returns 0.
int RunFolderSizeCommandForHost(const HostCallRecord* record,
                                const CommandOptions& options = {}) noexcept;
