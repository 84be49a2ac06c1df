// The figures of the size pass on real trees, listed by 0 (the calling
// thread), 1, 2 and 8 workers: every target gets exactly the figures of the
// one-thread walk of its tree, worked out by hand below, however the folders
// are shared out.
//
// Time limit: 120 s (slowest of 20 runs on wine64: 57 s)
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/module_handle.h"
#include "sizing/literal_path.h"
#include "sizing/size_pass.h"
#include "tests/support/listing_faults.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_tree.h"
#include "tests/support/test_waits.h"

namespace {

constexpr std::uint64_t kFourGiB = std::uint64_t{1} << 32;
constexpr std::uint64_t kFolder = kFolderItem;
constexpr DWORD kHidden = FILE_ATTRIBUTE_HIDDEN;
constexpr DWORD kSystem = FILE_ATTRIBUTE_SYSTEM;

// The figures of one target.
struct Figures {
  std::uint64_t size;
  std::uint32_t files;
  std::uint32_t folders;
};

// A tree made below its own start folder, the figures of the walk of it, and
// how many folders the walk opens (listed, or found listed already): one
// poll each when the calling thread lists.
struct Tree {
  const char* name;
  std::vector<TreeItem> items;
  std::vector<TreeLink> links;
  Figures figures;
  int opened;
  const wchar_t* startSuffix = L"";  // added to the start folder's path
};

// Every kind of tree. "outside" is a target too, and is reached through
// links from two other targets: each target counts it.
const std::vector<Tree>& Trees() {
  // clang-format off
  static const std::vector<Tree> trees = {
      {"outside", {{L"nine.bin", 9}}, {}, {9, 1, 0}, 1},
      {"sizes above 32 bits",
       {{L"five.bin", 5}, {L"big", kFolder}, {L"big\\first.bin", kFourGiB},
        {L"big\\second.bin", kFourGiB}},
       {}, {8589934597u, 3, 1}, 2},
      {"only . and ..", {}, {}, {0, 0, 0}, 1},
      {"empty sub-folders", {{L"a", kFolder}, {L"a\\b", kFolder}}, {}, {0, 0, 2}, 3},
      {"empty files", {{L"e1", 0}, {L"e2", 0}, {L"sub", kFolder}, {L"sub\\e3", 0}}, {},
       {0, 3, 1}, 2},
      // Nothing but the directory attribute matters.
      {"hidden and system items",
       {{L"h.bin", 3, kHidden}, {L"s.bin", 4, kSystem}, {L"hs", kFolder, kHidden | kSystem},
        {L"hs\\f.bin", 5, kHidden | kSystem | FILE_ATTRIBUTE_READONLY}},
       {}, {12, 3, 1}, 2},
      {"two levels",
       {{L"f", 1}, {L"a", kFolder}, {L"a\\f", 1}, {L"a\\a1", kFolder}, {L"a\\a1\\f", 1},
        {L"a\\a2", kFolder}, {L"a\\a2\\f", 1}, {L"b", kFolder}, {L"b\\f", 1},
        {L"b\\b1", kFolder}, {L"b\\b1\\f", 1}},
       {}, {6, 6, 5}, 6},
      // Sub-folder paths get two backslashes in a row, deeper ones one more part.
      {"a start path ending in a backslash",
       {{L"f", 1}, {L"a", kFolder}, {L"a\\g", 2}, {L"a\\b", kFolder}, {L"a\\b\\h", 4}},
       {}, {7, 3, 2}, 3, L"\\"},
      // Listed: the start folder and s; self, up and to-s are opened and
      // found listed already.
      {"links to its own folder, a parent and a sub-folder",
       {{L"five.bin", 5}, {L"s", kFolder}, {L"s\\seven.bin", 7}},
       {{L"self", "."}, {L"s\\up", ".."}, {L"to-s", "s"}},
       {12, 2, 4}, 5},
      {"two links to its own folder", {{L"three.bin", 3}}, {{L"l1", "."}, {L"l2", "."}},
       {3, 1, 2}, 3},
      // The folder outside is walked once, through whichever link comes first.
      {"two links to one folder outside", {{L"one.bin", 1}},
       {{L"out1", "../outside"}, {L"out2", "../outside"}}, {10, 2, 2}, 3},
      // deep is found as m's folder item and listed from there; the link,
      // opened later, leads to a folder listed already. It still counts as a
      // folder item: the folders are a, l, m, deep and deep\sub. (Had the
      // link been opened first, deep would have been listed through it, and
      // found listed already in m: the same figures.)
      {"a link near the top to a folder deeper in the tree",
       {{L"one.bin", 1}, {L"a", kFolder}, {L"a\\two.bin", 2}, {L"a\\m", kFolder},
        {L"a\\m\\deep", kFolder}, {L"a\\m\\deep\\four.bin", 4}, {L"a\\m\\deep\\sub", kFolder},
        {L"a\\m\\deep\\sub\\eight.bin", 8}},
       {{L"l", "a/m/deep"}},
       {15, 4, 5}, 6},
      {"a link to a folder outside", {{L"two.bin", 2}}, {{L"out", "../outside"}}, {11, 2, 1}, 2},
      // "name." is reachable only by its literal path: a plain path opens "name".
      {"names with trailing dots and spaces",
       {{L"name", kFolder}, {L"name\\one.bin", 1}, {L"name.", kFolder}, {L"name.\\two.bin", 2},
        {L"name.\\x. ", kFolder}, {L"name.\\x. \\four.bin", 4}},
       {}, {7, 3, 3}, 4},
  };
  // clang-format on
  return trees;
}

class TreeFiguresTest : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.Valid());
    ModuleHandle = GetModuleHandleW(nullptr);
  }

  // Makes every tree of the table, each below a folder of its own.
  bool MakeTable() {
    const std::vector<Tree>& trees = Trees();
    for (size_t i = 0; i < trees.size(); ++i) {
      const std::wstring start = i == 0 ? L"outside" : L"t" + std::to_wstring(i);
      if (!trees_.Make(start, trees[i].items, trees[i].links)) return false;
      paths_.push_back(Literal(start) + trees[i].startSuffix);
    }
    return true;
  }

  std::wstring Literal(const std::wstring& relative) const {
    return ToLiteralPath(folder_.FullPath(relative));
  }

  // One pass over the folders, each into a fresh entry; the calling thread's
  // polls are counted in polls_.
  std::vector<FolderEntry> Pass(const std::vector<std::wstring>& paths,
                                SizePassOptions options = {}) {
    std::vector<FolderEntry> entries(paths.size());
    std::vector<SizeTarget> targets;
    for (size_t i = 0; i < paths.size(); ++i) targets.push_back({paths[i], &entries[i]});
    options.workers = GetParam();
    ProgressRecord record;
    TestWaits waits;
    ComputeFolderSizes(targets, record, waits.Waits(), options);
    polls_ = waits.Polls();
    for (const SizeTarget& target : targets) {
      EXPECT_EQ(target.outcome, TargetOutcome::kFinished);
    }
    return entries;
  }

  TempFolder folder_;
  TestTrees trees_{folder_};
  std::vector<std::wstring> paths_;
  int polls_ = 0;  // of the last pass
};

