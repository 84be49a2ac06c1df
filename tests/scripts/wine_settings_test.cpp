// What every test run's Wine sees (scripts/lib/wine_settings.sh), so that
// every machine measures the dialog's texts alike: the project's Japanese
// fonts and Wine's own, nothing of the machine's, the Japanese face names
// that the dialog's template and programs ask for drawn with the project's,
// the caption buttons' symbols in Wine's Marlett, and 96 DPI.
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
// The families of the fonts that Wine itself ships (Debian's fonts-wine),
// and Wingdings, which Wine's own settings map to one of them.
const std::set<std::wstring> kWineFamilies = {
    L"Marlett", L"Symbol", L"Tahoma", L"Webdings", L"Wingdings",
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
// Without Wine's own Marlett the caption buttons show letters instead of
// their symbols (the close box an "r"): this Wine looks for its fonts in
// its data folder's ../fonts, where Debian does not put them.
TEST(WineSettings, OnlyTheProjectsFontsAndWinesOwnAreSeen) {
  HDC dc = GetDC(nullptr);
  ASSERT_NE(dc, nullptr);
  const std::set<std::wstring> families = Families(dc);
  ReleaseDC(nullptr, dc);
  EXPECT_EQ(families.count(L"IPA Pゴシック") + families.count(L"IPAPGothic"), 1u)
      << "the project's proportional font is missing";
  EXPECT_EQ(families.count(L"Marlett"), 1u) << "Wine's Marlett is missing";
  for (const std::wstring& family : families) {
    EXPECT_EQ(kProjectFamilies.count(family) + kWineFamilies.count(family), 1u)
        << "a font from elsewhere: " << testing::PrintToString(family);
  }
}

// The close box is drawn with Marlett's "r": a cross in Marlett, the letter
// in any other font. The glyph must come from Marlett itself, not from a
// font that the platform puts in its place.
TEST(WineSettings, TheCaptionButtonsSymbolFontIsMarlett) {
  HDC dc = GetDC(nullptr);
  ASSERT_NE(dc, nullptr);
  HFONT font =
      CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 0, L"Marlett");
  ASSERT_NE(font, nullptr);
  const HGDIOBJ old = SelectObject(dc, font);
  wchar_t face[LF_FACESIZE] = L"";
  GetTextFaceW(dc, LF_FACESIZE, face);
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  EXPECT_STREQ(face, L"Marlett");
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
