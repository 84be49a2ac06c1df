// The host's own folder, whose listing fails part way (a share that drops
// while the folder is read), through the whole command: a read that fails
// once is read again from the folder's start and the run goes on as if
// nothing had happened; a read that fails again refuses the command with a
// box and writes nothing, never a run over part of the folder that looks
// whole. Failures come from the listing's read hook, at the first read and
// at a later one.
//
// This program links the command's code directly: the hook is the
// listing's.
//
// Time limit: 30 s (slowest of 10 runs on wine64: 3 s)
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "common/module_handle.h"
#include "plugin/invocation_flow.h"
#include "resources/texts.h"
#include "sizing/literal_path.h"
#include "tests/support/command_run.h"
#include "tools/host_model/message_boxes.h"

namespace {

// How many items the host's folder holds beside its two folders: with their
// long names, more than one read's worth.
constexpr int kPaddingFiles = 700;

// The reads of one folder that fail: at read failAtRead (counted per
// opening) of its first `failures` openings.
struct FailingReads {
  std::wstring folder;  // literal path
  int failAtRead = 0;
  int failures = 0;
  int openings = 0;
  int mostReads = 0;  // the most reads of one opening, the one that finds the end included

  static void Opened(void* context, const std::wstring& path) noexcept {
    FailingReads& reads = *static_cast<FailingReads*>(context);
    if (path == reads.folder) ++reads.openings;
  }
  static DWORD Read(void* context, const std::wstring& path, int read) noexcept {
    FailingReads& reads = *static_cast<FailingReads*>(context);
    if (path != reads.folder) return ERROR_SUCCESS;
    if (read + 1 > reads.mostReads) reads.mostReads = read + 1;
    if (read != reads.failAtRead || reads.openings > reads.failures) return ERROR_SUCCESS;
    return ERROR_NETNAME_DELETED;
  }
};

TEST(CommandUnreadableFolder, TheHostsFolderIsReadAgainOnceThenRefused) {
  ModuleHandle = GetModuleHandleW(nullptr);  // the dialog template is in this program
  CommandRun run(kGeneration5);
  ASSERT_TRUE(run.Valid());
  ASSERT_TRUE(run.folder.MakeFolder(L"a") && run.folder.MakeFile(L"a\\f", 10));
  ASSERT_TRUE(run.folder.MakeFolder(L"b") && run.folder.MakeFile(L"b\\f", 20));
  const std::wstring padding(60, L'x');
  for (int i = 0; i < kPaddingFiles; ++i) {
    ASSERT_TRUE(run.folder.MakeFile(padding + std::to_wstring(i), 1));
  }
  const std::vector<ListRowCells> before = {{L"a", L"old", L"old"}, {L"b", L"old", L"old"}};
  const std::vector<ListRowCells> summed = {{L"a", L"<10>", L"1files/0dirs"},
                                            {L"b", L"<20>", L"1files/0dirs"}};
  const struct {
    const char* name;
    int failAtRead;
    int failures;
    bool refused;
  } cases[] = {
      {"no failure", 0, 0, false},
      {"the first read fails once", 0, 1, false},
      {"a later read fails once", 1, 1, false},
      {"the first read fails twice", 0, 2, true},
      {"a later read fails twice", 1, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ListView_DeleteAllItems(run.windows.List());
    run.AddRows(before);
    FailingReads reads{ToLiteralPath(run.folder.Path()), c.failAtRead, c.failures};
    CommandOptions options;
    options.sizing.hooks.context = &reads;
    options.sizing.hooks.beforeOpen = FailingReads::Opened;
    options.sizing.hooks.beforeRead = FailingReads::Read;
    HostCallRecord record = run.Record({L"a", L"b"});
    MessageBoxRecorder recorder;
    EXPECT_EQ(RunFolderSizeCommandForHost(&record, options), c.refused ? 0 : 1);
    if (c.failures == 0) {
      EXPECT_GE(reads.mostReads, 3) << "the folder's items took one read: no later read to fail";
    }
    EXPECT_EQ(reads.openings, c.failures == 0 ? 1 : 2);
    if (c.refused) {
      ASSERT_EQ(recorder.Boxes().size(), 1u);
      const RecordedMessageBox& box = recorder.Boxes()[0];
      EXPECT_EQ(box.text, L"フォルダの内容を読み取れませんでした");
      EXPECT_EQ(box.caption, L"フォルダサイズの計算");
      EXPECT_EQ(box.style, static_cast<UINT>(MB_OK | MB_ICONERROR));
      EXPECT_EQ(box.owner, run.windows.Host());
    } else {
      EXPECT_TRUE(recorder.Boxes().empty());
    }
    EXPECT_EQ(run.Rows(), c.refused ? before : summed);
    EXPECT_EQ(CurrentDirectoryPath(), run.folder.Path().substr(0, run.folder.Path().size() - 1));
  }
}

}  // namespace
