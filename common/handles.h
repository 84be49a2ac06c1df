// Owning wrappers for the platform handles that the plug-in opens.
//
// One alias per handle type. Each releases its handle when it goes out of
// scope, so every way out of a function closes what the function opened.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

struct FileHandleCloser {
  // CreateFileW fails with INVALID_HANDLE_VALUE, not null: never close that.
  void operator()(HANDLE handle) const noexcept {
    if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  }
};
// Holds what CreateFileW returned; test with IsValidFile before use.
using FileHandle = std::unique_ptr<void, FileHandleCloser>;

inline bool IsValidFile(const FileHandle& file) noexcept {
  return file && file.get() != INVALID_HANDLE_VALUE;
}

struct FindHandleCloser {
  // FindFirstFileW fails with INVALID_HANDLE_VALUE, not null: never close that.
  void operator()(HANDLE handle) const noexcept {
    if (handle != INVALID_HANDLE_VALUE) ::FindClose(handle);
  }
};
// Holds what FindFirstFileW returned; test with IsValidFind before use.
using FindHandle = std::unique_ptr<void, FindHandleCloser>;

inline bool IsValidFind(const FindHandle& find) noexcept {
  return find && find.get() != INVALID_HANDLE_VALUE;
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
