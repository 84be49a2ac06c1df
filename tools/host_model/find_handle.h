// An owning find handle for programs that list folders the classic way
// (FindFirstFileW): the tests' folders and the stand-in's rows. The plug-in
// lists through sizing/directory_reader.h.
#pragma once

#include <windows.h>

#include <memory>

struct FindHandleCloser {
  void operator()(HANDLE handle) const noexcept { ::FindClose(handle); }
};
using FindHandle = std::unique_ptr<void, FindHandleCloser>;

// Owns what FindFirstFileW returned; its failure value, INVALID_HANDLE_VALUE,
// becomes an empty handle, so `if (find)` tells whether the search opened.
inline FindHandle OwnFind(HANDLE handle) noexcept {
  return FindHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}
