// FileVersionInfo<char> on small fixture libraries, each built with a version
// resource of its own (tests/fixtures).
//
// Time limit: 30 s (slowest of 20 runs on wine64: 1 s)
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "plugin/file_version_info.h"
#include "plugin/function_info.h"
#include "tools/host_model/plugin_library.h"
#include "tools/host_model/text_conversion.h"

// Every array allocation of this program is counted, so a test can tell
// whether LoadVersion allocated its buffer.
namespace {
int g_arrayAllocations = 0;
}  // namespace

void* operator new[](std::size_t size) {
  ++g_arrayAllocations;
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  ++g_arrayAllocations;
  return std::malloc(size ? size : 1);
}
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace {

// The fixture's path, narrow as the library passes it.
std::string FixturePath(const wchar_t* name) { return ToAnsi(ProgramFolder() + name); }

TEST(FileVersionInfo, ProductVersionNumberCountsEveryPartWithItsWeight) {
  const struct {
    const wchar_t* fixture;
    WORD number;
  } cases[] = {
      {L"fixture_version_2_0_5_9.dll", 205},   // the fourth part is not used
      {L"fixture_version_1_12_3_0.dll", 223},  // a part may have two digits
  };
  for (const auto& test : cases) {
    const std::string path = FixturePath(test.fixture);
    SCOPED_TRACE(path);
    FileVersionInfo<char> info(path.c_str());
    ASSERT_TRUE(info.LoadVersion());
    ASSERT_NE(info.FixedInfo(), nullptr);
    EXPECT_EQ(ProductVersionNumber(*info.FixedInfo()), test.number);
  }
}

TEST(FileVersionInfo, ProductVersionNumberIsKeptModulo65536) {
  VS_FIXEDFILEINFO fixed{};
  fixed.dwProductVersionMS = MAKELONG(7, 655);  // 655.7
  fixed.dwProductVersionLS = MAKELONG(0, 40);   // .40.0
  EXPECT_EQ(ProductVersionNumber(fixed), (655 * 100 + 7 * 10 + 40) % 65536);
}

TEST(FileVersionInfo, StringValueComesFromTheBlockOfTheFirstTranslation) {
  const std::string named = FixturePath(L"fixture_version_2_0_5_9.dll");
  FileVersionInfo<char> info(named.c_str());
  ASSERT_TRUE(info.LoadVersion());
  ASSERT_NE(info.GetStringValue(kLegalCopyright), nullptr);
  EXPECT_STREQ(info.GetStringValue(kLegalCopyright), "Fixture 2.0.5.9");
  EXPECT_EQ(info.GetStringValue(kCompanyName), nullptr);  // not in the block

  // The translation entry names 0x0409, for which the file has no block; the
  // Japanese block that does hold the string is not tried.
  const std::string wrong = FixturePath(L"fixture_version_wrong_translation.dll");
  FileVersionInfo<char> mismatched(wrong.c_str());
  ASSERT_TRUE(mismatched.LoadVersion());
  ASSERT_NE(mismatched.FirstTranslation(), nullptr);
  EXPECT_EQ(mismatched.FirstTranslation()[0], 0x0409);
  EXPECT_EQ(mismatched.FirstTranslation()[1], 1200);
  EXPECT_EQ(mismatched.GetStringValue(kLegalCopyright), nullptr);
}

TEST(FileVersionInfo, WithoutAVersionResourceLoadVersionFailsWithoutAllocating) {
  const std::string withVersion = FixturePath(L"fixture_version_2_0_5_9.dll");
  const std::string withoutVersion = FixturePath(L"fixture_no_version.dll");
  {
    // The count sees the one buffer that a successful load allocates.
    FileVersionInfo<char> info(withVersion.c_str());
    const int before = g_arrayAllocations;
    ASSERT_TRUE(info.LoadVersion());
    EXPECT_EQ(g_arrayAllocations - before, 1);
  }
  FileVersionInfo<char> info(withoutVersion.c_str());
  const int before = g_arrayAllocations;
  EXPECT_FALSE(info.LoadVersion());
  EXPECT_EQ(g_arrayAllocations - before, 0);
  EXPECT_FALSE(info.Loaded());
  EXPECT_EQ(info.FirstTranslation(), nullptr);
  EXPECT_EQ(info.FixedInfo(), nullptr);
  EXPECT_EQ(info.GetStringValue(kLegalCopyright), nullptr);
}

TEST(FileVersionInfo, ModulePathIsCutTo259Characters) {
  const std::string longPath(300, 'a');
  FileVersionInfo<char> info(longPath.c_str());
  EXPECT_EQ(std::string(info.ModulePath()), std::string(259, 'a'));
  EXPECT_FALSE(info.LoadVersion());
}

}  // namespace
