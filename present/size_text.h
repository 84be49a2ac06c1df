// The size text and the count text that the host's list shows for a folder.
// Pure formatting: everything they depend on comes in as arguments.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "host/host_settings.h"
#include "sizing/folder_entry.h"

// The value in decimal with a comma before every group of three digits
// counted from the right, never before the first: 1234567 gives "1,234,567".
std::wstring GroupedDigits(std::uint64_t value);

// Unit suffixes by the number of divisions by the base: "", KB ... EB.
extern const wchar_t* const kUnitSuffixes[7];

// How the host writes sizes.
struct SizeFormat {
  std::uint64_t unitBase = 1024;  // 1000 or 1024
  bool scaled = false;            // with a unit suffix; else plain bytes with separators
  bool kbOnly = false;            // scaled to KB at most
  bool twoDecimals = false;       // scaled sizes with two decimals, else none
};

// The format that the host's settings describe.
SizeFormat SizeFormatOf(const HostSettings& settings);

// Why a sum is kSizeUnknown: the user cancelled the run, or the sum failed.
enum class UnknownSum { kCancelled, kFailed };

// Scales size by the format's base while the integer quotient stays above
// the base (once only with kbOnly); *scaled receives the size divided in
// double precision. Returns the suffix for the number of divisions, "" when
// the size is not above the base, null after 7 divisions or more.
const wchar_t* ScaleSize(std::uint64_t size, const SizeFormat& format, double* scaled);

// The size as the host writes sizes (plain digits with thousands separators,
// or scaled with a suffix). For kSizeUnknown "中止" when why is kCancelled,
// else "失敗". Never empty.
std::wstring FormatSizeText(const FolderEntry& entry, const SizeFormat& format, UnknownSum why);

// "<files>files/<folders>dirs"; empty when the host has no count column. For
// kSizeUnknown, like FormatSizeText, "中止" or "失敗".
std::wstring FormatCountText(const FolderEntry& entry, bool countColumn, UnknownSum why);
