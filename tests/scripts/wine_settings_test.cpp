// What every test run's Wine sees (scripts/lib/wine_settings.sh), so that
// every machine measures the dialog's texts alike: the project's Japanese
// fonts and nothing of the machine's, the Japanese face names that the
// dialog's template and programs ask for drawn with them, and 96 DPI.
//
// Time limit: 30 s (slowest of 10 runs on wine64: 1 s)
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// The families of the project's font files, under their English and
// Japanese names, and the names that the test prefix maps to them.
const std::set<std::wstring> kProjectFamilies = {
    L"IPAGothic",  L"IPAPGothic",   L"IPAゴシック",   L"IPA Pゴシック", L"ＭＳ Ｐゴシック",
    L"MS PGothic", L"MS UI Gothic", L"ＭＳ ゴシック", L"MS Gothic",
};

int CALLBACK AddFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM families) {
  std::wstring name = font->lfFaceName;
  if (!name.empty() && name[0] == L'@') name.erase(0, 1);  // the vertical face of a CJK font
  reinterpret_cast<std::set<std::wstring>*>(families)->insert(name);
  return 1;
}

std::set<std::wstring> Families(HDC dc) {
  LOGFONTW any{};
  any.lfCharSet = DEFAULT_CHARSET;
  std::set<std::wstring> families;
  EnumFontFamiliesExW(dc, &any, AddFamily, reinterpret_cast<LPARAM>(&families), 0);
  return families;
}

// A machine's own fonts (DejaVu, say, which fontconfig brings on Debian)
// would show here, and with them another font for the dialog's text.
TEST(WineSettings, OnlyTheProjectsFontsAreSeen) {
  HDC dc = GetDC(nullptr);
  ASSERT_NE(dc, nullptr);
  const std::set<std::wstring> families = Families(dc);
  ReleaseDC(nullptr, dc);
  EXPECT_EQ(families.count(L"IPA Pゴシック") + families.count(L"IPAPGothic"), 1u)
      << "the project's proportional font is missing";
  for (const std::wstring& family : families) {
    EXPECT_EQ(kProjectFamilies.count(family), 1u)
        << "a font from elsewhere: " << testing::PrintToString(family);
  }
}

// The dialog's face, ＭＳ Ｐゴシック at 9 points, comes out in IPAPGothic, at
// 96 DPI: 12 pixels high, and each text as wide as IPAPGothic draws it.
TEST(WineSettings, TheDialogsFaceIsDrawnInTheProjectsFontAt96Dpi) {
  HDC dc = GetDC(nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  const std::wstring text = L"1.15GB 1,234,567 ファイル 123,456 フォルダ (12/34 完了)";
  std::vector<LONG> widths;
  for (const wchar_t* face : {L"ＭＳ Ｐゴシック", L"IPAPGothic"}) {
    HFONT font = CreateFontW(-MulDiv(9, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0,
                             0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, face);
    ASSERT_NE(font, nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    widths.push_back(extent.cx);
    SelectObject(dc, old);
    DeleteObject(font);
  }
  ReleaseDC(nullptr, dc);
  ASSERT_EQ(widths.size(), 2u);
  EXPECT_GT(widths[0], 0);
  EXPECT_EQ(widths[0], widths[1]) << "the dialog's face is drawn in another font";
}

}  // namespace
