// The host's own folder, whose listing fails (a share that drops while the
// folder is read, or is gone when it is opened), through the whole command,
// judged by the failure's cause: a read that fails once is read again from
// the folder's start and the run goes on as if nothing had happened; a read
// that fails again, or an opening that fails with something there that
// could not be read, refuses the command with its box and writes nothing,
// never a run over part of the folder that looks whole; a folder with
// nothing there (gone, access refused) has nothing targeted. Failures come
// from the listing's hooks, at the first read, at a later one, at the
// opening and at the opening again.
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
#include "sizing/entry_listing.h"
#include "sizing/literal_path.h"
#include "tests/support/command_run.h"
#include "tests/support/listing_faults.h"
#include "tools/host_model/message_boxes.h"

namespace {

// How many items the host's folder holds beside its two folders: with their
// long names, more than one read's worth.
constexpr int kPaddingFiles = 700;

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
  const OpeningFault dropsAtFirstRead{ERROR_SUCCESS, 0, ERROR_NETNAME_DELETED};
  const OpeningFault dropsAtLaterRead{ERROR_SUCCESS, 1, ERROR_NETNAME_DELETED};
  const std::wstring unreadable = L"フォルダの内容を読み取れませんでした";
  const std::wstring nothingTargeted = L"ファイル・フォルダが存在しないか，選択されていません";
  const struct {
    const char* name;
    std::vector<OpeningFault> openings;
    int opened;
    std::wstring refusal;  // empty: none
  } cases[] = {
      {"no failure", {}, 1, L""},
      {"the first read fails once", {dropsAtFirstRead}, 2, L""},
      {"a later read fails once", {dropsAtLaterRead}, 2, L""},
      {"the first read fails twice", {dropsAtFirstRead, dropsAtFirstRead}, 2, unreadable},
      {"a later read fails twice", {dropsAtLaterRead, dropsAtLaterRead}, 2, unreadable},
      {"a read fails, the share is gone at the opening again",
       {dropsAtLaterRead, OpeningFault{ERROR_BAD_NETPATH}},
       2,
       unreadable},
      {"the share is gone at the opening", {OpeningFault{ERROR_BAD_NETPATH}}, 1, unreadable},
      {"a read fails, the folder is gone at the opening again",
       {dropsAtLaterRead, OpeningFault{ERROR_PATH_NOT_FOUND}},
       2,
       nothingTargeted},
      {"access refused at the opening", {OpeningFault{ERROR_ACCESS_DENIED}}, 1, nothingTargeted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ListView_DeleteAllItems(run.windows.List());
    run.AddRows(before);
    const std::wstring literal = ToLiteralPath(run.folder.Path());
    ListingFaults faults;
    faults.Add(literal, c.openings);
    CommandOptions options;
    options.sizing.hooks = faults.Hooks();
    HostCallRecord record = run.Record({L"a", L"b"});
    MessageBoxRecorder recorder;
    const bool refused = !c.refusal.empty();
    EXPECT_EQ(RunFolderSizeCommandForHost(&record, options), refused ? 0 : 1);
    EXPECT_EQ(faults.Openings(literal), c.opened);
    if (refused) {
      ASSERT_EQ(recorder.Boxes().size(), 1u);
      const RecordedMessageBox& box = recorder.Boxes()[0];
      EXPECT_EQ(box.text, c.refusal);
      EXPECT_EQ(box.caption, L"フォルダサイズの計算");
      EXPECT_EQ(box.style, static_cast<UINT>(MB_OK | MB_ICONERROR));
      EXPECT_EQ(box.owner, run.windows.Host());
    } else {
      EXPECT_TRUE(recorder.Boxes().empty());
    }
    EXPECT_EQ(run.Rows(), refused ? before : summed);
    EXPECT_EQ(CurrentDirectoryPath(), run.folder.Path().substr(0, run.folder.Path().size() - 1));
  }
}

// The folder's items take more than one read, so that a later read can fail.
TEST(CommandUnreadableFolder, TheFolderTakesSeveralReads) {
  ModuleHandle = GetModuleHandleW(nullptr);
  CommandRun run(kGeneration5);
  ASSERT_TRUE(run.Valid());
  const std::wstring padding(60, L'x');
  for (int i = 0; i < kPaddingFiles; ++i) {
    ASSERT_TRUE(run.folder.MakeFile(padding + std::to_wstring(i), 1));
  }
  struct Reads {
    std::wstring folder;
    int most = 0;
  } reads{ToLiteralPath(run.folder.Path())};
  ListingHooks hooks;
  hooks.context = &reads;
  hooks.beforeRead = [](void* context, const std::wstring& path, int read) noexcept -> DWORD {
    Reads& self = *static_cast<Reads*>(context);
    if (path == self.folder && read + 1 > self.most) self.most = read + 1;
    return ERROR_SUCCESS;
  };
  EXPECT_EQ(ListFolderEntries(run.folder.Path(), {}, true, NameStyle{}, hooks).entries.size(),
            static_cast<size_t>(kPaddingFiles));
  EXPECT_GE(reads.most, 3) << "the folder's items took one read: no later read to fail";
}

}  // namespace
