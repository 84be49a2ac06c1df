// The size and count texts under every combination of the host's size
// settings, and the words for a sum that was cancelled or failed.
//
// Time limit: 30 s (slowest of 20 runs on wine64: 1 s)
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "present/size_text.h"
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

// The columns of the worked examples: no units; base 1024 with two decimals
// and without; base 1000 with two decimals and without; base 1024, KB only,
// two decimals.
const SizeUnits kColumns[6] = {
    {0, 1024, 0, 0}, {1, 1024, 1, 0}, {1, 1024, 0, 0},
    {1, 1000, 1, 0}, {1, 1000, 0, 0}, {1, 1024, 1, 1},
};
const char* const kColumnNames[6] = {
    "no units",           "1024, two decimals", "1024, no decimals",
    "1000, two decimals", "1000, no decimals",  "1024, KB only, two decimals",
};

struct ExampleRow {
  std::uint64_t size;
  const wchar_t* texts[6];
};

const ExampleRow kExamples[] = {
    {0, {L"0", L"0", L"0", L"0", L"0", L"0"}},
    {999, {L"999", L"999", L"999", L"999", L"999", L"999"}},
    {1000, {L"1,000", L"1000", L"1000", L"1000", L"1000", L"1000"}},
    {1001, {L"1,001", L"1001", L"1001", L"1.00KB", L"1KB", L"1001"}},
    {1024, {L"1,024", L"1024", L"1024", L"1.02KB", L"1KB", L"1024"}},
    {1025, {L"1,025", L"1.00KB", L"1KB", L"1.02KB", L"1KB", L"1.00KB"}},
    {1152, {L"1,152", L"1.13KB", L"1KB", L"1.15KB", L"1KB", L"1.13KB"}},
    {1536, {L"1,536", L"1.50KB", L"2KB", L"1.54KB", L"2KB", L"1.50KB"}},
    {2560, {L"2,560", L"2.50KB", L"3KB", L"2.56KB", L"3KB", L"2.50KB"}},
    {1000000, {L"1,000,000", L"976.56KB", L"977KB", L"1000.00KB", L"1000KB", L"976.56KB"}},
    {1048576, {L"1,048,576", L"1024.00KB", L"1024KB", L"1.05MB", L"1MB", L"1024.00KB"}},
    {1049088, {L"1,049,088", L"1024.50KB", L"1025KB", L"1.05MB", L"1MB", L"1024.50KB"}},
    {1073741824, {L"1,073,741,824", L"1024.00MB", L"1024MB", L"1.07GB", L"1GB", L"1048576.00KB"}},
    {1234567890, {L"1,234,567,890", L"1.15GB", L"1GB", L"1.23GB", L"1GB", L"1205632.71KB"}},
    {5368709120, {L"5,368,709,120", L"5.00GB", L"5GB", L"5.37GB", L"5GB", L"5242880.00KB"}},
    {18446744073709551614u,
     {L"18,446,744,073,709,551,614", L"16.00EB", L"16EB", L"18.45EB", L"18EB",
      L"18014398509481984.00KB"}},
};

TEST(SizeText, WorkedExamplesEveryCell) {
  for (const ExampleRow& row : kExamples) {
    for (int column = 0; column < 6; ++column) {
      SCOPED_TRACE(std::to_string(row.size) + " bytes, " + kColumnNames[column]);
      EXPECT_EQ(SizeText(row.size, kColumns[column]), row.texts[column]);
    }
  }
}

TEST(SizeText, ScaledValuesRoundHalfUpByTheirStoredDigits) {
  const struct {
    std::uint64_t size;
    SizeUnits units;
    const wchar_t* text;
  } cases[] = {
      {1152, {1, 1024, 1, 0}, L"1.13KB"},       // 1.125 exactly
      {2560, {1, 1024, 0, 0}, L"3KB"},          // 2.5 exactly
      {1049088, {1, 1024, 0, 0}, L"1025KB"},    // 1024.5 exactly
      {1025, {1, 1000, 1, 0}, L"1.02KB"},       // 1.0249999999999999111...
      {1075, {1, 1000, 1, 0}, L"1.08KB"},       // 1.07499999999999995559..., 17 digits: 1.075
      {999995, {1, 1000, 1, 0}, L"1000.00KB"},  // 999.995000000000004547...
      {1536, {1, 1000, 0, 0}, L"2KB"},          // 1.536
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes at base " + std::to_string(c.units.unitBase));
    EXPECT_EQ(SizeText(c.size, c.units), c.text);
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
  for (const SizeUnits& units : kColumns) {
    for (bool countColumn : {true, false}) {
      SCOPED_TRACE(testing::Message() << "count column " << countColumn);
      EXPECT_EQ(FormatSizeText(unknown, FormatOfUnits(units), UnknownSum::kCancelled), L"中止");
      EXPECT_EQ(FormatCountText(unknown, countColumn, UnknownSum::kCancelled), L"中止");
      EXPECT_EQ(FormatSizeText(unknown, FormatOfUnits(units), UnknownSum::kFailed), L"失敗");
      EXPECT_EQ(FormatCountText(unknown, countColumn, UnknownSum::kFailed), L"失敗");
    }
  }
  FolderEntry known = EntryOfSize(18446744073709551614u);
  EXPECT_NE(FormatSizeText(known, FormatOfUnits(kColumns[0]), UnknownSum::kCancelled), L"中止");
  EXPECT_EQ(FormatCountText(known, true, UnknownSum::kCancelled), L"0files/0dirs");
}

}  // namespace
