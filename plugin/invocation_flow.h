// The command "フォルダサイズの計算", from the host's call record to the
// updated list.
#pragma once

#include <windows.h>

#include "plugin/host_call_record.h"
#include "sizing/progress.h"

// Runs the command once: returns 1 when it ran to its end (a cancel
// included), 0 when it was refused (a message box says why) or nothing was
// targeted. Throws std::bad_alloc when memory runs out. The progress clock
// reads tickSource (tests only; null: GetTickCount).
//
// However it ends, thrown exceptions included, it leaves no progress dialog
// and the host's window enabled; once the folder has been made current it
// leaves the folder current, and a refusal before that leaves the current
// directory as it was.
int RunFolderSizeCommand(const HostCallRecord* record, ProgressTickSource tickSource = nullptr);

// RunFolderSizeCommand for the host, which is not C++: nothing is thrown.
// When memory runs out the run ends as any other way out does (no dialog,
// host enabled, current directory as above) and returns 0.
int RunFolderSizeCommandForHost(const HostCallRecord* record,
                                ProgressTickSource tickSource = nullptr) noexcept;
