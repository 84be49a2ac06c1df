// Every refusal of the command, through the real DLL: its message, caption,
// icon and owner, the result 0, where the current directory is left, and the
// host's window left as the host last wanted it, whether the box's closing
// enables its owner whatever it was (this Wine) or only when the box
// disabled it (Windows, played by tests/support/windows_box_closing.h).
//
// Time limit: 30 s (slowest of 10 runs on wine64: 11 s)
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>

#include "resources/texts.h"
#include "tests/support/command_run.h"
#include "tests/support/windows_box_closing.h"
#include "tools/host_model/message_boxes.h"
#include "tools/host_model/plugin_library.h"

namespace {

struct RefusalCase {
  const char* name;
  HostGeneration generation;
  std::vector<HostRegistryValue> settings;
  // Prepares the folder and the focus and returns the record of the call.
  std::function<HostCallRecord(CommandRun&)> record;
  const wchar_t* message;
  bool leavesFolderCurrent;  // false: the current directory is not changed
};

std::vector<RefusalCase> Cases() {
  auto withFile = [](CommandRun& run) {
    run.folder.MakeFile(L"a.txt", 3);
    run.folder.MakeFolder(L"sub");
    return run.Record();
  };
  // clang-format off
  return {
      {"a host window of no generation", kNoHostGeneration, {}, withFile, kRefuseUnknownHost, false},
      {"generation 2 not in the detail view", kGeneration2, {DwordValue("ViewMode", 3)}, withFile,
       kRefuseViewGeneration2, false},
      {"generation 4 in view 5", kGeneration4, {DwordValue("ViewMode", 5)}, withFile,
       kRefuseViewGeneration4, false},
      {"generation 5 in view 4", kGeneration5, {DwordValue("ViewMode", 4)}, withFile,
       kRefuseViewGeneration5, false},
      {"no size column", kGeneration5, {DwordValue("CLVCount", 1)}, withFile, kRefuseNoSizeColumn, false},
      {"nothing selected and no focus on the whole folder", kGeneration5, {}, withFile,
       kRefuseNothingTargeted, true},
      {"a selection that names no item of the folder", kGeneration4, {},
       [](CommandRun& run) {
         run.folder.MakeFolder(L"sub");
         return run.Record({L"Sub", L"other"});  // letter case counts
       },
       kRefuseNothingTargeted, true},
      {"the whole folder, but the folder is empty", kGeneration2, {},
       [](CommandRun& run) {
         run.Focus();
         return run.Record();
       },
       kRefuseNothingTargeted, true},
      {"focus on a child of the whole-folder window", kGeneration5, {},
       [](CommandRun& run) {
         run.folder.MakeFolder(L"sub");
         HWND child = MakeWindow(L"STATIC", L"", run.windows.WholeFolder());
         run.Focus(child);
         return run.Record();
       },
       kRefuseNothingTargeted, true},
      // No window has the focus and the host names no whole-folder window:
      // nothing equals nothing here.
      {"no whole-folder window and no focus", kGeneration4, {},
       [](CommandRun& run) {
         run.folder.MakeFolder(L"sub");
         SetFocus(nullptr);
         HostCallRecord record = run.Record();
         record.hwndWholeFolder = nullptr;
         return record;
       },
       kRefuseNothingTargeted, true},
      {"a folder that cannot be entered", kGeneration5, {},
       [](CommandRun& run) {
         run.folder.MakeFolder(L"sub");
         run.Focus();
         return run.RecordFor(run.FolderPathAnsi() + "\\missing");
       },
       kRefuseFolder, false},
      {"a folder path too long to convert", kGeneration5, {},
       [](CommandRun& run) {
         run.Focus();
         return run.RecordFor("C:\\" + std::string(300, 'x'));
       },
       kRefuseFolder, false},
  };
  // clang-format on
}

// Each refusal with the host's window enabled before the call, and disabled
// (the host's own modal window up): the box must leave it as it was, with a
// box's closing as this Wine does it and as Windows does it.
TEST(CommandRefusal, EachRefusalShowsItsMessageAndReturnsZero) {
  for (const RefusalCase& c : Cases()) {
    for (const bool disabledBefore : {false, true}) {
      for (const bool windowsClosing : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + (disabledBefore ? ", the host's window disabled" : "") +
                     (windowsClosing ? ", the box closing as Windows's does" : ""));
        PluginLibrary plugin;
        ASSERT_TRUE(plugin.Loaded());
        CommandRun run(c.generation, c.settings);
        ASSERT_TRUE(run.Valid());
        HostCallRecord record = c.record(run);
        // Start somewhere else than the folder, to see whether the call moves.
        ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
        EnableWindow(run.windows.Host(), disabledBefore ? FALSE : TRUE);

        MessageBoxRecorder recorder;
        std::unique_ptr<WindowsBoxClosing> closing;
        if (windowsClosing) closing = std::make_unique<WindowsBoxClosing>();
        EXPECT_EQ(plugin.DoProcess(&record), 0);
        EXPECT_EQ(IsWindowEnabled(run.windows.Host()) == FALSE, disabledBefore);

        ASSERT_EQ(recorder.Boxes().size(), 1u);
        const RecordedMessageBox& box = recorder.Boxes()[0];
        EXPECT_EQ(box.text, c.message);
        EXPECT_EQ(box.caption, L"フォルダサイズの計算");
        EXPECT_EQ(box.style, static_cast<UINT>(MB_OK | MB_ICONERROR));
        EXPECT_EQ(box.owner, run.windows.Host());
        const std::wstring expectedDirectory =
            c.leavesFolderCurrent ? run.folder.Path().substr(0, run.folder.Path().size() - 1)
                                  : L"C:\\";
        EXPECT_EQ(CurrentDirectoryPath(), expectedDirectory);
      }
    }
  }
}

