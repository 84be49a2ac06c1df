// Whole runs of the command through the real DLL on real folders: the cells
// that it writes, in which format, into which rows, and in which order.
//
// Time limit: 30 s (slowest of 20 runs on wine64: 7 s)
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <iostream>

#include "tests/support/command_run.h"
#include "tests/support/list_message_log.h"
#include "tests/support/message_sequence.h"
#include "tests/support/unexpected_windows.h"
#include "tests/support/unix_side.h"
#include "tools/host_model/message_boxes.h"
#include "tools/host_model/plugin_library.h"

namespace {

// The folder of every run:
//   alpha\a.bin 1000 bytes, alpha\sub\b.bin 536 bytes   1536 bytes, 2 files, 1 folder
//   Beta\                                               empty
//   gamma\c.bin 1234567 bytes                           1 file
//   file.txt 10 bytes
bool MakeTree(TempFolder& folder) {
  return folder.MakeFolder(L"alpha") && folder.MakeFile(L"alpha\\a.bin", 1000) &&
         folder.MakeFolder(L"alpha\\sub") && folder.MakeFile(L"alpha\\sub\\b.bin", 536) &&
         folder.MakeFolder(L"Beta") && folder.MakeFolder(L"gamma") &&
         folder.MakeFile(L"gamma\\c.bin", 1234567) && folder.MakeFile(L"file.txt", 10);
}

std::wstring WithoutFinalBackslash(const std::wstring& path) {
  return path.substr(0, path.size() - 1);
}

// The list messages of each case below: per targeted folder, the size cell,
// then the count cell when there is a count column, into the row that shows
// the folder's display name. The folders are written as their sums finish,
// in no fixed order: ByRow compares them row by row. The rows are file.txt
// 0, gamma 1, alpha 2, Beta 3. Nothing else is sent: no search (the rows are
// found by the labels, read once), no sort (the host sorts by name).
// clang-format off
const std::vector<ListMessage> kPlainBytesSequence = {
    {LVM_SETITEMW, 1, 1, L"<1,234,567>"},
    {LVM_SETITEMW, 1, 2, L"1files/0dirs"},
    {LVM_SETITEMW, 2, 1, L"<1,536>"},
    {LVM_SETITEMW, 2, 2, L"2files/1dirs"},
    {LVM_SETITEMW, 3, 1, L"<0>"},
    {LVM_SETITEMW, 3, 2, L"0files/0dirs"},
};
const std::vector<ListMessage> kBase1024TwoDecimalsSequence = {
    {LVM_SETITEMW, 1, 1, L"<1.18MB>"},
    {LVM_SETITEMW, 1, 2, L"1files/0dirs"},
    {LVM_SETITEMW, 2, 1, L"<1.50KB>"},
    {LVM_SETITEMW, 2, 2, L"2files/1dirs"},
    {LVM_SETITEMW, 3, 1, L"<0>"},
    {LVM_SETITEMW, 3, 2, L"0files/0dirs"},
};
const std::vector<ListMessage> kKbOnlySequence = {
    {LVM_SETITEMW, 1, 1, L"<1205.63KB>"},
    {LVM_SETITEMW, 1, 2, L"1files/0dirs"},
    {LVM_SETITEMW, 2, 1, L"<1.50KB>"},
    {LVM_SETITEMW, 2, 2, L"2files/1dirs"},
    {LVM_SETITEMW, 3, 1, L"<0>"},
    {LVM_SETITEMW, 3, 2, L"0files/0dirs"},
};
// The size goes into column 2, the counts into column 1; the size cell still
// comes first.
const std::vector<ListMessage> kCountColumnFirstSequence = {
    {LVM_SETITEMW, 1, 2, L"<1MB>"},
    {LVM_SETITEMW, 1, 1, L"1files/0dirs"},
    {LVM_SETITEMW, 2, 2, L"<2KB>"},
    {LVM_SETITEMW, 2, 1, L"2files/1dirs"},
    {LVM_SETITEMW, 3, 2, L"<0>"},
    {LVM_SETITEMW, 3, 1, L"0files/0dirs"},
};
// The rows are found by the display names: upper case, folder mark.
const std::vector<ListMessage> kUpperCaseFolderMarkSequence = {
    {LVM_SETITEMW, 1, 1, L"<1MB>"},
    {LVM_SETITEMW, 1, 2, L"1files/0dirs"},
    {LVM_SETITEMW, 2, 1, L"<2KB>"},
    {LVM_SETITEMW, 2, 2, L"2files/1dirs"},
    {LVM_SETITEMW, 3, 1, L"<0>"},
    {LVM_SETITEMW, 3, 2, L"0files/0dirs"},
};
// No count column: the size cell alone.
const std::vector<ListMessage> kNoCountColumnSequence = {
    {LVM_SETITEMW, 1, 1, L"<1,234,567>"},
    {LVM_SETITEMW, 2, 1, L"<1,536>"},
    {LVM_SETITEMW, 3, 1, L"<0>"},
};
// clang-format on

// The messages ordered by the row they went to, each row's in the order sent.
std::vector<ListMessage> ByRow(std::vector<ListMessage> messages) {
  std::stable_sort(
      messages.begin(), messages.end(),
      [](const ListMessage& one, const ListMessage& other) { return one.item < other.item; });
  return messages;
}

struct FormatCase {
  const char* name;
  HostGeneration generation;
  std::vector<HostRegistryValue> settings;
  // The rows as the host shows them before the run: file.txt, gamma, alpha, Beta.
  std::vector<std::wstring> labels;
  // The size and count cells of gamma, alpha and Beta afterwards.
  std::vector<std::pair<std::wstring, std::wstring>> cells;
  const std::vector<ListMessage>& messages;
};

TEST(CommandRun, WritesTargetedFoldersInTheHostsFormatAfterTheSizePass) {
  const std::vector<std::wstring> plainLabels = {L"file.txt", L"gamma", L"alpha", L"Beta"};
  // clang-format off
  const FormatCase cases[] = {
      {"generation 5, plain bytes", kGeneration5, {}, plainLabels,
       {{L"<1,234,567>", L"1files/0dirs"}, {L"<1,536>", L"2files/1dirs"}, {L"<0>", L"0files/0dirs"}},
       kPlainBytesSequence},
      {"generation 4, base 1024, two decimals", kGeneration4, {DwordValue("VIEW", 5)}, plainLabels,
       {{L"<1.18MB>", L"1files/0dirs"}, {L"<1.50KB>", L"2files/1dirs"}, {L"<0>", L"0files/0dirs"}},
       kBase1024TwoDecimalsSequence},
      {"generation 5, KB only, two decimals", kGeneration5, {DwordValue("VIEW", 7)}, plainLabels,
       {{L"<1205.63KB>", L"1files/0dirs"}, {L"<1.50KB>", L"2files/1dirs"}, {L"<0>", L"0files/0dirs"}},
       kKbOnlySequence},
      {"generation 4, count column first, no decimals", kGeneration4,
       {DwordValue("VIEW", 1), DwordValue("CLVI1", 2), DwordValue("CLVI2", 1)}, plainLabels,
       // the size goes into column 2 and the counts into column 1
       {{L"1files/0dirs", L"<1MB>"}, {L"2files/1dirs", L"<2KB>"}, {L"0files/0dirs", L"<0>"}},
       kCountColumnFirstSequence},
      {"generation 2, base 1000, no decimals, upper case, folder mark", kGeneration2,
       {DwordValue("s_nSizeUnit", 0), DwordValue("s_bSizeUnit", 1), DwordValue("FolderMark", 1),
        DwordValue("FileListUpLow", 1)},
       {L"FILE.TXT", L"GAMMA\\", L"ALPHA\\", L"BETA\\"},
       {{L"<1MB>", L"1files/0dirs"}, {L"<2KB>", L"2files/1dirs"}, {L"<0>", L"0files/0dirs"}},
       kUpperCaseFolderMarkSequence},
      // Generation 2 stores only whether names are changed: any non-zero
      // value means upper case.
      {"generation 2, FileListUpLow 2, no count column", kGeneration2,
       {DwordValue("CLVCount", 2), DwordValue("FileListUpLow", 2)},
       {L"FILE.TXT", L"GAMMA", L"ALPHA", L"BETA"},
       {{L"<1,234,567>", L"-"}, {L"<1,536>", L"-"}, {L"<0>", L"-"}},
       kNoCountColumnSequence},
  };
  // clang-format on
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    PluginLibrary plugin;
    ASSERT_TRUE(plugin.Loaded());
    CommandRun run(c.generation, c.settings);
    ASSERT_TRUE(run.Valid());
    ASSERT_TRUE(MakeTree(run.folder));
    ASSERT_EQ(ListingOrder(run.folder.Path()),
              (std::vector<std::wstring>{L"alpha", L"Beta", L"file.txt", L"gamma"}))
        << "the message sequences follow this listing order";
    run.AddRows({{c.labels[0], L"10", L"-"},
                 {c.labels[1], L"", L"-"},
                 {c.labels[2], L"", L"-"},
                 {c.labels[3], L"", L"-"}});
    ASSERT_TRUE(run.Focus());
    HostCallRecord record = run.Record();

    MessageBoxRecorder recorder;
    ListMessageLog log(run.windows.List());
    EXPECT_EQ(plugin.DoProcess(&record), 1);
    EXPECT_TRUE(recorder.Boxes().empty());

    EXPECT_EQ(run.Rows(),
              (std::vector<ListRowCells>{{c.labels[0], L"10", L"-"},  // a file's row is not touched
                                         {c.labels[1], c.cells[0].first, c.cells[0].second},
                                         {c.labels[2], c.cells[1].first, c.cells[1].second},
                                         {c.labels[3], c.cells[2].first, c.cells[2].second}}));
    EXPECT_TRUE(SequenceMatches(ByRow(log.Messages()), c.messages));
    // The walks leave the current directory where the host's list is.
    for (const std::wstring& directory : log.CurrentDirectories()) {
      EXPECT_EQ(directory, WithoutFinalBackslash(run.folder.Path()))
          << "cell written in " << ToUtf8(directory);
    }

    EXPECT_EQ(CurrentDirectoryPath(), WithoutFinalBackslash(run.folder.Path()));
  }
}

