// The size pass listing on the calling thread (no workers: none could be
// started, or the test asks for none), as the one-thread walk: depth first,
// a poll for every folder and every item, a cancel seen at once. The test's
// waits see every poll, with the folder that the pass named in the run's
// record as the one it is opening, and can act in the middle of the pass.
//
// Time limit: 30 s (slowest of 20 runs on wine64: 3 s)
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "sizing/literal_path.h"
#include "sizing/size_pass.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_tree.h"
#include "tests/support/test_waits.h"

namespace {

constexpr std::uint64_t kFolder = kFolderItem;

class CallingThreadListingTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.Valid()); }

  // One target, listed on this thread; returns its outcome.
  TargetOutcome Pass(const std::wstring& path, FolderEntry& entry) {
    std::vector<SizeTarget> targets = {{ToLiteralPath(path), &entry}};
    ComputeFolderSizes(targets, record_, waits_.Waits(), {0, {}});
    return targets[0].outcome;
  }

  // The folders in the order in which the pass polled in them, as users
  // write them.
  std::vector<std::wstring> ListedFolders() const {
    std::vector<std::wstring> folders;
    for (const std::wstring& folder : waits_.PolledFolders())
      folders.push_back(DisplayPath(folder));
    return folders;
  }

  TempFolder folder_;
  TestTrees trees_{folder_};
  ProgressRecord record_;
  TestWaits waits_{&record_};
};

// Depth first: a folder's sub-folders come right after it, each with its
// own sub-tree before the next; the current directory is neither used nor
// changed.
TEST_F(CallingThreadListingTest, ListsDepthFirstWithoutMovingTheCurrentDirectory) {
  ASSERT_TRUE(trees_.Make(L"start", {{L"f", 1},
                                     {L"a", kFolder},
                                     {L"a\\f", 1},
                                     {L"a\\a1", kFolder},
                                     {L"a\\a1\\f", 1},
                                     {L"a\\a2", kFolder},
                                     {L"a\\a2\\f", 1},
                                     {L"b", kFolder},
                                     {L"b\\f", 1},
                                     {L"b\\b1", kFolder},
                                     {L"b\\b1\\f", 1}}));
  const std::wstring start = folder_.FullPath(L"start");
  ASSERT_TRUE(folder_.Enter());
  const std::wstring before = CurrentDirectoryPath();
  FolderEntry entry;
  EXPECT_EQ(Pass(start, entry), TargetOutcome::kFinished);
  EXPECT_EQ(entry.size, 6u);
  EXPECT_EQ(entry.fileCount, 6u);
  EXPECT_EQ(entry.folderCount, 5u);

  const std::vector<std::wstring> listed = ListedFolders();
  ASSERT_EQ(listed.size(), 6u) << "a folder listed twice, or not at all";
  EXPECT_EQ(listed[0], start);
  std::vector<std::wstring> sorted = listed;
  std::sort(sorted.begin(), sorted.end());
  const std::vector<std::wstring> all = {
      start,          start + L"\\a",    start + L"\\a\\a1", start + L"\\a\\a2",
      start + L"\\b", start + L"\\b\\b1"};
  EXPECT_EQ(sorted, all);
  // Each folder's parent is the folder before it or one of that folder's
  // parents: no sub-tree is left before it is done.
  for (size_t i = 1; i < listed.size(); ++i) {
    const std::wstring parent = listed[i].substr(0, listed[i].rfind(L'\\'));
    const std::wstring& previous = listed[i - 1];
    EXPECT_TRUE(previous.compare(0, parent.size(), parent) == 0 &&
                (previous.size() == parent.size() || previous[parent.size()] == L'\\'))
        << listed[i] << " after " << previous;
  }
  EXPECT_EQ(CurrentDirectoryPath(), before);
}

// A start folder that cannot be opened costs its one poll, and so does a
// file (its first read shows that it is no folder: it is not read again);
// both sums are failed ones. An empty path costs no poll.
TEST_F(CallingThreadListingTest, TargetsThatCannotBeListedPollOnceOrTwiceOrNotAtAll) {
  ASSERT_TRUE(folder_.MakeFile(L"file.bin", 9));
  const struct {
    const wchar_t* name;
    int polls;
  } cases[] = {{L"missing", 1}, {L"file.bin", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name);
    const int before = waits_.Polls();
    FolderEntry entry;
    entry.fileCount = 7;
    EXPECT_EQ(Pass(folder_.FullPath(c.name), entry), TargetOutcome::kFinished);
    EXPECT_EQ(entry.size, kSizeUnknown);
    EXPECT_EQ(entry.fileCount, 7u);
    EXPECT_EQ(waits_.Polls() - before, c.polls);
  }
  const int before = waits_.Polls();
  std::vector<FolderEntry> entries(1);
  std::vector<SizeTarget> targets = {{L"", &entries[0]}};
  ComputeFolderSizes(targets, record_, waits_.Waits(), {0, {}});
  EXPECT_EQ(entries[0].size, kSizeUnknown);
  EXPECT_EQ(targets[0].outcome, TargetOutcome::kFinished);
  EXPECT_EQ(waits_.Polls(), before);
}

