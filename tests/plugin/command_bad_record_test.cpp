// Call records that no well-behaved host sends, through the real DLL: paths
// too long or naming a file, a selected-path slot without its terminator,
// counts of none or fewer, and windows that are missing, gone or of another
// kind. Each call must come back with a refusal or a normal result, with the
// host whole, and with nothing written where the list is not.
//
// Time limit: 30 s (slowest of 20 runs on wine64: 7 s)
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <climits>
#include <functional>
#include <iostream>

#include "resources/texts.h"
#include "tests/support/command_run.h"
#include "tests/support/thread_dialogs.h"
#include "tools/host_model/message_boxes.h"
#include "tools/host_model/plugin_library.h"

namespace {

// Two pages of which only the first can be touched: whatever sits at the end
// of the first page is followed by memory that faults when read.
class GuardedPage {
 public:
  GuardedPage() {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    size_ = system.dwPageSize;
    base_ = static_cast<char*>(
        VirtualAlloc(nullptr, 2 * size_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD old = 0;
    if (base_ && !VirtualProtect(base_ + size_, size_, PAGE_NOACCESS, &old)) base_ = nullptr;
  }
  ~GuardedPage() {
    if (base_) VirtualFree(base_, 0, MEM_RELEASE);
  }
  GuardedPage(const GuardedPage&) = delete;
  GuardedPage& operator=(const GuardedPage&) = delete;

  bool Valid() const { return base_ != nullptr; }
  // The last `bytes` bytes before the inaccessible page.
  char* Tail(size_t bytes) const { return base_ + size_ - bytes; }
  // The inaccessible page itself: any read there faults.
  const char* Forbidden() const { return base_ + size_; }

 private:
  char* base_ = nullptr;
  size_t size_ = 0;
};

// Everything one case may point its record at.
struct BadRecordSetup {
  explicit BadRecordSetup(CommandRun& commandRun) : run(commandRun) {}
  CommandRun& run;
  GuardedPage page;
  HWND button = nullptr;     // a push button child of the host
  HWND destroyed = nullptr;  // a list view that no longer exists
};

// A folder below the run's folder whose full path, without a final
// backslash, is `length` characters long, holding the same items as the
// run's folder. Returns its path, or "" when it could not be made.
std::wstring MakeFolderOfLength(TempFolder& folder, size_t length) {
  std::wstring relative;
  while (folder.Path().size() + relative.size() < length) {
    if (!relative.empty()) relative += L'\\';
    const size_t left = length - folder.Path().size() - relative.size();
    // Name parts of at most 200 characters, never leaving a rest too short
    // for a backslash and a name.
    const size_t part = left > 200 ? (left - 200 < 2 ? 150 : 200) : left;
    relative += std::wstring(part, L'd');
    if (!folder.MakeFolder(relative)) return std::wstring();
  }
  if (!folder.MakeFolder(relative + L"\\sub") || !folder.MakeFile(relative + L"\\sub\\x.bin", 5) ||
      !folder.MakeFile(relative + L"\\f.txt", 3)) {
    return std::wstring();
  }
  return folder.FullPath(relative);
}

using RecordMaker = std::function<HostCallRecord(BadRecordSetup&)>;

// The record of a call on a folder of the given length, the focus on the
// whole folder.
RecordMaker FolderOfLength(size_t length) {
  return [length](BadRecordSetup& setup) {
    const std::wstring path = MakeFolderOfLength(setup.run.folder, length);
    EXPECT_EQ(path.size(), length);
    setup.run.Focus();
    return setup.run.RecordFor(ToAnsi(path));
  };
}

// The record of a call with the focus on the list (so only selected items
// are targets) and this selected-path count and pointer.
RecordMaker Selection(std::int32_t count, bool forbiddenPointer) {
  return [count, forbiddenPointer](BadRecordSetup& setup) {
    setup.run.Focus(setup.run.windows.List());
    HostCallRecord record = setup.run.Record();
    record.selectedCount = count;
    record.selectedPaths = forbiddenPointer ? setup.page.Forbidden() : nullptr;
    return record;
  };
}

// The record of a whole-folder call with another list window.
RecordMaker ListWindow(HWND BadRecordSetup::*window) {
  return [window](BadRecordSetup& setup) {
    setup.run.Focus();
    HostCallRecord record = setup.run.Record();
    record.hwndList = window ? setup.*window : nullptr;
    return record;
  };
}

enum class Directory { kUnchanged, kFolder };
enum class Rows {
  kShown,    // the host's list as it was
  kWritten,  // the host's list with its cells written and sorted
};

// One way a call may end.
struct Outcome {
  int result;
  const wchar_t* refusal;  // the text of the call's one box; null: no box
  Directory directory;     // the current directory afterwards
  Rows rows;
};

struct BadRecordCase {
  const char* name;
  RecordMaker record;
  std::vector<Outcome> accepted;  // the first whose result and box match applies
};

// The host's list before the call, and after a run that writes it: sorted by
// size ascending, files and folders alike.
const std::vector<ListRowCells> kShownRows = {{L"sub", L"-", L"-"}, {L"f.txt", L"3", L"-"}};
const std::vector<ListRowCells> kWrittenRows = {{L"f.txt", L"3", L"-"},
                                                {L"sub", L"<5>", L"1files/0dirs"}};

const Outcome kRefusedFolder{0, kRefuseFolder, Directory::kUnchanged, Rows::kShown};
const Outcome kRefusedNothingTargeted{0, kRefuseNothingTargeted, Directory::kFolder, Rows::kShown};
const Outcome kRanAndWrote{1, nullptr, Directory::kFolder, Rows::kWritten};
const Outcome kRanWithoutList{1, nullptr, Directory::kFolder, Rows::kShown};

std::vector<BadRecordCase> Cases() {
  return {
      // 259 characters convert. With its backslash the path is one more than
      // Windows lets a current directory have (refused there); Wine takes it
      // and runs.
      {"a folder path of 259 characters", FolderOfLength(259), {kRefusedFolder, kRanAndWrote}},
      // 260 characters and more do not fit the 260 of the conversion.
      {"a folder path of 260 characters", FolderOfLength(260), {kRefusedFolder}},
      {"a folder path of 300 characters", FolderOfLength(300), {kRefusedFolder}},
      {"a folder path that names a file",
       [](BadRecordSetup& setup) {
         setup.run.Focus();
         return setup.run.RecordFor(setup.run.FolderPathAnsi() + "\\f.txt");
       },
       {kRefusedFolder}},
      // The conversion stops at the slot that has no terminator within its
      // 260 bytes, before the folder path: nothing to work on.
      {"a selected-path slot of 260 bytes without a terminator",
       [](BadRecordSetup& setup) {
         char* slots = setup.page.Tail(2 * kSelectedPathSlotBytes);
         const std::string first = ToAnsi(setup.run.folder.FullPath(L"sub"));
         first.copy(slots, first.size());
         slots[first.size()] = '\0';
         std::fill(slots + kSelectedPathSlotBytes, slots + 2 * kSelectedPathSlotBytes, 'A');
         setup.run.Focus(setup.run.windows.List());
         HostCallRecord record = setup.run.Record();
         record.selectedPaths = slots;
         record.selectedCount = 2;
         return record;
       },
       {kRefusedFolder}},
      {"selectedCount 0, selectedPaths null", Selection(0, false), {kRefusedNothingTargeted}},
      {"selectedCount 0, selectedPaths pointing at nothing readable",
       Selection(0, true),
       {kRefusedNothingTargeted}},
      {"selectedCount -1, selectedPaths null", Selection(-1, false), {kRefusedNothingTargeted}},
      {"selectedCount INT_MIN, selectedPaths pointing at nothing readable",
       Selection(INT_MIN, true),
       {kRefusedNothingTargeted}},
      {"selectedCount -1 with the focus on the whole folder",
       [](BadRecordSetup& setup) {
         setup.run.Focus();
         HostCallRecord record = setup.run.Record();
         record.selectedCount = -1;
         record.selectedPaths = setup.page.Forbidden();
         return record;
       },
       {kRanAndWrote}},
      // The command runs, but has no list to write into.
      {"hwndList null", ListWindow(nullptr), {kRanWithoutList}},
      {"hwndList a destroyed window", ListWindow(&BadRecordSetup::destroyed), {kRanWithoutList}},
      {"hwndList a button", ListWindow(&BadRecordSetup::button), {kRanWithoutList}},
      {"hwndHost null",
       [](BadRecordSetup& setup) {
         setup.run.Focus();
         HostCallRecord record = setup.run.Record();
         record.hwndHost = nullptr;
         return record;
       },
       {{0, kRefuseUnknownHost, Directory::kUnchanged, Rows::kShown}}},
      // Refused as no host's window; the platform shows no box whose owner
      // is gone (MessageBoxW fails), so the refusal is silent.
      {"hwndHost a destroyed window",
       [](BadRecordSetup& setup) {
         setup.run.Focus();
         HostCallRecord record = setup.run.Record();
         record.hwndHost = setup.destroyed;
         return record;
       },
       {{0, kRefuseUnknownHost, Directory::kUnchanged, Rows::kShown},
        {0, nullptr, Directory::kUnchanged, Rows::kShown}}},
      // The list is the whole-folder window: its focus targets every item...
      {"hwndWholeFolder equal to hwndList, the focus on the list",
       [](BadRecordSetup& setup) {
         setup.run.Focus(setup.run.windows.List());
         HostCallRecord record = setup.run.Record();
         record.hwndWholeFolder = record.hwndList;
         return record;
       },
       {kRanAndWrote}},
      // ... and without it the selection counts.
      {"hwndWholeFolder equal to hwndList, the focus elsewhere, sub selected",
       [](BadRecordSetup& setup) {
         setup.run.Focus(setup.run.windows.Pane());
         HostCallRecord record = setup.run.Record({L"sub"});
         record.hwndWholeFolder = record.hwndList;
         return record;
       },
       {kRanAndWrote}},
  };
}

std::string Utf8(const std::wstring& text) {
  char narrow[400] = {};
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, narrow, 400, nullptr, nullptr);
  return narrow;
}

std::wstring FromAnsi(const char* text) {
  wchar_t wide[400] = {};
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 400);
  return wide;
}

// What a button shows and how it stands, to see that the command left it alone.
struct ButtonState {
  std::wstring text;
  LONG_PTR style;
  LRESULT state;
  bool operator==(const ButtonState& other) const {
    return text == other.text && style == other.style && state == other.state;
  }
};
ButtonState StateOf(HWND button) {
  wchar_t text[64] = {};
  GetWindowTextW(button, text, 64);
  return {text, GetWindowLongPtrW(button, GWL_STYLE), SendMessageW(button, BM_GETSTATE, 0, 0)};
}

TEST(CommandBadRecord, EachRecordIsRefusedOrRunsAndLeavesTheHostWhole) {
  const std::vector<BadRecordCase> cases = Cases();
  for (const BadRecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    PluginLibrary plugin;
    ASSERT_TRUE(plugin.Loaded());
    CommandRun run(kGeneration5, {DwordValue("SortType", 2), DwordValue("PriorityFolder", 0)});
    ASSERT_TRUE(run.Valid());
    ASSERT_TRUE(run.folder.MakeFolder(L"sub"));
    ASSERT_TRUE(run.folder.MakeFile(L"sub\\x.bin", 5));
    ASSERT_TRUE(run.folder.MakeFile(L"f.txt", 3));
    run.AddRows(kShownRows);

    BadRecordSetup setup(run);
    ASSERT_TRUE(setup.page.Valid());
    setup.button = CreateWindowExW(0, L"BUTTON", L"button", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                   0, 0, 80, 20, run.windows.Host(), nullptr, nullptr, nullptr);
    ASSERT_NE(setup.button, nullptr);
    setup.destroyed = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | LVS_REPORT, 0, 0, 10, 10,
                                      run.windows.Pane(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(setup.destroyed && DestroyWindow(setup.destroyed));
    const ButtonState buttonBefore = StateOf(setup.button);

    HostCallRecord record = c.record(setup);
    // Start somewhere else than the folder, to see whether the call moves.
    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
    MessageBoxRecorder recorder;
    const int result = plugin.DoProcess(&record);

    const wchar_t* box = recorder.Boxes().size() == 1 ? recorder.Boxes()[0].text.c_str() : nullptr;
    std::cout << "[ record   ] " << c.name << ": " << result
              << (box ? ", refused: " + Utf8(box) : std::string()) << std::endl;
    ASSERT_LE(recorder.Boxes().size(), 1u);
    const Outcome* outcome = nullptr;
    for (const Outcome& accepted : c.accepted) {
      if (!outcome && accepted.result == result &&
          (accepted.refusal ? box && accepted.refusal == std::wstring(box) : !box)) {
        outcome = &accepted;
      }
    }
    ASSERT_NE(outcome, nullptr) << "an outcome the case does not accept";
    if (box) {
      EXPECT_EQ(recorder.Boxes()[0].caption, L"フォルダサイズの計算");
      EXPECT_EQ(recorder.Boxes()[0].owner, record.hwndHost);
    }

    EXPECT_TRUE(ThreadDialogs().empty()) << "a dialog is left";
    EXPECT_TRUE(IsWindowEnabled(run.windows.Host()));
    EXPECT_EQ(CurrentDirectoryPath(),
              outcome->directory == Directory::kFolder ? FromAnsi(record.folderPath) : L"C:\\");
    EXPECT_EQ(run.Rows(), outcome->rows == Rows::kWritten ? kWrittenRows : kShownRows);
    EXPECT_TRUE(StateOf(setup.button) == buttonBefore) << "the button was changed";
  }
  std::cout << "[ record   ] bad records tried: " << cases.size() << std::endl;
  RecordProperty("bad_records", static_cast<int>(cases.size()));
}

}  // namespace
