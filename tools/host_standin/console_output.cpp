/*
 * Writes wide text to the standard streams, choosing by whether the handle is a console:
 * WriteConsoleW for a console, otherwise UTF-8 bytes through WriteFile. DisplayWidth estimates
 * terminal columns from the character ranges in IsWide.
 */
#include "tools/host_standin/console_output.h"

#include <windows.h>

#include <string>

namespace {

void WriteText(DWORD stream, const std::wstring& text) {
  if (text.empty()) return;
  HANDLE handle = ::GetStdHandle(stream);
  DWORD mode = 0;
  DWORD written = 0;
  if (::GetConsoleMode(handle, &mode)) {
    // A console (under Wine, a terminal) takes UTF-16 and converts it itself;
    // bytes written to it would be read in the console's code page (932).
    ::WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return;
  }
  const int wideLength = static_cast<int>(text.size());
  const int bytes =
      ::WideCharToMultiByte(CP_UTF8, 0, text.data(), wideLength, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return;
  std::string utf8(static_cast<size_t>(bytes), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), wideLength, &utf8[0], bytes, nullptr, nullptr);
  // WriteFile may write fewer bytes than asked, so the loop goes on from the offset. It stops on a
  // failure or on a write of zero bytes.
  size_t offset = 0;
  while (offset < utf8.size() &&
         ::WriteFile(handle, utf8.data() + offset, static_cast<DWORD>(utf8.size() - offset),
                     &written, nullptr) &&
         written > 0) {
    offset += written;
  }
}

bool IsWide(wchar_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6);
}

}  // namespace

void PrintOut(const std::wstring& text) { WriteText(STD_OUTPUT_HANDLE, text); }
void PrintError(const std::wstring& text) { WriteText(STD_ERROR_HANDLE, text); }

int DisplayWidth(const std::wstring& text) {
  int width = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    // A character beyond the Basic Multilingual Plane takes two UTF-16 units, and only the first
    // unit is measured. That unit lies in no range of IsWide, so the character counts as 1 column.
    if (c >= 0xDC00 && c <= 0xDFFF) continue;  // second half of a surrogate pair
    width += IsWide(c) ? 2 : 1;
  }
  return width;
}
