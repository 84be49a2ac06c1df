// The size pass listing on the calling thread (no workers: none could be
// started, or the test asks for none), as the one-thread walk: level by
// level, a poll for every folder and every item, a cancel seen at once. The
// tick seam sees every poll: it records the folder that the pass told the
// progress it is opening, and can act in the middle of the pass.
//
// Time limit: 30 s (slowest of 20 runs on wine64: 3 s)
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/module_handle.h"
#include "sizing/literal_path.h"
#include "sizing/progress.h"
#include "sizing/size_pass.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_tree.h"
#include "tests/support/unexpected_windows.h"

namespace {

constexpr std::uint64_t kFolder = kFolderItem;

RunProgress* g_progress = nullptr;        // the pass's progress
int g_polls = 0;                          // polls that read the tick
std::vector<std::wstring> g_pollFolders;  // the folder being listed at each of them
std::function<DWORD()> g_onPoll;          // the tick to give; 1 (no dialog) when unset

DWORD WINAPI RecordingTick() {
  ++g_polls;
  g_pollFolders.push_back(g_progress->Folder());
  return g_onPoll ? g_onPoll() : 1;
}

// The folders in the order in which the pass listed them: runs of polls in
// the same folder collapsed to one.
std::vector<std::wstring> ListedFolders() {
  std::vector<std::wstring> folders;
  for (const std::wstring& folder : g_pollFolders) {
    if (folders.empty() || folders.back() != folder) folders.push_back(folder);
  }
  return folders;
}

class CallingThreadListingTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.Valid());
    ModuleHandle = GetModuleHandleW(nullptr);
    progress_ = std::make_unique<RunProgress>(nullptr, RecordingTick);
    g_progress = progress_.get();
    g_polls = 0;
    g_pollFolders.clear();
    g_onPoll = nullptr;
  }

  void TearDown() override {
    g_progress = nullptr;
    progress_.reset();
    g_onPoll = nullptr;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }

  // One target, listed on this thread; returns its outcome.
  TargetOutcome Pass(const std::wstring& path, FolderEntry& entry) {
    std::vector<SizeTarget> targets = {{ToLiteralPath(path), &entry}};
    ComputeFolderSizes(targets, *progress_, {0, nullptr, nullptr});
    return targets[0].outcome;
  }

  // A fresh progress: a new run.
  void NewProgress() {
    progress_ = std::make_unique<RunProgress>(nullptr, RecordingTick);
    g_progress = progress_.get();
    g_polls = 0;
  }

  TempFolder folder_;
  TestTrees trees_{folder_};
  std::unique_ptr<RunProgress> progress_;
};

// Level by level, each level's folders in the order of their parents; the
// current directory is neither used nor changed.
TEST_F(CallingThreadListingTest, ListsLevelByLevelWithoutMovingTheCurrentDirectory) {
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

  auto depth = [&](const std::wstring& path) {
    return std::count(path.begin() + static_cast<std::ptrdiff_t>(start.size()), path.end(), L'\\');
  };
  auto position = [&](const std::wstring& path) {
    return std::find(listed.begin(), listed.end(), path) - listed.begin();
  };
  for (size_t i = 1; i < listed.size(); ++i) {
    EXPECT_LE(depth(listed[i - 1]), depth(listed[i])) << "not level by level at " << i;
    const std::wstring parent = listed[i].substr(0, listed[i].rfind(L'\\'));
    const std::wstring previousParent = listed[i - 1].substr(0, listed[i - 1].rfind(L'\\'));
    if (depth(listed[i - 1]) == depth(listed[i])) {
      EXPECT_LE(position(previousParent), position(parent)) << "a level out of parent order";
    }
  }
  EXPECT_EQ(CurrentDirectoryPath(), before);
}

