// Seams in the listing of folders, for tests and benchmarks: the calls over
// which the platform gives no control (an opening that hangs, a read that
// fails, a file system without file IDs). Every hook gets the context back;
// the product leaves them all null.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

struct ListingHooks {
  void* context = nullptr;
  // Just before a folder is opened, on the thread that lists it, with its
  // literal path. It may block, as an opening may.
  void (*beforeOpen)(void* context, const std::wstring& literalPath) noexcept = nullptr;
  // Before each read of a folder's items, counted from 0 for every opening
  // of the folder: a result other than ERROR_SUCCESS makes that read fail
  // with it, instead of reading.
  DWORD (*beforeRead)(void* context, const std::wstring& literalPath, int read) noexcept = nullptr;
  // Replaces every file ID that a reader reports, listed or of an open
  // folder: the stand-in for a file system without IDs.
  std::uint64_t (*fileId)(void* context, std::uint64_t fileId) noexcept = nullptr;
};
