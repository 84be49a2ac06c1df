// The size and count texts under every combination of the host's size
// settings, and the words for a sum that was cancelled or failed.
//
// Time limit: 30 s (slowest of 20 runs on wine64: 1 s)
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "present/size_text.h"
#include "tests/support/size_text_examples.h"
#include "tests/support/size_units.h"

namespace {

FolderEntry EntryOfSize(std::uint64_t size) {
  FolderEntry entry;
  entry.size = size;
  entry.isFolder = 1;
  entry.isTarget = 1;
  return entry;
}

std::wstring SizeText(std::uint64_t size, const SizeUnits& units) {
  return FormatSizeText(EntryOfSize(size), FormatOfUnits(units), UnknownSum::kFailed);
}

SizeUnits UnitsOf(const SizeTextColumn& column) {
  const HostSizeStyle& style = column.style;
  return {style.scaled ? 1u : 0u, static_cast<DWORD>(style.base), style.twoDecimals ? 1u : 0u,
          style.kbOnly ? 1u : 0u};
}

TEST(SizeText, WorkedExamplesEveryCell) {
  for (const SizeTextExample& row : kSizeTextExamples) {
    for (int column = 0; column < kSizeTextColumnCount; ++column) {
      SCOPED_TRACE(std::to_string(row.size) + " bytes, " + kSizeTextColumns[column].name);
      EXPECT_EQ(SizeText(row.size, UnitsOf(kSizeTextColumns[column])), row.texts[column]);
    }
  }
}

TEST(SizeText, ScaledValuesRoundHalfUpByTheirStoredDigits) {
  for (const SizeTextRounding& c : kSizeTextRoundings) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes, " + c.column.name);
    EXPECT_EQ(SizeText(c.size, UnitsOf(c.column)), c.text);
  }
}

TEST(SizeText, ThousandsSeparatorsOnPlainByteCounts) {
  const struct {
    std::uint64_t size;
    const wchar_t* text;
  } cases[] = {
      {7, L"7"},
      {999, L"999"},
      {1000, L"1,000"},
      {12345, L"12,345"},
      {123456, L"123,456"},
      {1234567, L"1,234,567"},
      {100000000, L"100,000,000"},
      {18446744073709551614u, L"18,446,744,073,709,551,614"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.size));
    EXPECT_EQ(SizeText(c.size, {0, 1024, 1, 0}), c.text);
  }
}

TEST(SizeText, ScaleSizeStopsOnTheTruncatedQuotient) {
  const struct {
    std::uint64_t size;
    DWORD base;
    DWORD kbOnly;
    int suffix;
    double scaled;
  } cases[] = {
      {1024, 1024, 0, 0, 1024.0},  // equal to the base: not scaled
      {1025, 1024, 0, 1, 1025.0 / 1024},
      {1048576, 1024, 0, 1, 1024.0},  // quotient equal to the base stays in KB
      {1049088, 1024, 0, 1, 1024.5},  // shown value above the base
      {1049600, 1024, 0, 2, 1049600.0 / 1024 / 1024},
      {1073741824, 1024, 1, 1, 1048576.0},  // KB only: one step whatever the size
      {1001, 1000, 0, 1, 1.001},
      {18446744073709551614u, 1024, 0, 6, 16.0},  // 2^64 in double,
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " at base " + std::to_string(c.base));
    double scaled = -1;
    EXPECT_EQ(ScaleSize(c.size, FormatOfUnits({1, c.base, 0, c.kbOnly}), &scaled),
              kUnitSuffixes[c.suffix]);
    EXPECT_EQ(scaled, c.scaled);
  }
}

TEST(SizeText, ScalingPastExabytesHasNoSuffixAndFails) {
  // Only a base smaller than the host's two gets there: 2^64 - 2 at base 16
  // takes 15 steps.
  double scaled = 0;
  EXPECT_EQ(ScaleSize(18446744073709551614u, FormatOfUnits({1, 16, 1, 0}), &scaled), nullptr);
  EXPECT_EQ(SizeText(18446744073709551614u, {1, 16, 1, 0}), L"失敗");
}

TEST(CountText, GivesFilesThenFolders) {
  const struct {
    std::uint32_t files;
    std::uint32_t folders;
    const wchar_t* text;
  } cases[] = {
      {12, 3, L"12files/3dirs"},
      {0, 0, L"0files/0dirs"},
      {1, 0, L"1files/0dirs"},
      {4294967295u, 1234567, L"4294967295files/1234567dirs"},  // no separators
  };
  for (const auto& c : cases) {
    FolderEntry entry = EntryOfSize(5);
    entry.fileCount = c.files;
    entry.folderCount = c.folders;
    EXPECT_EQ(FormatCountText(entry, true, UnknownSum::kFailed), c.text);
  }
}

TEST(CountText, NoCountColumnGivesAnEmptyText) {
  FolderEntry entry = EntryOfSize(1234);
  entry.fileCount = 3;
  entry.folderCount = 1;
  EXPECT_EQ(FormatCountText(entry, false, UnknownSum::kFailed), L"");
}

// The word for a sum that did not complete, whatever the format and even
// without a count column; only such a sum shows it.
TEST(SizeText, UnknownSizeIsCancelledOrFailedAsTold) {
  const FolderEntry unknown = EntryOfSize(kSizeUnknown);
  for (const SizeTextColumn& column : kSizeTextColumns) {
    const SizeUnits units = UnitsOf(column);
    for (bool countColumn : {true, false}) {
      SCOPED_TRACE(testing::Message() << "count column " << countColumn);
      EXPECT_EQ(FormatSizeText(unknown, FormatOfUnits(units), UnknownSum::kCancelled), L"中止");
      EXPECT_EQ(FormatCountText(unknown, countColumn, UnknownSum::kCancelled), L"中止");
      EXPECT_EQ(FormatSizeText(unknown, FormatOfUnits(units), UnknownSum::kFailed), L"失敗");
      EXPECT_EQ(FormatCountText(unknown, countColumn, UnknownSum::kFailed), L"失敗");
    }
  }
  FolderEntry known = EntryOfSize(18446744073709551614u);
  EXPECT_NE(
      FormatSizeText(known, FormatOfUnits(UnitsOf(kSizeTextColumns[0])), UnknownSum::kCancelled),
      L"中止");
  EXPECT_EQ(FormatCountText(known, true, UnknownSum::kCancelled), L"0files/0dirs");
}

}  // namespace