TEST(CommandRun, SelectedPathsTargetExactlyTheNamedItems) {
  PluginLibrary plugin;
  ASSERT_TRUE(plugin.Loaded());
  CommandRun run(kGeneration5);
  ASSERT_TRUE(run.Valid());
  ASSERT_TRUE(MakeTree(run.folder));
  ASSERT_TRUE(run.folder.MakeFolder(L"データ"));
  ASSERT_TRUE(run.folder.MakeFile(L"データ\\表.txt", 7));
  run.AddRows({{L"alpha", L"", L""},
               {L"Beta", L"", L""},
               {L"gamma", L"", L""},
               {L"データ", L"", L""},
               {L"file.txt", L"10", L""}});
  // The focus is on the list, not on the whole-folder window.
  ASSERT_TRUE(run.Focus(run.windows.List()));
  // "ALPHA" differs from the folder's name in letter case only: not a target.
  HostCallRecord record = run.Record({L"ALPHA", L"gamma", L"データ", L"file.txt"});

  MessageBoxRecorder recorder;
  EXPECT_EQ(plugin.DoProcess(&record), 1);
  EXPECT_TRUE(recorder.Boxes().empty());
  EXPECT_EQ(run.Rows(), (std::vector<ListRowCells>{{L"alpha", L"", L""},
                                                   {L"Beta", L"", L""},
                                                   {L"gamma", L"<1,234,567>", L"1files/0dirs"},
                                                   {L"データ", L"<7>", L"1files/0dirs"},
                                                   {L"file.txt", L"10", L""}}));
  EXPECT_EQ(CurrentDirectoryPath(), WithoutFinalBackslash(run.folder.Path()));
}

