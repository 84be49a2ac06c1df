// One target's tree of folders to list: the order in which its folders are
// taken, which folders it takes for ones seen before, and what a finished
// tree keeps.
//
// Time limit: 30 s (slowest of 10 runs on wine64: 1 s)
#include <gtest/gtest.h>

#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "common/exclusive_lock.h"
#include "sizing/folder_listing.h"

namespace {

QueuedFolder Folder(const wchar_t* path, std::uint64_t fileId, bool link = false) {
  return QueuedFolder{path, FolderIdentity{7, fileId}, link, false};
}

// The folders found in one listing are taken in their listing order, before
// the folders found earlier (depth first); a sub-folder seen before is not
// queued again, a link always is, to be identified once opened.
TEST(FolderTree, TakesDepthFirstAndQueuesEachFolderOnce) {
  SRWLOCK lock = SRWLOCK_INIT;
  FolderTree tree(lock);
  const ExclusiveLock held(lock);
  tree.Start(held, L"\\\\?\\C:\\t");
  QueuedFolder taken;
  ASSERT_TRUE(tree.Take(held, taken));
  EXPECT_EQ(taken.path, L"\\\\?\\C:\\t");
  EXPECT_TRUE(taken.isStart);
  EXPECT_TRUE(tree.Admit(held, FolderIdentity{7, 1}));

  FolderListing listing;
  listing.found = {Folder(L"a", 2), Folder(L"b", 3), Folder(L"link", 2, true)};
  tree.Queue(held, listing);
  EXPECT_TRUE(listing.found.empty());
  // a holds x and, by another name, b (a folder reached twice).
  listing.found = {Folder(L"a\\x", 4), Folder(L"a\\b-again", 3)};
  std::vector<std::wstring> order;
  while (tree.Take(held, taken)) {
    order.push_back(taken.path);
    if (taken.path == L"a") tree.Queue(held, listing);
  }
  EXPECT_EQ(order, (std::vector<std::wstring>{L"a", L"a\\x", L"b", L"link"}));
  EXPECT_FALSE(tree.HasQueued(held));
  EXPECT_FALSE(tree.Admit(held, FolderIdentity{7, 2})) << "the link's folder was listed as a";
  EXPECT_TRUE(tree.Admit(held, FolderIdentity{7, 9}));
  EXPECT_TRUE(tree.Admit(held, FolderIdentity{7, 0})) << "an unknown identity equals nothing";
  EXPECT_TRUE(tree.Admit(held, FolderIdentity{7, 0}));
}

// A finished tree lets go of what it held: nothing queued, and no folder
// counts as seen any more (the set's memory is given back, not kept for
// the rest of the run).
TEST(FolderTree, ReleaseForgetsTheFoldersQueuedAndSeen) {
  SRWLOCK lock = SRWLOCK_INIT;
  FolderTree tree(lock);
  const ExclusiveLock held(lock);
  tree.Start(held, L"\\\\?\\C:\\t");
  const FolderIdentity folder{7, 42};
  EXPECT_TRUE(tree.Admit(held, folder));
  EXPECT_FALSE(tree.Admit(held, folder));
  tree.Release(held);
  EXPECT_FALSE(tree.HasQueued(held));
  EXPECT_TRUE(tree.Admit(held, folder)) << "the folders seen outlived the tree's release";
}

// Every member takes the owner's lock as proof that it is held: under
// another lock, it refuses.
TEST(FolderTree, AnotherLockIsRefused) {
  SRWLOCK lock = SRWLOCK_INIT;
  SRWLOCK other = SRWLOCK_INIT;
  FolderTree tree(lock);
  const ExclusiveLock wrong(other);
  EXPECT_THROW(tree.Start(wrong, L"\\\\?\\C:\\t"), std::logic_error);
  EXPECT_THROW(tree.Admit(wrong, FolderIdentity{7, 1}), std::logic_error);
}

}  // namespace
