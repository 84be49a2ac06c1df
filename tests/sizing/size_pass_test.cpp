// The size pass on real trees, with one worker and with several: every
// target gets exactly the figures that the one-thread walker gives
// (sizing/folder_walker.h, whose tests hold the same trees), however the
// workers share the folders out.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/module_handle.h"
#include "sizing/directory_reader.h"
#include "sizing/folder_walker.h"
#include "sizing/literal_path.h"
#include "sizing/progress.h"
#include "sizing/size_pass.h"
#include "tests/support/temp_folder.h"
#include "tests/support/unexpected_windows.h"
#include "tests/support/unix_side.h"

namespace {

constexpr std::uint64_t kFourGiB = std::uint64_t{1} << 32;
constexpr std::uint64_t kFolder = ~std::uint64_t{0};

// One item of a tree: a folder when bytes is kFolder.
struct Item {
  const wchar_t* path;
  std::uint64_t bytes;
};
// A Linux symbolic link, listed under Wine as a folder that is a reparse point.
struct Link {
  const wchar_t* path;
  const char* target;
};

// The figures of one target.
struct Figures {
  std::uint64_t size;
  std::uint32_t files;
  std::uint32_t folders;
};

// A tree of the walker's tests, made below its own start folder, with the
// figures that the one-thread walker gives for it.
struct Tree {
  const char* name;
  std::vector<Item> items;
  std::vector<Link> links;
  Figures figures;
};

// The walker's table: every kind of tree it is tested on. "outside" is a
// target too, and is reached through links from two other targets: each
// target counts it.
const std::vector<Tree>& Trees() {
  // clang-format off
  static const std::vector<Tree> trees = {
      {"outside", {{L"nine.bin", 9}}, {}, {9, 1, 0}},
      {"sizes above 32 bits",
       {{L"five.bin", 5}, {L"big", kFolder}, {L"big\\first.bin", kFourGiB},
        {L"big\\second.bin", kFourGiB}},
       {},
       {8589934597u, 3, 1}},
      {"only . and ..", {}, {}, {0, 0, 0}},
      {"empty sub-folders", {{L"a", kFolder}, {L"a\\b", kFolder}}, {}, {0, 0, 2}},
      {"empty files", {{L"e1", 0}, {L"e2", 0}, {L"sub", kFolder}, {L"sub\\e3", 0}}, {}, {0, 3, 1}},
      {"two levels",
       {{L"f", 1}, {L"a", kFolder}, {L"a\\f", 1}, {L"a\\a1", kFolder}, {L"a\\a1\\f", 1},
        {L"a\\a2", kFolder}, {L"a\\a2\\f", 1}, {L"b", kFolder}, {L"b\\f", 1},
        {L"b\\b1", kFolder}, {L"b\\b1\\f", 1}},
       {},
       {6, 6, 5}},
      {"links to its own folder, a parent and a sub-folder",
       {{L"five.bin", 5}, {L"s", kFolder}, {L"s\\seven.bin", 7}},
       {{L"self", "."}, {L"s\\up", ".."}, {L"to-s", "s"}},
       {12, 2, 4}},
      {"two links to its own folder", {{L"three.bin", 3}}, {{L"l1", "."}, {L"l2", "."}}, {3, 1, 2}},
      {"two links to one folder outside", {{L"one.bin", 1}},
       {{L"out1", "../outside"}, {L"out2", "../outside"}}, {10, 2, 2}},
      {"a link near the top to a folder deeper in the tree",
       {{L"one.bin", 1}, {L"a", kFolder}, {L"a\\two.bin", 2}, {L"a\\m", kFolder},
        {L"a\\m\\deep", kFolder}, {L"a\\m\\deep\\four.bin", 4}, {L"a\\m\\deep\\sub", kFolder},
        {L"a\\m\\deep\\sub\\eight.bin", 8}},
       {{L"l", "a/m/deep"}},
       {15, 4, 5}},
      {"a link to a folder outside", {{L"two.bin", 2}}, {{L"out", "../outside"}}, {11, 2, 1}},
      {"names with trailing dots and spaces",
       {{L"name", kFolder}, {L"name\\one.bin", 1}, {L"name.", kFolder}, {L"name.\\two.bin", 2},
        {L"name.\\x. ", kFolder}, {L"name.\\x. \\four.bin", 4}},
       {},
       {7, 3, 3}},
  };
  // clang-format on
  return trees;
}

// A tree of 3 levels, 4 sub-folders to a folder, 3 files in each.
std::vector<Item> DeepTree(std::vector<std::wstring>& names) {
  std::vector<std::wstring> level = {L""};
  for (int depth = 0; depth < 3; ++depth) {
    std::vector<std::wstring> next;
    for (const std::wstring& parent : level) {
      for (int i = 0; i < 4; ++i) next.push_back(parent + L"d" + std::to_wstring(i) + L"\\");
    }
    level = next;
    for (const std::wstring& folder : level) names.push_back(folder.substr(0, folder.size() - 1));
  }
  const size_t folders = names.size();
  for (size_t i = 0; i < folders; ++i) {
    for (int f = 0; f < 3; ++f) names.push_back(names[i] + L"\\f" + std::to_wstring(f));
  }
  std::vector<Item> items;
  for (size_t i = 0; i < names.size(); ++i) {
    items.push_back({names[i].c_str(), i < folders ? kFolder : std::uint64_t{i}});
  }
  return items;
}

// The clock of a run whose dialog never shows. A named WINAPI function: a
// lambda has the wrong calling convention in 32-bit code.
DWORD WINAPI FrozenTick() { return 1; }

class SizePassTest : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.Valid());
    ModuleHandle = GetModuleHandleW(nullptr);
    SetWalkWorkerCount(GetParam());
  }

  void TearDown() override {
    for (const std::wstring& link : links_) {
      EXPECT_TRUE(RunUnixShell("rm " + ShellQuoted(UnixPath(link))));
    }
    SetWalkWorkerCount(0);
    SetFolderOpenHook(nullptr);
  }

  // Makes the tree below the folder `start`.
  bool Make(const std::wstring& start, const std::vector<Item>& items,
            const std::vector<Link>& links = {}) {
    if (!folder_.MakeFolder(start)) return false;
    for (const Item& item : items) {
      const std::wstring path = start + L"\\" + item.path;
      if (!(item.bytes == kFolder ? folder_.MakeFolder(path) : folder_.MakeFile(path, item.bytes)))
        return false;
    }
    for (const Link& link : links) {
      const std::wstring path = folder_.FullPath(start + L"\\" + link.path);
      const std::string unixPath = UnixPath(path);
      if (unixPath.empty() ||
          !RunUnixShell("ln -s " + ShellQuoted(link.target) + " " + ShellQuoted(unixPath)))
        return false;
      links_.push_back(path);
    }
    return true;
  }

  // Makes every tree of the table, each below a folder named after its index.
  bool MakeTable() {
    const std::vector<Tree>& trees = Trees();
    for (size_t i = 0; i < trees.size(); ++i) {
      const std::wstring start = i == 0 ? L"outside" : L"t" + std::to_wstring(i);
      if (!Make(start, trees[i].items, trees[i].links)) return false;
      starts_.push_back(start);
    }
    return true;
  }

  std::wstring Literal(const std::wstring& relative) const {
    return ToLiteralPath(folder_.FullPath(relative));
  }

  // One pass over the folders, each into a fresh entry.
  std::vector<FolderEntry> Pass(const std::vector<std::wstring>& paths) {
    std::vector<FolderEntry> entries(paths.size());
    std::vector<SizeTarget> targets;
    for (size_t i = 0; i < paths.size(); ++i) targets.push_back({paths[i], &entries[i]});
    RunProgress progress(nullptr, FrozenTick);
    ComputeFolderSizes(targets, progress);
    return entries;
  }

  TempFolder folder_;
  std::vector<std::wstring> starts_;
  std::vector<std::wstring> links_;
};

