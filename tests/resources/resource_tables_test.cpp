// The two resources of the built Vardel.dll, read back as raw bytes: the
// progress dialog template 102 and the version resource 1. Both builds are
// read when the 32-bit one is known (VARDEL_I686_DLL in the environment).
//
// Time limit: 30 s (slowest of 20 runs on wine64: 1 s)
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/resource_bytes.h"
#include "tools/host_model/plugin_library.h"

namespace {

const LANGID kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);  // 0x0411
constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kStaticAtom = 0x0082;

// Texts spelled as UTF-16 code units, whatever this file's encoding.
const std::wstring kDialogCaption =  // フォルダサイズ計算中
    L"\u30D5\u30A9\u30EB\u30C0\u30B5\u30A4\u30BA\u8A08\u7B97\u4E2D";
const std::wstring kDialogTypeface =  // ＭＳ Ｐゴシック: full-width letters, an ordinary space
    L"\uFF2D\uFF33\u0020\uFF30\u30B4\u30B7\u30C3\u30AF";
const std::wstring kCancelText = L"\u4E2D\u6B62(&C)";                           // 中止(&C)
const std::wstring kFileDescription = L"Norrin\u30D7\u30E9\u30B0\u30A4\u30F3";  // Norrinプラグイン

struct Build {
  const char* name;
  bool i686;
};

std::string PrintBuild(const testing::TestParamInfo<Build>& info) { return info.param.name; }

class BuiltResources : public testing::TestWithParam<Build> {
 protected:
  void SetUp() override {
    std::wstring path = ProgramFolder() + L"Vardel.dll";
    if (GetParam().i686) {
      // A Windows path; under Wine the build's own path on drive Z:.
      const wchar_t* configured = _wgetenv(L"VARDEL_I686_DLL");
      if (!configured || !*configured) GTEST_SKIP() << "VARDEL_I686_DLL is not set";
      path = configured;
    }
    SCOPED_TRACE(path);
    module_ = std::make_unique<ResourceModule>(path);
    ASSERT_NE(module_->Handle(), nullptr)
        << "LoadLibraryExW failed, error " << module_->LoadError();
  }

  HMODULE Module() const { return module_->Handle(); }

 private:
  std::unique_ptr<ResourceModule> module_;
};

TEST_P(BuiltResources, ProgressDialogTemplate102) {
  EXPECT_EQ(ResourceIds(Module(), kDialogResourceType), std::vector<WORD>{102});
  EXPECT_EQ(ResourceLanguages(Module(), kDialogResourceType, 102), std::vector<LANGID>{kJapanese});
  const std::optional<DialogTemplate> dialog =
      ParseDialogTemplate(ResourceBytes(Module(), kDialogResourceType, 102, kJapanese));
  ASSERT_TRUE(dialog.has_value()) << "no well-formed dialog 102 in Japanese";

  EXPECT_EQ(dialog->style, 0x80C808C0u);
  EXPECT_EQ(dialog->style, static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER |
                                              DS_MODALFRAME | DS_SETFONT));
  EXPECT_EQ(dialog->style & WS_VISIBLE, 0u);
  EXPECT_EQ(dialog->exStyle, 0u);
  EXPECT_EQ(dialog->helpId, 0u);
  EXPECT_EQ(dialog->x, 0);
  EXPECT_EQ(dialog->y, 0);
  EXPECT_EQ(dialog->cx, 214);
  EXPECT_EQ(dialog->cy, 57);
  EXPECT_EQ(dialog->menu, NameOrOrdinal{});
  EXPECT_EQ(dialog->windowClass, NameOrOrdinal{});
  EXPECT_EQ(dialog->caption, kDialogCaption);
  ASSERT_TRUE(dialog->hasFont);
  EXPECT_EQ(dialog->pointSize, 9);
  EXPECT_EQ(dialog->typeface, kDialogTypeface);
  if (dialog->extended) {
    EXPECT_EQ(dialog->italic, 0);
  }

  ASSERT_EQ(dialog->items.size(), 3u);
  const DialogItem& button = dialog->items[0];
  EXPECT_EQ(button.id, static_cast<DWORD>(IDCANCEL));
  EXPECT_EQ(button.windowClass, (NameOrOrdinal{kButtonAtom, L""}));
  EXPECT_EQ(button.text, (NameOrOrdinal{-1, kCancelText}));
  EXPECT_EQ(button.x, 82);
  EXPECT_EQ(button.y, 35);
  EXPECT_EQ(button.cx, 50);
  EXPECT_EQ(button.cy, 14);
  EXPECT_EQ(button.style,
            static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON));
  EXPECT_EQ(button.exStyle, 0u);
  EXPECT_EQ(button.extraBytes, 0);

  const DialogItem& pathLine = dialog->items[1];
  EXPECT_EQ(pathLine.id, 1000u);
  EXPECT_EQ(pathLine.windowClass, (NameOrOrdinal{kStaticAtom, L""}));
  EXPECT_EQ(pathLine.text, (NameOrOrdinal{-1, L"Static"}));
  EXPECT_EQ(pathLine.x, 7);
  EXPECT_EQ(pathLine.y, 7);
  EXPECT_EQ(pathLine.cx, 200);
  EXPECT_EQ(pathLine.cy, 8);
  EXPECT_EQ(pathLine.style, static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT));
  EXPECT_EQ(pathLine.exStyle, 0u);
  EXPECT_EQ(pathLine.extraBytes, 0);

  // The totals line: one line that never wraps and ends with an ellipsis
  // when the text is wider than it; empty until the run's first totals.
  const DialogItem& totalsLine = dialog->items[2];
  EXPECT_EQ(totalsLine.id, 1001u);
  EXPECT_EQ(totalsLine.windowClass, (NameOrOrdinal{kStaticAtom, L""}));
  EXPECT_EQ(totalsLine.text, (NameOrOrdinal{-1, L""}));
  EXPECT_EQ(totalsLine.x, 7);
  EXPECT_EQ(totalsLine.y, 17);
  EXPECT_EQ(totalsLine.cx, 200);
  EXPECT_EQ(totalsLine.cy, 8);
  // Its style is written out whole, WS_GROUP included: resource compilers
  // differ in whether a written style keeps LTEXT's default WS_GROUP.
  EXPECT_EQ(totalsLine.style, static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_GROUP |
                                                 SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS));
  EXPECT_EQ(totalsLine.exStyle, 0u);
  EXPECT_EQ(totalsLine.extraBytes, 0);
}