// Sizes past 32 bits, from the walk to the cell, through the product itself:
// a file of 5 GiB, and a sum that passes 4 GiB only when added up (sparse
// files, no disk space). The 32-bit build is where a size cut to 32 bits on
// the way would show: here as "<1,234>".
TEST(CommandRun, AFolderOfMoreThanFourGiBShowsItsWholeSize) {
  PluginLibrary plugin;
  ASSERT_TRUE(plugin.Loaded());
  CommandRun run(kGeneration5);
  ASSERT_TRUE(run.Valid());
  constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
  ASSERT_TRUE(run.folder.MakeFolder(L"big"));
  ASSERT_TRUE(run.folder.MakeFile(L"big\\five.iso", 5 * kGiB));
  ASSERT_TRUE(run.folder.MakeFolder(L"big\\sub"));
  ASSERT_TRUE(run.folder.MakeFile(L"big\\sub\\three.bin", 3 * kGiB + 1234));
  run.AddRows({{L"big", L"", L""}});
  ASSERT_TRUE(run.Focus());
  HostCallRecord record = run.Record();
  EXPECT_EQ(plugin.DoProcess(&record), 1);
  EXPECT_EQ(run.Rows(), (std::vector<ListRowCells>{{L"big", L"<8,589,935,826>", L"2files/1dirs"}}));
}

