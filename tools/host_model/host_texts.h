// How the host writes the names and sizes in its list, as its users see
// them, for the programs that play the host (the stand-in) and for the
// tests' oracles. Written from the host's rules, independently of the
// plug-in's formatting code, and with exact integer arithmetic only: no
// floating point and no C runtime formatting, so every build and runtime
// gives the same text.
#pragma once

#include <cstdint>
#include <string>

// How the host writes a name: letterCase 1 makes the letters a-z capitals,
// 2 makes A-Z small (no other character changes: accented, Greek, Cyrillic
// and full-width letters stay as they are); a folder gets a trailing
// backslash when folderMark is set.
std::wstring HostLabel(const std::wstring& fileName, bool isFolder, int letterCase,
                       bool folderMark);

// How the host writes sizes: plain bytes, or scaled by a base of 1000 or
// 1024 with a unit suffix.
struct HostSizeStyle {
  bool scaled = false;        // with a unit; else plain bytes with thousands separators
  std::uint64_t base = 1024;  // 1000 or 1024
  bool kbOnly = false;        // scaled to KB at most
  bool twoDecimals = false;   // scaled sizes with two decimals, else none
};

// The digits of value with a comma before every group of three counted from
// the right, never before the first: 1234567 gives "1,234,567".
std::wstring HostGroupedDigits(std::uint64_t value);

// The size as the host writes it. Plain: grouped digits. Scaled: a size up
// to the base as its bare digits ("1024"); a larger one divided by the base
// while the whole quotient stays above the base (once only with kbOnly),
// the number of divisions choosing the suffix (KB, MB, GB, TB, PB, EB),
// and the shown number the size as the host's double-precision arithmetic
// has it (the size rounded to 53 significant bits, each division rounded to
// the nearest), written out exactly and rounded half up, first to 17
// significant digits and then to the decimals: 1152 bytes are "1.13KB",
// 1025 bytes with base 1000 "1.02KB" (the double nearest 1.025 lies below
// it). Never empty.
std::wstring HostSizeText(std::uint64_t size, const HostSizeStyle& style);
