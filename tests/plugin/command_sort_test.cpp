// The list sorted again by the computed sizes, through the real DLL, when the
// host sorts by size; and no sort message otherwise.
//
// Time limit: 30 s (slowest of 20 runs on wine64: 5 s)
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include "tests/support/command_run.h"
#include "tests/support/list_message_log.h"
#include "tools/host_model/plugin_library.h"

namespace {

std::vector<std::wstring> Labels(const std::vector<ListRowCells>& rows) {
  std::vector<std::wstring> labels;
  for (const ListRowCells& row : rows) labels.push_back(row[0]);
  return labels;
}

// Folders f100, f200 and f300 with one file of that many bytes each, a file
// big.bin of 5000 bytes and small.bin of 50 bytes.
bool MakeTree(TempFolder& folder) {
  for (int size : {100, 200, 300}) {
    const std::wstring name = L"f" + std::to_wstring(size);
    if (!folder.MakeFolder(name) || !folder.MakeFile(name + L"\\data.bin", size)) return false;
  }
  return folder.MakeFile(L"big.bin", 5000) && folder.MakeFile(L"small.bin", 50);
}

struct SortCase {
  const char* name;
  std::vector<HostRegistryValue> settings;
  std::vector<std::wstring> shown;     // the rows before the run
  std::vector<std::wstring> expected;  // and after it
};

TEST(CommandSort, SortsTheListBySizeAsTheHostSorts) {
  // clang-format off
  const SortCase cases[] = {
      {"ascending", {DwordValue("SortType", 2), DwordValue("SortOrder", 0)},
       {L"f300", L"f100", L"f200"}, {L"f100", L"f200", L"f300"}},
      {"descending", {DwordValue("SortType", 2), DwordValue("SortOrder", 1)},
       {L"f100", L"f300", L"f200"}, {L"f300", L"f200", L"f100"}},
      // A row whose label names no item counts as smaller than every other.
      {"a row without an entry, ascending", {DwordValue("SortType", 2), DwordValue("SortOrder", 0)},
       {L"f200", L"ghost", L"f100"}, {L"ghost", L"f100", L"f200"}},
      {"a row without an entry, descending",
       {DwordValue("SortType", 2), DwordValue("SortOrder", 7)},
       {L"ghost", L"f100", L"f200"}, {L"f200", L"f100", L"ghost"}},
      // Folders first: only folders are ordered by size, files stay behind them.
      {"folders first", {DwordValue("SortType", 2), DwordValue("PriorityFolder", 1)},
       {L"f300", L"f100", L"f200", L"big.bin", L"small.bin"},
       {L"f100", L"f200", L"f300", L"big.bin", L"small.bin"}},
      // Folders and files alike: a 5000-byte file after the folders, a 50-byte one before.
      {"folders and files alike", {DwordValue("SortType", 2), DwordValue("PriorityFolder", 0)},
       {L"f300", L"big.bin", L"f100", L"small.bin", L"f200"},
       {L"small.bin", L"f100", L"f200", L"f300", L"big.bin"}},
  };
  // clang-format on
  for (const SortCase& c : cases) {
    SCOPED_TRACE(c.name);
    PluginLibrary plugin;
    ASSERT_TRUE(plugin.Loaded());
    CommandRun run(kGeneration5, c.settings);
    ASSERT_TRUE(run.Valid());
    ASSERT_TRUE(MakeTree(run.folder));
    for (const std::wstring& label : c.shown) run.AddRows({{label, L"", L""}});
    ASSERT_TRUE(run.Focus());
    HostCallRecord record = run.Record();
    ListMessageLog log(run.windows.List());
    EXPECT_EQ(plugin.DoProcess(&record), 1);
    EXPECT_EQ(Labels(run.Rows()), c.expected);
    EXPECT_EQ(log.Only(LVM_SORTITEMS).size(), 1u);
    // The sort comes after every cell was written.
    ASSERT_FALSE(log.Messages().empty());
    EXPECT_EQ(log.Messages().back().message, static_cast<UINT>(LVM_SORTITEMS));
  }
}

TEST(CommandSort, NoSortMessageUnlessTheHostSortsBySize) {
  const struct {
    const char* name;
    HostGeneration generation;
    std::vector<HostRegistryValue> settings;
  } cases[] = {
      {"sorted by name", kGeneration5, {DwordValue("SortType", 0)}},
      {"sorted by another key", kGeneration4, {DwordValue("SortType", 1)}},
      // Generation 2 keeps no sort key: its list is never sorted again.
      {"generation 2", kGeneration2, {DwordValue("SortType", 2)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PluginLibrary plugin;
    ASSERT_TRUE(plugin.Loaded());
    CommandRun run(c.generation, c.settings);
    ASSERT_TRUE(run.Valid());
    ASSERT_TRUE(MakeTree(run.folder));
    for (const wchar_t* label : {L"f300", L"f100", L"f200"}) run.AddRows({{label, L"", L""}});
    ASSERT_TRUE(run.Focus());
    HostCallRecord record = run.Record();
    ListMessageLog log(run.windows.List());
    EXPECT_EQ(plugin.DoProcess(&record), 1);
    EXPECT_TRUE(log.Only(LVM_SORTITEMS).empty());
    EXPECT_EQ(Labels(run.Rows()), (std::vector<std::wstring>{L"f300", L"f100", L"f200"}));
  }
}

TEST(CommandSort, OnlyFilesTargetedStillSorts) {
  PluginLibrary plugin;
  ASSERT_TRUE(plugin.Loaded());
  CommandRun run(kGeneration5, {DwordValue("SortType", 2), DwordValue("PriorityFolder", 0)});
  ASSERT_TRUE(run.Valid());
  ASSERT_TRUE(MakeTree(run.folder));
  run.AddRows({{L"big.bin", L"5000", L""}, {L"small.bin", L"50", L""}});
  ASSERT_TRUE(run.Focus(run.windows.List()));
  HostCallRecord record = run.Record({L"small.bin"});
  ListMessageLog log(run.windows.List());
  EXPECT_EQ(plugin.DoProcess(&record), 1);
  EXPECT_TRUE(log.Only(LVM_SETITEMW).empty());
  EXPECT_EQ(log.Only(LVM_SORTITEMS).size(), 1u);
  EXPECT_EQ(Labels(run.Rows()), (std::vector<std::wstring>{L"small.bin", L"big.bin"}));
}

}  // namespace
