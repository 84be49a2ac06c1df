/*
 * Builds a test tree below a TempFolder: items first, then symbolic links made by a Linux shell
 * and checked to list as a folder that is a reparse point; the destructor removes the recorded
 * links from the Linux side.
 */
#include "tests/support/test_tree.h"

#include <gtest/gtest.h>

#include "tests/support/unix_side.h"

TestTrees::~TestTrees() {
  for (const std::wstring& link : links_) {
    EXPECT_TRUE(RunUnixShell("rm " + ShellQuoted(UnixPath(link))));
  }
}

bool TestTrees::Make(const std::wstring& start, const std::vector<TreeItem>& items,
                     const std::vector<TreeLink>& links) {
  if (!folder_.MakeFolder(start)) return false;
  for (const TreeItem& item : items) {
    const std::wstring path = start + L"\\" + item.path;
    const bool made =
        item.bytes == kFolderItem ? folder_.MakeFolder(path) : folder_.MakeFile(path, item.bytes);
    if (!made) return false;
    if (item.attributes && !folder_.AddAttributes(path, item.attributes)) return false;
  }
  for (const TreeLink& link : links) {
    const std::wstring path = folder_.FullPath(start + L"\\" + link.path);
    const std::string unixPath = UnixPath(path);
    // An empty Linux path means no mapping, so no shell is started.
    if (unixPath.empty() ||
        !RunUnixShell("ln -s " + ShellQuoted(link.target) + " " + ShellQuoted(unixPath))) {
      ADD_FAILURE() << "could not make the link " << unixPath;
      return false;
    }
    // Recorded before the attribute check, so the destructor also removes a link that lists
    // wrongly.
    links_.push_back(path);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) {
      ADD_FAILURE() << "the link " << unixPath << " lists with attributes " << attributes;
      return false;
    }
  }
  return true;
}