// A host that enables its window while a refusal's box is up (a modal window
// of its own closing, say) wants it enabled from then on: the window is
// enabled when the call returns, though it was disabled at the call, with a
// box's closing as this Wine does it and as Windows does it.
LRESULT CALLBACK EnableOnWmApp(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR handled) {
  if (message == WM_APP) {
    EnableWindow(window, TRUE);
    *reinterpret_cast<bool*>(handled) = true;
    return 0;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

TEST(CommandRefusal, AHostThatEnablesItsWindowDuringTheBoxFindsItEnabledAfterIt) {
  for (const bool windowsClosing : {false, true}) {
    SCOPED_TRACE(windowsClosing ? "the box closing as Windows's does" : "as this Wine's does");
    PluginLibrary plugin;
    ASSERT_TRUE(plugin.Loaded());
    CommandRun run(kGeneration5);
    ASSERT_TRUE(run.Valid());
    ASSERT_TRUE(run.folder.MakeFolder(L"sub"));
    const HWND host = run.windows.Host();
    bool handled = false;
    ASSERT_TRUE(SetWindowSubclass(host, EnableOnWmApp, 1, reinterpret_cast<DWORD_PTR>(&handled)));
    // Disabled: no window of the host's has the focus, nothing is targeted.
    EnableWindow(host, FALSE);
    HostCallRecord record = run.Record();
    MessageBoxRecorder recorder;
    std::unique_ptr<WindowsBoxClosing> closing;
    if (windowsClosing) closing = std::make_unique<WindowsBoxClosing>();
    // Dispatched by the box's own loop.
    PostMessageW(host, WM_APP, 0, 0);
    EXPECT_EQ(plugin.DoProcess(&record), 0);
    ASSERT_EQ(recorder.Boxes().size(), 1u);
    EXPECT_EQ(recorder.Boxes()[0].text, kRefuseNothingTargeted);
    EXPECT_TRUE(handled) << "the host's message was not dispatched while the box was up";
    EXPECT_TRUE(IsWindowEnabled(host)) << "the host's own wish undone after the box";
    RemoveWindowSubclass(host, EnableOnWmApp, 1);
  }
}

TEST(CommandRefusal, AViewRefusalDoesNotCarryOverToTheNextCall) {
  PluginLibrary plugin;
  ASSERT_TRUE(plugin.Loaded());
  CommandRun run(kGeneration5, {DwordValue("ViewMode", 4)});
  ASSERT_TRUE(run.Valid());
  ASSERT_TRUE(run.folder.MakeFolder(L"sub"));
  run.AddRows({{L"sub", L"", L""}});
  ASSERT_TRUE(run.Focus());
  {
    MessageBoxRecorder recorder;
    HostCallRecord record = run.Record();
    EXPECT_EQ(plugin.DoProcess(&record), 0);
    ASSERT_EQ(recorder.Boxes().size(), 1u);
    EXPECT_EQ(recorder.Boxes()[0].text, kRefuseViewGeneration5);
  }
  ASSERT_TRUE(run.registry.Write({DwordValue("ViewMode", 5)}));
  ASSERT_TRUE(run.Focus());  // the box took the focus away
  MessageBoxRecorder recorder;
  HostCallRecord record = run.Record();
  EXPECT_EQ(plugin.DoProcess(&record), 1);
  EXPECT_TRUE(recorder.Boxes().empty());
  EXPECT_EQ(run.Rows(), (std::vector<ListRowCells>{{L"sub", L"<0>", L"0files/0dirs"}}));
}

}  // namespace
