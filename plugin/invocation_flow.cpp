#include "plugin/invocation_flow.h"

#include "resources/texts.h"

int Refuse(HWND owner, const wchar_t* message) {
  ::MessageBoxW(owner, message, kCommandCaption, MB_OK | MB_ICONERROR);
  return 0;
}

int RunFolderSizeCommand(const HostCallRecord* record) {
  if (!record) return 0;
  if (!record->folderPath || record->folderPath[0] == '\0') {
    return Refuse(record->hwndHost, kRefuseFolder);
  }
  // The rest of the command (host detection, listing, sizing, writing the
  // list) is not wired in yet: every other call does nothing and returns 0.
  return 0;
}
