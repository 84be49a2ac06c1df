// The folder walker on real trees. The tick seam sees every poll: it records
// the folder that the walker told the progress it is listing, and can act in
// the middle of a walk.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/module_handle.h"
#include "sizing/directory_reader.h"
#include "sizing/folder_walker.h"
#include "sizing/progress.h"
#include "tests/support/temp_folder.h"
#include "tests/support/unexpected_windows.h"
#include "tests/support/unix_side.h"

namespace {

constexpr std::uint64_t kFourGiB = std::uint64_t{1} << 32;

RunProgress* g_progress = nullptr;        // the walk's progress
int g_polls = 0;                          // polls that read the tick
std::vector<std::wstring> g_pollFolders;  // the folder being listed at each of them
std::function<DWORD()> g_onPoll;          // the tick to give; 1 (no dialog) when unset

DWORD WINAPI RecordingTick() {
  ++g_polls;
  g_pollFolders.push_back(g_progress->Folder());
  return g_onPoll ? g_onPoll() : 1;
}

// The folders in the order in which the walk listed them: runs of polls in
// the same folder collapsed to one.
std::vector<std::wstring> ListedFolders() {
  std::vector<std::wstring> folders;
  for (const std::wstring& folder : g_pollFolders) {
    if (folders.empty() || folders.back() != folder) folders.push_back(folder);
  }
  return folders;
}

bool WasListed(const std::wstring& folder) {
  return std::find(g_pollFolders.begin(), g_pollFolders.end(), folder) != g_pollFolders.end();
}

// One item of a tree: a folder when bytes is kFolder.
constexpr std::uint64_t kFolder = ~std::uint64_t{0};
struct Item {
  const wchar_t* path;
  std::uint64_t bytes;
  DWORD attributes;
};

// A Linux symbolic link to a folder lists under Wine as a folder that is a
// reparse point (attributes 0x410), with its target's file ID; opening it
// opens the target.
bool MakeUnixSymlink(const std::wstring& link, const char* target) {
  const std::string linkPath = UnixPath(link);
  return !linkPath.empty() &&
         RunUnixShell("ln -s " + ShellQuoted(target) + " " + ShellQuoted(linkPath)) &&
         GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Such a link cannot be removed from the Windows side, nor walked into by the
// fixture's clean-up.
bool RemoveUnixSymlink(const std::wstring& link) {
  const std::string linkPath = UnixPath(link);
  return !linkPath.empty() && RunUnixShell("rm " + ShellQuoted(linkPath)) &&
         GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES;
}

class FolderWalkerTest : public testing::Test {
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

  // Makes the items below `start` (a folder made first).
  bool MakeTree(const std::wstring& start, const std::vector<Item>& items) {
    if (!folder_.MakeFolder(start)) return false;
    for (const Item& item : items) {
      const std::wstring path = start + L"\\" + item.path;
      if (!(item.bytes == kFolder ? folder_.MakeFolder(path) : folder_.MakeFile(path, item.bytes)))
        return false;
      if (item.attributes && !folder_.AddAttributes(path, item.attributes)) return false;
      const DWORD attributes = GetFileAttributesW(folder_.FullPath(path).c_str());
      EXPECT_EQ(attributes & item.attributes, item.attributes) << "attributes not kept";
    }
    return true;
  }

  TempFolder folder_;
  std::unique_ptr<RunProgress> progress_;
};

TEST_F(FolderWalkerTest, SizesAbove32BitsAddUp) {
  ASSERT_TRUE(MakeTree(L"start", {{L"five.bin", 5, 0},
                                  {L"big", kFolder, 0},
                                  {L"big\\first.bin", kFourGiB, 0},
                                  {L"big\\second.bin", kFourGiB, 0}}));
  FolderEntry entry;
  entry.isFolder = 1;
  entry.isTarget = 1;
  entry.displayName = L"start";
  EXPECT_TRUE(ComputeFolderSize(folder_.FullPath(L"start"), entry, *progress_));
  EXPECT_EQ(entry.size, 8589934597u);
  EXPECT_EQ(entry.fileCount, 3u);
  EXPECT_EQ(entry.folderCount, 1u);
  EXPECT_EQ(entry.isFolder, 1u);  // the walker touches its three fields only
  EXPECT_EQ(entry.isTarget, 1u);
  EXPECT_EQ(entry.displayName, L"start");
  EXPECT_EQ(g_polls, 6);  // four items, and the two folders opened
}

// One poll per item other than "." and "..", and one per folder opened, the
// start folder and empty folders included; nothing but the directory
// attribute matters.
TEST_F(FolderWalkerTest, CountsEveryItemOfATree) {
  const DWORD hidden = FILE_ATTRIBUTE_HIDDEN;
  const DWORD system = FILE_ATTRIBUTE_SYSTEM;
  const struct {
    const char* name;
    std::vector<Item> items;
    const wchar_t* startSuffix;
    std::uint64_t size;
    std::uint32_t files;
    std::uint32_t folders;
  } cases[] = {
      {"only . and ..", {}, L"", 0, 0, 0},
      {"empty sub-folders", {{L"a", kFolder, 0}, {L"a\\b", kFolder, 0}}, L"", 0, 0, 2},
      {"empty files",
       {{L"e1", 0, 0}, {L"e2", 0, 0}, {L"sub", kFolder, 0}, {L"sub\\e3", 0, 0}},
       L"",
       0,
       3,
       1},
      {"hidden and system items",
       {{L"h.bin", 3, hidden},
        {L"s.bin", 4, system},
        {L"hs", kFolder, hidden | system},
        {L"hs\\f.bin", 5, hidden | system | FILE_ATTRIBUTE_READONLY}},
       L"",
       12,
       3,
       1},
      // Sub-folder paths get two backslashes in a row, deeper ones one more part.
      {"a start path ending in a backslash",
       {{L"f", 1, 0},
        {L"a", kFolder, 0},
        {L"a\\g", 2, 0},
        {L"a\\b", kFolder, 0},
        {L"a\\b\\h", 4, 0}},
       L"\\",
       7,
       3,
       2},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring start = L"start" + std::to_wstring(++number);
    ASSERT_TRUE(MakeTree(start, c.items));
    g_polls = 0;
    FolderEntry entry;
    EXPECT_TRUE(ComputeFolderSize(folder_.FullPath(start) + c.startSuffix, entry, *progress_));
    EXPECT_EQ(entry.size, c.size);
    EXPECT_EQ(entry.fileCount, c.files);
    EXPECT_EQ(entry.folderCount, c.folders);
    EXPECT_EQ(g_polls, static_cast<int>(c.files + c.folders + (c.folders + 1)));
  }
}

// Level by level, each level's folders in the order of their parents; the
// current directory is neither used nor changed.
TEST_F(FolderWalkerTest, WalksBreadthFirstWithoutMovingTheCurrentDirectory) {
  ASSERT_TRUE(MakeTree(L"start", {{L"f", 1, 0},
                                  {L"a", kFolder, 0},
                                  {L"a\\f", 1, 0},
                                  {L"a\\a1", kFolder, 0},
                                  {L"a\\a1\\f", 1, 0},
                                  {L"a\\a2", kFolder, 0},
                                  {L"a\\a2\\f", 1, 0},
                                  {L"b", kFolder, 0},
                                  {L"b\\f", 1, 0},
                                  {L"b\\b1", kFolder, 0},
                                  {L"b\\b1\\f", 1, 0}}));
  const std::wstring start = folder_.FullPath(L"start");
  ASSERT_TRUE(folder_.Enter());
  const std::wstring before = CurrentDirectoryPath();
  FolderEntry entry;
  EXPECT_TRUE(ComputeFolderSize(start, entry, *progress_));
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

TEST_F(FolderWalkerTest, AStartFolderThatCannotBeListedLeavesTheEntryAlone) {
  ASSERT_TRUE(folder_.MakeFile(L"file.bin", 9));
  ASSERT_TRUE(folder_.Enter());
  const std::wstring before = CurrentDirectoryPath();
  for (const wchar_t* name : {L"missing", L"file.bin"}) {
    SCOPED_TRACE(testing::Message() << (name[0] == L'm' ? "missing folder" : "a file"));
    g_polls = 0;
    FolderEntry entry;
    entry.size = 7;
    entry.fileCount = 2;
    entry.folderCount = 3;
    EXPECT_FALSE(ComputeFolderSize(folder_.FullPath(name), entry, *progress_));
    EXPECT_EQ(entry.size, 7u);
    EXPECT_EQ(entry.fileCount, 2u);
    EXPECT_EQ(entry.folderCount, 3u);
    EXPECT_EQ(g_polls, 1);  // the start folder's own, before any item
    EXPECT_EQ(CurrentDirectoryPath(), before);
  }
}

TEST_F(FolderWalkerTest, AnEmptyStartPathFailsWithoutPollingOrMoving) {
  ASSERT_TRUE(folder_.Enter());
  const std::wstring before = CurrentDirectoryPath();
  FolderEntry entry;
  entry.size = 7;
  entry.fileCount = 2;
  entry.folderCount = 3;
  EXPECT_FALSE(ComputeFolderSize(L"", entry, *progress_));
  EXPECT_EQ(entry.size, kSizeUnknown);
  EXPECT_EQ(entry.fileCount, 2u);
  EXPECT_EQ(entry.folderCount, 3u);
  EXPECT_EQ(g_polls, 0);
  EXPECT_EQ(progress_->StartTick(), 0u);
  EXPECT_EQ(CurrentDirectoryPath(), before);
}

// A sum that reaches the all-ones value ends the walk after that item's
// poll: no later item is counted and no queued folder is listed.
TEST_F(FolderWalkerTest, ASaturatedSumEndsTheWalk) {
  ASSERT_TRUE(
      MakeTree(L"start",
               {{L"a", 20, 0}, {L"b", 20, 0}, {L"c", 20, 0}, {L"z", kFolder, 0}, {L"z\\f", 1, 0}}));
  FolderEntry entry;
  entry.size = kSizeUnknown - 30;  // room for one file of 20 bytes, not two
  EXPECT_FALSE(ComputeFolderSize(folder_.FullPath(L"start"), entry, *progress_));
  EXPECT_EQ(entry.size, kSizeUnknown);
  EXPECT_EQ(entry.fileCount, 2u);
  EXPECT_LE(entry.folderCount, 1u);
  // The start folder's poll, then one per item.
  EXPECT_EQ(g_polls, static_cast<int>(1 + entry.fileCount + entry.folderCount));
  EXPECT_FALSE(WasListed(folder_.FullPath(L"start\\z")));
}

// The user cancels while the walk is under way: the poll that sees the
// cancel is the last; the size is marked, and nothing after it counts.
TEST_F(FolderWalkerTest, ACancelEndsTheWalkAtOnce) {
  std::vector<Item> items = {{L"a", kFolder, 0}, {L"a\\f", 2, 0}, {L"b", kFolder, 0}};
  std::vector<std::wstring> names;
  for (int i = 0; i < 10; ++i) names.push_back(L"f" + std::to_wstring(i));
  for (const std::wstring& name : names) items.push_back({name.c_str(), 1, 0});
  ASSERT_TRUE(MakeTree(L"start", items));

  // 600 ms per poll: the third poll shows the dialog, the next one after it
  // pumps the cancel posted just before.
  const ExpectedDialogs progressDialog;
  DWORD tick = 0;
  bool cancelPosted = false;
  int lastPollWithDialog = 0;
  g_onPoll = [&] {
    if (progress_->Dialog()) {
      lastPollWithDialog = g_polls;
      if (!cancelPosted) {
        PostMessageW(progress_->Dialog(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        cancelPosted = true;
      }
    }
    return tick += 600;
  };
  FolderEntry entry;
  EXPECT_FALSE(ComputeFolderSize(folder_.FullPath(L"start"), entry, *progress_));
  EXPECT_TRUE(cancelPosted);
  EXPECT_EQ(progress_->State(), ProgressState::kCancelled);
  EXPECT_EQ(progress_->Dialog(), nullptr);
  EXPECT_EQ(entry.size, kSizeUnknown);
  EXPECT_EQ(g_polls, lastPollWithDialog + 1);  // the dialog gone: cancelled
  EXPECT_EQ(static_cast<int>(1 + entry.fileCount + entry.folderCount), g_polls);
  EXPECT_LT(entry.fileCount + entry.folderCount, 13u) << "the cancel came too late to show";
}

// Empty folders yield no item, but each costs a poll when it is opened: a
// cancel is seen there and ends the walk as at an item.
TEST_F(FolderWalkerTest, ACancelIsSeenAtAnEmptyFolder) {
  ASSERT_TRUE(MakeTree(L"start", {{L"a", kFolder, 0}, {L"b", kFolder, 0}, {L"c", kFolder, 0}}));
  // 600 ms per poll: the third shows the dialog, the fourth pumps the cancel
  // posted just before, the fifth sees the dialog gone. The walk has only
  // three items, so the fourth and fifth polls must come from the folders.
  const ExpectedDialogs progressDialog;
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
  EXPECT_FALSE(ComputeFolderSize(folder_.FullPath(L"start"), entry, *progress_));
  EXPECT_TRUE(cancelPosted);
  EXPECT_EQ(progress_->State(), ProgressState::kCancelled);
  EXPECT_EQ(entry.size, kSizeUnknown);
  EXPECT_EQ(entry.folderCount, 3u);
  EXPECT_EQ(g_polls, 5);
  // Seen at the first sub-folder's own poll: the second is never opened.
  EXPECT_EQ(ListedFolders().size(), 2u);
}

// A folder that is gone by the time its turn comes is passed over: the
// folders queued after it are still listed, and the result says that the
// sum is incomplete.
TEST_F(FolderWalkerTest, AFolderGoneBeforeItsTurnIsPassedOver) {
  ASSERT_TRUE(MakeTree(L"start", {{L"f", 1, 0},
                                  {L"a", kFolder, 0},
                                  {L"a\\f", 2, 0},
                                  {L"a\\sub", kFolder, 0},
                                  {L"a\\sub\\f", 4, 0},
                                  {L"b", kFolder, 0},
                                  {L"b\\f", 8, 0},
                                  {L"b\\sub", kFolder, 0},
                                  {L"b\\sub\\f", 16, 0}}));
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
  EXPECT_FALSE(ComputeFolderSize(start, entry, *progress_));
  ASSERT_FALSE(first.empty());
  const std::wstring gone = first == L"a" ? L"b" : L"a";
  EXPECT_EQ(entry.size, first == L"a" ? 1u + 2 + 4 : 1u + 8 + 16);
  EXPECT_EQ(entry.fileCount, 3u);
  EXPECT_EQ(entry.folderCount, 3u);  // a, b and the sub-folder of the first
  EXPECT_FALSE(WasListed(start + L"\\" + gone));
  const std::wstring after = start + L"\\" + first + L"\\sub";
  EXPECT_EQ(ListedFolders().back(), after) << "the walk stopped at the missing folder";
}

// Links are followed, but no folder is listed twice in one walk: a link to a
// folder already listed or queued counts as a folder item of its parent and
// nothing more. The listed folders are those that the walk told the progress.
TEST_F(FolderWalkerTest, LinksAreFollowedButEveryFolderIsListedOnce) {
  // A folder beside the start folders, for links that lead out of the tree.
  ASSERT_TRUE(MakeTree(L"outside", {{L"nine.bin", 9, 0}}));
  struct Link {
    const wchar_t* path;
    const char* target;
  };
  // clang-format off
  const struct {
    const char* name;
    std::vector<Item> items;
    std::vector<Link> links;
    std::uint64_t size;
    std::uint32_t files;
    std::uint32_t folders;
    size_t listed;  // folders listed, the start folder first
    int opened;     // folders opened, listed or found listed already
  } cases[] = {
      {"a link to its own folder, from a sub-folder to its parent, and to a sub-folder",
       {{L"five.bin", 5, 0}, {L"s", kFolder, 0}, {L"s\\seven.bin", 7, 0}},
       {{L"self", "."}, {L"s\\up", ".."}, {L"to-s", "s"}},
       12, 2, 4, 2, 5},
      {"two links to its own folder", {{L"three.bin", 3, 0}}, {{L"l1", "."}, {L"l2", "."}},
       3, 1, 2, 1, 3},
      // The folder outside is walked once, through whichever link comes first.
      {"two links to one folder outside", {{L"one.bin", 1, 0}},
       {{L"out1", "../outside"}, {L"out2", "../outside"}},
       10, 2, 2, 2, 3},
      // The link is opened before m, deep's real parent, is listed: deep is
      // listed through the link, and when m is listed, deep is found there,
      // listed already. It still counts as m's folder item: the folders are
      // a, l, m, deep and deep\sub.
      {"a link near the top to a folder deeper in the tree",
       {{L"one.bin", 1, 0},
        {L"a", kFolder, 0},
        {L"a\\two.bin", 2, 0},
        {L"a\\m", kFolder, 0},
        {L"a\\m\\deep", kFolder, 0},
        {L"a\\m\\deep\\four.bin", 4, 0},
        {L"a\\m\\deep\\sub", kFolder, 0},
        {L"a\\m\\deep\\sub\\eight.bin", 8, 0}},
       {{L"l", "a/m/deep"}},
       15, 4, 5, 5, 5},
  };
  // clang-format on
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring start = L"start" + std::to_wstring(++number);
    ASSERT_TRUE(MakeTree(start, c.items));
    std::vector<std::wstring> links;
    for (const Link& link : c.links) {
      links.push_back(folder_.FullPath(start + L"\\" + link.path));
      ASSERT_TRUE(MakeUnixSymlink(links.back(), link.target));
      ASSERT_EQ(GetFileAttributesW(links.back().c_str()),
                DWORD{FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT});
    }
    g_polls = 0;
    g_pollFolders.clear();
    FolderEntry entry;
    const bool complete = ComputeFolderSize(folder_.FullPath(start), entry, *progress_);
    for (const std::wstring& link : links) EXPECT_TRUE(RemoveUnixSymlink(link));

    EXPECT_TRUE(complete);
    EXPECT_EQ(entry.size, c.size);
    EXPECT_EQ(entry.fileCount, c.files);
    EXPECT_EQ(entry.folderCount, c.folders);
    EXPECT_EQ(g_polls, static_cast<int>(c.files + c.folders) + c.opened);
    std::vector<std::wstring> listed = ListedFolders();
    ASSERT_EQ(listed.size(), c.listed);
    EXPECT_EQ(listed[0], folder_.FullPath(start));
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(std::adjacent_find(listed.begin(), listed.end()), listed.end()) << "listed twice";
  }
}

// On a file system without file IDs (FAT, exFAT, some servers) no folder has
// an identity: every folder item is listed, none is taken for another.
TEST_F(FolderWalkerTest, WithoutFileIdsEveryFolderIsListed) {
  ASSERT_TRUE(MakeTree(L"start", {{L"f", 1, 0},
                                  {L"a", kFolder, 0},
                                  {L"a\\f", 2, 0},
                                  {L"a\\a1", kFolder, 0},
                                  {L"a\\a1\\f", 4, 0},
                                  {L"b", kFolder, 0},
                                  {L"b\\f", 8, 0},
                                  {L"c", kFolder, 0},
                                  {L"c\\f", 16, 0}}));
  const FileIdFilter filters[] = {+[](std::uint64_t) { return std::uint64_t{0}; },
                                  +[](std::uint64_t) { return ~std::uint64_t{0}; }};
  for (FileIdFilter filter : filters) {
    SCOPED_TRACE(filter(1) == 0 ? "IDs of 0" : "IDs of all ones");
    SetFileIdFilter(filter);
    FolderEntry entry;
    const bool complete = ComputeFolderSize(folder_.FullPath(L"start"), entry, *progress_);
    SetFileIdFilter(nullptr);
    EXPECT_TRUE(complete);
    EXPECT_EQ(entry.size, 31u);
    EXPECT_EQ(entry.fileCount, 5u);
    EXPECT_EQ(entry.folderCount, 4u);
  }
}

// Names that end in a dot or a space are legal on disk but lost to a plain
// path ("name." opens "name"), and so are paths of 260 characters or more:
// the walk reaches them all.
TEST_F(FolderWalkerTest, NamesWithTrailingDotsAndLongPathsAreWalked) {
  std::wstring deep = L"start\\deep";
  std::vector<Item> items = {{L"name", kFolder, 0},       {L"name\\one.bin", 1, 0},
                             {L"name.", kFolder, 0},      {L"name.\\two.bin", 2, 0},
                             {L"name.\\x. ", kFolder, 0}, {L"name.\\x. \\four.bin", 4, 0},
                             {L"deep", kFolder, 0}};
  std::vector<std::wstring> parts;
  while (folder_.FullPath(deep).size() < 320) {
    parts.push_back(deep.substr(6) + L"\\folder-of-a-long-path");
    deep += L"\\folder-of-a-long-path";
  }
  ASSERT_TRUE(MakeTree(L"start", items));
  for (const std::wstring& part : parts) ASSERT_TRUE(folder_.MakeFolder(L"start\\" + part));
  ASSERT_TRUE(folder_.MakeFile(deep + L"\\eight.bin", 8));
  ASSERT_GT(folder_.FullPath(deep).size(), 300u);

  FolderEntry whole;
  EXPECT_TRUE(ComputeFolderSize(folder_.FullPath(L"start"), whole, *progress_));
  EXPECT_EQ(whole.size, 15u);
  EXPECT_EQ(whole.fileCount, 4u);
  EXPECT_EQ(whole.folderCount, 4u + parts.size());
  EXPECT_TRUE(WasListed(folder_.FullPath(deep)));

  // Started at the name with the dot, with and without a final backslash
  // (a host that marks folders adds one).
  for (const wchar_t* suffix : {L"", L"\\"}) {
    FolderEntry dotted;
    EXPECT_TRUE(ComputeFolderSize(folder_.FullPath(L"start\\name.") + suffix, dotted, *progress_));
    EXPECT_EQ(dotted.size, 6u);
    EXPECT_EQ(dotted.fileCount, 2u);
    EXPECT_EQ(dotted.folderCount, 1u);
  }
}

}  // namespace