void ExpectFigures(const FolderEntry& entry, const Figures& figures) {
  EXPECT_EQ(entry.size, figures.size);
  EXPECT_EQ(entry.fileCount, figures.files);
  EXPECT_EQ(entry.folderCount, figures.folders);
}

// Every tree of the table, all in one pass, and the one-thread walker on
// each alone: the same figures.
TEST_P(SizePassTest, EveryTargetGetsTheOneThreadWalkersFigures) {
  ASSERT_TRUE(MakeTable());
  std::vector<std::wstring> paths;
  for (const std::wstring& start : starts_) paths.push_back(Literal(start));
  const std::vector<FolderEntry> entries = Pass(paths);
  const std::vector<Tree>& trees = Trees();
  for (size_t i = 0; i < trees.size(); ++i) {
    SCOPED_TRACE(trees[i].name);
    ExpectFigures(entries[i], trees[i].figures);
    RunProgress progress(nullptr, FrozenTick);
    FolderEntry alone;
    EXPECT_TRUE(ComputeFolderSize(paths[i], alone, progress));
    ExpectFigures(alone, trees[i].figures);
  }
}

// A path of 260 characters or more, started at with a final backslash too.
TEST_P(SizePassTest, LongPathsAreWalked) {
  std::wstring deep = L"start";
  std::vector<std::wstring> parts;
  while (folder_.FullPath(deep).size() < 320) {
    deep += L"\\folder-of-a-long-path";
    parts.push_back(deep);
  }
  ASSERT_TRUE(folder_.MakeFolder(L"start"));
  for (const std::wstring& part : parts) ASSERT_TRUE(folder_.MakeFolder(part));
  ASSERT_TRUE(folder_.MakeFile(deep + L"\\eight.bin", 8));
  const std::vector<FolderEntry> entries =
      Pass({Literal(L"start"), Literal(L"start") + L"\\", Literal(parts[2])});
  const std::uint32_t folders = static_cast<std::uint32_t>(parts.size());
  ExpectFigures(entries[0], {8, 1, folders});
  ExpectFigures(entries[1], {8, 1, folders});
  ExpectFigures(entries[2], {8, 1, folders - 3});
}

