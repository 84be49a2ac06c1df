// The formatting function behind every text written into the host's list.
//
// Time limit: 30 s (slowest of 20 runs on wine64: 1 s)
#include <gtest/gtest.h>

#include <string>

#include "present/wide_format.h"

namespace {

TEST(WideFormat, PrintsTheConversionsTheTextsUse) {
  EXPECT_EQ(FormatWide(L"%llu", 18446744073709551615ull), L"18446744073709551615");
  EXPECT_EQ(FormatWide(L"%llu", 0ull), L"0");
  EXPECT_EQ(FormatWide(L"%lufiles/%ludirs", 4294967295ul, 0ul), L"4294967295files/0dirs");
  // %ls takes a wide string in every C runtime.
  EXPECT_EQ(FormatWide(L"<%ls>", L"中止"), L"<中止>");
  EXPECT_EQ(FormatWide(L"%ls%ls", L"1.13", L"KB"), L"1.13KB");
  EXPECT_EQ(FormatWide(L"plain"), L"plain");
  EXPECT_EQ(FormatWide(L""), L"");
}

TEST(WideFormat, TextsUpToTheBufferFitAndLongerOnesGiveNothing) {
  const std::wstring longest(kFormatBufferLength - 1, L'x');
  EXPECT_EQ(FormatWide(L"%ls", longest.c_str()), longest);
  const std::wstring tooLong(kFormatBufferLength, L'x');
  EXPECT_EQ(FormatWide(L"%ls", tooLong.c_str()), L"");
  EXPECT_EQ(FormatWide(L"<%ls>", longest.c_str()), L"");
}

}  // namespace