// A start folder that cannot be opened costs its one poll; an empty path
// costs none and starts no clock.
TEST_F(CallingThreadListingTest, TargetsThatCannotBeListedPollOnceOrNotAtAll) {
  ASSERT_TRUE(folder_.MakeFile(L"file.bin", 9));
  for (const wchar_t* name : {L"missing", L"file.bin"}) {
    SCOPED_TRACE(testing::Message() << (name[0] == L'm' ? "missing folder" : "a file"));
    g_polls = 0;
    FolderEntry entry;
    entry.size = 7;
    EXPECT_EQ(Pass(folder_.FullPath(name), entry), TargetOutcome::kFinished);
    EXPECT_EQ(entry.size, 7u);
    EXPECT_EQ(g_polls, 1);
  }
  NewProgress();
  std::vector<FolderEntry> entries(1);
  std::vector<SizeTarget> targets = {{L"", &entries[0]}};
  ComputeFolderSizes(targets, *progress_, {0, nullptr, nullptr});
  EXPECT_EQ(entries[0].size, kSizeUnknown);
  EXPECT_EQ(targets[0].outcome, TargetOutcome::kFinished);
  EXPECT_EQ(g_polls, 0);
  EXPECT_EQ(progress_->StartTick(), 0u);
}

// The user cancels while the pass is under way, in a folder of items or in
// a tree of empty folders (they yield no item, but each costs a poll when it
// is opened): the poll that sees the cancel is the last, the target is
// cancelled. 600 ms per poll: the third poll shows the dialog, the fourth
// pumps the cancel posted just before, the fifth sees the dialog gone.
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
      // Three items only: the fourth and fifth polls come from the folders.
      {"empty folders", {{L"a", kFolder}, {L"b", kFolder}, {L"c", kFolder}}, 2},
  };
  const ExpectedDialogs progressDialog;
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring start = L"start" + std::to_wstring(++number);
    ASSERT_TRUE(trees_.Make(start, c.items));
    NewProgress();
    g_pollFolders.clear();
    DWORD tick = 0;
    bool cancelPosted = false;
    g_onPoll = [&] {
      if (progress_->Dialog() && !cancelPosted) {
        PostMessageW(progress_->Dialog(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        cancelPosted = true;
      }
      return tick += 600;
    };
    FolderEntry entry;
    EXPECT_EQ(Pass(folder_.FullPath(start), entry), TargetOutcome::kCancelled);
    g_onPoll = nullptr;
    EXPECT_TRUE(cancelPosted);
    EXPECT_EQ(progress_->State(), ProgressState::kCancelled);
    EXPECT_EQ(progress_->Dialog(), nullptr);
    EXPECT_EQ(entry.size, kSizeUnknown);
    EXPECT_EQ(g_polls, 5);
    EXPECT_EQ(ListedFolders().size(), c.listed);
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
                                     {L"b\\sub\\f", 16}}));
  const std::wstring start = folder_.FullPath(L"start");
  // While the first of a and b is listed, the other one waits in the queue
  // ahead of the first one's sub-folder: remove it then.
  std::wstring first;
  g_onPoll = [&] {
    const std::wstring current = progress_->Folder();
    if (first.empty() && (current == start + L"\\a" || current == start + L"\\b")) {
      first = current.substr(current.size() - 1);
      EXPECT_TRUE(folder_.Remove(first == L"a" ? L"start\\b" : L"start\\a"));
    }
    return DWORD{1};
  };
  FolderEntry entry;
  EXPECT_EQ(Pass(start, entry), TargetOutcome::kFinished);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(entry.size, first == L"a" ? 1u + 2 + 4 : 1u + 8 + 16);
  EXPECT_EQ(entry.fileCount, 3u);
  EXPECT_EQ(entry.folderCount, 3u);  // a, b and the sub-folder of the first
  const std::wstring after = start + L"\\" + first + L"\\sub";
  EXPECT_EQ(ListedFolders().back(), after) << "the pass stopped at the missing folder";
}

}  // namespace