// Every control lies wholly inside the dialog's client area at the
// template's size (a control that sticks out is clipped: a line cut off at
// the bottom, half a button), and no two controls overlap (the totals line
// drawn over the path line or the button). All in dialog units, the
// template's own measure, which scales alike at every DPI.
TEST_P(BuiltResources, ProgressDialogControlsFitAndDoNotOverlap) {
  const std::optional<DialogTemplate> dialog =
      ParseDialogTemplate(ResourceBytes(Module(), kDialogResourceType, 102, kJapanese));
  ASSERT_TRUE(dialog.has_value()) << "no well-formed dialog 102 in Japanese";
  ASSERT_EQ(dialog->items.size(), 3u);

  for (const DialogItem& item : dialog->items) {
    SCOPED_TRACE(testing::Message() << "control " << item.id);
    EXPECT_GT(item.cx, 0);
    EXPECT_GT(item.cy, 0);
    EXPECT_GE(item.x, 0);
    EXPECT_GE(item.y, 0);
    EXPECT_LE(item.x + item.cx, dialog->cx);
    EXPECT_LE(item.y + item.cy, dialog->cy);
  }

  const auto overlap = [](const DialogItem& a, const DialogItem& b) {
    return a.x < b.x + b.cx && b.x < a.x + a.cx && a.y < b.y + b.cy && b.y < a.y + a.cy;
  };
  for (size_t i = 0; i < dialog->items.size(); ++i) {
    for (size_t j = i + 1; j < dialog->items.size(); ++j) {
      EXPECT_FALSE(overlap(dialog->items[i], dialog->items[j]))
          << "controls " << dialog->items[i].id << " and " << dialog->items[j].id << " overlap";
    }
  }
}

TEST_P(BuiltResources, VersionResource1) {
  EXPECT_EQ(ResourceIds(Module(), kVersionResourceType), std::vector<WORD>{1});
  EXPECT_EQ(ResourceLanguages(Module(), kVersionResourceType, 1), std::vector<LANGID>{kJapanese});
  const std::optional<VersionResource> version =
      ParseVersionResource(ResourceBytes(Module(), kVersionResourceType, 1, kJapanese));
  ASSERT_TRUE(version.has_value()) << "no well-formed version resource 1 in Japanese";

  const VS_FIXEDFILEINFO& fixed = version->fixed;
  EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed.dwFileVersionMS, 0x00010001u);  // 1.1
  EXPECT_EQ(fixed.dwFileVersionLS, 0x00020000u);  // .2.0
  EXPECT_EQ(fixed.dwProductVersionMS, 0x00010001u);
  EXPECT_EQ(fixed.dwProductVersionLS, 0x00020000u);
  EXPECT_EQ(fixed.dwFileFlagsMask, 0x3Fu);
  EXPECT_EQ(fixed.dwFileFlags, 0u);
  EXPECT_EQ(fixed.dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
  EXPECT_EQ(fixed.dwFileOS, 0x40004u);
  EXPECT_EQ(fixed.dwFileType, static_cast<DWORD>(VFT_APP));
  EXPECT_EQ(fixed.dwFileSubtype, 0u);
  EXPECT_EQ(fixed.dwFileDateMS, 0u);
  EXPECT_EQ(fixed.dwFileDateLS, 0u);

  // The one string block names the language and code page of the one
  // translation entry: GetFunctionInfo builds its query from that entry.
  EXPECT_EQ(version->translations, (std::vector<std::pair<WORD, WORD>>{{0x0411, 1200}}));
  ASSERT_EQ(version->strings.size(), 1u);
  ASSERT_EQ(version->strings.count(L"041104b0"), 1u);
  std::map<std::wstring, std::wstring> strings = version->strings.at(L"041104b0");

  ASSERT_EQ(strings.count(L"LegalCopyright"), 1u);
  const std::wstring copyright = strings[L"LegalCopyright"];
  strings.erase(L"LegalCopyright");
  EXPECT_FALSE(copyright.empty());
  EXPECT_LE(copyright.size(), 79u) << "LegalCopyright must fit 80 bytes with its terminator";
  for (wchar_t unit : copyright) {
    EXPECT_TRUE(unit >= 0x20 && unit < 0x7F)
        << "LegalCopyright is not printable ASCII: U+" << std::hex << static_cast<unsigned>(unit);
  }
  const std::map<std::wstring, std::wstring> expected = {
      {L"FileDescription", kFileDescription},
      {L"FileVersion", L"1, 1, 2, 0"},
      {L"InternalName", L"Vardel"},
      {L"OriginalFilename", L"Vardel.dll"},
      {L"ProductName", L"Vardel"},
      {L"ProductVersion", L"1, 1, 2, 0"},
  };
  EXPECT_EQ(strings, expected);
}

INSTANTIATE_TEST_SUITE_P(Builds, BuiltResources,
                         testing::Values(Build{"x86_64", false}, Build{"i686", true}), PrintBuild);

}  // namespace