// What a target that cannot be walked gets: an empty path, kSizeUnknown; a
// missing folder or a file, nothing (the entry stays as it was); a sum that
// saturates, kSizeUnknown. The targets around them are summed as usual.
TEST_P(SizePassTest, TargetsThatCannotBeSummed) {
  ASSERT_TRUE(Make(L"ok", {{L"a", 20}, {L"sub", kFolder}, {L"sub\\b", 22}}));
  ASSERT_TRUE(Make(L"full", {{L"a", 20}, {L"b", 20}, {L"c", 20}, {L"z", kFolder}, {L"z\\f", 1}}));
  ASSERT_TRUE(folder_.MakeFile(L"file.bin", 9));
  const std::vector<std::wstring> paths = {Literal(L"ok"),      L"",
                                           Literal(L"missing"), Literal(L"file.bin"),
                                           Literal(L"full"),    Literal(L"ok")};
  std::vector<FolderEntry> entries(paths.size());
  for (FolderEntry& entry : entries) {
    entry.size = 7;
    entry.fileCount = 2;
    entry.folderCount = 3;
  }
  entries[4].size = kSizeUnknown - 30;  // room for one file of 20 bytes, not two
  std::vector<SizeTarget> targets;
  for (size_t i = 0; i < paths.size(); ++i) targets.push_back({paths[i], &entries[i]});
  RunProgress progress(nullptr, FrozenTick);
  ComputeFolderSizes(targets, progress);
  ExpectFigures(entries[0], {49, 4, 4});
  EXPECT_EQ(entries[1].size, kSizeUnknown);
  ExpectFigures(entries[2], {7, 2, 3});
  ExpectFigures(entries[3], {7, 2, 3});
  EXPECT_EQ(entries[4].size, kSizeUnknown);  // its counts are never shown
  ExpectFigures(entries[5], {49, 4, 4});
}

// On a file system without file IDs every folder item is listed.
TEST_P(SizePassTest, WithoutFileIdsEveryFolderIsListed) {
  ASSERT_TRUE(Make(L"start", {{L"f", 1},
                              {L"a", kFolder},
                              {L"a\\f", 2},
                              {L"a\\a1", kFolder},
                              {L"a\\a1\\f", 4},
                              {L"b", kFolder},
                              {L"b\\f", 8},
                              {L"c", kFolder},
                              {L"c\\f", 16}}));
  for (FileIdFilter filter : {+[](std::uint64_t) { return std::uint64_t{0}; },
                              +[](std::uint64_t) { return ~std::uint64_t{0}; }}) {
    SetFileIdFilter(filter);
    const std::vector<FolderEntry> entries = Pass({Literal(L"start")});
    SetFileIdFilter(nullptr);
    ExpectFigures(entries[0], {31, 5, 4});
  }
}

