// The entry table of a real folder.
//
// Time limit: 30 s (slowest of 20 runs on wine64: 1 s)
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sizing/entry_listing.h"
#include "sizing/literal_path.h"
#include "tests/support/listing_faults.h"
#include "tests/support/temp_folder.h"
#include "tools/per_call_sort/entry_lookup.h"

namespace {

class EntryListingTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.Valid()); }

  // The entry whose display name is name; the listing order is the file
  // system's, so tests look entries up instead of indexing.
  static const FolderEntry* Entry(const EntryTable& table, const wchar_t* name) {
    return FindEntryByDisplayName(table, name);
  }

  TempFolder folder_;
};

// Names as on disk, folders unmarked; and upper case with marked folders.
const NameStyle kAsOnDisk{0, false};
const NameStyle kUpperCaseMarked{1, true};

TEST_F(EntryListingTest, FilesAndFoldersGetTheirSizesCountsAndFlags) {
  const std::uint64_t kFiveGiBAndThree = (std::uint64_t{5} << 30) + 3;  // both halves used
  ASSERT_TRUE(folder_.MakeFile(L"five.bin", 5));
  ASSERT_TRUE(folder_.MakeFile(L"empty.bin", 0));
  ASSERT_TRUE(folder_.MakeFile(L"large.bin", kFiveGiBAndThree));
  ASSERT_TRUE(folder_.MakeFolder(L"Docs"));
  ASSERT_TRUE(folder_.MakeFile(L"Docs\\inside.bin", 100));  // not listed: one level only
  ASSERT_TRUE(folder_.Enter());

  const EntryTable table = ListFolderEntries(folder_.Path(), {}, false, kAsOnDisk).entries;
  ASSERT_EQ(table.size(), 4u);
  const struct {
    const wchar_t* name;
    std::uint64_t size;
    std::uint32_t fileCount;
    bool isFolder;
  } expected[] = {
      {L"five.bin", 5, 1, false},
      {L"empty.bin", 0, 1, false},
      {L"large.bin", kFiveGiBAndThree, 1, false},
      {L"Docs", 0, 0, true},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(testing::Message() << "entry " << e.size << " bytes");
    const FolderEntry* entry = Entry(table, e.name);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->size, e.size);
    EXPECT_EQ(entry->fileCount, e.fileCount);
    EXPECT_EQ(entry->folderCount, 0u);
    EXPECT_EQ(entry->isFolder, e.isFolder);
    EXPECT_FALSE(entry->isTarget);
  }
}

