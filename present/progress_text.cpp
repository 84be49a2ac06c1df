#include "present/progress_text.h"

#include "sizing/folder_entry.h"

namespace {

constexpr wchar_t kGap[] = L"\u3000";  // an ideographic space between the parts

}  // namespace

std::wstring ProgressTotalsText(const RunTotals& totals, const SizeFormat& format) {
  FolderEntry sum;
  // A total past the largest size shows as the largest: it is no failed sum.
  sum.size = totals.size == kSizeUnknown ? kSizeUnknown - 1 : totals.size;
  std::wstring size = FormatSizeText(sum, format, UnknownSum::kFailed);
  // Plain digits say nothing of their unit where the list's column does not.
  if (size.back() >= L'0' && size.back() <= L'9') size += L" バイト";
  return size + kGap + GroupedDigits(totals.files) + L" ファイル" + kGap +
         GroupedDigits(totals.folders) + L" フォルダ" + kGap + L"（" +
         GroupedDigits(totals.targetsDone) + L"/" + GroupedDigits(totals.targets) + L" 完了）";
}
