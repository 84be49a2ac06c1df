// GetFunctionInfo: the description and name of the command, the copyright
// line and the version number that the host lists for the plug-in; and the
// outputs it leaves alone when it cannot read them.
//
// Every buffer is filled with a marker first and is longer than its
// capacity, so each check sees exactly which bytes were written.
//
// Time limit: 30 s (slowest of 20 runs on wine64: 1 s)
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "common/module_handle.h"
#include "plugin/function_info.h"
#include "tests/support/resource_bytes.h"
#include "tests/support/temp_folder.h"
#include "tools/host_model/plugin_library.h"

namespace {

constexpr char kMarker = '\xA5';
constexpr WORD kVersionMarker = 0xBEEF;
constexpr size_t kInformationCapacity = 255;
constexpr size_t kCopyrightCapacity = 80;
constexpr size_t kGuard = 16;  // bytes past each capacity, which nothing may touch

// "選択フォルダのサイズをリストに表示します\n" then "フォルダサイズの計算", in
// Shift-JIS: 41 + 20 bytes, 62 with the terminating zero.
const std::string kInformation(
    "\x91\x49\x91\xf0\x83\x74\x83\x48\x83\x8b\x83\x5f\x82\xcc\x83\x54\x83\x43\x83\x59"
    "\x82\xf0\x83\x8a\x83\x58\x83\x67\x82\xc9\x95\x5c\x8e\xa6\x82\xb5\x82\xdc\x82\xb7\x0a"
    "\x83\x74\x83\x48\x83\x8b\x83\x5f\x83\x54\x83\x43\x83\x59\x82\xcc\x8c\x76\x8e\x5a",
    61);

// GetFunctionInfo's three outputs, marker-filled.
struct Outputs {
  std::array<char, kInformationCapacity + kGuard> information;
  std::array<char, kCopyrightCapacity + kGuard> copyright;
  WORD version = kVersionMarker;

  Outputs() {
    information.fill(kMarker);
    copyright.fill(kMarker);
  }
  std::string Information() const { return std::string(information.begin(), information.end()); }
  std::string Copyright() const { return std::string(copyright.begin(), copyright.end()); }
};

// What a marker-filled buffer of `size` bytes holds once `text` and its
// terminator were copied to its start, and nothing else written.
std::string Holding(const std::string& text, size_t size) {
  std::string expected = text + '\0';
  return expected + std::string(size - expected.size(), kMarker);
}

std::string Untouched(size_t size) { return std::string(size, kMarker); }

// The LegalCopyright string of a module's version resource, read from its
// raw bytes; nothing when it is missing or not ASCII.
std::optional<std::string> ResourceCopyright(HMODULE module) {
  const std::optional<VersionResource> version = ParseVersionResource(
      ResourceBytes(module, kVersionResourceType, 1, MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT)));
  if (!version || !version->strings.count(L"041104b0")) return std::nullopt;
  const auto& strings = version->strings.at(L"041104b0");
  const auto found = strings.find(L"LegalCopyright");
  if (found == strings.end()) return std::nullopt;
  std::string narrow;
  for (wchar_t unit : found->second) {
    if (unit == 0 || unit >= 0x80) return std::nullopt;
    narrow.push_back(static_cast<char>(unit));
  }
  return narrow;
}

TEST(GetFunctionInfoExport, DescribesTheCommandWithTheLibrarysCopyrightAndVersion) {
  PluginLibrary plugin;
  ASSERT_TRUE(plugin.Loaded());
  const std::optional<std::string> copyright = ResourceCopyright(plugin.Module());
  ASSERT_TRUE(copyright.has_value()) << "Vardel.dll has no ASCII LegalCopyright";

  Outputs outputs;
  EXPECT_EQ(plugin.GetFunctionInfo(outputs.information.data(), outputs.copyright.data(),
                                   &outputs.version),
            1);
  EXPECT_EQ(outputs.Information(), Holding(kInformation, outputs.information.size()));
  EXPECT_EQ(outputs.Copyright(), Holding(*copyright, outputs.copyright.size()));
  EXPECT_EQ(outputs.version, 112);
}