void ExpectFigures(const FolderEntry& entry, const Figures& figures) {
  EXPECT_EQ(entry.size, figures.size);
  EXPECT_EQ(entry.fileCount, figures.files);
  EXPECT_EQ(entry.folderCount, figures.folders);
}

// Every tree of the table, all in one pass, and each alone: the same figures.
// The calling thread, listing alone, polls once for every folder it opens
// and once after every item.
TEST_P(TreeFiguresTest, EveryTargetGetsItsTreesFigures) {
  ASSERT_TRUE(MakeTable());
  const std::vector<FolderEntry> entries = Pass(paths_);
  const std::vector<Tree>& trees = Trees();
  for (size_t i = 0; i < trees.size(); ++i) {
    SCOPED_TRACE(trees[i].name);
    ExpectFigures(entries[i], trees[i].figures);
    const std::vector<FolderEntry> alone = Pass({paths_[i]});
    ExpectFigures(alone[0], trees[i].figures);
    if (GetParam() == 0) {
      const Figures& figures = trees[i].figures;
      EXPECT_EQ(polls_, static_cast<int>(figures.files + figures.folders) + trees[i].opened);
    }
  }
}

// Paths of 260 characters or more, and starts inside the tree: at a long
// path's middle, at a name with a trailing dot, with and without a final
// backslash (a host that marks folders adds one).
TEST_P(TreeFiguresTest, LongPathsAndDottedStartsAreWalked) {
  std::wstring deep = L"start";
  std::vector<std::wstring> parts;
  while (folder_.FullPath(deep).size() < 320) {
    deep += L"\\folder-of-a-long-path";
    parts.push_back(deep);
  }
  ASSERT_TRUE(trees_.Make(L"start", {{L"name.", kFolder},
                                     {L"name.\\one.bin", 1},
                                     {L"name.\\x. ", kFolder},
                                     {L"name.\\x. \\two.bin", 2}}));
  for (const std::wstring& part : parts) ASSERT_TRUE(folder_.MakeFolder(part));
  ASSERT_TRUE(folder_.MakeFile(deep + L"\\eight.bin", 8));
  const std::vector<FolderEntry> entries =
      Pass({Literal(L"start"), Literal(L"start") + L"\\", Literal(parts[2]),
            Literal(L"start\\name."), Literal(L"start\\name.") + L"\\"});
  const std::uint32_t folders = static_cast<std::uint32_t>(parts.size());
  ExpectFigures(entries[0], {11, 3, folders + 2});
  ExpectFigures(entries[1], {11, 3, folders + 2});
  ExpectFigures(entries[2], {8, 1, folders - 3});
  ExpectFigures(entries[3], {3, 2, 1});
  ExpectFigures(entries[4], {3, 2, 1});
}

