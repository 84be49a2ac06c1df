#include "present/decimal_rounding.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// An unsigned integer of any size: 32-bit limbs, least significant first.
using BigNumber = std::vector<std::uint32_t>;

void MultiplySmall(BigNumber& number, std::uint32_t factor) {
  std::uint32_t carry = 0;
  for (std::uint32_t& limb : number) {
    const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = static_cast<std::uint32_t>(product >> 32);
  }
  if (carry != 0) number.push_back(carry);
}

// A base and its largest power that fits 32 bits: chunk = base^chunkExponent.
struct PowerChunk {
  std::uint32_t base;
  std::uint32_t chunk;
  int chunkExponent;
};
constexpr PowerChunk kPowersOfTwo{2, 0x80000000u, 31};
constexpr PowerChunk kPowersOfFive{5, 1220703125u, 13};

// number *= powers.base^exponent, a chunk at a time.
void MultiplyPower(BigNumber& number, const PowerChunk& powers, int exponent) {
  for (; exponent >= powers.chunkExponent; exponent -= powers.chunkExponent) {
    MultiplySmall(number, powers.chunk);
  }
  std::uint32_t rest = 1;
  for (; exponent > 0; --exponent) rest *= powers.base;
  if (rest != 1) MultiplySmall(number, rest);
}

// Divides number by divisor in place and returns the remainder.
std::uint32_t DivideSmall(BigNumber& number, std::uint32_t divisor) {
  std::uint64_t remainder = 0;
  for (size_t i = number.size(); i-- > 0;) {
    const std::uint64_t current = (remainder << 32) | number[i];
    number[i] = static_cast<std::uint32_t>(current / divisor);
    remainder = current % divisor;
  }
  while (!number.empty() && number.back() == 0) number.pop_back();
  return static_cast<std::uint32_t>(remainder);
}

// The decimal digits of number, most significant first, without leading
// zeros ("" for zero).
std::string DecimalDigits(BigNumber number) {
  std::string reversed;
  while (!number.empty()) {
    std::uint32_t group = DivideSmall(number, 1000000000u);
    for (int i = 0; i < 9; ++i) {
      reversed.push_back(static_cast<char>('0' + group % 10));
      group /= 10;
    }
  }
  while (!reversed.empty() && reversed.back() == '0') reversed.pop_back();
  return std::string(reversed.rbegin(), reversed.rend());
}

// Keeps the first `keep` digits, rounding half up on the digit after them.
// The digits stand for 0.d1d2... * 10^*pointPosition; a carry out of the
// first digit adds a leading "1" and raises *pointPosition. With keep 0 the
// first digit decides between a single unit just above it and nothing; with
// keep negative nothing is left.
void RoundHalfUp(std::string& digits, long keep, long* pointPosition) {
  if (keep >= static_cast<long>(digits.size())) return;
  const bool roundUp = keep >= 0 && digits[static_cast<size_t>(keep)] >= '5';
  digits.resize(keep > 0 ? static_cast<size_t>(keep) : 0);
  if (!roundUp) return;
  size_t i = digits.size();
  while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
  if (i > 0) {
    ++digits[i - 1];
  } else {
    digits.insert(digits.begin(), '1');
    ++*pointPosition;
  }
}

}  // namespace

// The smallest double needs 1074 places to be written out in full.
constexpr int kMostDecimals = 1100;

std::wstring FormatDecimalHalfUp(double value, int decimals) {
  if (!(value >= 0.0) || std::isinf(value) || decimals < 0 || decimals > kMostDecimals) {
    return std::wstring();
  }

  // value = mantissa * 2^exponent exactly.
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  int exponent = -1074;
  if (biased != 0) {
    mantissa |= std::uint64_t{1} << 52;
    exponent = biased - 1075;
  }

  // The exact decimal expansion: digits d1 d2 ... with the point after
  // pointPosition of them (before the first when 0 or negative). With a
  // negative exponent, m * 2^-k = m * 5^k / 10^k.
  BigNumber number{static_cast<std::uint32_t>(mantissa),
                   static_cast<std::uint32_t>(mantissa >> 32)};
  long fractionDigits = 0;
  if (exponent >= 0) {
    MultiplyPower(number, kPowersOfTwo, exponent);
  } else {
    MultiplyPower(number, kPowersOfFive, -exponent);
    fractionDigits = -exponent;
  }
  std::string digits = DecimalDigits(number);
  long pointPosition = static_cast<long>(digits.size()) - fractionDigits;

  if (!digits.empty()) {
    RoundHalfUp(digits, 17, &pointPosition);
    RoundHalfUp(digits, pointPosition + decimals, &pointPosition);
  }

  // Lay the digits out around the point; digit i stands for 10^(p-1-i).
  if (digits.empty()) pointPosition = 0;
  const auto digitAt = [&](long index) {
    return index >= 0 && index < static_cast<long>(digits.size())
               ? static_cast<wchar_t>(digits[static_cast<size_t>(index)])
               : L'0';
  };
  std::wstring text;
  if (pointPosition <= 0) text.push_back(L'0');
  for (long index = 0; index < pointPosition; ++index) text.push_back(digitAt(index));
  if (decimals > 0) {
    text.push_back(L'.');
    for (long place = 1; place <= decimals; ++place) {
      text.push_back(digitAt(pointPosition - 1 + place));
    }
  }
  return text;
}
