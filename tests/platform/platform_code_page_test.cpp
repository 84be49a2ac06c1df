// The ANSI code page of the test runs and what MultiByteToWideChar makes of
// the host's Shift-JIS paths in it: a row of docs/platform.md. The host
// passes its paths as code page 932 text; the plug-in converts them with
// CP_ACP and no flags (plugin/plugin_request.cpp).
//
// Time limit: 30 s (slowest of 10 runs on wine64: 1 s)
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The runs' Wine has code page 932 (LC_ALL=ja_JP.UTF-8,
// scripts/lib/wine.sh), as the host's Japanese Windows has.
TEST(CodePage, TheAnsiCodePageIs932) { EXPECT_EQ(GetACP(), 932u); }

// Windows ("MultiByteToWideChar function (stringapiset.h)"): with
// MB_ERR_INVALID_CHARS an invalid character fails; without it, from Vista
// on, illegal sequences are replaced with U+FFFD. This Wine's code page
// 932 gives U+30FB (the code page's default character) for a lead
// byte without its trail, taking the byte after the lead with it, and the
// private-use characters for the bytes that code page 932 leaves undefined;
// with the flag it fails with ERROR_NO_UNICODE_TRANSLATION. So the
// plug-in's conversion never fails for what a path holds, only for its
// length: a malformed path becomes a name that no folder has. A trail byte
// 0x5C is no backslash (plugin_request_test CopiesWindowsAndConvertsShiftJisPaths).
TEST(CodePage, Cp932TextConvertsWithoutFailureAsTheProductConvertsIt) {
  // clang-format off
  const struct {
    const char* name;
    const char* text;
    std::wstring converted;  // without the flag
    bool convertsWithTheFlag;
  } cases[] = {
      {"a kanji with the trail 0x5C",  "\x95\x5c",    L"\u8868",       true},
      {"half-width katakana",          "\xb1",        L"\uff71",       true},
      {"0x80",                         "\x80",        L"\u0080",       true},
      {"a lead byte at the end",       "a\x83",       L"a\u30fb",      false},
      {"a lead byte before a space",   "\x83 z",      L"\u30fbz",      false},
      {"0xA0, undefined",              "\xa0",        L"\uf8f0",       false},
      {"0xFD, undefined",              "\xfd",        L"\uf8f1",       false},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    wchar_t converted[16] = L"";
    const int length = MultiByteToWideChar(CP_ACP, 0, c.text, -1, converted, 16);
    ASSERT_GT(length, 0) << GetLastError();
    EXPECT_EQ(std::wstring(converted), c.converted);
    const int strict = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, c.text, -1, converted, 16);
    EXPECT_EQ(strict > 0, c.convertsWithTheFlag);
    if (strict == 0) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    }
  }
}

}  // namespace