// Every folder whose opening began, in order, from any thread.
struct Openings {
  SRWLOCK lock = SRWLOCK_INIT;
  std::vector<std::wstring> paths;

  static void Record(void* openings, const std::wstring& path) noexcept {
    Openings& self = *static_cast<Openings*>(openings);
    AcquireSRWLockExclusive(&self.lock);
    self.paths.push_back(path);
    ReleaseSRWLockExclusive(&self.lock);
  }
};

// What a target that cannot be walked gets: an empty path, a missing folder
// or a file, kSizeUnknown, a failed sum, its counts as they were; a sum that
// saturates, kSizeUnknown, and its queued folders are never opened. The
// targets around them are summed as usual.
TEST_P(TreeFiguresTest, TargetsThatCannotBeSummed) {
  ASSERT_TRUE(trees_.Make(L"ok", {{L"a", 20}, {L"sub", kFolder}, {L"sub\\b", 22}}));
  ASSERT_TRUE(
      trees_.Make(L"full", {{L"a", 20}, {L"b", 20}, {L"c", 20}, {L"z", kFolder}, {L"z\\f", 1}}));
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
  Openings openings;
  ProgressRecord record;
  TestWaits waits;
  SizePassOptions options;
  options.workers = GetParam();
  options.hooks.context = &openings;
  options.hooks.beforeOpen = Openings::Record;
  ComputeFolderSizes(targets, record, waits.Waits(), options);
  for (const SizeTarget& target : targets) EXPECT_EQ(target.outcome, TargetOutcome::kFinished);
  ExpectFigures(entries[0], {49, 4, 4});
  ExpectFigures(entries[1], {kSizeUnknown, 2, 3});
  ExpectFigures(entries[2], {kSizeUnknown, 2, 3});
  ExpectFigures(entries[3], {kSizeUnknown, 2, 3});
  EXPECT_EQ(entries[4].size, kSizeUnknown);  // its counts are never shown
  ExpectFigures(entries[5], {49, 4, 4});
  EXPECT_EQ(std::count(openings.paths.begin(), openings.paths.end(), Literal(L"full\\z")), 0);
}

