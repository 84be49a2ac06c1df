// The size text and the count text that the host's list shows for a folder.
#pragma once

#include <cstdint>
#include <string>

#include "sizing/folder_entry.h"

// Unit suffixes by the number of divisions by the base: "", KB ... EB.
extern const wchar_t* const UnitSuffixes[7];

// Scales size by HostSettings.UnitBase while the integer quotient stays above
// the base (once only with UseKBOnly); *scaled receives the size divided in
// double precision. Returns the suffix for the number of divisions, "" when
// the size is not above the base, null after 7 divisions or more.
const wchar_t* ScaleSize(std::uint64_t size, double* scaled);

// The size as the host writes sizes (plain digits with thousands separators,
// or scaled with a suffix). For SizeUnknown it polls the progress once and
// gives "中止" when the run is cancelled, else "失敗". Never empty.
std::wstring FormatSizeText(const FolderEntry& entry);

// "<files>files/<folders>dirs"; empty when the host has no count column. For
// SizeUnknown, like FormatSizeText, "中止" or "失敗" after one poll.
std::wstring FormatCountText(const FolderEntry& entry);
