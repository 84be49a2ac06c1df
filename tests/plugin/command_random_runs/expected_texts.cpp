#include "tests/plugin/command_random_runs/expected_texts.h"

#include <cmath>
#include <vector>

namespace {

const wchar_t* const kSuffixes[] = {L"", L"KB", L"MB", L"GB", L"TB", L"PB", L"EB"};

std::wstring Digits(std::uint64_t value) { return std::to_wstring(value); }

std::wstring Grouped(std::uint64_t value) {
  const std::wstring digits = Digits(value);
  std::wstring text;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += L',';
    text += digits[i];
  }
  return text;
}

// Keeps the first `keep` digits, rounding half up by the next one; a carry
// past the first digit adds a digit in front (and moves the point).
void RoundDigits(std::vector<int>& digits, size_t keep, size_t& point) {
  if (keep >= digits.size()) return;
  const bool up = digits[keep] >= 5;
  digits.resize(keep);
  if (!up) return;
  for (size_t i = keep; i-- > 0;) {
    if (++digits[i] < 10) return;
    digits[i] = 0;
  }
  digits.insert(digits.begin(), 1);
  ++point;
}

}  // namespace

const char* RowOutcomeName(RowOutcome outcome) {
  switch (outcome) {
    case RowOutcome::kComplete: return "complete figures";
    case RowOutcome::kFailed: return "失敗";
    case RowOutcome::kCancelled: return "中止";
    case RowOutcome::kNotBegun: return "not begun";
  }
  return "?";
}

std::wstring DecimalText(double value, int decimals) {
  // value = mantissa / 2^shift exactly, with a 53-bit mantissa.
  int exponent = 0;
  const double fraction = std::frexp(value, &exponent);
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const int shift = 53 - exponent;
  if (value < 1 || shift > 58) return L"(out of range)";
  std::vector<int> digits;
  std::uint64_t whole = shift <= 0 ? mantissa << -shift : mantissa >> shift;
  for (const wchar_t unit : Digits(whole)) digits.push_back(unit - L'0');
  size_t point = digits.size();
  if (shift > 0) {
    // The fraction's exact decimal digits: one per halving.
    const std::uint64_t mask = (std::uint64_t{1} << shift) - 1;
    std::uint64_t rest = mantissa & mask;
    for (int i = 0; i < shift && rest != 0; ++i) {
      rest *= 10;
      digits.push_back(static_cast<int>(rest >> shift));
      rest &= mask;
    }
  }
  RoundDigits(digits, 17, point);
  RoundDigits(digits, point + static_cast<size_t>(decimals), point);
  digits.resize(point + static_cast<size_t>(decimals), 0);
  std::wstring text;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i == point) text += L'.';
    text += static_cast<wchar_t>(L'0' + digits[i]);
  }
  return text;
}

std::wstring SizeText(std::uint64_t size, const DrawnSizeFormat& format) {
  if (!format.scaled) return Grouped(size);
  const std::uint64_t base = format.unitBase;
  if (size <= base) return Digits(size);
  std::uint64_t quotient = size;
  double scaled = static_cast<double>(size);
  int steps = 0;
  do {
    quotient /= base;
    scaled /= static_cast<double>(base);
    ++steps;
  } while (!(format.kbOnly && steps == 1) && quotient > base);
  return DecimalText(scaled, format.twoDecimals ? 2 : 0) + kSuffixes[steps];
}

CellTexts ExpectedTexts(RowOutcome outcome, const ExpectedFigures& figures, const DrawnHost& host) {
  const bool counts = host.countColumn != -1;
  switch (outcome) {
    case RowOutcome::kFailed: return {L"<失敗>", counts ? L"失敗" : L""};
    case RowOutcome::kCancelled: return {L"<中止>", counts ? L"中止" : L""};
    case RowOutcome::kNotBegun: return {L"<0>", counts ? L"0files/0dirs" : L""};
    case RowOutcome::kComplete: break;
  }
  return {L"<" + SizeText(figures.size, host.format) + L">",
          counts ? std::to_wstring(figures.files) + L"files/" + std::to_wstring(figures.folders) +
                       L"dirs"
                 : L""};
}
