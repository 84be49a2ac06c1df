// The literal form of paths ("\\?\..."): what the platform would normalise
// is normalised here, except the ends of names.
//
// Time limit: 30 s (slowest of 20 runs on wine64: 1 s)
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "sizing/literal_path.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(LiteralPath, KeepsNamesAndNormalisesOnlySeparatorsAndDots) {
  const struct {
    const wchar_t* path;
    const wchar_t* literal;
  } cases[] = {
      {L"C:\\a\\b", L"\\\\?\\C:\\a\\b"},
      {L"C:\\a\\b\\", L"\\\\?\\C:\\a\\b"},    // a folder path's final backslash
      {L"C:\\a\\b\\\\", L"\\\\?\\C:\\a\\b"},  // a marked folder's name after it
      {L"C:\\a\\\\b", L"\\\\?\\C:\\a\\b"},
      {L"C:\\a/b/", L"\\\\?\\C:\\a\\b"},  // a host path ending in a slash
      {L"C:\\a\\.\\b\\..\\c", L"\\\\?\\C:\\a\\c"},
      {L"c:\\data. \\x.", L"\\\\?\\c:\\data. \\x."},  // trailing dots and spaces stay
      {L"C:\\...", L"\\\\?\\C:\\..."},                // three dots are a name
      {L"C:\\", L"\\\\?\\C:\\"},                      // a root keeps its backslash
      {L"C:\\..\\..", L"\\\\?\\C:\\"},
      {L"\\\\server\\share\\a\\", L"\\\\?\\UNC\\server\\share\\a"},
      {L"\\\\server\\share", L"\\\\?\\UNC\\server\\share"},
      {L"//server/share/a", L"\\\\?\\UNC\\server\\share\\a"},
      {L"\\\\server", L""},                    // no share
      {L"\\\\?\\C:\\x.\\", L"\\\\?\\C:\\x."},  // literal already: as it stands
      {L"\\\\?\\C:\\a\\.\\b", L"\\\\?\\C:\\a\\.\\b"},
      {L"\\\\?\\C:\\", L"\\\\?\\C:\\"},
      {L"\\\\?\\UNC\\server\\share\\", L"\\\\?\\UNC\\server\\share"},
      {L"\\\\.\\C:\\x", L""},  // a device path
      {L"", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "path " << testing::PrintToString(std::wstring(c.path)));
    EXPECT_EQ(ToLiteralPath(c.path), c.literal);
  }
}

TEST(LiteralPath, ARelativePathIsTakenFromTheCurrentDirectory) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  ASSERT_TRUE(folder.MakeFolder(L"sub"));
  ASSERT_TRUE(folder.Enter());
  EXPECT_EQ(ToLiteralPath(L"sub"), L"\\\\?\\" + folder.Path() + L"sub");
  EXPECT_EQ(ToLiteralPath(L".\\sub\\..\\sub\\"), L"\\\\?\\" + folder.Path() + L"sub");
}

TEST(LiteralPath, NamesAreAppendedWithOneBackslash) {
  const struct {
    const wchar_t* folder;
    const wchar_t* name;
    const wchar_t* path;
  } cases[] = {
      {L"\\\\?\\C:\\a", L"b.", L"\\\\?\\C:\\a\\b."},
      {L"\\\\?\\C:\\", L"b", L"\\\\?\\C:\\b"},
      {L"\\\\?\\UNC\\server\\share", L"b", L"\\\\?\\UNC\\server\\share\\b"},
  };
  for (const auto& c : cases) {
    std::wstring path = c.folder;
    AppendName(path, c.name);
    EXPECT_EQ(path, c.path);
  }
}

TEST(LiteralPath, DisplayPathTakesThePrefixOff) {
  EXPECT_EQ(DisplayPath(L"\\\\?\\C:\\a\\b."), L"C:\\a\\b.");
  EXPECT_EQ(DisplayPath(L"\\\\?\\C:\\"), L"C:\\");
  EXPECT_EQ(DisplayPath(L"\\\\?\\UNC\\server\\share\\a"), L"\\\\server\\share\\a");
  EXPECT_EQ(DisplayPath(L"C:\\a"), L"C:\\a");
}

}  // namespace
