// Cancels, and other ends, of the size pass while a listing thread is held
// somewhere: in an opening that the platform can abandon, in one that it
// cannot, at the first of many items, in a sub-folder of a target. After a
// cancel every target is exactly one of: finished with its complete
// figures, cancelled (kSizeUnknown), or not begun (its entry untouched);
// the held target is cancelled, every target before it finished, and no
// target not begun comes before one begun. Every pass here runs under a
// watchdog: a pass that does not end fails the program in seconds.
//
// Time limit: 30 s (slowest of 19 runs on wine64: 9 s)
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/module_handle.h"
#include "common/scope_exit.h"
#include "present/host_window_guard.h"
#include "present/run_progress.h"
#include "resources/resource.h"
#include "sizing/literal_path.h"
#include "sizing/size_pass.h"
#include "tests/support/latency_bounds.h"
#include "tests/support/pipe_hold.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_tree.h"
#include "tests/support/test_waits.h"
#include "tests/support/unexpected_windows.h"
#include "tests/support/watchdog.h"

namespace {

constexpr std::uint64_t kFolder = kFolderItem;
// How long a hold that the platform cannot abandon lasts after the click.
constexpr DWORD kUnabandonedHoldMs = 300;

// The targets the cases choose from, with their complete figures.
struct TargetTree {
  const wchar_t* name;
  std::vector<TreeItem> items;
  std::uint64_t size;
  std::uint32_t files;
  std::uint32_t folders;
};

const TargetTree& Target(const std::wstring& name) {
  static const std::vector<TargetTree> trees = [] {
    std::vector<TargetTree> made = {
        {L"t1", {{L"one.bin", 1}}, 1, 1, 0},
        {L"t2", {{L"four.bin", 4}, {L"held", kFolder}, {L"held\\f", 8}}, 12, 2, 1},
        {L"t3", {{L"sixteen.bin", 16}}, 16, 1, 0},
        {L"t4", {{L"bytes.bin", 32}, {L"held", kFolder}, {L"held\\f", 64}}, 96, 2, 1},
        {L"t5", {{L"bytes.bin", 128}}, 128, 1, 0},
        {L"m", {{L"many", kFolder}}, 100, 100, 1},
    };
    static std::vector<std::wstring> names;
    for (int i = 0; i < 100; ++i) names.push_back(L"many\\f" + std::to_wstring(i));
    for (const std::wstring& name : names) made.back().items.push_back({name.c_str(), 1});
    return made;
  }();
  for (const TargetTree& tree : trees) {
    if (name == tree.name) return tree;
  }
  throw std::logic_error("no such target tree");
}

// Where a listing thread is held.
enum class Hold {
  kAbandonable,      // a synchronous read of an empty pipe, in the opening
  kAbandonableRead,  // the same in the folder's first read, which then fails as aborted
  kUnabandonable,    // a wait for an event, in the opening
  kFirstItem,        // a wait for an event, at the first item of "many"
};

enum class Outcome { kFinished, kCancelled, kNotBegun };

// What the tick seam, the hold and the releaser share during one pass.
struct Scene {
  Scene() {
    release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    EXPECT_NE(release, nullptr);
  }
  ~Scene() { CloseHandle(release); }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Hold hold = Hold::kAbandonable;
  size_t holdsWanted = 1;
  std::vector<size_t> finishFirst;  // targets to be told of before the cancel
  RunProgress* progress = nullptr;
  std::vector<bool> told;
  std::atomic<int> holdsEntered{0};
  std::atomic<DWORD> manyThread{0};  // the thread listing "many"
  std::atomic<int> manyItemsAfterHold{-1};
  HANDLE release = nullptr;  // event: the holds may end
  PipeHold pipe;
  std::atomic<bool> abandoned{false};  // a pipe read was abandoned
  int readyReads = 0;
  std::wstring shownAtClick;
  DWORD click = 0;
  std::atomic<DWORD> released{0};
  bool throwWhenHeld = false;
  std::atomic<int> opened{0};      // folders whose opening began
  std::atomic<int> heldOpened{0};  // of them, openings of a held folder
  std::atomic<int> openedAtThrow{-1};
  DWORD ticks = 0;
};

bool EndsWith(const std::wstring& text, const std::wstring& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void HoldOpenings(void* context, const std::wstring& path) noexcept {
  Scene& scene = *static_cast<Scene*>(context);
  ++scene.opened;
  if (EndsWith(path, L"\\many")) scene.manyThread = GetCurrentThreadId();
  if (!EndsWith(path, L"\\held")) return;
  ++scene.heldOpened;
  if (scene.hold == Hold::kAbandonableRead) return;  // held in its read
  ++scene.holdsEntered;
  if (scene.hold == Hold::kAbandonable) {
    scene.abandoned = scene.pipe.Hold();
  } else {
    WaitForSingleObject(scene.release, INFINITE);
  }
}

// The first read of a held folder waits in a read that the platform
// abandons; abandoned, the folder's read fails as the real one then does.
DWORD HoldFirstRead(void* context, const std::wstring& path, int read) noexcept {
  Scene& scene = *static_cast<Scene*>(context);
  if (!EndsWith(path, L"\\held") || read != 0 || scene.holdsEntered.load() != 0) {
    return ERROR_SUCCESS;
  }
  ++scene.holdsEntered;
  scene.abandoned = scene.pipe.Hold();
  return scene.abandoned ? ERROR_OPERATION_ABORTED : ERROR_SUCCESS;
}

std::uint64_t HoldFirstItemOfMany(void* context, std::uint64_t fileId) noexcept {
  Scene& scene = *static_cast<Scene*>(context);
  if (scene.manyThread.load() != GetCurrentThreadId()) return fileId;
  if (scene.manyItemsAfterHold.load() >= 0) {
    ++scene.manyItemsAfterHold;
  } else {
    scene.manyItemsAfterHold = 0;
    ++scene.holdsEntered;
    WaitForSingleObject(scene.release, INFINITE);
  }
  return fileId;
}

void Tell(const size_t* targets, size_t count, void* scene) {
  for (size_t i = 0; i < count; ++i) static_cast<Scene*>(scene)->told[targets[i]] = true;
}

// The clock stands at 1000 for the first poll, then past the dialog's
// delay, 25 ms a poll, so every poll with the dialog pumps. Once the holds
// are in place and the targets before them told of, it waits twelve more
// polls (300 ms: the path line then shows what the workers opened last),
// then clicks the dialog's cancel or, in the exception case, throws.
DWORD ScenesTick(void* context) {
  Scene& scene = *static_cast<Scene*>(context);
  scene.ticks += 25;
  if (scene.ticks == 25) return 1000;
  // The path line wide enough for a whole path: the text it shows is the path.
  if (HWND line = scene.progress->Dialog() ? GetDlgItem(scene.progress->Dialog(), IDC_PROGRESS_PATH)
                                           : nullptr) {
    RECT rect{};
    GetWindowRect(line, &rect);
    if (rect.right - rect.left != 4000) {
      SetWindowPos(line, nullptr, 0, 0, 4000, 20, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  bool ready = scene.progress->Dialog() && scene.click == 0 && scene.openedAtThrow.load() < 0 &&
               static_cast<size_t>(scene.holdsEntered.load()) >= scene.holdsWanted;
  for (size_t target : scene.finishFirst) ready = ready && scene.told[target];
  if (ready && ++scene.readyReads == 12) {
    if (scene.throwWhenHeld) {
      scene.openedAtThrow = scene.opened.load();
      throw std::runtime_error("the host's thread failed");
    }
    wchar_t shown[1024] = L"";
    GetDlgItemTextW(scene.progress->Dialog(), IDC_PROGRESS_PATH, shown, 1024);
    scene.shownAtClick = shown;
    PostMessageW(scene.progress->Dialog(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    scene.click = GetTickCount();
  }
  return 5000 + scene.ticks;
}

// Ends the holds a while after the click (or the exception): the event
// kUnabandonedHoldMs after it, and a pipe read that nobody abandoned by
// writing into the pipe, seconds later.
DWORD WINAPI Release(void* context) {
  Scene& scene = *static_cast<Scene*>(context);
  while (scene.click == 0 && scene.openedAtThrow.load() < 0 &&
         WaitForSingleObject(scene.release, 5) == WAIT_TIMEOUT) {
  }
  const bool abandonable = scene.hold == Hold::kAbandonable || scene.hold == Hold::kAbandonableRead;
  Sleep(abandonable ? 3000 : kUnabandonedHoldMs);
  scene.released = GetTickCount();
  SetEvent(scene.release);
  if (!scene.abandoned) scene.pipe.Release();
  return 0;
}

class SizePassCancelTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.Valid());
    ModuleHandle = GetModuleHandleW(nullptr);
  }

  // Runs the pass over the paths with the scene's holds; returns the tick
  // at which it returned.
  DWORD Run(Scene& scene, const std::vector<std::wstring>& paths, int workers,
            std::vector<SizeTarget>& targets, std::vector<FolderEntry>& entries) {
    entries.assign(paths.size(), FolderEntry{});
    targets.clear();
    for (size_t i = 0; i < paths.size(); ++i) targets.push_back({paths[i], &entries[i]});
    scene.told.assign(paths.size(), false);
    const ExpectedDialogs progressDialog;
    ProgressRecord record;
    HostWindowGuard noHost(nullptr);
    RunProgress progress(noHost, record, SizeFormat{}, TickSource{ScenesTick, &scene});
    scene.progress = &progress;
    const HANDLE releaser = CreateThread(nullptr, 0, Release, &scene, 0, nullptr);
    EXPECT_NE(releaser, nullptr);
    SizePassOptions options;
    options.workers = workers;
    options.hooks.context = &scene;
    options.hooks.beforeOpen = HoldOpenings;
    if (scene.hold == Hold::kFirstItem) options.hooks.fileId = HoldFirstItemOfMany;
    if (scene.hold == Hold::kAbandonableRead) options.hooks.beforeRead = HoldFirstRead;
    // The releaser and the holds end before the scene does, however the
    // pass ends.
    const auto endOfScene = OnScopeExit([&scene, releaser] {
      SetEvent(scene.release);
      if (releaser) {
        WaitForSingleObject(releaser, INFINITE);
        CloseHandle(releaser);
      }
      scene.progress = nullptr;
    });
    const Watchdog watchdog("the size pass", 10000);
    progress.Poll();  // the clock starts, as the command starts it
    ComputeFolderSizes(targets, record, progress.Waits(), options, {Tell, &scene});
    return GetTickCount();
  }

  std::wstring Path(const std::wstring& relative) const {
    return ToLiteralPath(folder_.FullPath(relative));
  }

  TempFolder folder_;
  TestTrees trees_{folder_};
};

struct CancelCase {
  const char* name;
  int workers;
  Hold hold;
  std::vector<std::wstring> targets;
  std::vector<Outcome> outcomes;
  size_t holds;
  std::wstring heldFolder;  // with one worker: the path line shows it at the click
};

TEST_F(SizePassCancelTest, ACancelWhileAListingIsHeld) {
  using O = Outcome;
  // clang-format off
  const CancelCase cases[] = {
      // The other worker waits for the held folder's sub-folders: the stop
      // must wake it, and the held read must be abandoned.
      {"an opening that the platform abandons, the other worker waiting for work", 2,
       Hold::kAbandonable, {L"t1", L"t2"}, {O::kFinished, O::kCancelled}, 1, L""},
      // The abandoned read fails as aborted: a failed read, but the pass is
      // stopping, and the folder is not opened again.
      {"a read that the platform abandons", 2, Hold::kAbandonableRead,
       {L"t1", L"t2"}, {O::kFinished, O::kCancelled}, 1, L""},
      {"an opening that the platform cannot abandon", 2, Hold::kUnabandonable,
       {L"t1", L"t2"}, {O::kFinished, O::kCancelled}, 1, L""},
      {"the first of 100 items of a folder", 1, Hold::kFirstItem, {L"t1", L"m"},
       {O::kFinished, O::kCancelled}, 1, L"m\\many"},
      {"a sub-folder of a target", 1, Hold::kUnabandonable, {L"t1", L"t2", L"t3"},
       {O::kFinished, O::kCancelled, O::kNotBegun}, 1, L"t2\\held"},
      // One worker held in t2 while the other finishes t3 and is held in t4;
      // nobody is left for t5.
      {"two targets' sub-folders", 2, Hold::kUnabandonable,
       {L"t1", L"t2", L"t3", L"t4", L"t5"},
       {O::kFinished, O::kCancelled, O::kFinished, O::kCancelled, O::kNotBegun}, 2, L""},
  };
  // clang-format on
  int number = 0;
  for (const CancelCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case in a folder of its own.
    const std::wstring base = L"case" + std::to_wstring(++number) + L"\\";
    ASSERT_TRUE(folder_.MakeFolder(base.substr(0, base.size() - 1)));
    Scene scene;
    scene.hold = c.hold;
    scene.holdsWanted = c.holds;
    for (size_t i = 0; i < c.outcomes.size(); ++i) {
      if (c.outcomes[i] == O::kFinished) scene.finishFirst.push_back(i);
    }
    std::vector<std::wstring> paths;
    for (const std::wstring& name : c.targets) {
      ASSERT_TRUE(trees_.Make(base + name, Target(name).items));
      paths.push_back(Path(base + name));
    }
    std::vector<SizeTarget> targets;
    std::vector<FolderEntry> entries;
    const DWORD end = Run(scene, paths, c.workers, targets, entries);
    ASSERT_NE(scene.click, 0u) << "the cancel was never clicked";

    for (size_t i = 0; i < targets.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "target " << i);
      const TargetTree& tree = Target(c.targets[i]);
      switch (c.outcomes[i]) {
        case O::kFinished:
          EXPECT_EQ(targets[i].outcome, TargetOutcome::kFinished);
          EXPECT_EQ(entries[i].size, tree.size);
          EXPECT_EQ(entries[i].fileCount, tree.files);
          EXPECT_EQ(entries[i].folderCount, tree.folders);
          break;
        case O::kCancelled:
          EXPECT_EQ(targets[i].outcome, TargetOutcome::kCancelled);
          EXPECT_EQ(entries[i].size, kSizeUnknown);
          break;
        case O::kNotBegun:
          EXPECT_EQ(targets[i].outcome, TargetOutcome::kNotBegun);
          EXPECT_EQ(entries[i].size, 0u);
          EXPECT_EQ(entries[i].fileCount + entries[i].folderCount, 0u);
          break;
      }
    }
    // Each held folder opened once: nothing is opened again after a cancel.
    EXPECT_EQ(scene.heldOpened.load(), c.hold == Hold::kFirstItem ? 0 : static_cast<int>(c.holds))
        << "a held folder was opened again after the cancel";
    switch (c.hold) {
      case Hold::kAbandonable:
      case Hold::kAbandonableRead:
        EXPECT_TRUE(scene.abandoned) << "the held read was not abandoned";
        EXPECT_LE(end - scene.click, kCancelToEndBoundMs) << "the pass went on after the click";
        break;
      case Hold::kUnabandonable:
      case Hold::kFirstItem:
        ASSERT_NE(scene.released.load(), 0u);
        EXPECT_GE(static_cast<LONG>(end - scene.released.load()), 0)
            << "the pass ended with a call still held";
        EXPECT_LE(end - scene.released.load(), kCancelToEndBoundMs)
            << "the pass went on after the held call returned";
        if (c.hold == Hold::kFirstItem) {
          EXPECT_EQ(scene.manyItemsAfterHold.load(), 0) << "items were read after the cancel";
        }
        break;
    }
    if (!c.heldFolder.empty()) {
      EXPECT_EQ(scene.shownAtClick, folder_.FullPath(base + c.heldFolder))
          << "the path line does not show the folder being opened";
    }
  }
}

// An exception on the host's thread while a worker is held: the pass ends
// with it, and the worker opens no folder after it.
TEST_F(SizePassCancelTest, AnExceptionOnTheHostsThreadStopsTheWorkers) {
  std::vector<TreeItem> items = {{L"held", kFolder}};
  std::vector<std::wstring> names;
  for (int i = 0; i < 5; ++i) names.push_back(L"s" + std::to_wstring(i));
  for (const std::wstring& name : names) items.push_back({name.c_str(), kFolder});
  ASSERT_TRUE(trees_.Make(L"t1", {{L"one.bin", 1}}));
  ASSERT_TRUE(trees_.Make(L"t2", items));
  ASSERT_TRUE(trees_.Make(L"t3", {{L"two.bin", 2}}));
  Scene scene;
  scene.hold = Hold::kUnabandonable;
  scene.throwWhenHeld = true;
  scene.finishFirst = {0};
  std::vector<SizeTarget> targets;
  std::vector<FolderEntry> entries;
  EXPECT_THROW(Run(scene, {Path(L"t1"), Path(L"t2"), Path(L"t3")}, 1, targets, entries),
               std::runtime_error);
  ASSERT_GE(scene.openedAtThrow.load(), 0) << "the exception was never thrown";
  EXPECT_EQ(scene.opened.load(), scene.openedAtThrow.load()) << "folders were opened after it";
}

// Workers that end before the pass does, without a word (killed): the
// calling thread finds them gone and lists what is left itself, the
// targets that were in work afresh. The figures are complete.
void KillTheListerOfSub(void* killed, const std::wstring& path) noexcept {
  if (EndsWith(path, L"\\t2\\sub") && !static_cast<std::atomic<bool>*>(killed)->exchange(true)) {
    ExitThread(0);
  }
}

TEST_F(SizePassCancelTest, WorkersThatEndEarlyLeaveTheRestToTheCallingThread) {
  ASSERT_TRUE(trees_.Make(L"t1", {{L"one.bin", 1}, {L"a", kFolder}, {L"a\\f", 2}}));
  ASSERT_TRUE(trees_.Make(L"t2", {{L"four.bin", 4},
                                  {L"sub", kFolder},
                                  {L"sub\\f", 8},
                                  {L"sub\\s", kFolder},
                                  {L"sub\\s\\f", 16},
                                  {L"other", kFolder},
                                  {L"other\\f", 32}}));
  ASSERT_TRUE(trees_.Make(L"t3", {{L"x.bin", 64}}));
  for (const int workers : {1, 2}) {
    SCOPED_TRACE(testing::Message() << workers << " workers");
    std::atomic<bool> killed{false};
    std::vector<FolderEntry> entries(3);
    std::vector<SizeTarget> targets;
    for (const wchar_t* name : {L"t1", L"t2", L"t3"}) {
      targets.push_back({Path(name), &entries[targets.size()]});
    }
    ProgressRecord record;
    TestWaits waits(&record);
    SizePassOptions options;
    options.workers = workers;
    options.hooks.context = &killed;
    options.hooks.beforeOpen = KillTheListerOfSub;
    {
      const Watchdog watchdog("the size pass with a worker killed", 10000);
      ComputeFolderSizes(targets, record, waits.Waits(), options);
    }
    EXPECT_TRUE(killed) << "no worker was killed";
    const std::uint64_t sizes[] = {3, 60, 64};
    const std::uint32_t files[] = {2, 4, 1};
    const std::uint32_t folders[] = {1, 3, 0};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(targets[i].outcome, TargetOutcome::kFinished);
      EXPECT_EQ(entries[i].size, sizes[i]) << "target " << i;
      EXPECT_EQ(entries[i].fileCount, files[i]) << "target " << i;
      EXPECT_EQ(entries[i].folderCount, folders[i]) << "target " << i;
    }
    // The run's totals forget what the killed worker's targets had listed.
    const RunTotals totals = record.Totals();
    EXPECT_EQ(totals.size, 3u + 60 + 64);
    EXPECT_EQ(totals.files, 2u + 4 + 1);
    EXPECT_EQ(totals.folders, 1u + 3);
    EXPECT_EQ(totals.targetsDone, 3u);
    EXPECT_EQ(totals.targets, 3u);
  }
}

}  // namespace
