// The progress dialog's totals line: the bytes as the host writes sizes
// under each of its size settings, the counts with thousands separators and
// the targets done of all, parted by plain spaces; and the shorter texts for
// a line too narrow for the whole one.
//
// Time limit: 30 s (slowest of 10 runs on wine64: 1 s)
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "present/progress_text.h"
#include "sizing/folder_entry.h"
#include "tests/support/size_units.h"

namespace {

RunTotals Totals(std::uint64_t size, std::uint64_t files, std::uint64_t folders,
                 std::size_t targetsDone, std::size_t targets) {
  RunTotals totals;
  totals.size = size;
  totals.files = files;
  totals.folders = folders;
  totals.targetsDone = targetsDone;
  totals.targets = targets;
  return totals;
}

// The columns: plain bytes with separators; base 1024 with two decimals;
// base 1000 without decimals; base 1024, KB only, two decimals.
const SizeUnits kColumns[4] = {{0, 1024, 0, 0}, {1, 1024, 1, 0}, {1, 1000, 0, 0}, {1, 1024, 1, 1}};
const char* const kColumnNames[4] = {"plain bytes", "1024, two decimals", "1000, no decimals",
                                     "1024, KB only, two decimals"};

// Every row's counts are the same: what follows the size part.
const std::wstring kCountsPart = L" 1,234 ファイル 56 フォルダ (3/12 完了)";

struct SizeRow {
  const char* name;
  std::uint64_t size;
  const wchar_t* sizeParts[4];
};

// Plain digits, whichever setting gave them, carry the word バイト; a size
// with a unit suffix does not. A total that saturated (kSizeUnknown) is no
// failed sum: it shows as the largest size.
// clang-format off
const SizeRow kSizeRows[] = {
    {"0", 0, {L"0 バイト", L"0 バイト", L"0 バイト", L"0 バイト"}},
    {"999", 999, {L"999 バイト", L"999 バイト", L"999 バイト", L"999 バイト"}},
    {"1000", 1000, {L"1,000 バイト", L"1000 バイト", L"1000 バイト", L"1000 バイト"}},
    {"1024", 1024, {L"1,024 バイト", L"1024 バイト", L"1KB", L"1024 バイト"}},
    {"1025", 1025, {L"1,025 バイト", L"1.00KB", L"1KB", L"1.00KB"}},
    {"1.5 KiB", 1536, {L"1,536 バイト", L"1.50KB", L"2KB", L"1.50KB"}},
    {"5 MiB", 5242880, {L"5,242,880 バイト", L"5.00MB", L"5MB", L"5120.00KB"}},
    {"about 1.15 GiB", 1234567890,
     {L"1,234,567,890 バイト", L"1.15GB", L"1GB", L"1205632.71KB"}},
    {"3 TiB", 3298534883328,
     {L"3,298,534,883,328 バイト", L"3.00TB", L"3TB", L"3221225472.00KB"}},
    {"7 PiB", 7881299347898368,
     {L"7,881,299,347,898,368 バイト", L"7.00PB", L"8PB", L"7696581394432.00KB"}},
    {"4 EiB", 4611686018427387904,
     {L"4,611,686,018,427,387,904 バイト", L"4.00EB", L"5EB", L"4503599627370496.00KB"}},
    {"the largest", 18446744073709551614u,
     {L"18,446,744,073,709,551,614 バイト", L"16.00EB", L"18EB", L"18014398509481984.00KB"}},
    {"kSizeUnknown", kSizeUnknown,
     {L"18,446,744,073,709,551,614 バイト", L"16.00EB", L"18EB", L"18014398509481984.00KB"}},
};
// clang-format on

TEST(ProgressTotalsText, TheSizeAsTheHostWritesSizesUnderEverySetting) {
  for (const SizeRow& row : kSizeRows) {
    for (int column = 0; column < 4; ++column) {
      SCOPED_TRACE(std::string(row.name) + ", " + kColumnNames[column]);
      EXPECT_EQ(
          ProgressTotalsText(Totals(row.size, 1234, 56, 3, 12), FormatOfUnits(kColumns[column])),
          row.sizeParts[column] + kCountsPart);
    }
  }
}

// The counts and the targets, whole texts: separators from the fourth digit
// on, nothing left out when a count is zero, and the widest counts whole.
TEST(ProgressTotalsText, CountsAndTargetsDone) {
  const struct {
    const char* name;
    RunTotals totals;
    SizeUnits units;
    const wchar_t* text;
  } cases[] = {
      {"the example of the dialog's line",
       Totals(1234567890, 1234, 56, 3, 12),
       {1, 1000, 1, 0},
       L"1.23GB 1,234 ファイル 56 フォルダ (3/12 完了)"},
      {"nothing listed yet",
       Totals(0, 0, 0, 0, 5),
       {1, 1024, 1, 0},
       L"0 バイト 0 ファイル 0 フォルダ (0/5 完了)"},
      {"no targets",
       Totals(0, 0, 0, 0, 0),
       {0, 1024, 0, 0},
       L"0 バイト 0 ファイル 0 フォルダ (0/0 完了)"},
      {"three digits, no separator",
       Totals(1000, 999, 100, 99, 100),
       {0, 1024, 0, 0},
       L"1,000 バイト 999 ファイル 100 フォルダ (99/100 完了)"},
      {"separators in every count",
       Totals(1536, 1234567, 1000, 1000, 12345),
       {1, 1024, 1, 0},
       L"1.50KB 1,234,567 ファイル 1,000 フォルダ (1,000/12,345 完了)"},
      {"all done",
       Totals(5242880, 20000, 21040, 3, 3),
       {1, 1024, 0, 0},
       L"5MB 20,000 ファイル 21,040 フォルダ (3/3 完了)"},
      {"the widest counts",
       Totals(kSizeUnknown, ~std::uint64_t{0}, ~std::uint64_t{0}, 0, 1),
       {1, 1000, 1, 0},
       L"18.45EB 18,446,744,073,709,551,615 ファイル "
       L"18,446,744,073,709,551,615 フォルダ (0/1 完了)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ProgressTotalsText(c.totals, FormatOfUnits(c.units)), c.text);
  }
}

// Longest first: the whole text, then without the folders, then the bytes
// and the targets done alone.
TEST(ProgressTotalsText, ShorterTextsLeaveOutTheFoldersThenTheFiles) {
  const SizeUnits plain = {0, 1024, 0, 0};
  EXPECT_EQ(ProgressTotalsTexts(Totals(1234567890, 123456, 12345, 12, 34), FormatOfUnits(plain)),
            (std::vector<std::wstring>{
                L"1,234,567,890 バイト 123,456 ファイル 12,345 フォルダ (12/34 完了)",
                L"1,234,567,890 バイト 123,456 ファイル (12/34 完了)",
                L"1,234,567,890 バイト (12/34 完了)"}));
}

}  // namespace
