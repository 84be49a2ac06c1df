/*
 * Loads Vardel.dll beside the running executable, resolves its GetFunctionInfo and DoProcess
 * exports, and frees it on destruction.
 */
#include "tests/support/plugin_library.h"

std::wstring TestProgramFolder() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  // With no backslash, find_last_of gives npos, and npos + 1 wraps to 0, leaving an empty folder.
  return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

PluginLibrary::PluginLibrary() {
  module_ = LoadLibraryW((TestProgramFolder() + L"Vardel.dll").c_str());
  if (!module_) return;
  GetFunctionInfo =
      reinterpret_cast<GetFunctionInfoFunction>(
      reinterpret_cast<void*>(GetProcAddress(module_, "GetFunctionInfo")));
  DoProcess = reinterpret_cast<DoProcessFunction>(
      reinterpret_cast<void*>(GetProcAddress(module_, "DoProcess")));
}

PluginLibrary::~PluginLibrary() {
  if (module_) FreeLibrary(module_);
}
