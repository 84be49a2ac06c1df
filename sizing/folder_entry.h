// The entry table: one record per item of the folder that the host's list shows.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The all-ones size: a sum that was cancelled or failed. Sizes add with
// saturation, so it sticks once reached.
inline constexpr std::uint64_t kSizeUnknown = ~std::uint64_t{0};

struct FolderEntry {
  std::uint64_t size = 0;         // a file's size, or the sum below a folder
  std::uint32_t folderCount = 0;  // sub-folders counted below a folder
  std::uint32_t fileCount = 0;    // 1 for a file; files counted below a folder
  bool isFolder = false;          // the item has the directory attribute
  bool isTarget = false;          // the command applies to the item
  std::wstring displayName;       // the name as the host's list shows it
  std::wstring listedName;        // the name as the file system listed it
};

// Entries in the order in which the listing delivered the items.
using EntryTable = std::vector<FolderEntry>;

// How the host writes names in its list: the host's FileListUpLow (1 upper
// case, 2 lower case, anything else as on disk) and whether it marks folders.
struct NameStyle {
  DWORD letterCase = 0;
  bool folderMark = false;
};

// The name as the host's list shows it: only the 26 ASCII letters change case,
// and a folder gets a trailing backslash when the style marks folders.
std::wstring MakeDisplayName(std::wstring_view fileName, bool isFolder, const NameStyle& style);

// Adds bytes to size with saturation: a sum that reaches kSizeUnknown (or
// lands exactly on it) stays there. The one way the plug-in adds sizes.
inline void AddSaturating(std::uint64_t& size, std::uint64_t bytes) {
  size = bytes < kSizeUnknown - size ? size + bytes : kSizeUnknown;
}

// Adds one file of the given size: size grows with saturation to kSizeUnknown
// (a sum landing exactly on it included), fileCount by one.
void AddFileSize(FolderEntry& entry, std::uint64_t bytes);
