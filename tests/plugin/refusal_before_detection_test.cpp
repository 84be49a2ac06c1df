// A call without a folder path is refused before anything else happens.
//
// Time limit: 30 s (slowest of 20 runs on wine64: 3 s)
#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"
#include "tools/host_model/message_boxes.h"
#include "tools/host_model/plugin_library.h"

namespace {

TEST(RefusalBeforeDetection, NullOrEmptyFolderPathIsRefusedWithTheFolderMessage) {
  PluginLibrary plugin;
  ASSERT_TRUE(plugin.Loaded());
  HWND host = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                              nullptr, nullptr, nullptr);
  ASSERT_NE(host, nullptr);
  const std::wstring before = CurrentDirectoryPath();

  for (const char* folderPath : {static_cast<const char*>(nullptr), ""}) {
    SCOPED_TRACE(folderPath ? "empty folder path" : "null folder path");
    MessageBoxRecorder recorder;
    HostCallRecord record{host, nullptr, nullptr, nullptr, 0, folderPath};
    EXPECT_EQ(plugin.DoProcess(&record), 0);
    ASSERT_EQ(recorder.Boxes().size(), 1u);
    EXPECT_EQ(recorder.Boxes()[0].text, L"このフォルダでは計算できません");
    EXPECT_EQ(recorder.Boxes()[0].caption, L"フォルダサイズの計算");
    EXPECT_EQ(recorder.Boxes()[0].style, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_EQ(recorder.Boxes()[0].owner, host);
    EXPECT_EQ(CurrentDirectoryPath(), before);
  }
  DestroyWindow(host);
}

}  // namespace
