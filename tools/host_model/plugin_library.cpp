/*
 * Loads the plug-in library and looks up its two exports by name, keeping the module until
 * destruction. A failed load leaves both pointers null and keeps GetLastError's code, while a
 * missing export leaves only its own pointer null.
 */
#include "tools/host_model/plugin_library.h"

namespace {

// The export's address as the declared type: the declaration is the one
// place that says what the export takes.
template <typename Function>
Function FindExport(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

}  // namespace

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::wstring();
  const std::wstring program(path, length);
  // When there is no backslash, find_last_of gives npos, and npos + 1 wraps to 0, which gives an
  // empty folder.
  return program.substr(0, program.find_last_of(L'\\') + 1);
}

PluginLibrary::PluginLibrary() : PluginLibrary(ProgramFolder() + L"Vardel.dll") {}

PluginLibrary::PluginLibrary(const std::wstring& path) {
  module_ = ::LoadLibraryW(path.c_str());
  if (!module_) {
    loadError_ = ::GetLastError();
    return;
  }
  GetFunctionInfo = FindExport<GetFunctionInfoFunction>(module_, "GetFunctionInfo");
  DoProcess = FindExport<DoProcessFunction>(module_, "DoProcess");
}

PluginLibrary::~PluginLibrary() {
  if (module_) ::FreeLibrary(module_);
}
