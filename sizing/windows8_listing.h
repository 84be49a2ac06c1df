// The listing and identity classes of Windows 8 and later, which the
// headers for the oldest Windows the plug-in runs on (7) do not offer. The
// values and layouts are the platform's (GetFileInformationByHandleEx,
// FILE_INFO_BY_HANDLE_CLASS); an older system answers them with
// ERROR_INVALID_PARAMETER, and the reader then does without.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

inline constexpr auto kFileIdInfoClass = static_cast<FILE_INFO_BY_HANDLE_CLASS>(18);
inline constexpr auto kFileIdExtdDirectoryInfoClass = static_cast<FILE_INFO_BY_HANDLE_CLASS>(19);
inline constexpr auto kFileIdExtdDirectoryRestartInfoClass =
    static_cast<FILE_INFO_BY_HANDLE_CLASS>(20);

// FILE_ID_INFO: the volume's 64-bit serial number and the 128-bit file ID.
struct FileIdInfo128 {
  ULONGLONG volumeSerialNumber;
  BYTE fileId[16];  // FILE_ID_128, little-endian
};
static_assert(sizeof(FileIdInfo128) == 24, "FILE_ID_INFO is 24 bytes");

// FILE_ID_EXTD_DIR_INFO: one listed item with its 128-bit file ID.
struct FileIdExtdDirInfo {
  ULONG nextEntryOffset;
  ULONG fileIndex;
  LARGE_INTEGER creationTime;
  LARGE_INTEGER lastAccessTime;
  LARGE_INTEGER lastWriteTime;
  LARGE_INTEGER changeTime;
  LARGE_INTEGER endOfFile;
  LARGE_INTEGER allocationSize;
  ULONG fileAttributes;
  ULONG fileNameLength;  // bytes
  ULONG eaSize;
  ULONG reparsePointTag;
  BYTE fileId[16];  // FILE_ID_128, little-endian
  WCHAR fileName[1];
};
static_assert(offsetof(FileIdExtdDirInfo, endOfFile) == 40, "the platform's layout");
static_assert(offsetof(FileIdExtdDirInfo, fileAttributes) == 56, "the platform's layout");
static_assert(offsetof(FileIdExtdDirInfo, fileId) == 72, "the platform's layout");
static_assert(offsetof(FileIdExtdDirInfo, fileName) == 88, "the platform's layout");
