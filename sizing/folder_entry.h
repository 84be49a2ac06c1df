// The entry table: one record per item of the folder that the host's list shows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The all-ones size: a sum that was cancelled or failed. Sizes add with
// saturation, so it sticks once reached.
inline constexpr std::uint64_t SizeUnknown = ~std::uint64_t{0};

struct FolderEntry {
  std::uint64_t size = 0;         // a file's size, or the sum below a folder
  std::uint32_t folderCount = 0;  // sub-folders counted below a folder
  std::uint32_t fileCount = 0;    // 1 for a file; files counted below a folder
  std::uint32_t isFolder = 0;     // non-zero: the item has the directory attribute
  std::uint32_t isTarget = 0;     // non-zero: the command applies to the item
  std::wstring displayName;       // the name as the host's list shows it
};

// Entries in the order in which the listing delivered the items.
using EntryTable = std::vector<FolderEntry>;

// The name as the host's list shows it: only the 26 ASCII letters change case
// (FileListUpLow 1 upper, 2 lower), and a folder gets a trailing backslash
// when FolderMark is set.
std::wstring MakeDisplayName(std::wstring_view fileName, bool isFolder);

// Adds one file of the given size: size grows with saturation to SizeUnknown
// (a sum landing exactly on it included), fileCount by one.
void AddFileSize(FolderEntry& entry, std::uint64_t bytes);

// The first entry in table order whose displayName equals text exactly (same
// length, same UTF-16 code units), or null.
const FolderEntry* FindEntryByDisplayName(const EntryTable& table, const wchar_t* text);
