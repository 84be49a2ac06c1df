// The real Vardel.dll, loaded as the host loads it.
#pragma once

#include <windows.h>

#include <string>

#include "plugin/host_call_record.h"

using GetFunctionInfoFunction = int(WINAPI*)(char*, char*, WORD*);
using DoProcessFunction = int(WINAPI*)(HostCallRecord*);

// Loads Vardel.dll from the test program's own folder and finds both exports
// by name. Each instance is one load: the library is freed when it goes away,
// so a new instance starts from the library's values at load.
class PluginLibrary {
 public:
  PluginLibrary();
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  bool Loaded() const { return module_ && GetFunctionInfo && DoProcess; }
  HMODULE Module() const { return module_; }

  GetFunctionInfoFunction GetFunctionInfo = nullptr;
  DoProcessFunction DoProcess = nullptr;

 private:
  HMODULE module_ = nullptr;
};

// The folder that holds the running test program, ending in a backslash.
std::wstring TestProgramFolder();
