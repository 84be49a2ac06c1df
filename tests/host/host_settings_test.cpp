// The host's settings of each generation, read from real registry keys.
//
// Time limit: 30 s (slowest of 20 runs on wine64: 4 s)
#include <gtest/gtest.h>

#include <vector>

#include "host/host_settings.h"
#include "host/settings_reader.h"
#include "tools/host_model/host_settings_key.h"
#include "tools/host_model/message_boxes.h"

namespace {

// The values of a default-constructed HostSettings, which the first test checks. Every case starts
// its read from these unless its before step changes some of them.
HostSettings ValuesAtLoad() {
  HostSettings values;
  values.ViewModeOk = true;
  // -1 is how the column fields say that no column is known.
  values.SizeColumn = -1;
  values.CountColumn = -1;
  values.UnitBase = 1024;
  values.UseSizeUnit = 0;
  values.UseKBOnly = 0;
  values.UsePtSize = 0;
  values.FolderMark = 0;
  values.FileListUpLow = 0;
  values.SortOrder = 0;
  values.SortType = 0;
  values.PriorityFolder = 1;
  return values;
}

// What every generation makes of an empty key, starting from the values at
// load: the defaults of the missing values.
HostSettings EmptyKeyResult() {
  // Compared with the values at load, an empty key sets the columns to 1 and 2 (CLVCount is
  // missing) and the size triple to 1, 0, 1. The other fields keep their load values, which are
  // also the defaults of the missing values.
  HostSettings values = ValuesAtLoad();
  values.SizeColumn = 1;
  values.CountColumn = 2;
  values.UseSizeUnit = 1;
  values.UseKBOnly = 0;
  values.UsePtSize = 1;
  return values;
}

// Compares field by field and names each one, so a failure shows which field differs.
void ExpectSettings(const HostSettings& actual, const HostSettings& expected) {
  // Compared as int so that a failure prints a number whatever type the field has.
  EXPECT_EQ(int{actual.ViewModeOk}, int{expected.ViewModeOk}) << "ViewModeOk";
  EXPECT_EQ(actual.SizeColumn, expected.SizeColumn) << "SizeColumn";
  EXPECT_EQ(actual.CountColumn, expected.CountColumn) << "CountColumn";
  EXPECT_EQ(actual.UnitBase, expected.UnitBase) << "UnitBase";
  EXPECT_EQ(actual.UseSizeUnit, expected.UseSizeUnit) << "UseSizeUnit";
  EXPECT_EQ(actual.UseKBOnly, expected.UseKBOnly) << "UseKBOnly";
  EXPECT_EQ(actual.UsePtSize, expected.UsePtSize) << "UsePtSize";
  EXPECT_EQ(actual.FolderMark, expected.FolderMark) << "FolderMark";
  EXPECT_EQ(actual.FileListUpLow, expected.FileListUpLow) << "FileListUpLow";
  EXPECT_EQ(actual.SortOrder, expected.SortOrder) << "SortOrder";
  EXPECT_EQ(actual.SortType, expected.SortType) << "SortType";
  EXPECT_EQ(actual.PriorityFolder, expected.PriorityFolder) << "PriorityFolder";
}

// Every field away from its value at load.
void SetEveryField(HostSettings& values) {
  // Each value differs from both its load value and its empty-key result, so a field that the
  // reader leaves alone or resets shows up in the comparison.
  values.ViewModeOk = false;
  values.SizeColumn = 7;
  values.CountColumn = 8;
  values.UnitBase = 1000;
  values.UseSizeUnit = 0x10;
  values.UseKBOnly = 0x20;
  values.UsePtSize = 0x40;
  values.FolderMark = 3;
  values.FileListUpLow = 2;
  values.SortOrder = 1;
  values.SortType = 2;
  values.PriorityFolder = 0;
}

TEST(HostSettings, AReadingStartsFromTheValuesAtLoad) {
  ExpectSettings(HostSettings{}, ValuesAtLoad());
  // A generation of no host reads nothing and gives back what it started from.
  HostSettings changed;
  SetEveryField(changed);
  MessageBoxRecorder recorder;
  // With kNoHostGeneration nothing is read, so changed comes back whole, no value counts as
  // failing for want of the key, and no box is shown.
  const HostSettingsReading reading = ReadHostSettings(kNoHostGeneration, changed);
  ExpectSettings(reading.settings, changed);
  EXPECT_EQ(reading.keyNotOpened, 0);
  EXPECT_TRUE(recorder.Boxes().empty());
}

using Adjust = void (*)(HostSettings&);
// An adjustment that changes nothing. As the before step the read starts from the load values; as
// the expected step it means the empty-key result.
void Unchanged(HostSettings&) {}

// One table row; it runs once for each generation listed, on that generation's key holding the
// stored values.
struct SettingsCase {
  const char* name;
  std::vector<HostGeneration> generations;
  std::vector<HostRegistryValue> stored;
  Adjust before;    // applied to the values at load before the read
  Adjust expected;  // applied to EmptyKeyResult()
};

// Sets up the starting settings and the generation's key for one case, reads,
// and compares every field.
void RunSettingsCase(const SettingsCase& test, HostGeneration generation) {
  // Names the case and the generation in every failure message, since one case runs for several
  // generations.
  SCOPED_TRACE(::testing::Message() << test.name << ", generation " << generation);
  // A key for the generation, filled with the case's values before the read.
  HostSettingsKey key(generation);
  ASSERT_TRUE(key.Valid());
  // A failed write ends this run of the case before the read.
  ASSERT_TRUE(key.Write(test.stored));
  HostSettings from;
  test.before(from);
  // The expected settings are written as changes to the empty-key result. For example, VIEW 7
  // turns the size triple from 1, 0, 1 into 1, 2, 4.
  HostSettings expected = EmptyKeyResult();
  test.expected(expected);
  // Records any message box shown during the read; a present key must show none.
  MessageBoxRecorder recorder;
  const HostSettingsReading reading = ReadHostSettings(generation, from);
  ExpectSettings(reading.settings, expected);
  // keyNotOpened counts the values that failed for want of the key; here the key exists.
  EXPECT_EQ(reading.keyNotOpened, 0);
  EXPECT_TRUE(recorder.Boxes().empty());
}

// clang-format off
const SettingsCase kSettingsCases[] = {
    {"empty key", {kGeneration2, kGeneration4, kGeneration5}, {}, Unchanged, Unchanged},
    {"ViewMode 4 is what generations 2 and 4 need", {kGeneration2, kGeneration4}, {DwordValue("ViewMode", 4)},
     Unchanged, Unchanged},
    {"ViewMode 5 is what generation 5 needs", {kGeneration5}, {DwordValue("ViewMode", 5)}, Unchanged,
     Unchanged},
    {"ViewMode 5 in generations 2 and 4", {kGeneration2, kGeneration4}, {DwordValue("ViewMode", 5)}, Unchanged,
     [](HostSettings& v) { v.ViewModeOk = false; }},
    {"ViewMode 4 in generation 5", {kGeneration5}, {DwordValue("ViewMode", 4)}, Unchanged,
     [](HostSettings& v) { v.ViewModeOk = false; }},
    {"ViewMode missing leaves a cleared ViewModeOk", {kGeneration2, kGeneration4, kGeneration5}, {},
     [](HostSettings& v) { v.ViewModeOk = false; },
     [](HostSettings& v) { v.ViewModeOk = false; }},
    {"the needed ViewMode does not set ViewModeOk again", {kGeneration4}, {DwordValue("ViewMode", 4)},
     [](HostSettings& v) { v.ViewModeOk = false; },
     [](HostSettings& v) { v.ViewModeOk = false; }},

    {"VIEW 7: scaled, KB only, two decimals (masked bits)", {kGeneration4, kGeneration5}, {DwordValue("VIEW", 7)},
     Unchanged,
     [](HostSettings& v) { v.UseSizeUnit = 1; v.UseKBOnly = 2; v.UsePtSize = 4; }},
    {"VIEW 3 sets both flags from their bits", {kGeneration4, kGeneration5}, {DwordValue("VIEW", 3)},
     [](HostSettings& v) { v.UseKBOnly = 0x10; v.UsePtSize = 0x20; },
     [](HostSettings& v) { v.UseSizeUnit = 1; v.UseKBOnly = 2; v.UsePtSize = 0; }},
    {"VIEW 6: bit 0 clear keeps UseKBOnly and UsePtSize", {kGeneration4, kGeneration5}, {DwordValue("VIEW", 6)},
     [](HostSettings& v) { v.UseSizeUnit = 1; v.UseKBOnly = 0x10; v.UsePtSize = 0x20; },
     [](HostSettings& v) { v.UseSizeUnit = 0; v.UseKBOnly = 0x10; v.UsePtSize = 0x20; }},
    {"VIEW missing: 1, 0, 1", {kGeneration4, kGeneration5}, {},
     [](HostSettings& v) { v.UseSizeUnit = 0; v.UseKBOnly = 0x10; v.UsePtSize = 0x20; },
     Unchanged},
    {"generations 4 and 5 take their values as read", {kGeneration4, kGeneration5},
     {DwordValue("FolderMark", 5), DwordValue("FileListUpLow", 2), DwordValue("SortOrder", 1),
      DwordValue("SortType", 2), DwordValue("PriorityFolder", 0)},
     Unchanged,
     [](HostSettings& v) {
       // Each value differs from its empty-key default, so each one proves it was taken as stored.
       // Generations 4 and 5 pass FolderMark 5 and FileListUpLow 2 through, where generation 2
       // turns them into 1.
       v.FolderMark = 5; v.FileListUpLow = 2; v.SortOrder = 1; v.SortType = 2;
       v.PriorityFolder = 0;
     }},
    {"generations 4 and 5: missing values take their defaults, UnitBase is kept", {kGeneration4, kGeneration5}, {},
     [](HostSettings& v) {
       // Every field differs from the default it must fall back to. UnitBase 1000 must survive,
       // since generations 4 and 5 do not read it.
       v.FolderMark = 1; v.FileListUpLow = 1; v.SortOrder = 1; v.SortType = 2;
       v.PriorityFolder = 0; v.UnitBase = 1000;
     },
     [](HostSettings& v) { v.UnitBase = 1000; }},
    {"generations 4 and 5 read none of generation 2's values", {kGeneration4, kGeneration5},
     {DwordValue("s_nSizeUnit", 0), DwordValue("s_bSizeUnit", 0), DwordValue("UseKBOnly", 1),
      DwordValue("UsePtSize", 0)},
     Unchanged, Unchanged},
    {"a 2-byte binary fills only the low bytes of a field", {kGeneration4, kGeneration5},
     {BinaryValue("SortType", {0x02, 0x00}), BinaryValue("FolderMark", {0x01})},
     [](HostSettings& v) { v.SortType = 0x00120000; v.FolderMark = 0x03000300; },
     [](HostSettings& v) { v.SortType = 0x00120002; v.FolderMark = 0x03000301; }},
    {"values longer than 4 bytes count as missing", {kGeneration4, kGeneration5},
     {BinaryValue("CLVCount", {4, 0, 0, 0, 0}), DwordValue("CLVI1", 1),
      {"PriorityFolder", REG_QWORD, {0, 0, 0, 0, 0, 0, 0, 0}}},
     [](HostSettings& v) { v.PriorityFolder = 0; }, Unchanged},

    {"generation 2: FolderMark 5 and FileListUpLow 2 become 1", {kGeneration2},
     {DwordValue("FolderMark", 5), DwordValue("FileListUpLow", 2)}, Unchanged,
     [](HostSettings& v) { v.FolderMark = 1; v.FileListUpLow = 1; }},
    {"generation 2: FolderMark and FileListUpLow 0", {kGeneration2},
     {DwordValue("FolderMark", 0), DwordValue("FileListUpLow", 0)},
     [](HostSettings& v) { v.FolderMark = 1; v.FileListUpLow = 1; }, Unchanged},
    {"generation 2: FolderMark and FileListUpLow missing", {kGeneration2}, {},
     [](HostSettings& v) { v.FolderMark = 1; v.FileListUpLow = 1; }, Unchanged},
    {"generation 2: s_nSizeUnit 0 gives 1000", {kGeneration2}, {DwordValue("s_nSizeUnit", 0)}, Unchanged,
     [](HostSettings& v) { v.UnitBase = 1000; }},
    {"generation 2: s_nSizeUnit 1 gives 1024", {kGeneration2}, {DwordValue("s_nSizeUnit", 1)},
     [](HostSettings& v) { v.UnitBase = 1000; }, Unchanged},
    {"generation 2: s_nSizeUnit 7 gives 1024", {kGeneration2}, {DwordValue("s_nSizeUnit", 7)},
     [](HostSettings& v) { v.UnitBase = 1000; }, Unchanged},
    {"generation 2: s_nSizeUnit missing gives 1024", {kGeneration2}, {},
     [](HostSettings& v) { v.UnitBase = 1000; }, Unchanged},
    {"generation 2: the size triple as read", {kGeneration2},
     {DwordValue("s_bSizeUnit", 0), DwordValue("UseKBOnly", 1), DwordValue("UsePtSize", 0)},
     Unchanged,
     [](HostSettings& v) { v.UseSizeUnit = 0; v.UseKBOnly = 1; v.UsePtSize = 0; }},
    {"generation 2: the triple's third value missing undoes the first two", {kGeneration2},
     {DwordValue("s_bSizeUnit", 0), DwordValue("UseKBOnly", 1)},
     [](HostSettings& v) { v.UseKBOnly = 0x10; v.UsePtSize = 0x20; }, Unchanged},
    {"generation 2: the triple's first value missing", {kGeneration2},
     {DwordValue("UseKBOnly", 1), DwordValue("UsePtSize", 0)}, Unchanged, Unchanged},
    {"generation 2: a 1-byte binary fills only the low byte of UseKBOnly", {kGeneration2},
     {DwordValue("s_bSizeUnit", 1), BinaryValue("UseKBOnly", {0x01}), DwordValue("UsePtSize", 1)},
     [](HostSettings& v) { v.UseKBOnly = 0xAB000000; },
     [](HostSettings& v) { v.UseSizeUnit = 1; v.UseKBOnly = 0xAB000001; v.UsePtSize = 1; }},
    {"generation 2 reads no VIEW and no sort values", {kGeneration2},
     {DwordValue("s_bSizeUnit", 0), DwordValue("UseKBOnly", 0), DwordValue("UsePtSize", 0),
      DwordValue("VIEW", 7), DwordValue("SortOrder", 1), DwordValue("SortType", 2),
      DwordValue("PriorityFolder", 0)},
     Unchanged,
     [](HostSettings& v) { v.UseSizeUnit = 0; v.UseKBOnly = 0; v.UsePtSize = 0; }},
};
// clang-format on

TEST(ReadHostSettings, EachGenerationReadsItsValuesAndDefaults) {
  // VIEW as the cases show it: with bit 0 set, UseSizeUnit is 1 and the other two take VIEW masked
  // with 2 and with 4, so VIEW 3 gives 1, 2, 0 over 0x10 and 0x20. With bit 0 clear, as in VIEW 6,
  // UseSizeUnit is 0 and the other two keep 0x10 and 0x20. A binary shorter than 4 bytes replaces
  // only the low bytes: {0x02, 0x00} over 0x00120000 gives 0x00120002.
  for (const SettingsCase& test : kSettingsCases) {
    for (HostGeneration generation : test.generations) RunSettingsCase(test, generation);
  }
}

// The column scan, the same in every generation.
struct ColumnCase {
  const char* name;
  std::vector<HostRegistryValue> stored;
  // The column fields set before the read and those expected after it. A count that scans no
  // column leaves the earlier ones, and a missing CLVCount sets 1 and 2.
  std::int32_t sizeBefore, countBefore;
  std::int32_t sizeAfter, countAfter;
};

// clang-format off
const ColumnCase kColumnCases[] = {
    {"count 0 reads no code", {DwordValue("CLVCount", 0), DwordValue("CLVI1", 1),
                               DwordValue("CLVI2", 2)}, -1, -1, -1, -1},
    {"count 1 reads no code", {DwordValue("CLVCount", 1), DwordValue("CLVI1", 1)}, -1, -1, -1, -1},
    {"count 1 keeps earlier columns", {DwordValue("CLVCount", 1), DwordValue("CLVI1", 1)}, 4, 5, 4,
     5},
    {"count missing: columns 1 and 2 whatever the codes",
     {DwordValue("CLVI1", 6), DwordValue("CLVI2", 1), DwordValue("CLVI3", 2)}, 4, 5, 1, 2},
    {"codes 6, 1, 6", {DwordValue("CLVCount", 4), DwordValue("CLVI1", 6), DwordValue("CLVI2", 1),
                       DwordValue("CLVI3", 6)}, -1, -1, 2, 1},
    {"codes 6, 2, 1", {DwordValue("CLVCount", 4), DwordValue("CLVI1", 6), DwordValue("CLVI2", 2),
                       DwordValue("CLVI3", 1)}, -1, -1, 3, 2},
    {"code 1 stored past the count is not read",
     {DwordValue("CLVCount", 3), DwordValue("CLVI1", 1), DwordValue("CLVI2", 1),
      DwordValue("CLVI3", 1)}, -1, -1, 2, -1},
    {"column 0 is never read", {DwordValue("CLVCount", 2), DwordValue("CLVI0", 1),
                                DwordValue("CLVI1", 2)}, -1, -1, -1, 1},
    {"unreadable and other codes are passed over",
     {DwordValue("CLVCount", 5), DwordValue("CLVI2", 7), DwordValue("CLVI3", 1),
      BinaryValue("CLVI4", {6, 0, 0, 0, 0})}, -1, -1, 3, -1},
    {"highest code 2 wins over a later code 6",
     {DwordValue("CLVCount", 4), DwordValue("CLVI1", 2), DwordValue("CLVI2", 2),
      DwordValue("CLVI3", 6)}, -1, -1, -1, 2},
    {"lowest code 6 without a code 2",
     {DwordValue("CLVCount", 3), DwordValue("CLVI1", 6), DwordValue("CLVI2", 6)}, -1, -1, -1, 1},
    {"code 6 is not taken over an earlier count column",
     {DwordValue("CLVCount", 3), DwordValue("CLVI1", 6), DwordValue("CLVI2", 1)}, 4, 5, 2, 5},
    // A corrupt count is read as 256: columns 1 to 255, and no further.
    {"a count of 300 does not reach column 300",
     {DwordValue("CLVCount", 300), DwordValue("CLVI2", 1), DwordValue("CLVI300", 1),
      DwordValue("CLVI256", 2), DwordValue("CLVI255", 6)}, -1, -1, 2, 255},
    {"a count of 0xFFFFFFFF scans columns 1 to 255 only",
     {DwordValue("CLVCount", 0xFFFFFFFF), DwordValue("CLVI255", 1), DwordValue("CLVI256", 2)},
     -1, -1, 255, -1},
    {"a count of 256 scans as before", {DwordValue("CLVCount", 256), DwordValue("CLVI255", 1)},
     -1, -1, 255, -1},
    {"binary count and codes", {BinaryValue("CLVCount", {4, 0}), BinaryValue("CLVI1", {6}),
                                BinaryValue("CLVI2", {0}), BinaryValue("CLVI3", {1, 0})},
     -1, -1, 3, 1},
};
// clang-format on

TEST(ReadHostSettings, ColumnScanFindsTheSizeAndCountColumns) {
  // As the cases show, CLVCount N reads CLVI1 to CLVI(N-1). Code 1 marks the size column and code
  // 2 the count column, with the later column winning. Code 6 gives its lowest column as the count
  // column, but only when there is no code 2 and no earlier count column. For example, CLVCount 4
  // with codes 6, 2, 1 scans columns 1 to 3 and gives size 3, count 2.
  for (const ColumnCase& test : kColumnCases) {
    for (HostGeneration generation : {kGeneration2, kGeneration4, kGeneration5}) {
      SCOPED_TRACE(::testing::Message() << test.name << ", generation " << generation);
      HostSettingsKey key(generation);
      ASSERT_TRUE(key.Valid());
      ASSERT_TRUE(key.Write(test.stored));
      HostSettings from;
      from.SizeColumn = test.sizeBefore;
      from.CountColumn = test.countBefore;
      const HostSettingsReading reading = ReadHostSettings(generation, from);
      EXPECT_EQ(reading.settings.SizeColumn, test.sizeAfter);
      EXPECT_EQ(reading.settings.CountColumn, test.countAfter);
    }
  }
}

// The reader shows nothing: it counts the values that failed for want of the
// key, and the command shows one box for each of them.
TEST(ReadHostSettings, MissingKeyCountsEveryValueAndTakesTheDefaults) {
  // Each of the three generations is read without its key, starting from settings far from their
  // defaults.
  for (HostGeneration generation : {kGeneration2, kGeneration4, kGeneration5}) {
    SCOPED_TRACE(::testing::Message() << "generation " << generation);
    // With false the read finds no key, so every value it tries is counted in keyNotOpened.
    HostSettingsKey key(generation, false);
    ASSERT_TRUE(key.Valid());
    HostSettings from;
    SetEveryField(from);
    MessageBoxRecorder recorder;
    const HostSettingsReading reading = ReadHostSettings(generation, from);
    EXPECT_TRUE(recorder.Boxes().empty());

    // ViewMode, CLVCount, FolderMark, FileListUpLow, VIEW, SortOrder, SortType,
    // PriorityFolder; generation 2: ViewMode, FolderMark, FileListUpLow,
    // s_nSizeUnit, CLVCount, s_bSizeUnit. No CLVI value is tried.
    EXPECT_EQ(reading.keyNotOpened, generation == 2 ? 6 : 8);
    // Starting from SetEveryField, every field the generation reads falls back to its default, as
    // with an empty key. Only ViewModeOk and the fields it does not read keep what they started
    // with.
    HostSettings expected = EmptyKeyResult();
    expected.ViewModeOk = false;  // unchanged
    if (generation == 2) {
      expected.SortOrder = 1;  // not read in generation 2
      expected.SortType = 2;
      expected.PriorityFolder = 0;
    } else {
      expected.UnitBase = 1000;  // not read in generations 4 and 5
    }
    ExpectSettings(reading.settings, expected);
  }
}

}  // namespace