// The trees where the order of the walk could matter (links, trailing
// dots, long paths, a deep tree), again and again: the same figures every
// time.
TEST_P(SizePassTest, TheSameFiguresEveryTime) {
  ASSERT_TRUE(MakeTable());
  std::vector<std::wstring> names;
  ASSERT_TRUE(Make(L"deep", DeepTree(names)));
  std::wstring longPath = L"deep\\d0\\d0\\d0";
  while (folder_.FullPath(longPath).size() < 300) {
    longPath += L"\\long-path-part";
    ASSERT_TRUE(folder_.MakeFolder(longPath));
  }
  ASSERT_TRUE(folder_.MakeFile(longPath + L"\\three.bin", 3));
  std::vector<std::wstring> paths = {Literal(L"deep")};
  for (const std::wstring& start : starts_) paths.push_back(Literal(start));
  std::vector<FolderEntry> expected;
  for (const std::wstring& path : paths) {
    RunProgress progress(nullptr, FrozenTick);
    FolderEntry entry;
    EXPECT_TRUE(ComputeFolderSize(path, entry, progress));
    expected.push_back(entry);
  }
  EXPECT_GT(expected[0].folderCount, 84u);
  // One worker lists in one order only.
  const int runs = GetParam() == 1 ? 1 : 50;
  for (int run = 0; run < runs; ++run) {
    const std::vector<FolderEntry> entries = Pass(paths);
    for (size_t i = 0; i < paths.size(); ++i) {
      ASSERT_EQ(entries[i].size, expected[i].size) << "run " << run << ", target " << i;
      ASSERT_EQ(entries[i].fileCount, expected[i].fileCount) << "run " << run << ", target " << i;
      ASSERT_EQ(entries[i].folderCount, expected[i].folderCount)
          << "run " << run << ", target " << i;
    }
  }
}

// A cancel while a worker is held in the middle of the second target: the
// first target keeps its figures, the second gets kSizeUnknown, the third
// is left as it was or, where another worker took it meanwhile, summed
// whole. The held call returns only a while after the cancel.
HANDLE g_heldEntered = nullptr;       // event: the held folder's opening began
std::atomic<HWND> g_cancelledDialog;  // the dialog that the cancel was posted to
void HoldUntilCancelled(const std::wstring& path) noexcept {
  if (path.size() < 5 || path.compare(path.size() - 5, 5, L"\\held") != 0) return;
  SetEvent(g_heldEntered);
  while (!g_cancelledDialog.load() || IsWindow(g_cancelledDialog.load())) Sleep(5);
  Sleep(100);
}

RunProgress* g_progress = nullptr;
DWORD WINAPI CancelWhenHeld() {
  static DWORD tick = 0;
  const HWND dialog = g_progress->Dialog();
  if (dialog && !g_cancelledDialog.load() &&
      WaitForSingleObject(g_heldEntered, 0) == WAIT_OBJECT_0) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    g_cancelledDialog = dialog;
  }
  return tick += 600;
}

TEST_P(SizePassTest, ACancelKeepsWhatWasSummedAndMarksWhatWasBegun) {
  ASSERT_TRUE(Make(L"t1", {{L"one.bin", 1}, {L"sub", kFolder}, {L"sub\\two.bin", 2}}));
  ASSERT_TRUE(Make(L"t2", {{L"four.bin", 4}, {L"held", kFolder}, {L"held\\f", 8}}));
  ASSERT_TRUE(Make(L"t3", {{L"sixteen.bin", 16}}));
  g_heldEntered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  g_cancelledDialog = nullptr;
  SetFolderOpenHook(HoldUntilCancelled);
  std::vector<FolderEntry> entries(3);
  std::vector<SizeTarget> targets;
  const wchar_t* names[] = {L"t1", L"t2", L"t3"};
  for (size_t i = 0; i < 3; ++i) targets.push_back({Literal(names[i]), &entries[i]});
  {
    const ExpectedDialogs progressDialog;
    RunProgress progress(nullptr, CancelWhenHeld);
    g_progress = &progress;
    ComputeFolderSizes(targets, progress);
    EXPECT_EQ(progress.State(), ProgressState::kCancelled);
    g_progress = nullptr;
  }
  CloseHandle(g_heldEntered);
  ASSERT_NE(g_cancelledDialog.load(), nullptr) << "the cancel was never posted";
  ExpectFigures(entries[0], {3, 2, 1});
  EXPECT_EQ(entries[1].size, kSizeUnknown);
  const bool thirdSummed = entries[2].fileCount != 0;
  ExpectFigures(entries[2], thirdSummed ? Figures{16, 1, 0} : Figures{0, 0, 0});
  if (GetParam() == 1) {
    EXPECT_FALSE(thirdSummed) << "one worker, held in the second target";
  }
}

INSTANTIATE_TEST_SUITE_P(Workers, SizePassTest, testing::Values(1, 2, 8),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "_workers";
                         });

}  // namespace
