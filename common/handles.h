// Owning wrappers for the platform handles that the plug-in opens.
//
// One alias per handle type. Each releases its handle when it goes out of
// scope, so every way out of a function closes what the function opened.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

struct FileHandleCloser {
  void operator()(HANDLE handle) const noexcept { ::CloseHandle(handle); }
};
using FileHandle = std::unique_ptr<void, FileHandleCloser>;

// Owns what CreateFileW returned. Its failure value, INVALID_HANDLE_VALUE,
// becomes an empty handle: `if (file)` tells whether the file is open.
inline FileHandle OwnFile(HANDLE handle) noexcept {
  return FileHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

struct RegistryKeyCloser {
  void operator()(HKEY key) const noexcept { ::RegCloseKey(key); }
};
using RegistryKey = std::unique_ptr<std::remove_pointer_t<HKEY>, RegistryKeyCloser>;

struct WindowDcReleaser {
  HWND window;
  void operator()(HDC dc) const noexcept { ::ReleaseDC(window, dc); }
};
// A window's device context from GetDC; construct as WindowDc(dc, WindowDcReleaser{window}).
using WindowDc = std::unique_ptr<std::remove_pointer_t<HDC>, WindowDcReleaser>;