// On a file system without file IDs (FAT, exFAT, some servers) no folder has
// an identity: every folder item is listed, none is taken for another. A
// link there is counted as a folder item and not followed: without an
// identity a link back into the tree cannot be told from a new folder, and a
// loop of links (self, s\\up) would never end; the figures are those of the
// tree with IDs, where the links lead to folders listed already.
TEST_P(TreeFiguresTest, WithoutFileIdsEveryFolderIsListedAndNoLinkFollowed) {
  ASSERT_TRUE(trees_.Make(L"start",
                          {{L"f", 1},
                           {L"a", kFolder},
                           {L"a\\f", 2},
                           {L"a\\a1", kFolder},
                           {L"a\\a1\\f", 4},
                           {L"b", kFolder},
                           {L"b\\f", 8},
                           {L"c", kFolder},
                           {L"c\\f", 16}},
                          {{L"self", "."}, {L"a\\up", ".."}, {L"to-b", "b"}}));
  const Figures figures{31, 5, 7};
  ExpectFigures(Pass({Literal(L"start")})[0], figures);
  for (std::uint64_t id : {std::uint64_t{0}, ~std::uint64_t{0}}) {
    SCOPED_TRACE(id == 0 ? "IDs of 0" : "IDs of all ones");
    SizePassOptions options;
    options.hooks.context = &id;
    options.hooks.fileId = [](void* context, std::uint64_t) noexcept {
      return *static_cast<const std::uint64_t*>(context);
    };
    ExpectFigures(Pass({Literal(L"start")}, options)[0], figures);
  }
}

// Identities that the reader's hooks give, by literal path.
struct GivenIdentities {
  std::map<std::wstring, FolderIdentity> byPath;
  const wchar_t* fileSystem = L"NTFS";

  ListingHooks Hooks() {
    ListingHooks hooks;
    hooks.context = this;
    hooks.identity = [](void* self, const std::wstring& path, FolderIdentity& identity) noexcept {
      const auto& given = static_cast<GivenIdentities*>(self)->byPath;
      const auto found = given.find(path);
      if (found != given.end()) identity = found->second;
    };
    hooks.fileSystem = [](void* self, const std::wstring&, std::wstring& name) noexcept {
      name = static_cast<GivenIdentities*>(self)->fileSystem;
    };
    return hooks;
  }
};

