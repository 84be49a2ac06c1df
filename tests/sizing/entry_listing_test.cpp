// The entry table of a real folder.
//
// Time limit: 30 s (slowest of 20 runs on wine64: 1 s)
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sizing/entry_listing.h"
#include "sizing/literal_path.h"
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

// Reads of the host's folder that fail part way, through the reader's hook:
// the folder is read again from its start once, and a second failure makes
// the listing unreadable with no entry at all, never a part of the table.
struct FailingReads {
  std::wstring folder;  // the literal path whose reads fail
  int failAtRead = 0;   // the read, counted per opening, that fails
  int failures = 0;     // how many openings see it fail
  int openings = 0;

  static void Opened(void* context, const std::wstring& path) noexcept {
    FailingReads& reads = *static_cast<FailingReads*>(context);
    if (path == reads.folder) ++reads.openings;
  }
  static DWORD Read(void* context, const std::wstring& path, int read) noexcept {
    const FailingReads& reads = *static_cast<FailingReads*>(context);
    if (path != reads.folder || read != reads.failAtRead || reads.openings > reads.failures) {
      return ERROR_SUCCESS;
    }
    return ERROR_NETNAME_DELETED;
  }
};

TEST_F(EntryListingTest, AFailedReadIsReadAgainOnceAndASecondFailureGivesNoTable) {
  // Long names: some hundred items take more than one read.
  const std::wstring padding(60, L'x');
  for (int i = 0; i < 700; ++i) ASSERT_TRUE(folder_.MakeFile(padding + std::to_wstring(i), 1));
  const struct {
    const char* name;
    int failAtRead;
    int failures;
    bool unreadable;
  } cases[] = {
      {"no failure", 0, 0, false},
      {"the first read fails once", 0, 1, false},
      {"a later read fails once", 1, 1, false},
      {"the first read fails twice", 0, 2, true},
      {"a later read fails twice", 1, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FailingReads reads{ToLiteralPath(folder_.Path()), c.failAtRead, c.failures};
    ListingHooks hooks;
    hooks.context = &reads;
    hooks.beforeOpen = FailingReads::Opened;
    hooks.beforeRead = FailingReads::Read;
    const EntryListing listing = ListFolderEntries(folder_.Path(), {}, true, kAsOnDisk, hooks);
    EXPECT_EQ(listing.unreadable, c.unreadable);
    EXPECT_EQ(listing.entries.size(), c.unreadable ? 0u : 700u);
    EXPECT_EQ(reads.openings, c.failures == 0 ? 1 : 2);
  }
}

}  // namespace
