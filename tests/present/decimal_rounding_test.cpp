// Decimal text of a double: exact expansion, half up to 17 significant
// digits, then half up to the shown places. Expected texts were derived from
// the exact decimal value of each double, given beside it where it matters.
//
// Time limit: 30 s (slowest of 20 runs on wine64: 2 s)
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "present/decimal_rounding.h"

namespace {

struct RoundingCase {
  const char* what;
  double value;
  int decimals;
  const wchar_t* text;
};

const RoundingCase kCases[] = {
    {"zero", 0.0, 2, L"0.00"},
    {"zero without decimals", 0.0, 0, L"0"},
    {"negative zero counts as zero", -0.0, 2, L"0.00"},
    {"whole number", 42.0, 2, L"42.00"},

    // Halves that doubles hold exactly round up, never to even.
    {"1.125 (exact)", 1.125, 2, L"1.13"},
    {"0.125 (exact)", 0.125, 2, L"0.13"},
    {"1.375 (exact)", 1.375, 2, L"1.38"},
    {"0.5 (exact)", 0.5, 0, L"1"},
    {"1.5 (exact)", 1.5, 0, L"2"},
    {"2.5 (exact)", 2.5, 0, L"3"},
    {"1024.5 (exact)", 1024.5, 0, L"1025"},
    {"1024.5 with two places", 1024.5, 2, L"1024.50"},
    {"9.5 carries into a new digit", 9.5, 0, L"10"},
    {"99999999999999.5 carries through every digit", 99999999999999.5, 0, L"100000000000000"},

    // Stored below the half, even at 17 digits: rounds down.
    {"1.025 = 1.02499999999999991118...", 1025.0 / 1000.0, 2, L"1.02"},
    {"2.675 = 2.67499999999999982236...", 2.675, 2, L"2.67"},
    {"1.005 = 1.00499999999999989341...", 1.005, 2, L"1.00"},
    {"9.995 = 9.99499999999999921840...", 9.995, 2, L"9.99"},
    {"0.015 = 0.01499999999999999944...", 0.015, 2, L"0.01"},

    // Stored above the half: rounds up.
    {"0.005 = 0.00500000000000000010...", 0.005, 2, L"0.01"},
    {"99.995 = 99.9950000000000045...", 99.995, 2, L"100.00"},
    {"999.995 = 999.995000000000004547...", 999.995, 2, L"1000.00"},

    // Below the half, but the 17-digit cut lands on it first.
    {"1.075 = 1.07499999999999995559|...", 1.075, 2, L"1.08"},
    {"0.105 = 0.10499999999999999611|...", 0.105, 2, L"0.11"},
    {"0.995 = 0.99499999999999999555|... carries", 0.995, 2, L"1.00"},
    {"0.49999999999999994 to two places", 0.49999999999999994, 2, L"0.50"},
    {"0.49999999999999994 to none (17 digits keep it below)", 0.49999999999999994, 0, L"0"},
    {"0.1 = 0.1000000000000000055511 shows 17 digits", 0.1, 20, L"0.10000000000000001000"},
    {"1/3 shows 17 digits then zeros", 1.0 / 3.0, 20, L"0.33333333333333331000"},

    // Integers of 17 digits and more: the 17-digit cut reaches the integer part.
    {"1e16", 1e16, 2, L"10000000000000000.00"},
    {"1e16 + 2", 1e16 + 2, 2, L"10000000000000002.00"},
    {"2^54 (17 digits, kept)", 18014398509481984.0, 2, L"18014398509481984.00"},
    {"123456789012345680 (18 digits)", 123456789012345678.0, 0, L"123456789012345680"},
    {"2^60 = 1152921504606846976 cut to 17 digits", 1152921504606846976.0, 2,
     L"1152921504606847000.00"},
    {"2^64 = 18446744073709551616 cut to 17 digits", 18446744073709551616.0, 0,
     L"18446744073709552000"},
};

TEST(DecimalRounding, TextsOfTable) {
  for (const RoundingCase& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FormatDecimalHalfUp(c.value, c.decimals), c.text);
  }
}

TEST(DecimalRounding, ExtremesOfTheDoubleRange) {
  // 1.7976931348623157e308: 309 digits, of which 17 are kept.
  EXPECT_EQ(FormatDecimalHalfUp(DBL_MAX, 0), L"17976931348623157" + std::wstring(292, L'0'));
  // The smallest subnormal, 4.9406564584124654...e-324, written out in full.
  const double smallest = std::numeric_limits<double>::denorm_min();
  EXPECT_EQ(
      FormatDecimalHalfUp(smallest, 1100),
      L"0." + std::wstring(323, L'0') + L"49406564584124654" + std::wstring(1100 - 323 - 17, L'0'));
  EXPECT_EQ(FormatDecimalHalfUp(smallest, 2), L"0.00");
  // The smallest normal, 2.2250738585072014e-308.
  EXPECT_EQ(FormatDecimalHalfUp(DBL_MIN, 330),
            L"0." + std::wstring(307, L'0') + L"22250738585072014" + std::wstring(6, L'0'));
}

TEST(DecimalRounding, RefusesWhatItCannotWrite) {
  const struct {
    const char* what;
    double value;
    int decimals;
  } refused[] = {
      {"negative", -1.0, 2},
      {"not a number", std::nan(""), 2},
      {"infinite", std::numeric_limits<double>::infinity(), 0},
      {"negative places", 1.0, -1},
      {"more places than any double needs", 1.0, 1101},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FormatDecimalHalfUp(c.value, c.decimals), L"");
  }
}

}  // namespace
