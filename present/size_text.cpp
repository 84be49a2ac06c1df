#include "present/size_text.h"

#include "present/decimal_rounding.h"
#include "present/wide_format.h"
#include "resources/texts.h"

const wchar_t* const kUnitSuffixes[7] = {L"", L"KB", L"MB", L"GB", L"TB", L"PB", L"EB"};

namespace {

std::wstring UnknownSizeWord(UnknownSum why) {
  return why == UnknownSum::kCancelled ? kSizeCancelled : kSizeFailed;
}

// "1234567" becomes "1,234,567": a comma before every group of three digits
// counted from the right, never before the first digit.
std::wstring WithThousandsSeparators(const std::wstring& digits) {
  std::wstring text;
  text.reserve(digits.size() + digits.size() / 3);
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text.push_back(L',');
    text.push_back(digits[i]);
  }
  return text;
}

std::wstring PlainDigits(std::uint64_t size) {
  return FormatWide(L"%llu", static_cast<unsigned long long>(size));
}

}  // namespace

std::wstring GroupedDigits(std::uint64_t value) {
  return WithThousandsSeparators(PlainDigits(value));
}

SizeFormat SizeFormatOf(const HostSettings& settings) {
  SizeFormat format;
  format.unitBase = settings.UnitBase;
  format.scaled = settings.UseSizeUnit != 0;
  format.kbOnly = settings.UseKBOnly != 0;
  format.twoDecimals = settings.UsePtSize != 0;
  return format;
}

const wchar_t* ScaleSize(std::uint64_t size, const SizeFormat& format, double* scaled) {
  // The base is 1000 or 1024: the host's settings give no other value.
  const std::uint64_t base = format.unitBase;
  *scaled = static_cast<double>(size);
  if (size <= base) return kUnitSuffixes[0];
  int steps = 0;
  do {
    // The quotient decides when to stop; the shown value keeps its fraction.
    size /= base;
    *scaled /= static_cast<double>(base);
    ++steps;
  } while (!(format.kbOnly && steps == 1) && size > base);
  return steps < 7 ? kUnitSuffixes[steps] : nullptr;
}

std::wstring FormatSizeText(const FolderEntry& entry, const SizeFormat& format, UnknownSum why) {
  if (entry.size == kSizeUnknown) return UnknownSizeWord(why);
  if (!format.scaled) return GroupedDigits(entry.size);
  double scaled = 0;
  const wchar_t* suffix = ScaleSize(entry.size, format, &scaled);
  if (!suffix) return kSizeFailed;
  if (suffix[0] == L'\0') return PlainDigits(entry.size);
  // Rounded by exact decimal arithmetic, not by printf: C runtimes round
  // halves differently, and the text must not depend on which one is linked.
  const std::wstring number = FormatDecimalHalfUp(scaled, format.twoDecimals ? 2 : 0);
  return FormatWide(L"%ls%ls", number.c_str(), suffix);
}

std::wstring FormatCountText(const FolderEntry& entry, bool countColumn, UnknownSum why) {
  if (entry.size == kSizeUnknown) return UnknownSizeWord(why);
  if (!countColumn) return std::wstring();
  return FormatWide(L"%lufiles/%ludirs", static_cast<unsigned long>(entry.fileCount),
                    static_cast<unsigned long>(entry.folderCount));
}
