// The one formatting function for the texts that the plug-in writes into the
// host's list.
#pragma once

#include <string>

// Characters of the formatting buffer, terminator included: the longest text
// the plug-in formats is far shorter.
inline constexpr int kFormatBufferLength = 1024;

// Prints format with its arguments (vswprintf conventions) into a buffer of
// kFormatBufferLength wide characters and returns what was printed. Use %ls
// for a wide string argument: a bare %s means a narrow string in some C
// runtimes and a wide one in others. A text longer than
// kFormatBufferLength - 1 characters, or a format error, gives "" (runtimes
// differ in what they leave in the buffer then).
std::wstring FormatWide(const wchar_t* format, ...);
