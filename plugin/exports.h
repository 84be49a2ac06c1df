// The library's two exports, as the host calls them, and the types of
// pointers to them for a program that finds them with GetProcAddress.
//
// exports.cpp defines them against these declarations, and a loader converts
// GetProcAddress's result to these types, so a signature that changes on
// either side no longer compiles. Names and ordinals come from exports.def.
#pragma once

#include <windows.h>

#include "plugin/host_call_record.h"

// What the host lists for the plug-in: FillFunctionInfo (plugin/function_info.h).
extern "C" int WINAPI GetFunctionInfo(char* information, char* copyright, WORD* version);

// One call of the command: RunFolderSizeCommandForHost (plugin/invocation_flow.h).
extern "C" int WINAPI DoProcess(HostCallRecord* record);

using GetFunctionInfoFunction = decltype(&GetFunctionInfo);
using DoProcessFunction = decltype(&DoProcess);
