// The progress dialog's line of the run's totals.
#pragma once

#include <string>
#include <vector>

#include "present/size_text.h"
#include "sizing/progress_record.h"

// The bytes, files and folders counted so far and the targeted folders done
// of all, in Japanese: "1.23GB 1,234 ファイル 56 フォルダ (3/12 完了)". The
// bytes are written as the host writes sizes (format), without the list's
// angle brackets, and with the word バイト when that gives plain digits;
// the counts with thousands separators. Parted by plain spaces and in plain
// parentheses: the line is 200 dialog units wide, and with ideographic ones
// a large run no longer fits. Throws std::bad_alloc.
std::wstring ProgressTotalsText(const RunTotals& totals, const SizeFormat& format);

// The same text and shorter ones, longest first, for a line too narrow for
// it (large counts, a wide font): without the folders, then the bytes and
// the targets done alone. Throws std::bad_alloc.
std::vector<std::wstring> ProgressTotalsTexts(const RunTotals& totals, const SizeFormat& format);
