// The progress dialog's line of the run's totals.
#pragma once

#include <string>

#include "present/size_text.h"
#include "sizing/progress_record.h"

// The bytes, files and folders counted so far and the targeted folders done
// of all, in Japanese, short enough for the dialog's line:
// "1.23GB　1,234 ファイル　56 フォルダ　（3/12 完了）". The bytes are written as
// the host writes sizes (format), without the list's angle brackets, and
// with the word バイト when that gives plain digits; the counts with
// thousands separators. Throws std::bad_alloc.
std::wstring ProgressTotalsText(const RunTotals& totals, const SizeFormat& format);
