#include "tests/support/unix_side.h"

std::string UnixPath(const std::wstring& path) {
  using UnixName = char*(CDECL*)(const wchar_t*);
  const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  char* name = unixName ? unixName(path.c_str()) : nullptr;
  if (!name) return std::string();
  std::string result = name;
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

bool RunUnixShell(const std::string& command) {
  // Wine starts an ELF program as a Linux process, but the handle it returns
  // does not follow that process to its end: the command leaves its exit
  // status in a mark file when it is done, and the wait is for the mark.
  wchar_t temporary[MAX_PATH];
  wchar_t mark[MAX_PATH];
  if (!GetTempPathW(MAX_PATH, temporary) || !GetTempFileNameW(temporary, L"unx", 0, mark)) {
    return false;
  }
  DeleteFileW(mark);
  const std::string markPath = UnixPath(mark);
  if (markPath.empty()) return false;
  const std::string partial = ShellQuoted(markPath + ".part");
  const std::string script =
      "(" + command + "); echo $? >" + partial + " && mv " + partial + " " + ShellQuoted(markPath);
  // Wine splits the command line by the platform's rules, which know double
  // quotes only: the script is one argument between them.
  std::string line = "/bin/sh -c \"";
  size_t backslashes = 0;
  for (char c : script) {
    if (c == '\\') {
      ++backslashes;
    } else {
      // Backslashes before a quote are doubled, and the quote escaped.
      if (c == '"') line.append(backslashes + 1, '\\');
      backslashes = 0;
    }
    line += c;
  }
  line.append(backslashes, '\\');  // before the closing quote
  line += '"';
  // Linux names are UTF-8.
  const int length = MultiByteToWideChar(CP_UTF8, 0, line.c_str(), -1, nullptr, 0);
  if (length <= 0) return false;
  std::wstring wideLine(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, line.c_str(), -1, &wideLine[0], length);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(L"Z:\\bin\\sh", &wideLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  // What comes back for a Linux program is no process: 32-bit Wine filled
  // in a process ID of 3 and handles that belonged to other objects (closing
  // them closed the cached HKEY_CURRENT_USER of this process). Leave them.
  for (int i = 0; i < 1000; ++i) {
    const HANDLE file = CreateFileW(mark, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      char status[8] = {};
      DWORD read = 0;
      ReadFile(file, status, sizeof status - 1, &read, nullptr);
      CloseHandle(file);
      DeleteFileW(mark);
      return status[0] == '0' && status[1] == '\n';
    }
    Sleep(10);
  }
  return false;
}