// A copy of the real library whose resources were taken out: the export
// itself must leave its outputs alone.
TEST(GetFunctionInfoExport, WithoutAVersionResourceReturns0AndWritesNothing) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  const std::wstring copy = folder.FullPath(L"Vardel_without_version.dll");
  ASSERT_TRUE(CopyFileW((ProgramFolder() + L"Vardel.dll").c_str(), copy.c_str(), TRUE));
  // Takes out every resource; GetFunctionInfo needs only the version.
  HANDLE update = BeginUpdateResourceW(copy.c_str(), TRUE);
  ASSERT_NE(update, nullptr) << GetLastError();
  ASSERT_TRUE(EndUpdateResourceW(update, FALSE)) << GetLastError();
  ASSERT_EQ(GetFileVersionInfoSizeW(copy.c_str(), nullptr), 0u) << "the copy still has a version";

  HMODULE library = LoadLibraryW(copy.c_str());
  ASSERT_NE(library, nullptr) << GetLastError();
  const auto getFunctionInfo = reinterpret_cast<GetFunctionInfoFunction>(
      reinterpret_cast<void*>(GetProcAddress(library, "GetFunctionInfo")));
  ASSERT_NE(getFunctionInfo, nullptr);
  Outputs outputs;
  EXPECT_EQ(getFunctionInfo(outputs.information.data(), outputs.copyright.data(), &outputs.version),
            0);
  EXPECT_EQ(outputs.Information(), Untouched(outputs.information.size()));
  EXPECT_EQ(outputs.Copyright(), Untouched(outputs.copyright.size()));
  EXPECT_EQ(outputs.version, kVersionMarker);
  FreeLibrary(library);
}

// FillFunctionInfo reads the version resource of whatever ModuleHandle
// names; here, a fixture library with a resource of its own.
struct FixtureCase {
  const char* what;
  const wchar_t* fixture;
  bool freedBeforeTheCall;  // ModuleHandle names a library no longer loaded
  int result;
  const char* copyright;  // when the result is 1
  WORD version;           // when the result is 1
};

const FixtureCase kFixtureCases[] = {
    {"version 2.0.5.9", L"fixture_version_2_0_5_9.dll", false, 1, "Fixture 2.0.5.9", 205},
    {"a copyright of 79 bytes just fits", L"fixture_version_longest_copyright.dll", false, 1,
     "Copyright 2026 ................................................................", 100},
    {"a copyright of 80 bytes does not fit", L"fixture_version_long_copyright.dll", false, 0,
     nullptr, 0},
    {"no string block for the translation entry", L"fixture_version_wrong_translation.dll", false,
     0, nullptr, 0},
    {"no version resource", L"fixture_no_version.dll", false, 0, nullptr, 0},
    {"no module path", L"fixture_version_2_0_5_9.dll", true, 0, nullptr, 0},
};

class ModuleHandleRestorer {
 public:
  ModuleHandleRestorer() : saved_(ModuleHandle) {}
  ~ModuleHandleRestorer() { ModuleHandle = saved_; }

 private:
  HMODULE saved_;
};

TEST(FillFunctionInfo, WritesAllThreeOutputsOrNone) {
  ModuleHandleRestorer restorer;
  for (const FixtureCase& test : kFixtureCases) {
    SCOPED_TRACE(test.what);
    HMODULE fixture = LoadLibraryW((ProgramFolder() + test.fixture).c_str());
    ASSERT_NE(fixture, nullptr) << GetLastError();
    if (test.freedBeforeTheCall) FreeLibrary(fixture);
    ModuleHandle = fixture;

    Outputs outputs;
    EXPECT_EQ(
        FillFunctionInfo(outputs.information.data(), outputs.copyright.data(), &outputs.version),
        test.result);
    if (test.result == 1) {
      EXPECT_EQ(outputs.Information(), Holding(kInformation, outputs.information.size()));
      EXPECT_EQ(outputs.Copyright(), Holding(test.copyright, outputs.copyright.size()));
      EXPECT_EQ(outputs.version, test.version);
    } else {
      EXPECT_EQ(outputs.Information(), Untouched(outputs.information.size()));
      EXPECT_EQ(outputs.Copyright(), Untouched(outputs.copyright.size()));
      EXPECT_EQ(outputs.version, kVersionMarker);
    }
    if (!test.freedBeforeTheCall) FreeLibrary(fixture);
  }
}

}  // namespace