TEST(CommandRun, TheListFindsARowWhateverItsLetterCaseAndTheFirstOneWins) {
  PluginLibrary plugin;
  ASSERT_TRUE(plugin.Loaded());
  CommandRun run(kGeneration4);
  ASSERT_TRUE(run.Valid());
  ASSERT_TRUE(MakeTree(run.folder));
  // The host shows "GAMMA" twice and no "gamma": the list's search ignores
  // letter case, so the first "GAMMA" receives the texts.
  run.AddRows({{L"GAMMA", L"", L""}, {L"GAMMA", L"", L""}});
  ASSERT_TRUE(run.Focus(run.windows.List()));
  HostCallRecord record = run.Record({L"gamma"});
  EXPECT_EQ(plugin.DoProcess(&record), 1);
  EXPECT_EQ(run.Rows(), (std::vector<ListRowCells>{{L"GAMMA", L"<1,234,567>", L"1files/0dirs"},
                                                   {L"GAMMA", L"", L""}}));
}

// A folder of thousands of sub-folders, every one a target: each row is
// found without a search of the list (the labels are read, not searched for
// one target at a time) and written once, each cell with its folder's
// figures.
TEST(CommandRun, ThousandsOfTargetsNoSearchPerTargetEveryRowOnce) {
  constexpr int kFolders = 2000;
  PluginLibrary plugin;
  ASSERT_TRUE(plugin.Loaded());
  CommandRun run(kGeneration5);
  ASSERT_TRUE(run.Valid());
  // Made and removed from the Linux side: thousands of folders in a blink.
  const std::string inFolder = "cd " + ShellQuoted(UnixPath(run.folder.Path())) + " && ";
  const std::string last = std::to_string(kFolders - 1);
  ASSERT_TRUE(RunUnixShell(inFolder + "seq -f f%g 0 " + last +
                           " | xargs mkdir && seq -f f%g/one 0 " + last + " | xargs touch"));
  std::vector<ListRowCells> rows;
  for (int i = 0; i < kFolders; ++i) rows.push_back({L"f" + std::to_wstring(i), L"", L""});
  run.AddRows(rows);
  ASSERT_TRUE(run.Focus());
  HostCallRecord record = run.Record();
  ListMessageLog log(run.windows.List());
  const ExpectedDialogs progressDialog;  // a run of seconds shows it
  const DWORD start = GetTickCount();
  EXPECT_EQ(plugin.DoProcess(&record), 1);
  std::cout << "[ rows     ] " << kFolders << " targets in " << GetTickCount() - start << " ms"
            << std::endl;

  EXPECT_LE(log.Only(LVM_FINDITEMW).size(), 5u) << "the list was searched for each target";
  std::vector<int> writes(kFolders, 0);
  for (const ListMessage& write : log.Only(LVM_SETITEMW)) {
    ASSERT_GE(write.item, 0);
    ASSERT_LT(write.item, kFolders);
    ++writes[static_cast<size_t>(write.item)];
  }
  EXPECT_EQ(std::count(writes.begin(), writes.end(), 2), kFolders) << "a row not written once";
  const std::vector<ListRowCells> after = run.Rows();
  ASSERT_EQ(after.size(), rows.size());
  for (size_t i = 0; i < after.size(); ++i) {
    ASSERT_EQ(after[i], (ListRowCells{rows[i][0], L"<0>", L"1files/0dirs"})) << "row " << i;
  }
  EXPECT_TRUE(RunUnixShell(inFolder + "rm -rf f*"));
}

TEST(CommandRun, OnlyFilesTargetedWritesNothingAndStillSucceeds) {
  PluginLibrary plugin;
  ASSERT_TRUE(plugin.Loaded());
  CommandRun run(kGeneration5);
  ASSERT_TRUE(run.Valid());
  ASSERT_TRUE(MakeTree(run.folder));
  run.AddRows({{L"file.txt", L"10", L""}, {L"alpha", L"", L""}});
  ASSERT_TRUE(run.Focus(run.windows.List()));
  HostCallRecord record = run.Record({L"file.txt"});
  ListMessageLog log(run.windows.List());
  EXPECT_EQ(plugin.DoProcess(&record), 1);
  EXPECT_TRUE(log.Messages().empty());
  EXPECT_EQ(CurrentDirectoryPath(), WithoutFinalBackslash(run.folder.Path()));
}

