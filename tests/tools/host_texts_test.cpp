// How the host model writes names and sizes as the host does
// (tools/host_model/host_texts.h), held to the worked examples that the
// plug-in's own size text is held to: the tests' oracles and the host
// stand-in take the host's texts from there, by exact integer arithmetic.
//
// Time limit: 30 s (slowest of 10 runs on wine64: 1 s)
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/size_text_examples.h"
#include "tools/host_model/host_texts.h"

namespace {

TEST(HostTexts, SizesAsTheWorkedExamplesShowThem) {
  for (const SizeTextExample& row : kSizeTextExamples) {
    for (int column = 0; column < kSizeTextColumnCount; ++column) {
      SCOPED_TRACE(std::to_string(row.size) + " bytes, " + kSizeTextColumns[column].name);
      EXPECT_EQ(HostSizeText(row.size, kSizeTextColumns[column].style), row.texts[column]);
    }
  }
  for (const SizeTextRounding& c : kSizeTextRoundings) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes, " + c.column.name);
    EXPECT_EQ(HostSizeText(c.size, c.column.style), c.text);
  }
}

// Every suffix, the largest sizes of all (the double nearest a size past 2^53
// is what is divided), and a quotient equal to the base staying in the
// smaller unit.
TEST(HostTexts, SizesUpToExabytes) {
  const struct {
    std::uint64_t size;
    SizeTextColumn column;
    const wchar_t* text;
  } cases[] = {
      {1099511627776, kSizeTextColumns[1], L"1024.00GB"},
      {1100585369600, kSizeTextColumns[1], L"1.00TB"},
      {1126999418470400, kSizeTextColumns[1], L"1.00PB"},
      {1154047404513689600, kSizeTextColumns[1], L"1.00EB"},
      {9223372036854775807, kSizeTextColumns[1], L"8.00EB"},
      {9223372036854775807, kSizeTextColumns[3], L"9.22EB"},
      {1000000000000000000, kSizeTextColumns[4], L"1000PB"},
      {1000000000000000001, kSizeTextColumns[3], L"1000.00PB"},
      {1001000000000000000, kSizeTextColumns[3], L"1.00EB"},
      {18446744073709551615u, kSizeTextColumns[2], L"16EB"},
      {1125899906842623, kSizeTextColumns[1], L"1024.00TB"},
      {999999999999999999, kSizeTextColumns[3], L"1000.00PB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes, " + c.column.name);
    EXPECT_EQ(HostSizeText(c.size, c.column.style), c.text);
  }
}

TEST(HostTexts, LabelsChangeOnlyTheAsciiLettersCase) {
  const struct {
    const wchar_t* name;
    bool folder;
    int letterCase;
    bool folderMark;
    const wchar_t* label;
  } cases[] = {
      {L"abc-Ä.txt", false, 1, false, L"ABC-Ä.TXT"},
      {L"ABC-Ä.TXT", false, 2, false, L"abc-Ä.txt"},
      {L"Ωmega Данные Ｄａｔａ", true, 1, false, L"ΩMEGA Данные Ｄａｔａ"},
      {L"ΩMEGA ДАННЫЕ ＤＡＴＡ", true, 2, true, L"Ωmega ДАННЫЕ ＤＡＴＡ\\"},
      {L"Docs", true, 0, true, L"Docs\\"},
      {L"Docs", false, 0, true, L"Docs"},
      {L"Mixed.Case", true, 7, false, L"Mixed.Case"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HostLabel(c.name, c.folder, c.letterCase, c.folderMark), c.label);
  }
}

}  // namespace
