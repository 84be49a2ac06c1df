// Turning the host's call record into the command's own request.
//
// Time limit: 30 s (slowest of 20 runs on wine64: 1 s)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/plugin_request.h"

namespace {

// The host's selection: consecutive 260-byte slots.
std::vector<char> Slots(const std::vector<std::string>& paths) {
  std::vector<char> slots(paths.size() * kSelectedPathSlotBytes, '\0');
  for (size_t i = 0; i < paths.size(); ++i) {
    std::copy(paths[i].begin(), paths[i].end(), slots.begin() + i * kSelectedPathSlotBytes);
  }
  return slots;
}

HostCallRecord Record(const std::vector<char>& slots, int count, const char* folderPath) {
  return HostCallRecord{reinterpret_cast<HWND>(0x10),
                        reinterpret_cast<HWND>(0x20),
                        reinterpret_cast<HWND>(0x30),
                        slots.empty() ? nullptr : slots.data(),
                        count,
                        folderPath};
}

TEST(PluginRequest, CopiesWindowsAndConvertsShiftJisPaths) {
  // "C:\データ\" and "C:\データ\表.txt" in Shift-JIS (表 ends in the byte 0x5C).
  const std::string folder = "C:\\\x83\x66\x81\x5b\x83\x5e\\";
  const auto slots = Slots({folder + "\x95\x5c.txt", folder + "b"});
  const PluginRequest request = BuildPluginRequest(Record(slots, 2, folder.c_str()));
  EXPECT_EQ(request.hwndHost, reinterpret_cast<HWND>(0x10));
  EXPECT_EQ(request.hwndWholeFolder, reinterpret_cast<HWND>(0x20));
  EXPECT_EQ(request.hwndList, reinterpret_cast<HWND>(0x30));
  EXPECT_EQ(request.selectedPaths,
            (std::vector<std::wstring>{L"C:\\データ\\表.txt", L"C:\\データ\\b"}));
  EXPECT_EQ(request.folderPath, L"C:\\データ\\");
}

TEST(PluginRequest, FolderPathGetsOneFinalBackslash) {
  const struct {
    const char* folder;
    const wchar_t* expected;
  } cases[] = {
      {"C:\\work", L"C:\\work\\"},   {"C:\\work\\", L"C:\\work\\"},
      {"C:\\work/", L"C:\\work/\\"}, {"\x83\x66\x81\x5b\x83\x5e", L"データ\\"},
      {"\x95\x5c", L"表\\"},  // the trail byte 0x5C is no backslash
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(BuildPluginRequest(Record({}, 0, c.folder)).folderPath, c.expected);
  }
}

TEST(PluginRequest, NoSlotForACountOfZeroOrLessOrNoSlotsAtAll) {
  const auto slots = Slots({"C:\\a"});
  for (int count : {0, -1, -260}) {
    EXPECT_TRUE(BuildPluginRequest(Record(slots, count, "C:\\")).selectedPaths.empty()) << count;
  }
  EXPECT_TRUE(BuildPluginRequest(Record({}, 3, "C:\\")).selectedPaths.empty());
}

TEST(PluginRequest, AFailedConversionEndsTheBuildingThere) {
  const std::string tooLong(260, 'x');  // 260 characters and the terminator do not fit
  const std::string longest(259, 'y');

  // An over-long folder path leaves the folder path empty.
  EXPECT_TRUE(BuildPluginRequest(Record({}, 0, tooLong.c_str())).folderPath.empty());
  EXPECT_EQ(BuildPluginRequest(Record({}, 0, longest.c_str())).folderPath,
            std::wstring(259, L'y') + L"\\");

  // A slot without a terminator inside its 260 bytes fails: the slots before
  // it stay, the later slots and the folder path are not converted, even
  // though the bytes after the slot would end the text.
  std::vector<char> slots = Slots({"C:\\a", "", "C:\\c"});
  std::fill(slots.begin() + kSelectedPathSlotBytes, slots.begin() + 2 * kSelectedPathSlotBytes,
            'z');
  const PluginRequest request = BuildPluginRequest(Record(slots, 3, "C:\\"));
  EXPECT_EQ(request.selectedPaths, std::vector<std::wstring>{L"C:\\a"});
  EXPECT_TRUE(request.folderPath.empty());
}

TEST(PluginRequest, AnEmptySlotConvertsToAnEmptyPath) {
  const auto slots = Slots({"", "C:\\b"});
  const PluginRequest request = BuildPluginRequest(Record(slots, 2, "C:\\"));
  EXPECT_EQ(request.selectedPaths, (std::vector<std::wstring>{L"", L"C:\\b"}));
  EXPECT_EQ(request.folderPath, L"C:\\");
}

}  // namespace
