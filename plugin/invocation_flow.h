// The command "フォルダサイズの計算", from the host's call record to the
// updated list.
#pragma once

#include "plugin/host_call_record.h"

// Runs the command once: returns 1 when it ran to its end (a cancel
// included), 0 when it was refused (a message box says why) or nothing was
// targeted. May throw std::bad_alloc; DoProcess catches it.
int RunFolderSizeCommand(const HostCallRecord* record);

// Shows a refusal: MessageBoxW owned by owner, captioned with the command's
// name, with the error icon. Returns 0, the command's result for a refusal.
int Refuse(HWND owner, const wchar_t* message);
