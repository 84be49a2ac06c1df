// Trees of files, folders and links for the tests that walk them: made
// below a TempFolder, links made from the Linux side (Wine lists a Linux
// symbolic link to a folder as a folder that is a reparse point, attributes
// 0x410, with its target's file ID; opening it opens the target) and removed
// from there again, since the Windows side can neither remove them nor walk
// into them safely when it clears the folder.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

// TreeItem::bytes for a folder.
inline constexpr std::uint64_t kFolderItem = ~std::uint64_t{0};

// One item below a tree's start folder; attributes are added after it is made.
struct TreeItem {
  const wchar_t* path;
  std::uint64_t bytes;  // kFolderItem: a folder
  DWORD attributes = 0;
};

// A symbolic link below the start folder, with its Linux target ("..", "s").
struct TreeLink {
  const wchar_t* path;
  const char* target;
};

// Holds the links it made and removes them when it goes.
class TestTrees {
 public:
  explicit TestTrees(TempFolder& folder) : folder_(folder) {}
  ~TestTrees();
  TestTrees(const TestTrees&) = delete;
  TestTrees& operator=(const TestTrees&) = delete;

  // Makes the folder start (relative to the TempFolder) and the items and
  // links below it. Reports a failure to GoogleTest and returns false.
  bool Make(const std::wstring& start, const std::vector<TreeItem>& items,
            const std::vector<TreeLink>& links = {});

 private:
  TempFolder& folder_;
  std::vector<std::wstring> links_;  // full paths
};
