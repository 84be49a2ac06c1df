// The plug-in, loaded as the host loads it: the library by its path, its two
// exports by name, typed by their declarations in plugin/exports.h.
#pragma once

#include <windows.h>

#include <string>

#include "plugin/exports.h"

// Each instance is one load: the library is freed when it goes away, so a
// new instance starts from the library's values at load.
class PluginLibrary {
 public:
  // Vardel.dll from the running program's own folder.
  PluginLibrary();
  explicit PluginLibrary(const std::wstring& path);
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  // True when the library was loaded and has both exports.
  bool Loaded() const { return module_ && GetFunctionInfo && DoProcess; }
  // Null when the library could not be loaded; LoadError() then says why.
  HMODULE Module() const { return module_; }
  DWORD LoadError() const { return loadError_; }

  // Null when the library lacks the export.
  GetFunctionInfoFunction GetFunctionInfo = nullptr;
  DoProcessFunction DoProcess = nullptr;

 private:
  HMODULE module_ = nullptr;
  DWORD loadError_ = ERROR_SUCCESS;
};

// The folder that holds the running program, ending in a backslash; empty
// when its path does not fit MAX_PATH.
std::wstring ProgramFolder();
