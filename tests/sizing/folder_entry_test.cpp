// Display names, the saturating size sum and the lookup by display name.
//
// Time limit: 30 s (slowest of 20 runs on wine64: 1 s)
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "sizing/folder_entry.h"
#include "tools/per_call_sort/entry_lookup.h"

namespace {

// Each case runs MakeDisplayName with the given NameStyle: upLow 1 upper-cases and 2 lower-cases
// the ASCII letters only, while 0 and 3 leave every code unit as it is.
TEST(FolderEntry, DisplayNameChangesOnlyTheAsciiLettersAndMarksFolders) {
  const struct {
    const wchar_t* name;
    bool isFolder;
    DWORD upLow;
    bool folderMark;
    const wchar_t* display;
  } cases[] = {
      {L"abc-Ä.txt", false, 1, 0, L"ABC-Ä.TXT"},
      {L"ABC-Ä.TXT", false, 2, 0, L"abc-Ä.txt"},
      {L"äöüßé", false, 1, 0, L"äöüßé"},
      {L"ÄÖÜÉ", false, 2, 0, L"ÄÖÜÉ"},
      // Full-width Latin letters, Greek and Cyrillic have cases too, but stay.
      {L"ａｂｃＡＢＣ", false, 1, 0, L"ａｂｃＡＢＣ"},
      {L"ａｂｃＡＢＣ", false, 2, 0, L"ａｂｃＡＢＣ"},
      {L"αβγ-жзи", false, 1, 0, L"αβγ-жзи"},
      {L"ΑΒΓ-ЖЗИ", false, 2, 0, L"ΑΒΓ-ЖЗИ"},
      // The code units next to the letter ranges: @ [ ` {.
      {L"@a`z{A[Z0", false, 1, 0, L"@A`Z{A[Z0"},
      {L"@a`z{A[Z0", false, 2, 0, L"@a`z{a[z0"},
      {L"MiXeD.Txt", false, 0, 0, L"MiXeD.Txt"},
      {L"MiXeD.Txt", false, 3, 0, L"MiXeD.Txt"},
      {L"日本語のファイル.txt", false, 1, 0, L"日本語のファイル.TXT"},
      // The folder mark: folders only, after the case change.
      {L"Docs", true, 0, 1, L"Docs\\"},
      {L"Docs", true, 1, 1, L"DOCS\\"},
      {L"Docs", true, 0, 0, L"Docs"},
      {L"Docs", false, 0, 1, L"Docs"},
      {L"フォルダ", true, 2, 1, L"フォルダ\\"},
      {L"...", true, 0, 1, L"...\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "FileListUpLow " << c.upLow << ", FolderMark "
                                    << c.folderMark << ", folder " << c.isFolder);
    // The folder mark is a backslash added after the case change, and only when both isFolder and
    // folderMark are set, so "Docs" with upLow 1 becomes "DOCS\".
    EXPECT_EQ(MakeDisplayName(c.name, c.isFolder, NameStyle{c.upLow, c.folderMark}), c.display);
  }
}

TEST(FolderEntry, AddFileSizeSaturatesAndAlwaysCountsTheFile) {
  // kSizeUnknown is the all-ones value, so the largest known size sits one below it; kLargest + 1
  // reaches 2^64 - 1 and the cases expect that sum to read as unknown.
  constexpr std::uint64_t kLargest = kSizeUnknown - 1;  // 2^64 - 2
  const struct {
    std::uint64_t size;
    std::uint64_t bytes;
    std::uint64_t sum;
  } cases[] = {
      {0, 0, 0},
      {0, 5, 5},
      {5, std::uint64_t{1} << 63, (std::uint64_t{1} << 63) + 5},
      {kLargest - 1, 1, kLargest},
      {0, kLargest, kLargest},
      {kLargest, 1, kSizeUnknown},  // lands exactly on the all-ones value
      {1, kLargest, kSizeUnknown},
      {kLargest, kLargest, kSizeUnknown},
      {0, kSizeUnknown, kSizeUnknown},
      {kSizeUnknown, 0, kSizeUnknown},  // sticks
      {kSizeUnknown, 7, kSizeUnknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " + " << c.bytes);
    FolderEntry entry;
    entry.size = c.size;
    entry.fileCount = 7;
    entry.folderCount = 3;
    // Whatever the sum, the file is counted once: fileCount goes from 7 to 8 and folderCount stays
    // at 3, even when the size is already unknown or saturates.
    AddFileSize(entry, c.bytes);
    EXPECT_EQ(entry.size, c.sum);
    EXPECT_EQ(entry.fileCount, 8u);
    EXPECT_EQ(entry.folderCount, 3u);
  }
}

TEST(FolderEntry, NamesThatMapAlikeBothGetEntriesAndLookupFindsTheFirst) {
  const NameStyle upperCaseMarked{1, true};
  EntryTable table;
  // Three of these names differ only in ASCII case, so under upper case they share the display
  // name README.TXT, yet each keeps its own entry.
  for (const wchar_t* name : {L"readme.txt", L"Docs", L"README.txt", L"ReadMe.TXT"}) {
    FolderEntry entry;
    entry.isFolder = std::wstring(name) == L"Docs";
    entry.displayName = MakeDisplayName(name, entry.isFolder, upperCaseMarked);
    entry.size = table.size();
    table.push_back(entry);
  }
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[0].displayName, L"README.TXT");
  EXPECT_EQ(table[2].displayName, L"README.TXT");
  EXPECT_EQ(table[3].displayName, L"README.TXT");
  // Among equal display names the lookup gives the first in table order, here readme.txt at index
  // 0; the later two cannot be reached by display name.
  EXPECT_EQ(FindEntryByDisplayName(table, L"README.TXT"), &table[0]);
  EXPECT_EQ(FindEntryByDisplayName(table, L"DOCS\\"), &table[1]);
}

TEST(FolderEntry, LookupNeedsTheSameLengthAndTheSameCodeUnits) {
  EntryTable table(3);
  table[0].displayName = L"Docs\\";
  table[1].displayName = L"report.txt";
  table[2].displayName = L"日本語";
  EXPECT_EQ(FindEntryByDisplayName(table, L"Docs\\"), &table[0]);
  EXPECT_EQ(FindEntryByDisplayName(table, L"日本語"), &table[2]);
  for (const wchar_t* text :
       {L"Docs", L"docs\\", L"report.tx", L"report.txt ", L"REPORT.TXT", L"", L"日本"}) {
    SCOPED_TRACE(testing::Message() << "length " << std::wstring(text).size());
    EXPECT_EQ(FindEntryByDisplayName(table, text), nullptr);
  }
  // An empty table yields nullptr.
  EXPECT_EQ(FindEntryByDisplayName(EntryTable(), L"Docs\\"), nullptr);
}

}  // namespace
