// The library's entry point and its two exports.
//
// The host is not C++: no exception may leave an export.
#include "plugin/exports.h"

#include <windows.h>

#include "plugin/function_info.h"
#include "plugin/invocation_flow.h"
#include "common/module_handle.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) ModuleHandle = instance;
  return TRUE;
}

extern "C" int WINAPI GetFunctionInfo(char* information, char* copyright, WORD* version) {
  return FillFunctionInfo(information, copyright, version);
}

extern "C" int WINAPI DoProcess(HostCallRecord* record) {
  return RunFolderSizeCommandForHost(record);
}
