#include "present/progress_text.h"

#include "sizing/folder_entry.h"

namespace {

std::wstring SizePart(const RunTotals& totals, const SizeFormat& format) {
  FolderEntry sum;
  // A total past the largest size shows as the largest: it is no failed sum.
  sum.size = totals.size == kSizeUnknown ? kSizeUnknown - 1 : totals.size;
  std::wstring size = FormatSizeText(sum, format, UnknownSum::kFailed);
  // Plain digits say nothing of their unit where the list's column does not.
  if (size.back() >= L'0' && size.back() <= L'9') size += L" バイト";
  return size;
}

std::wstring DonePart(const RunTotals& totals) {
  return L" (" + GroupedDigits(totals.targetsDone) + L"/" + GroupedDigits(totals.targets) +
         L" 完了)";
}

std::wstring FilesPart(const RunTotals& totals) {
  return L" " + GroupedDigits(totals.files) + L" ファイル";
}

}  // namespace

std::wstring ProgressTotalsText(const RunTotals& totals, const SizeFormat& format) {
  return SizePart(totals, format) + FilesPart(totals) + L" " + GroupedDigits(totals.folders) +
         L" フォルダ" + DonePart(totals);
}

std::vector<std::wstring> ProgressTotalsTexts(const RunTotals& totals, const SizeFormat& format) {
  const std::wstring size = SizePart(totals, format);
  return {ProgressTotalsText(totals, format), size + FilesPart(totals) + DonePart(totals),
          size + DonePart(totals)};
}