TEST_F(EntryListingTest, SkipsOnlyDotAndDotDotAndListsHiddenAndSystemItems) {
  ASSERT_TRUE(folder_.MakeFile(L"...", 2));  // a name of three dots is an item
  ASSERT_TRUE(folder_.MakeFile(L"hidden.bin", 3));
  ASSERT_TRUE(folder_.AddAttributes(L"hidden.bin", FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(folder_.MakeFile(L"system.bin", 4));
  ASSERT_TRUE(folder_.AddAttributes(
      L"system.bin", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(folder_.MakeFolder(L"HiddenFolder"));
  ASSERT_TRUE(folder_.AddAttributes(L"HiddenFolder", FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(folder_.Enter());

  const EntryTable table = ListFolderEntries(folder_.Path(), {}, true, kAsOnDisk).entries;
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(Entry(table, L"."), nullptr);
  EXPECT_EQ(Entry(table, L".."), nullptr);
  for (const wchar_t* name : {L"...", L"hidden.bin", L"system.bin", L"HiddenFolder"}) {
    SCOPED_TRACE(testing::Message() << "item " << std::wstring(name).size() << " long");
    const FolderEntry* entry = Entry(table, name);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isTarget);
  }
  EXPECT_EQ(Entry(table, L"...")->size, 2u);
  EXPECT_EQ(Entry(table, L"system.bin")->size, 4u);
  EXPECT_TRUE(Entry(table, L"HiddenFolder")->isFolder);
}

TEST_F(EntryListingTest, AnEmptyOrMissingFolderGivesAnEmptyTable) {
  ASSERT_TRUE(folder_.MakeFolder(L"empty"));
  EXPECT_TRUE(ListFolderEntries(folder_.FullPath(L"empty\\"), {}, true, kAsOnDisk).entries.empty());
  EXPECT_TRUE(
      ListFolderEntries(folder_.FullPath(L"missing\\"), {}, true, kAsOnDisk).entries.empty());
}

// The folder of the host's list is read by its own path, wherever the
// current directory is, and by its literal form: a folder whose name ends in
// a dot is not taken for its namesake without the dot, and an item whose name
// ends in a dot or a space is listed under that name.
TEST_F(EntryListingTest, ListsTheFolderPathItselfByItsLiteralName) {
  ASSERT_TRUE(folder_.MakeFolder(L"data"));
  ASSERT_TRUE(folder_.MakeFile(L"data\\plain.bin", 1));
  ASSERT_TRUE(folder_.MakeFolder(L"data."));
  ASSERT_TRUE(folder_.MakeFile(L"data.\\dotted.bin", 2));
  ASSERT_TRUE(folder_.MakeFile(L"data.\\spaced ", 3));
  ASSERT_TRUE(folder_.Enter(L"data"));

  const EntryTable table =
      ListFolderEntries(folder_.FullPath(L"data.\\"), {}, true, kAsOnDisk).entries;
  ASSERT_EQ(table.size(), 2u);
  ASSERT_NE(Entry(table, L"dotted.bin"), nullptr);
  EXPECT_EQ(Entry(table, L"dotted.bin")->size, 2u);
  ASSERT_NE(Entry(table, L"spaced "), nullptr);
  EXPECT_EQ(Entry(table, L"spaced ")->size, 3u);
}

TEST_F(EntryListingTest, TargetsAreTheSelectedPathsExactlyAsListed) {
  ASSERT_TRUE(folder_.MakeFile(L"report.txt", 10));
  ASSERT_TRUE(folder_.MakeFile(L"Other.txt", 11));
  ASSERT_TRUE(folder_.MakeFolder(L"Docs"));
  ASSERT_TRUE(folder_.MakeFolder(L"Music"));
  ASSERT_TRUE(folder_.MakeFolder(L"Photos"));
  ASSERT_TRUE(folder_.Enter());
  const std::wstring path = folder_.Path();
  // The folder mark and the case change shape display names, never targets.

  const struct {
    const char* what;
    std::vector<std::wstring> selected;
    bool wholeFolder;
    std::vector<const wchar_t*> targets;  // display names
  } cases[] = {
      {"nothing selected", {}, false, {}},
      {"one file and one folder",
       {path + L"report.txt", path + L"Docs"},
       false,
       {L"REPORT.TXT", L"DOCS\\"}},
      {"letter case differs",
       {path + L"REPORT.TXT", path + L"docs", path + L"other.txt"},
       false,
       {}},
      {"as displayed, with the folder mark", {path + L"DOCS\\", path + L"Music\\"}, false, {}},
      {"name alone, or another folder's path",
       {L"report.txt", path + L"Docs\\report.txt", path.substr(0, path.size() - 1) + L"Docs"},
       false,
       {}},
      {"the selection repeats a path and names a missing one",
       {path + L"Music", path + L"Music", path + L"missing.txt"},
       false,
       {L"MUSIC\\"}},
      {"whole folder", {}, true, {L"REPORT.TXT", L"OTHER.TXT", L"DOCS\\", L"MUSIC\\", L"PHOTOS\\"}},
      {"whole folder ignores the selection",
       {path + L"Docs"},
       true,
       {L"REPORT.TXT", L"OTHER.TXT", L"DOCS\\", L"MUSIC\\", L"PHOTOS\\"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const EntryTable table =
        ListFolderEntries(path, c.selected, c.wholeFolder, kUpperCaseMarked).entries;
    ASSERT_EQ(table.size(), 5u);
    std::vector<std::wstring> targets;
    for (const FolderEntry& entry : table) {
      if (entry.isTarget) targets.push_back(entry.displayName);
    }
    EXPECT_EQ(targets.size(), c.targets.size());
    for (const wchar_t* name : c.targets) {
      const FolderEntry* entry = Entry(table, name);
      ASSERT_NE(entry, nullptr);
      EXPECT_TRUE(entry->isTarget);
    }
  }
}

TEST_F(EntryListingTest, JapaneseNamesAreListedAndTargeted) {
  ASSERT_TRUE(folder_.MakeFolder(L"写真フォルダ"));
  ASSERT_TRUE(folder_.MakeFile(L"日本語のファイル.txt", 7));
  ASSERT_TRUE(folder_.MakeFile(L"ｆｕｌｌ－ｗｉｄｔｈ.txt", 8));
  ASSERT_TRUE(folder_.Enter());

  const EntryTable table = ListFolderEntries(folder_.Path(), {folder_.FullPath(L"写真フォルダ")},
                                             false, kUpperCaseMarked)
                               .entries;
  ASSERT_EQ(table.size(), 3u);
  const FolderEntry* photos = Entry(table, L"写真フォルダ\\");
  ASSERT_NE(photos, nullptr);
  EXPECT_TRUE(photos->isTarget);
  EXPECT_EQ(photos->listedName, L"写真フォルダ");  // as listed: no mark
  const FolderEntry* file = Entry(table, L"日本語のファイル.TXT");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->size, 7u);
  EXPECT_EQ(file->listedName, L"日本語のファイル.txt");  // as listed: no case change
  EXPECT_FALSE(file->isTarget);
  EXPECT_NE(Entry(table, L"ｆｕｌｌ－ｗｉｄｔｈ.TXT"), nullptr);
}

// The host's folder's openings and reads failing, through the reader's
// hooks: judged by their cause. A read that fails part way is read again
// from the start once; a second failure, or an opening or read that fails
// with something there that could not be read (a share that dropped, a
// device error), makes the listing unreadable, never a part of the table; a
// folder with nothing there (gone, access refused) lists nothing.
TEST_F(EntryListingTest, FailuresAreJudgedByTheirCause) {
  // Long names: some hundred items take more than one read.
  const std::wstring padding(60, L'x');
  for (int i = 0; i < 700; ++i) ASSERT_TRUE(folder_.MakeFile(padding + std::to_wstring(i), 1));
  const OpeningFault fine;
  const OpeningFault dropsAtFirstRead{ERROR_SUCCESS, 0, ERROR_NETNAME_DELETED};
  const OpeningFault dropsAtLaterRead{ERROR_SUCCESS, 1, ERROR_NETNAME_DELETED};
  const OpeningFault deniedAtRead{ERROR_SUCCESS, 1, ERROR_ACCESS_DENIED};
  const OpeningFault netPathGone{ERROR_BAD_NETPATH};
  const OpeningFault pathGone{ERROR_PATH_NOT_FOUND};
  const OpeningFault denied{ERROR_ACCESS_DENIED};
  const OpeningFault notReady{ERROR_NOT_READY};
  const struct {
    const char* name;
    std::vector<OpeningFault> openings;
    ReadingEnd end;
    int opened;
  } cases[] = {
      {"no failure", {fine}, ReadingEnd::kWhole, 1},
      {"the first read drops once", {dropsAtFirstRead}, ReadingEnd::kWhole, 2},
      {"a later read drops once", {dropsAtLaterRead}, ReadingEnd::kWhole, 2},
      {"the first read drops twice",
       {dropsAtFirstRead, dropsAtFirstRead},
       ReadingEnd::kUnreadable,
       2},
      {"a later read drops twice",
       {dropsAtLaterRead, dropsAtLaterRead},
       ReadingEnd::kUnreadable,
       2},
      {"a read drops, the share is gone at the reopening",
       {dropsAtLaterRead, netPathGone},
       ReadingEnd::kUnreadable,
       2},
      {"a read drops, the folder is gone at the reopening",
       {dropsAtLaterRead, pathGone},
       ReadingEnd::kNothingThere,
       2},
      {"a read refused: nothing there, not read again",
       {deniedAtRead},
       ReadingEnd::kNothingThere,
       1},
      {"the share is gone at the first opening", {netPathGone}, ReadingEnd::kUnreadable, 1},
      {"the drive is not ready at the first opening", {notReady}, ReadingEnd::kUnreadable, 1},
      {"the folder is gone at the first opening", {pathGone}, ReadingEnd::kNothingThere, 1},
      {"access refused at the first opening", {denied}, ReadingEnd::kNothingThere, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring literal = ToLiteralPath(folder_.Path());
    ListingFaults faults;
    faults.Add(literal, c.openings);
    const EntryListing listing =
        ListFolderEntries(folder_.Path(), {}, true, kAsOnDisk, faults.Hooks());
    EXPECT_EQ(listing.end, c.end);
    EXPECT_EQ(listing.entries.size(), c.end == ReadingEnd::kWhole ? 700u : 0u);
    EXPECT_EQ(faults.Openings(literal), c.opened);
  }
}

// A file system that does not answer a listing class with file IDs (some
// redirectors and third-party file systems answer invalid-parameter) is
// listed in a plainer class, whole. This Wine answers no 128-bit class at
// all; the hook takes the 64-bit one away too.
TEST_F(EntryListingTest, AFolderThatAnswersNoClassWithIdsIsListedWhole) {
  const std::wstring padding(60, L'y');
  for (int i = 0; i < 700; ++i) ASSERT_TRUE(folder_.MakeFile(padding + std::to_wstring(i), i));
  ASSERT_TRUE(folder_.MakeFolder(L"sub"));
  ListingHooks hooks;
  hooks.answersClass = [](void*, const std::wstring&, ListingClass listing) noexcept {
    return listing == ListingClass::kNoIds;
  };
  const EntryListing listing = ListFolderEntries(folder_.Path(), {}, true, kAsOnDisk, hooks);
  EXPECT_EQ(listing.end, ReadingEnd::kWhole);
  ASSERT_EQ(listing.entries.size(), 701u);
  std::uint64_t bytes = 0;
  for (const FolderEntry& entry : listing.entries) bytes += entry.isFolder ? 0 : entry.size;
  EXPECT_EQ(bytes, 699u * 700u / 2u);
  const FolderEntry* sub = Entry(listing.entries, L"sub");
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(sub->isFolder);
}

// Nothing answers at all: the folder cannot be read, in any class.
TEST_F(EntryListingTest, AFolderThatAnswersNoClassIsUnreadable) {
  ASSERT_TRUE(folder_.MakeFile(L"one", 1));
  ListingHooks hooks;
  hooks.answersClass = [](void*, const std::wstring&, ListingClass) noexcept { return false; };
  const EntryListing listing = ListFolderEntries(folder_.Path(), {}, true, kAsOnDisk, hooks);
  EXPECT_EQ(listing.end, ReadingEnd::kUnreadable);
  EXPECT_TRUE(listing.entries.empty());
}

// The lister is asked before every item, so that a host's thread that lists
// a folder of thousands of items polls between them, and its stop ends the
// listing there with nothing of the folder kept.
TEST_F(EntryListingTest, TheListerIsAskedBeforeEveryItemAndItsStopEndsTheListing) {
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(folder_.MakeFile(L"f" + std::to_wstring(i), 1));
  ASSERT_TRUE(folder_.Enter());
  struct Asked {
    int times = 0;
    int stopAt = 0;  // 0: never
  };
  const auto keepGoing = [](void* context) {
    Asked& asked = *static_cast<Asked*>(context);
    return ++asked.times != asked.stopAt;
  };
  Asked whole;
  const EntryListing listed =
      ListFolderEntries(folder_.Path(), {}, true, kAsOnDisk, {}, {keepGoing, &whole});
  EXPECT_EQ(listed.end, ReadingEnd::kWhole);
  EXPECT_EQ(listed.entries.size(), 300u);
  EXPECT_GE(whole.times, 300);

  Asked stopped;
  stopped.stopAt = 100;
  const EntryListing cut =
      ListFolderEntries(folder_.Path(), {}, true, kAsOnDisk, {}, {keepGoing, &stopped});
  EXPECT_EQ(cut.end, ReadingEnd::kStopped);
  EXPECT_TRUE(cut.entries.empty());
  EXPECT_EQ(stopped.times, 100);
}

}  // namespace
