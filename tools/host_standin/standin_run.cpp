#include "tools/host_standin/standin_run.h"

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "plugin/host_call_record.h"
#include "tools/host_standin/console_output.h"
#include "tools/host_standin/host_call.h"
#include "tools/host_standin/host_registry.h"
#include "tools/host_standin/host_rows.h"
#include "tools/host_standin/host_window.h"
#include "tools/host_standin/list_printer.h"
#include "tools/host_standin/message_boxes.h"
#include "tools/host_standin/run_timers.h"
#include "tools/host_standin/window_screenshot.h"

namespace {

using GetFunctionInfoFunction = int(WINAPI*)(char*, char*, WORD*);
using DoProcessFunction = int(WINAPI*)(HostCallRecord*);

struct LibraryFreer {
  void operator()(HMODULE module) const noexcept { ::FreeLibrary(module); }
};
using Library = std::unique_ptr<std::remove_pointer_t<HMODULE>, LibraryFreer>;

struct WindowDestroyer {
  void operator()(HWND window) const noexcept { ::DestroyWindow(window); }
};
using OwnedWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;

int Fail(const std::wstring& message) {
  PrintError(L"host_standin: " + message + L"\n");
  return kExitNoRun;
}

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::wstring();
  std::wstring folder(path, length);
  return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

// The full path of a file or folder; empty when it does not fit MAX_PATH.
std::wstring FullPath(const std::wstring& relative) {
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetFullPathNameW(relative.c_str(), MAX_PATH, path, nullptr);
  if (length == 0 || length >= MAX_PATH) return std::wstring();
  return std::wstring(path, length);
}

// The folder's full path as the host's list names it; empty when it is no folder.
std::wstring FullFolderPath(const std::wstring& folder) {
  const std::wstring path = FullPath(folder);
  const DWORD attributes =
      path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return std::wstring();
  }
  return path;
}

// Shift-JIS bytes, as the plug-in hands them over, as a wide text.
std::wstring FromShiftJis(const char* text) {
  const int length = ::MultiByteToWideChar(932, 0, text, -1, nullptr, 0);
  if (length <= 1) return std::wstring();
  std::wstring wide(static_cast<size_t>(length), L'\0');
  ::MultiByteToWideChar(932, 0, text, -1, &wide[0], length);
  wide.resize(static_cast<size_t>(length - 1));
  return wide;
}

void PrintFunctionInfo(GetFunctionInfoFunction getFunctionInfo) {
  char information[256] = {};
  char copyright[81] = {};
  WORD version = 0;
  if (!getFunctionInfo(information, copyright, &version)) {
    PrintOut(L"GetFunctionInfo returned 0\n");
    return;
  }
  // The description line, then the command's name.
  const std::wstring text = FromShiftJis(information);
  const size_t lineEnd = text.find(L'\n');
  PrintOut(L"plug-in:   " + text.substr(0, lineEnd) + L"\n");
  if (lineEnd != std::wstring::npos) PrintOut(L"command:   " + text.substr(lineEnd + 1) + L"\n");
  PrintOut(L"copyright: " + FromShiftJis(copyright) + L"\n");
  PrintOut(L"version:   " + std::to_wstring(version) + L"\n");
}

// Puts the keyboard focus where the host has it for the chosen targets.
bool SetTargets(const HostWindows& windows, const std::vector<HostRow>& rows,
                const std::vector<std::wstring>& selection) {
  ::SetForegroundWindow(windows.top);
  if (selection.empty()) {
    ::SetFocus(windows.wholeFolder);
    return ::GetFocus() == windows.wholeFolder;
  }
  const int selected = SelectRowsByName(windows.list, rows, selection);
  if (selected < static_cast<int>(selection.size())) {
    PrintError(L"host_standin: not every selected name is an item of the folder "
               L"(letter case counts); the plug-in gets the paths all the same\n");
  }
  return ::GetFocus() == windows.list;
}

}  // namespace

int RunStandin(const StandinOptions& given) {
  const std::wstring folder = FullFolderPath(given.folder);
  if (folder.empty()) return Fail(L"not a folder: " + given.folder);
  // The plug-in moves the current directory: fix what relative paths mean now.
  StandinOptions options = given;
  for (std::wstring* path : {&options.screenshot, &options.dialogScreenshot, &options.dllPath}) {
    if (path->empty()) continue;
    *path = FullPath(*path);
    if (path->empty()) return Fail(L"a path is too long");
  }

  std::vector<HostRow> rows;
  if (!ListHostRows(folder, options, &rows)) return Fail(L"cannot list " + folder);
  std::wstring error;
  if (!WriteHostSettings(options, &error)) return Fail(error);

  const ListColumns columns = MakeListColumns(options.columnCodes);
  HostWindows windows;
  if (!CreateHostWindows(options.generation, folder, columns, &windows)) {
    return Fail(L"cannot create the host's windows");
  }
  OwnedWindow host(windows.top);
  if (!FillHostList(windows.list, rows, columns)) return Fail(L"the list refused a row");
  PumpPendingMessages();

  const std::wstring dllPath =
      options.dllPath.empty() ? ProgramFolder() + L"Vardel.dll" : options.dllPath;
  Library library(::LoadLibraryW(dllPath.c_str()));
  if (!library) {
    return Fail(L"cannot load " + dllPath + L" (error " + std::to_wstring(::GetLastError()) +
                L")");
  }
  const auto getFunctionInfo = reinterpret_cast<GetFunctionInfoFunction>(
      reinterpret_cast<void*>(::GetProcAddress(library.get(), "GetFunctionInfo")));
  const auto doProcess = reinterpret_cast<DoProcessFunction>(
      reinterpret_cast<void*>(::GetProcAddress(library.get(), "DoProcess")));
  if (!getFunctionInfo || !doProcess) return Fail(dllPath + L" lacks an export");
  PrintFunctionInfo(getFunctionInfo);

  if (!SetTargets(windows, rows, options.selection)) {
    return Fail(L"cannot put the keyboard focus on the host's window");
  }
  HostCall call;
  if (!BuildHostCall(windows, folder, options.selection, &call, &error)) return Fail(error);
  PrintOut(L"folder:    " + folder + L"\n");
  PrintOut(L"targets:   " +
           std::wstring(options.selection.empty() ? L"the whole folder" : L"the selection") +
           L"\n\n");

  InstallMessageBoxAnswerer();
  StartRunTimers(windows.top, options);
  const int result = doProcess(&call.record);
  bool cancelPressed = false;
  bool dialogShot = false;
  StopRunTimers(windows.top, &cancelPressed, &dialogShot);
  RemoveMessageBoxAnswerer();
  PumpPendingMessages();

  PrintOut(FormatHostList(ReadHostList(windows.list, columns), columns));
  if (cancelPressed) PrintOut(L"\nthe progress dialog's cancel button was pressed\n");
  if (options.cancelAfterMs >= 0 && !cancelPressed) {
    PrintOut(L"\nno progress dialog to cancel: the run ended first\n");
  }
  if (!options.dialogScreenshot.empty() && !dialogShot) {
    PrintError(L"host_standin: no screenshot of the progress dialog was taken; " +
               options.dialogScreenshot + L" was not written\n");
  }
  PrintOut(L"\nDoProcess returned " + std::to_wstring(result) + L"\n");

  if (!options.screenshot.empty() && !SaveWindowPng(windows.top, options.screenshot, &error)) {
    PrintError(L"host_standin: " + error + L"\n");
  }
  return result == 1 ? kExitRan : kExitRefused;
}