// The user cancels while the pass is under way, in a folder of items or in
// a tree of empty folders (they yield no item, but each costs a poll when it
// is opened): the poll that sees the cancel is the last, the target is
// cancelled.
TEST_F(CallingThreadListingTest, ACancelEndsThePassAtThePollThatSeesIt) {
  std::vector<std::wstring> names;
  for (int i = 0; i < 10; ++i) names.push_back(L"f" + std::to_wstring(i));
  std::vector<TreeItem> items = {{L"a", kFolder}, {L"a\\f", 2}, {L"b", kFolder}};
  for (const std::wstring& name : names) items.push_back({name.c_str(), 1});
  const struct {
    const char* name;
    std::vector<TreeItem> items;
    size_t listed;  // folders opened by the fifth poll
  } cases[] = {
      {"a folder of 12 items", items, 1},
      // Three items only: the fifth poll comes from a folder's opening.
      {"empty folders", {{L"a", kFolder}, {L"b", kFolder}, {L"c", kFolder}}, 2},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring start = L"start" + std::to_wstring(++number);
    ASSERT_TRUE(trees_.Make(start, c.items));
    ProgressRecord record;
    TestWaits waits(&record);
    waits.onPoll = [&waits](const std::wstring&) { return waits.Polls() == 5; };
    FolderEntry entry;
    std::vector<SizeTarget> targets = {{ToLiteralPath(folder_.FullPath(start)), &entry}};
    ComputeFolderSizes(targets, record, waits.Waits(), {0, {}});
    EXPECT_EQ(targets[0].outcome, TargetOutcome::kCancelled);
    EXPECT_EQ(entry.size, kSizeUnknown);
    EXPECT_EQ(waits.Polls(), 5);
    EXPECT_EQ(waits.PolledFolders().size(), c.listed);
  }
}

// A folder that is gone by the time its turn comes is passed over: the
// folders queued after it are still listed.
TEST_F(CallingThreadListingTest, AFolderGoneBeforeItsTurnIsPassedOver) {
  ASSERT_TRUE(trees_.Make(L"start", {{L"f", 1},
                                     {L"a", kFolder},
                                     {L"a\\f", 2},
                                     {L"a\\sub", kFolder},
                                     {L"a\\sub\\f", 4},
                                     {L"b", kFolder},
                                     {L"b\\f", 8},
                                     {L"b\\sub", kFolder},
                                     {L"b\\sub\\f", 16},
                                     {L"c", kFolder},
                                     {L"c\\f", 32},
                                     {L"c\\sub", kFolder},
                                     {L"c\\sub\\f", 64}}));
  const std::wstring start = folder_.FullPath(L"start");
  const std::wstring names = L"abc";
  const std::uint64_t bytes[] = {2 + 4, 8 + 16, 32 + 64};
  // While the first of a, b and c is listed, the other two wait: remove the
  // one that the listing put next to it, whichever that is.
  wchar_t first = 0;
  wchar_t removed = 0;
  waits_.onPoll = [&](const std::wstring& folder) {
    const std::wstring current = DisplayPath(folder);
    if (first == 0 && current.size() == start.size() + 2 &&
        current.compare(0, start.size(), start) == 0) {
      first = current.back();
      removed = names[(names.find(first) + 1) % 3];
      EXPECT_TRUE(folder_.Remove(std::wstring(L"start\\") + removed));
    }
    return false;
  };
  FolderEntry entry;
  EXPECT_EQ(Pass(start, entry), TargetOutcome::kFinished);
  ASSERT_NE(first, 0);
  EXPECT_EQ(entry.size, 1u + 2 + 4 + 8 + 16 + 32 + 64 - bytes[names.find(removed)]);
  EXPECT_EQ(entry.fileCount, 5u);
  EXPECT_EQ(entry.folderCount, 5u);  // a, b, c and two sub-folders
  const std::vector<std::wstring> listed = ListedFolders();
  const wchar_t kept = names[(names.find(first) + 2) % 3];
  EXPECT_NE(std::find(listed.begin(), listed.end(), start + L"\\" + kept + L"\\sub"), listed.end())
      << "the pass stopped at the missing folder";
}

}  // namespace