// On ReFS file IDs are 128 bits and the 64-bit ID that a listing gives "is
// not guaranteed to be unique": two folders whose IDs differ only above 64
// bits are two folders, and both are counted. Played through the hooks (no
// file system here has such IDs): the volume says ReFS, and the folders'
// handles give the IDs. Folders that do share the whole ID are one folder.
TEST_P(TreeFiguresTest, FoldersWhoseIdsDifferOnlyAbove64BitsAreBothCounted) {
  ASSERT_TRUE(
      trees_.Make(L"start", {{L"a", kFolder}, {L"a\\one", 1}, {L"b", kFolder}, {L"b\\two", 1}}));
  const std::uint64_t volume = 0x1122334455667788u;
  const struct {
    const char* name;
    std::uint64_t bHigh;
    Figures figures;
  } cases[] = {
      {"b's ID differs from a's above 64 bits", 2, {2, 2, 2}},
      {"b's ID is a's", 1, {1, 1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GivenIdentities given;
    given.fileSystem = L"ReFS";
    given.byPath[Literal(L"start")] = {volume, 5, 9};
    given.byPath[Literal(L"start\\a")] = {volume, 77, 1};
    given.byPath[Literal(L"start\\b")] = {volume, 77, c.bHigh};
    SizePassOptions options;
    options.hooks = given.Hooks();
    ExpectFigures(Pass({Literal(L"start")}, options)[0], c.figures);
  }
}

// Cloned and virtual disks keep their 32-bit volume serial: a link from one
// to the other can meet a folder with the same file ID. The 64-bit serial
// tells the volumes apart, and the folder behind the link is counted. On one
// volume, the same ID is the same folder: the link leads back to the start.
TEST_P(TreeFiguresTest, TwoVolumesWithOneShortSerialAreToldApart) {
  ASSERT_TRUE(trees_.Make(L"outside", {{L"nine.bin", 9}}));
  ASSERT_TRUE(trees_.Make(L"start", {{L"one.bin", 1}}, {{L"out", "../outside"}}));
  const std::uint64_t first = 0x0000000112345678u;
  const std::uint64_t second = 0x0000000212345678u;  // the same low 32 bits
  const struct {
    const char* name;
    std::uint64_t outsideVolume;
    Figures figures;
  } cases[] = {
      {"the link leads to another volume", second, {10, 2, 1}},
      {"the link leads to the start folder's volume", first, {1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GivenIdentities given;
    given.byPath[Literal(L"start")] = {first, 42, 0};
    given.byPath[Literal(L"start\\out")] = {c.outsideVolume, 42, 0};
    SizePassOptions options;
    options.hooks = given.Hooks();
    ExpectFigures(Pass({Literal(L"start")}, options)[0], c.figures);
  }
}

// A file system that does not answer a listing class with IDs (some
// redirectors, virtual machines' shared folders and user-mode file systems
// answer invalid-parameter) is listed in a plainer class: the figures are
// exact, links included (its folders are identified when opened). This Wine
// answers no 128-bit class at all; the hook takes the 64-bit one away too.
// A folder that answers no class at all cannot be read: its target fails.
TEST_P(TreeFiguresTest, AVolumeThatAnswersNoClassWithIdsIsListedWhole) {
  ASSERT_TRUE(MakeTable());
  const std::vector<Tree>& trees = Trees();
  SizePassOptions options;
  options.hooks.answersClass = [](void*, const std::wstring&, ListingClass listing) noexcept {
    return listing == ListingClass::kNoIds;
  };
  const std::vector<FolderEntry> entries = Pass(paths_, options);
  for (size_t i = 0; i < trees.size(); ++i) {
    SCOPED_TRACE(trees[i].name);
    ExpectFigures(entries[i], trees[i].figures);
  }
  options.hooks.answersClass = [](void*, const std::wstring&, ListingClass) noexcept {
    return false;
  };
  EXPECT_EQ(Pass({paths_[1]}, options)[0].size, kSizeUnknown);
}

// Failures of openings and reads below a target and at its own folder,
// through the hooks, judged by their cause: a read that fails part way is
// read again from the folder's start; a second failure, or one with
// something there that could not be read (a share that dropped or timed
// out, a device error), at the first opening as at the reopening, fails the
// target (kSizeUnknown, finished: "失敗"), never showing the part that was
// read; a folder below the target with nothing there (refused, gone, being
// deleted) is counted as a folder item and left out; the target's own
// folder failing fails the target whatever the cause. The other targets
// keep their figures. "many" holds 1,500 files: its listing takes several
// reads.
TEST_P(TreeFiguresTest, FailuresAreJudgedByTheirCause) {
  std::vector<std::wstring> names;
  for (int i = 0; i < 1500; ++i) names.push_back(L"many\\f" + std::to_wstring(i));
  std::vector<TreeItem> big = {{L"one.bin", 1}, {L"many", kFolder}};
  std::uint64_t manyBytes = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    big.push_back({names[i].c_str(), i % 7});
    manyBytes += i % 7;
  }
  ASSERT_TRUE(trees_.Make(L"big", big));
  ASSERT_TRUE(trees_.Make(L"small", {{L"two.bin", 2}, {L"s", kFolder}, {L"s\\four.bin", 4}}));
  ASSERT_TRUE(trees_.Make(L"other", {{L"eight.bin", 8}}));
  const Figures bigFigures{1 + manyBytes, 1501, 1};
  const Figures smallFigures{6, 2, 1};
  const Figures withoutS{2, 1, 1};  // two.bin, and s as a folder item
  const Figures otherFigures{8, 1, 0};
  const Figures failed{kSizeUnknown, 0, 0};  // the counts are never shown
  auto drops = [](int read) { return OpeningFault{ERROR_SUCCESS, read, ERROR_NETNAME_DELETED}; };
  auto refused = [](DWORD error) { return OpeningFault{error}; };
  const struct {
    const char* name;
    int opened;  // how often the folder's opening begins
    const wchar_t* folder;
    std::vector<OpeningFault> openings;
    Figures big, small, other;
  } cases[] = {
      {"many's second read drops once",
       2,
       L"big\\many",
       {drops(1)},
       bigFigures,
       smallFigures,
       otherFigures},
      {"many's second read drops twice",
       2,
       L"big\\many",
       {drops(1), drops(1)},
       failed,
       smallFigures,
       otherFigures},
      {"many's third read drops once",
       2,
       L"big\\many",
       {drops(2)},
       bigFigures,
       smallFigures,
       otherFigures},
      {"a start folder's first read drops once",
       2,
       L"small",
       {drops(0)},
       bigFigures,
       smallFigures,
       otherFigures},
      {"a start folder's first read drops twice",
       2,
       L"small",
       {drops(0), drops(0)},
       bigFigures,
       failed,
       otherFigures},
      {"a sub-folder's first read drops twice",
       2,
       L"small\\s",
       {drops(0), drops(0)},
       bigFigures,
       failed,
       otherFigures},
      {"a sub-folder's share drops, and is gone at the reopening",
       2,
       L"small\\s",
       {drops(0), refused(ERROR_BAD_NETPATH)},
       bigFigures,
       failed,
       otherFigures},
      {"a sub-folder's share is gone at its first opening",
       1,
       L"small\\s",
       {refused(ERROR_BAD_NETPATH)},
       bigFigures,
       failed,
       otherFigures},
      {"a sub-folder's opening times out",
       1,
       L"small\\s",
       {refused(ERROR_SEM_TIMEOUT)},
       bigFigures,
       failed,
       otherFigures},
      {"a sub-folder's device fails at its opening",
       1,
       L"small\\s",
       {refused(ERROR_IO_DEVICE)},
       bigFigures,
       failed,
       otherFigures},
      {"a sub-folder refused at its first opening",
       1,
       L"small\\s",
       {refused(ERROR_ACCESS_DENIED)},
       bigFigures,
       withoutS,
       otherFigures},
      {"a sub-folder gone at its first opening",
       1,
       L"small\\s",
       {refused(ERROR_PATH_NOT_FOUND)},
       bigFigures,
       withoutS,
       otherFigures},
      {"a sub-folder being deleted while it is read",
       1,
       L"small\\s",
       {OpeningFault{ERROR_SUCCESS, 0, ERROR_DELETE_PENDING}},
       bigFigures,
       withoutS,
       otherFigures},
      {"a sub-folder's read drops, and it is gone at the reopening",
       2,
       L"small\\s",
       {drops(0), refused(ERROR_FILE_NOT_FOUND)},
       bigFigures,
       withoutS,
       otherFigures},
      {"a target's own folder refused",
       1,
       L"other",
       {refused(ERROR_ACCESS_DENIED)},
       bigFigures,
       smallFigures,
       failed},
      {"a target's own folder's share gone",
       1,
       L"other",
       {refused(ERROR_BAD_NETPATH)},
       bigFigures,
       smallFigures,
       failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ListingFaults faults;
    faults.Add(Literal(c.folder), c.openings);
    SizePassOptions options;
    options.hooks = faults.Hooks();
    // big's 1,500 files are listed only where its own reads fail: a pass
    // over them costs more than the rest of the case.
    const bool withBig = std::wstring(c.folder).rfind(L"big", 0) == 0;
    std::vector<std::wstring> paths = {Literal(L"small"), Literal(L"other")};
    std::vector<const Figures*> expected = {&c.small, &c.other};
    if (withBig) {
      paths.insert(paths.begin(), Literal(L"big"));
      expected.insert(expected.begin(), &c.big);
    }
    const std::vector<FolderEntry> entries = Pass(paths, options);
    EXPECT_EQ(faults.Openings(Literal(c.folder)), c.opened) << "opened once more, or never again";
    for (size_t i = 0; i < expected.size(); ++i) {
      if (expected[i]->size == kSizeUnknown) {
        EXPECT_EQ(entries[i].size, kSizeUnknown) << "target " << i;
      } else {
        ExpectFigures(entries[i], *expected[i]);
      }
    }
  }
}

// The disk changing under the walk, through the opening hook: at the
// given opening of one folder (1: its first, 2: its opening again after a
// failed read), the folder goes, or a file takes its place, before the
// opening goes on. The folder holds one file, which goes with it.
struct DiskChange {
  std::wstring folder;  // literal path
  int atOpening = 1;
  bool byAFile = false;           // a file takes the folder's place
  bool failTheFirstRead = false;  // its first opening's first read fails
  std::atomic<int> openings{0};
  std::atomic<bool> changed{false};

  static void BeforeOpen(void* self, const std::wstring& path) noexcept {
    DiskChange& change = *static_cast<DiskChange*>(self);
    if (path != change.folder || ++change.openings != change.atOpening) return;
    WIN32_FIND_DATAW found;
    const HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
          DeleteFileW((path + L"\\" + found.cFileName).c_str());
        }
      } while (FindNextFileW(find, &found));
      FindClose(find);
    }
    bool done = RemoveDirectoryW(path.c_str()) != FALSE;
    if (done && change.byAFile) {
      const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
      done = file != INVALID_HANDLE_VALUE;
      if (done) CloseHandle(file);
    }
    change.changed = done;
  }
  static DWORD BeforeRead(void* self, const std::wstring& path, int read) noexcept {
    const DiskChange& change = *static_cast<DiskChange*>(self);
    const bool fail = change.failTheFirstRead && path == change.folder && read == 0 &&
                      change.openings.load() == 1;
    return fail ? ERROR_NOT_READY : ERROR_SUCCESS;
  }
};

// One rule for a folder that cannot be opened as a folder: below a target
// it is counted as its parent's folder item and left out, whether that
// shows at its first opening or at its opening again after a failed read,
// whether it is gone or a file stands in its place; the target's own
// folder gone or a file makes the target's sum a failed one.
TEST_P(TreeFiguresTest, AFolderGoneOrBecomeAFileIsLeftOutWheneverItIsOpened) {
  const Figures withoutS{2, 1, 1};  // two.bin, and s as a folder item
  const Figures failed{kSizeUnknown, 0, 0};
  const Figures whole{6, 2, 1};
  const Figures other{8, 1, 0};
  const struct {
    const char* name;
    const wchar_t* folder;
    int atOpening;
    bool byAFile;
    bool failTheFirstRead;
    Figures small, other;
  } cases[] = {
      {"gone before its opening", L"small\\s", 1, false, false, withoutS, other},
      {"a file before its opening", L"small\\s", 1, true, false, withoutS, other},
      {"its read failed, gone before it is opened again", L"small\\s", 2, false, true, withoutS,
       other},
      {"its read failed, a file before it is opened again", L"small\\s", 2, true, true, withoutS,
       other},
      {"the target's own folder gone", L"other", 1, false, false, whole, failed},
      {"the target's own folder a file", L"other", 1, true, false, whole, failed},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring base = L"case" + std::to_wstring(++number) + L"\\";
    ASSERT_TRUE(folder_.MakeFolder(base.substr(0, base.size() - 1)));
    ASSERT_TRUE(
        trees_.Make(base + L"small", {{L"two.bin", 2}, {L"s", kFolder}, {L"s\\four.bin", 4}}));
    ASSERT_TRUE(trees_.Make(base + L"other", {{L"eight.bin", 8}}));
    DiskChange change;
    change.folder = Literal(base + c.folder);
    change.atOpening = c.atOpening;
    change.byAFile = c.byAFile;
    change.failTheFirstRead = c.failTheFirstRead;
    SizePassOptions options;
    options.hooks.context = &change;
    options.hooks.beforeOpen = DiskChange::BeforeOpen;
    options.hooks.beforeRead = DiskChange::BeforeRead;
    const std::vector<FolderEntry> entries =
        Pass({Literal(base + L"small"), Literal(base + L"other")}, options);
    EXPECT_TRUE(change.changed) << "the disk was not changed";
    EXPECT_EQ(change.openings.load(), c.atOpening) << "opened once more, or never again";
    ExpectFigures(entries[0], c.small);
    if (c.other.size == kSizeUnknown) {
      EXPECT_EQ(entries[1].size, kSizeUnknown);
    } else {
      ExpectFigures(entries[1], c.other);
    }
  }
}

// A tree of 3 levels, 4 sub-folders to a folder, 3 files in each.
std::vector<TreeItem> DeepTree(std::vector<std::wstring>& names) {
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
  std::vector<TreeItem> items;
  for (size_t i = 0; i < names.size(); ++i) {
    items.push_back({names[i].c_str(), i < folders ? kFolder : std::uint64_t{i}});
  }
  return items;
}

// The trees where the order of the walk could matter (links, trailing
// dots, long paths, a deep tree), again and again: the same figures every
// time.
TEST_P(TreeFiguresTest, TheSameFiguresEveryTime) {
  ASSERT_TRUE(MakeTable());
  std::vector<std::wstring> names;
  ASSERT_TRUE(trees_.Make(L"deep", DeepTree(names)));
  std::wstring longPath = L"deep\\d0\\d0\\d0";
  std::uint32_t longParts = 0;
  while (folder_.FullPath(longPath).size() < 300) {
    longPath += L"\\long-path-part";
    ASSERT_TRUE(folder_.MakeFolder(longPath));
    ++longParts;
  }
  ASSERT_TRUE(folder_.MakeFile(longPath + L"\\three.bin", 3));
  // 84 folders of 3 files, the file sizes their indexes, and the long path.
  const std::uint64_t deepSize = (84 + 335) * 252 / 2 + 3;
  std::vector<std::wstring> paths = {Literal(L"deep")};
  paths.insert(paths.end(), paths_.begin(), paths_.end());
  // One worker, or none, lists in one order only.
  const int runs = GetParam() <= 1 ? 1 : 50;
  const std::vector<Tree>& trees = Trees();
  for (int run = 0; run < runs; ++run) {
    const std::vector<FolderEntry> entries = Pass(paths);
    ASSERT_EQ(entries[0].size, deepSize) << "run " << run;
    ASSERT_EQ(entries[0].fileCount, 84u * 3 + 1) << "run " << run;
    ASSERT_EQ(entries[0].folderCount, 84u + longParts) << "run " << run;
    for (size_t i = 0; i < trees.size(); ++i) {
      const Figures& figures = trees[i].figures;
      const FolderEntry& entry = entries[i + 1];
      ASSERT_EQ(entry.size, figures.size) << "run " << run << ", " << trees[i].name;
      ASSERT_EQ(entry.fileCount, figures.files) << "run " << run << ", " << trees[i].name;
      ASSERT_EQ(entry.folderCount, figures.folders) << "run " << run << ", " << trees[i].name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Workers, TreeFiguresTest, testing::Values(0, 1, 2, 8),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "_workers";
                         });

}  // namespace
