#include "tools/host_model/host_texts.h"

#include <vector>

namespace {

const wchar_t* const kSuffixes[] = {L"", L"KB", L"MB", L"GB", L"TB", L"PB", L"EB"};

constexpr int kSignificantBits = 53;
constexpr std::uint64_t kTopBit = std::uint64_t{1} << (kSignificantBits - 1);
constexpr std::uint64_t kPastTop = std::uint64_t{1} << kSignificantBits;

// A binary floating-point value held exactly: mantissa * 2^exponent, the
// mantissa below 2^53 (and at least 2^52 once normalised).
struct Binary {
  std::uint64_t mantissa = 0;
  int exponent = 0;
};

int BitLength(std::uint64_t value) {
  int bits = 0;
  for (; value != 0; value >>= 1) ++bits;
  return bits;
}

// Rounds quotient (with the remainder of a division by divisor) to the
// nearest, halves to the even one; a carry to 2^53 moves the exponent.
void RoundToNearestEven(Binary& value, std::uint64_t remainder, std::uint64_t divisor) {
  const std::uint64_t twice = remainder * 2;
  if (twice > divisor || (twice == divisor && (value.mantissa & 1) != 0)) ++value.mantissa;
  if (value.mantissa == kPastTop) {
    value.mantissa = kTopBit;
    ++value.exponent;
  }
}

// The size as the nearest value of 53 significant bits, normalised.
Binary NearestOf(std::uint64_t size) {
  Binary value;
  const int bits = BitLength(size);
  if (bits <= kSignificantBits) {
    value.mantissa = size << (kSignificantBits - bits);
    value.exponent = bits - kSignificantBits;
    return value;
  }
  const int drop = bits - kSignificantBits;
  value.mantissa = size >> drop;
  value.exponent = drop;
  const std::uint64_t dropped = size & ((std::uint64_t{1} << drop) - 1);
  // The dropped bits against their half: compare without overflow.
  const std::uint64_t half = std::uint64_t{1} << (drop - 1);
  if (dropped > half || (dropped == half && (value.mantissa & 1) != 0)) ++value.mantissa;
  if (value.mantissa == kPastTop) {
    value.mantissa = kTopBit;
    ++value.exponent;
  }
  return value;
}

// value / base, rounded to the nearest value of 53 significant bits.
Binary DividedBy(Binary value, std::uint64_t base) {
  if (base == 1024) {
    value.exponent -= 10;  // a power of two divides exactly
    return value;
  }
  // The mantissa times 2^shift over the base lands in [2^52, 2^53) for a
  // base of 1000 with a shift of 10 or 9: the quotient's bits are all there.
  for (int shift = 10; shift >= 0; --shift) {
    const std::uint64_t dividend = value.mantissa << shift;
    Binary quotient{dividend / base, value.exponent - shift};
    if (quotient.mantissa >= kPastTop) continue;
    RoundToNearestEven(quotient, dividend % base, base);
    return quotient;
  }
  return value;  // a base of more than 2^10: not the host's
}

// The exact decimal digits of a value of 1 or more: the digits and how many
// of them stand before the point.
std::vector<int> ExactDigits(const Binary& value, long& point) {
  std::vector<int> digits;
  std::uint64_t whole = 0;
  std::uint64_t fraction = 0;
  int fractionBits = 0;
  if (value.exponent >= 0) {
    whole = value.mantissa << value.exponent;
  } else {
    fractionBits = -value.exponent;
    whole = value.mantissa >> fractionBits;
    fraction = value.mantissa & ((std::uint64_t{1} << fractionBits) - 1);
  }
  const std::wstring text = std::to_wstring(whole);
  for (wchar_t unit : text) digits.push_back(unit - L'0');
  point = static_cast<long>(digits.size());
  // Each halving adds one decimal place: the expansion ends.
  while (fraction != 0) {
    fraction *= 10;
    digits.push_back(static_cast<int>(fraction >> fractionBits));
    fraction &= (std::uint64_t{1} << fractionBits) - 1;
  }
  return digits;
}

// Keeps the first `keep` digits, rounding half up by the next; a carry past
// the first digit adds one in front and moves the point.
void RoundHalfUp(std::vector<int>& digits, long keep, long& point) {
  if (keep < 0 || keep >= static_cast<long>(digits.size())) return;
  const bool up = digits[static_cast<size_t>(keep)] >= 5;
  digits.resize(static_cast<size_t>(keep));
  if (!up) return;
  for (size_t i = digits.size(); i-- > 0;) {
    if (++digits[i] < 10) return;
    digits[i] = 0;
  }
  digits.insert(digits.begin(), 1);
  ++point;
}

std::wstring ScaledNumber(const Binary& value, int decimals) {
  long point = 0;
  std::vector<int> digits = ExactDigits(value, point);
  RoundHalfUp(digits, 17, point);
  RoundHalfUp(digits, point + decimals, point);
  digits.resize(static_cast<size_t>(point + decimals), 0);
  std::wstring text;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (static_cast<long>(i) == point) text += L'.';
    text += static_cast<wchar_t>(L'0' + digits[i]);
  }
  return text;
}

}  // namespace

std::wstring HostLabel(const std::wstring& fileName, bool isFolder, int letterCase,
                       bool folderMark) {
  std::wstring label = fileName;
  for (wchar_t& unit : label) {
    if (letterCase == 1 && unit >= L'a' && unit <= L'z') unit = static_cast<wchar_t>(unit - 32);
    if (letterCase == 2 && unit >= L'A' && unit <= L'Z') unit = static_cast<wchar_t>(unit + 32);
  }
  if (isFolder && folderMark) label += L'\\';
  return label;
}

std::wstring HostGroupedDigits(std::uint64_t value) {
  const std::wstring digits = std::to_wstring(value);
  std::wstring text;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += L',';
    text += digits[i];
  }
  return text;
}

std::wstring HostSizeText(std::uint64_t size, const HostSizeStyle& style) {
  if (!style.scaled) return HostGroupedDigits(size);
  if (size <= style.base) return std::to_wstring(size);
  std::uint64_t whole = size;
  Binary value = NearestOf(size);
  int steps = 0;
  do {
    whole /= style.base;
    value = DividedBy(value, style.base);
    ++steps;
  } while (!(style.kbOnly && steps == 1) && whole > style.base);
  return ScaledNumber(value, style.twoDecimals ? 2 : 0) + kSuffixes[steps];
}
