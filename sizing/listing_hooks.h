// Seams in the listing of folders, for tests and benchmarks: the calls over
// which the platform gives no control (an opening that hangs or fails, a
// read that fails, file systems without file IDs, with IDs wider than 64
// bits, or that do not answer a listing class). Every hook gets the context
// back; the product leaves them all null.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// The classes in which a reader asks a folder for its items, best first.
enum class ListingClass : std::uint8_t {
  kIds128,  // FileIdExtdDirectoryInfo: 128-bit file IDs (Windows 8 and later)
  kIds64,   // FileIdBothDirectoryInfo: 64-bit file IDs
  kNoIds,   // FileFullDirectoryInfo: no file IDs
};

struct FolderIdentity;

struct ListingHooks {
  void* context = nullptr;
  // Just before a folder is opened, on the thread that lists it, with its
  // literal path. It may block, as an opening may.
  void (*beforeOpen)(void* context, const std::wstring& literalPath) noexcept = nullptr;
  // Right after beforeOpen: a result other than ERROR_SUCCESS makes the
  // opening fail with it, instead of opening.
  DWORD (*openError)(void* context, const std::wstring& literalPath) noexcept = nullptr;
  // Before each read of a folder's items, counted from 0 for every opening
  // of the folder: a result other than ERROR_SUCCESS makes that read fail
  // with it, instead of reading.
  DWORD (*beforeRead)(void* context, const std::wstring& literalPath, int read) noexcept = nullptr;
  // Whether the folder's file system answers a listing class: false makes
  // a read in that class fail with ERROR_INVALID_PARAMETER, as the platform
  // answers a class that a file system does not support.
  bool (*answersClass)(void* context, const std::wstring& literalPath,
                       ListingClass listing) noexcept = nullptr;
  // Replaces every 64-bit file ID that a reader reports (the low half of a
  // wider one), listed or of an open folder: 0 is the stand-in for a file
  // system without IDs.
  std::uint64_t (*fileId)(void* context, std::uint64_t fileId) noexcept = nullptr;
  // Replaces the identity that the platform gives an open folder (its
  // volume's serial number and its file ID), after fileId.
  void (*identity)(void* context, const std::wstring& literalPath,
                   FolderIdentity& identity) noexcept = nullptr;
  // Replaces the name of the file system that the open folder's volume
  // reports ("NTFS", "ReFS", ...).
  void (*fileSystem)(void* context, const std::wstring& literalPath,
                     std::wstring& name) noexcept = nullptr;
};
