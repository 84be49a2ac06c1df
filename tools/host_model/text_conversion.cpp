/*
 * Converts between wide text and code-page bytes in two passes: a first call with no buffer gives
 * the size, and a second call writes into a buffer of that size. Empty input returns at once,
 * because the conversion functions fail on a length of zero, which would otherwise read as
 * failure.
 */
#include "tools/host_model/text_conversion.h"

namespace {

// WideCharToMultiByte over the whole text; false when lossy is asked for and
// a character did not convert exactly.
bool FromWide(const std::wstring& text, UINT codePage, DWORD flags, BOOL* lossy,
              std::string* bytes) {
  bytes->clear();
  if (text.empty()) return true;
  const int length = static_cast<int>(text.size());
  const int size =
      ::WideCharToMultiByte(codePage, flags, text.data(), length, nullptr, 0, nullptr, lossy);
  if (size <= 0) return false;
  bytes->resize(static_cast<size_t>(size));
  ::WideCharToMultiByte(codePage, flags, text.data(), length, &(*bytes)[0], size, nullptr, lossy);
  // Only the strict ToAnsi passes lossy. With WC_NO_BEST_FIT_CHARS, an inexact character sets it,
  // and the converted bytes are still kept in the output.
  return !lossy || !*lossy;
}

}  // namespace

bool ToAnsi(const std::wstring& text, std::string* ansi) {
  BOOL lossy = FALSE;
  return FromWide(text, CP_ACP, WC_NO_BEST_FIT_CHARS, &lossy, ansi);
}

std::string ToAnsi(const std::wstring& text) {
  std::string ansi;
  FromWide(text, CP_ACP, 0, nullptr, &ansi);
  return ansi;
}

std::string ToUtf8(const std::wstring& text) {
  std::string utf8;
  FromWide(text, CP_UTF8, 0, nullptr, &utf8);
  return utf8;
}

std::wstring FromCodePage(const std::string& bytes, UINT codePage) {
  if (bytes.empty()) return std::wstring();
  const int length = static_cast<int>(bytes.size());
  const int size = ::MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
  if (size <= 0) return std::wstring();
  std::wstring text(static_cast<size_t>(size), L'\0');
  ::MultiByteToWideChar(codePage, 0, bytes.data(), length, &text[0], size);
  return text;
}

std::wstring FromUtf8(const std::string& bytes) { return FromCodePage(bytes, CP_UTF8); }
