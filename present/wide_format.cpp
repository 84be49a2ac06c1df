#include "present/wide_format.h"

#include <cstdarg>
#include <cwchar>

std::wstring FormatWide(const wchar_t* format, ...) {
  wchar_t buffer[kFormatBufferLength] = {};
  va_list arguments;
  va_start(arguments, format);
  const int printed = std::vswprintf(buffer, kFormatBufferLength, format, arguments);
  va_end(arguments);
  if (printed < 0 || printed >= kFormatBufferLength) return std::wstring();
  return std::wstring(buffer, static_cast<size_t>(printed));
}
