#include "present/size_text.h"

#include "host/host_settings.h"
#include "present/decimal_rounding.h"
#include "present/wide_format.h"
#include "resources/texts.h"
#include "sizing/progress.h"

const wchar_t* const UnitSuffixes[7] = {L"", L"KB", L"MB", L"GB", L"TB", L"PB", L"EB"};

namespace {

// The word for a SizeUnknown sum; the poll tells a cancel from a failure.
std::wstring UnknownSizeWord() {
  return PollProgress() == kProgressCancelled ? kSizeCancelled : kSizeFailed;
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

const wchar_t* ScaleSize(std::uint64_t size, double* scaled) {
  // UnitBase is 1000 or 1024: the host's settings give no other value.
  const std::uint64_t base = HostSettings.UnitBase;
  *scaled = static_cast<double>(size);
  if (size <= base) return UnitSuffixes[0];
  int steps = 0;
  do {
    // The quotient decides when to stop; the shown value keeps its fraction.
    size /= base;
    *scaled /= static_cast<double>(base);
    ++steps;
  } while (!(HostSettings.UseKBOnly && steps == 1) && size > base);
  return steps < 7 ? UnitSuffixes[steps] : nullptr;
}

std::wstring FormatSizeText(const FolderEntry& entry) {
  if (entry.size == SizeUnknown) return UnknownSizeWord();
  if (!HostSettings.UseSizeUnit) return WithThousandsSeparators(PlainDigits(entry.size));
  double scaled = 0;
  const wchar_t* suffix = ScaleSize(entry.size, &scaled);
  if (!suffix) return kSizeFailed;
  if (suffix[0] == L'\0') return PlainDigits(entry.size);
  // Rounded by exact decimal arithmetic, not by printf: C runtimes round
  // halves differently, and the text must not depend on which one is linked.
  const std::wstring number = FormatDecimalHalfUp(scaled, HostSettings.UsePtSize ? 2 : 0);
  return FormatWide(L"%ls%ls", number.c_str(), suffix);
}

std::wstring FormatCountText(const FolderEntry& entry) {
  if (entry.size == SizeUnknown) return UnknownSizeWord();
  if (HostSettings.CountColumn == -1) return std::wstring();
  return FormatWide(L"%lufiles/%ludirs", static_cast<unsigned long>(entry.fileCount),
                    static_cast<unsigned long>(entry.folderCount));
}
