// What the host lists for the plug-in: the command's description and name,
// the copyright line and the version number.
#pragma once

#include <windows.h>

// Capacities of GetFunctionInfo's two buffers, terminator included.
inline constexpr int kFunctionInfoBytes = 255;
inline constexpr int kCopyrightBytes = 80;

// Fills the information buffer with the description line and the command's
// name (Shift-JIS), the copyright buffer with the library's LegalCopyright
// string and *version with major*100 + minor*10 + third of its product
// version, and returns 1. Returns 0 and writes nothing to any of the three
// when the library's file or version resource cannot be read, the buffer for
// the resource cannot be allocated, or the copyright string is missing or
// does not fit 80 bytes with its terminator.
int FillFunctionInfo(char* information, char* copyright, WORD* version) noexcept;

// major*100 + minor*10 + third of a fixed information block's product
// version, modulo 65536; the fourth number is not used.
WORD ProductVersionNumber(const VS_FIXEDFILEINFO& fixed) noexcept;
