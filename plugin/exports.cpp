// The library's entry point and its two exports.
//
// The host is not C++: no exception may leave an export.
#include "plugin/exports.h"

#include <windows.h>

#include <type_traits>

#include "common/module_handle.h"
#include "plugin/function_info.h"
#include "plugin/invocation_flow.h"

// The host calls both with the platform's convention, in which the callee
// removes its arguments: in the 32-bit product a declaration that lost
// WINAPI would export functions that unbalance the host's stack.
static_assert(std::is_same_v<GetFunctionInfoFunction, int(WINAPI*)(char*, char*, WORD*)>,
              "GetFunctionInfo must be int WINAPI (char*, char*, WORD*)");
static_assert(std::is_same_v<DoProcessFunction, int(WINAPI*)(HostCallRecord*)>,
              "DoProcess must be int WINAPI (HostCallRecord*)");

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) ModuleHandle = instance;
  return TRUE;
}
static_assert(std::is_same_v<decltype(&DllMain), BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID)>,
              "DllMain must be BOOL WINAPI (HINSTANCE, DWORD, LPVOID)");

extern "C" int WINAPI GetFunctionInfo(char* information, char* copyright, WORD* version) {
  return FillFunctionInfo(information, copyright, version);
}

extern "C" int WINAPI DoProcess(HostCallRecord* record) {
  return RunFolderSizeCommandForHost(record);
}