// Names as the file system lists them, made from the Linux side, where
// letter case tells names apart as it does in a case-sensitive folder on
// Windows or on a network share.
TEST(CommandRun, EachFolderIsWalkedAndWrittenByItsNameAsListed) {
  const struct {
    const char* name;
    std::vector<HostRegistryValue> settings;
    const char* make;  // a shell command, run in the folder
    std::vector<ListRowCells> before;
    std::vector<ListRowCells> after;
  } cases[] = {
      // Data and data are two folders: each row gets its own folder's
      // figures, and the sort by size, descending, orders them by those.
      {"Data and data side by side",
       {DwordValue("SortType", 2), DwordValue("SortOrder", 1)},
       "mkdir Data data && truncate -s 10 Data/ten.bin && truncate -s 20 data/twenty.bin",
       {{L"Data", L"", L""}, {L"data", L"", L""}},
       {{L"data", L"<20>", L"1files/0dirs"}, {L"Data", L"<10>", L"1files/0dirs"}}},
      // The host shows the folder data as "DATA\", and beside it lies a file
      // named DATA, which a path made from the shown name would open instead.
      {"a folder shown in upper case beside a file of that name",
       {DwordValue("FileListUpLow", 1), DwordValue("FolderMark", 1)},
       "mkdir data && truncate -s 20 data/twenty.bin && truncate -s 5 DATA",
       {{L"DATA", L"5", L""}, {L"DATA\\", L"", L""}},
       {{L"DATA", L"5", L""}, {L"DATA\\", L"<20>", L"1files/0dirs"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PluginLibrary plugin;
    ASSERT_TRUE(plugin.Loaded());
    CommandRun run(kGeneration5, c.settings);
    ASSERT_TRUE(run.Valid());
    const std::string folder = UnixPath(run.folder.Path());
    ASSERT_FALSE(folder.empty());
    ASSERT_TRUE(RunUnixShell("cd " + ShellQuoted(folder) + " && " + c.make));
    ASSERT_EQ(ListingOrder(run.folder.Path()).size(), 2u) << "the items were not made";
    run.AddRows(c.before);
    ASSERT_TRUE(run.Focus());
    HostCallRecord record = run.Record();
    MessageBoxRecorder recorder;
    EXPECT_EQ(plugin.DoProcess(&record), 1);
    EXPECT_TRUE(recorder.Boxes().empty());
    EXPECT_EQ(run.Rows(), c.after);
    // The folder's own clean-up cannot tell such names apart.
    EXPECT_TRUE(RunUnixShell("cd " + ShellQuoted(folder) + " && rm -r -- *"));
  }
}

// When the host's key cannot be opened, the command tells the user once for
// every value it meant to read (eight in generation 5), with boxes that no
// window owns, and runs with the defaults: sizes in column 1, counts in 2.
TEST(CommandRun, AMissingSettingsKeyShowsOneBoxPerValueAndRunsWithTheDefaults) {
  PluginLibrary plugin;
  ASSERT_TRUE(plugin.Loaded());
  CommandRun run(kGeneration5);
  ASSERT_TRUE(run.Valid());
  ASSERT_TRUE(run.registry.RemoveKey());
  ASSERT_TRUE(run.folder.MakeFolder(L"sub"));
  ASSERT_TRUE(run.folder.MakeFile(L"sub\\three.bin", 3));
  run.AddRows({{L"sub", L"", L""}});
  // Selected, not the whole folder: the boxes take the focus with them.
  HostCallRecord record = run.Record({L"sub"});
  MessageBoxRecorder recorder;
  EXPECT_EQ(plugin.DoProcess(&record), 1);
  ASSERT_EQ(recorder.Boxes().size(), 8u);
  for (const RecordedMessageBox& box : recorder.Boxes()) {
    EXPECT_EQ(box.text, L"レジストリが開けませんでした");
    EXPECT_EQ(box.caption, L"エラー");
    EXPECT_EQ(box.style, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_EQ(box.owner, nullptr);
  }
  EXPECT_EQ(run.Rows(), (std::vector<ListRowCells>{{L"sub", L"<3>", L"1files/0dirs"}}));
}

}  // namespace
