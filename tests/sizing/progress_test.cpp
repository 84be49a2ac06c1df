// The progress clock, the real progress dialog and its cancellation, driven
// through the tick seam with a real owner window.
//
// Time limit: 30 s (slowest of 20 runs on wine64: 11 s)
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "common/module_handle.h"
#include "resources/resource.h"
#include "sizing/progress.h"
#include "tests/support/unexpected_windows.h"
#include "tests/support/watchdog.h"
#include "tools/host_model/message_boxes.h"

namespace {

DWORD g_tick = 0;
int g_tickReads = 0;
DWORD WINAPI FakeTick() {
  ++g_tickReads;
  return g_tick;
}

// What happened to the owner and the dialog, in order.
std::vector<std::wstring> g_events;

const wchar_t kHostClass[] = L"VardelProgressTestHost";
constexpr UINT kMarker = WM_APP + 7;  // a message left in the queue to see whether a poll pumps

// When the last marker was dispatched, by the performance counter.
LONGLONG g_markerDispatched = 0;

LONGLONG Counter() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

double Milliseconds(LONGLONG ticks) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(ticks) / static_cast<double>(frequency.QuadPart);
}

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMarker) g_markerDispatched = Counter();
  if (message == WM_ENABLE) g_events.push_back(wParam ? L"owner enabled" : L"owner disabled");
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK DialogSpy(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR) {
  if (message == WM_DESTROY) g_events.push_back(L"dialog destroyed");
  return DefSubclassProc(window, message, wParam, lParam);
}

std::wstring TextOf(HWND window) {
  wchar_t text[512] = L"";
  GetWindowTextW(window, text, 512);
  return text;
}

// Texts that the path line is given, one per WM_SETTEXT.
std::vector<std::wstring> g_pathTexts;

LRESULT CALLBACK PathLineSpy(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                             DWORD_PTR) {
  const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
  // The dialog's controls are ANSI windows: read the text back rather than
  // interpret lParam.
  if (message == WM_SETTEXT) g_pathTexts.push_back(TextOf(window));
  return result;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = L"";
  GetClassNameW(window, name, 64);
  return name;
}

bool MarkerWaiting() {
  MSG message;
  return PeekMessageW(&message, nullptr, kMarker, kMarker, PM_NOREMOVE) != 0;
}

void DropMarkers() {
  MSG message;
  while (PeekMessageW(&message, nullptr, kMarker, kMarker, PM_REMOVE)) {
  }
}

class ProgressTest : public testing::Test {
 protected:
  void SetUp() override {
    static const ATOM hostClass = [] {
      WNDCLASSW windowClass{};
      windowClass.lpfnWndProc = HostProc;
      windowClass.hInstance = GetModuleHandleW(nullptr);
      windowClass.lpszClassName = kHostClass;
      return RegisterClassW(&windowClass);
    }();
    ASSERT_NE(hostClass, 0);
    ModuleHandle = GetModuleHandleW(nullptr);
    host_ = CreateWindowExW(0, kHostClass, L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400,
                            300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(host_, nullptr);
    NewRun();
    g_tick = 0;
    g_tickReads = 0;
    DrainQueue();
    g_events.clear();
    g_pathTexts.clear();
  }

  void TearDown() override {
    progress_->CloseDialog();
    progress_.reset();
    ModuleHandle = GetModuleHandleW(nullptr);
    DestroyWindow(host_);
    DrainQueue();
  }

  static void DrainQueue() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }

  // Records the start at 5000 ms and creates the dialog 1001 ms later.
  HWND ShowDialog() {
    g_tick = 5000;
    EXPECT_EQ(progress_->Poll(), ProgressState::kIdle);
    g_tick = 6001;
    EXPECT_EQ(progress_->Poll(), ProgressState::kShown);
    EXPECT_NE(progress_->Dialog(), nullptr);
    if (progress_->Dialog()) SetWindowSubclass(progress_->Dialog(), DialogSpy, 1, 0);
    return progress_->Dialog();
  }

  // A poll 25 ms after the last one: with the dialog shown, it pumps.
  ProgressState PumpingPoll() {
    g_tick += 25;
    return progress_->Poll();
  }

  // Pumps until no message waits, so that a message posted next is one that
  // the next pump takes.
  void PollUntilIdle() {
    MSG message;
    for (int i = 0; i < 100 && PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE); ++i) {
      PumpingPoll();
    }
    ASSERT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) << message.message;
  }

  // A new run's progress, owned by the host window and reading the fake
  // clock; the run before it goes, and its dialog with it.
  void NewRun() {
    progress_.reset();
    progress_ = std::make_unique<RunProgress>(host_, FakeTick);
  }

  HWND host_ = nullptr;
  const ExpectedDialogs progressDialogs_;  // every test here may show the dialog
  std::unique_ptr<RunProgress> progress_;
};

TEST_F(ProgressTest, PollsWithinTheDelayNeitherShowNorPump) {
  PostMessageW(host_, kMarker, 0, 0);
  g_tick = 70000;
  for (DWORD step = 0; step <= 1000; step += 10) {
    g_tick = 70000 + step;
    ASSERT_EQ(progress_->Poll(), ProgressState::kIdle) << step << " ms";
  }
  EXPECT_EQ(progress_->StartTick(), 70000u);
  EXPECT_EQ(progress_->Dialog(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(host_));
  EXPECT_TRUE(MarkerWaiting());
  EXPECT_EQ(g_tickReads, 101);  // one read per poll, nothing else
}

// The first poll records the start; the dialog comes with the first poll
// strictly more than 1000 ms later, in unsigned 32-bit time; that poll pumps
// nothing and leaves the path line empty.
TEST_F(ProgressTest, TheDialogComesOnlyAfterMoreThan1000Ms) {
  const struct {
    const char* name;
    DWORD start;
    DWORD later;
    bool shows;
  } cases[] = {
      {"999 ms", 5000, 5999, false},
      {"exactly 1000 ms", 5000, 6000, false},
      {"1001 ms", 5000, 6001, true},
      {"an hour", 5000, 5000 + 3600000, true},
      {"1000 ms across the wrap", 0xFFFFFE0Cu, 500, false},
      {"1001 ms across the wrap", 0xFFFFFE0Cu, 501, true},
      {"1001 ms to the wrap", 0xFFFFFC16u, 0xFFFFFFFFu, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NewRun();
    g_tick = c.start;
    EXPECT_EQ(progress_->Poll(), ProgressState::kIdle);
    EXPECT_EQ(progress_->StartTick(), c.start);
    PostMessageW(host_, kMarker, 0, 0);
    g_tick = c.later;
    EXPECT_EQ(progress_->Poll(), c.shows ? ProgressState::kShown : ProgressState::kIdle);
    EXPECT_EQ(progress_->Dialog() != nullptr, c.shows);
    EXPECT_EQ(IsWindowEnabled(host_) != FALSE, !c.shows);
    EXPECT_TRUE(MarkerWaiting()) << "a poll pumped a message";
    if (progress_->Dialog()) {
      EXPECT_EQ(TextOf(GetDlgItem(progress_->Dialog(), IDC_PROGRESS_PATH)), L"");
    }
    progress_->CloseDialog();
    DropMarkers();
  }
}

TEST_F(ProgressTest, AStartTickOfZeroCountsAsNone) {
  g_tick = 0;
  EXPECT_EQ(progress_->Poll(), ProgressState::kIdle);
  EXPECT_EQ(progress_->StartTick(), 0u);
  g_tick = 500;  // recorded now, as if for the first time
  EXPECT_EQ(progress_->Poll(), ProgressState::kIdle);
  EXPECT_EQ(progress_->StartTick(), 500u);
  g_tick = 1500;  // 1500 ms after the zero, 1000 after the real start
  EXPECT_EQ(progress_->Poll(), ProgressState::kIdle);
  EXPECT_EQ(progress_->Dialog(), nullptr);
  g_tick = 1501;
  EXPECT_EQ(progress_->Poll(), ProgressState::kShown);
}

TEST_F(ProgressTest, TheDialogAsCreatedIsOwnedByTheDisabledOwner) {
  HWND dialog = ShowDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(g_events, std::vector<std::wstring>{L"owner disabled"});
  EXPECT_FALSE(IsWindowEnabled(host_));
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), host_);
  EXPECT_EQ(ClassOf(dialog), L"#32770");
  EXPECT_EQ(TextOf(dialog), L"フォルダサイズ計算中");
  EXPECT_TRUE(IsWindowVisible(dialog));
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE));
  const DWORD templateStyle =
      WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER | DS_MODALFRAME | DS_SETFONT;
  // Shown, it is visible; the platform adds the sibling clipping of popups
  // with a caption, the 3-D look of every dialog and the extended styles of
  // a modal frame and a control parent.
  EXPECT_EQ(style & ~(WS_VISIBLE | WS_CLIPSIBLINGS | DS_3DLOOK), templateStyle)
      << std::hex << style;
  EXPECT_EQ(GetWindowLongPtrW(dialog, GWL_EXSTYLE) &
                ~(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT),
            0);

  HWND button = GetDlgItem(dialog, IDCANCEL);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(ClassOf(button), L"Button");
  EXPECT_EQ(TextOf(button), L"中止(&C)");
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(button, GWL_STYLE)),
            static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON));
  EXPECT_EQ(GetFocus(), button);

  HWND line = GetDlgItem(dialog, IDC_PROGRESS_PATH);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(ClassOf(line), L"Static");
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(line, GWL_STYLE)),
            static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT));
  EXPECT_EQ(TextOf(line), L"");  // the template's "Static" is gone at once

  // A later poll pumps and shows the folder being listed, as users write it.
  progress_->SetFolder(L"\\\\?\\C:\\windows");
  EXPECT_EQ(PumpingPoll(), ProgressState::kShown);
  EXPECT_EQ(TextOf(line), L"C:\\windows");
  EXPECT_EQ(progress_->ShownPath(), L"C:\\windows");
}

// The owner is enabled before the dialog goes, so that the activation
// returns to it; the state is left alone.
TEST_F(ProgressTest, CloseEnablesTheOwnerThenDestroysTheDialog) {
  HWND dialog = ShowDialog();
  ASSERT_NE(dialog, nullptr);
  g_events.clear();
  progress_->CloseDialog();
  EXPECT_EQ(g_events, (std::vector<std::wstring>{L"owner enabled", L"dialog destroyed"}));
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(progress_->Dialog(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(host_));
  EXPECT_EQ(progress_->State(), ProgressState::kShown);
  EXPECT_EQ(progress_->StartTick(), 5000u);
}

// Before the dialog came, and after its cancel closed it, closing changes
// nothing: an owner disabled by someone else stays so, the state stays.
TEST_F(ProgressTest, CloseWithoutADialogChangesNothing) {
  for (ProgressState state : {ProgressState::kIdle, ProgressState::kCancelled}) {
    SCOPED_TRACE(static_cast<int>(state));
    NewRun();
    progress_->SetFolder(L"\\\\?\\C:\\shown");
    if (state == ProgressState::kIdle) {
      g_tick = 1234;
      EXPECT_EQ(progress_->Poll(), ProgressState::kIdle);
    } else {
      ShowDialog();
      EXPECT_EQ(PumpingPoll(), ProgressState::kShown);
      SendMessageW(progress_->Dialog(), WM_COMMAND, IDCANCEL, 0);
      EXPECT_EQ(progress_->Poll(), ProgressState::kCancelled);
    }
    const DWORD start = progress_->StartTick();
    const std::wstring shown = progress_->ShownPath();
    EnableWindow(host_, FALSE);  // disabled by someone else: stays so
    g_events.clear();
    progress_->CloseDialog();
    EXPECT_TRUE(g_events.empty());
    EXPECT_FALSE(IsWindowEnabled(host_));
    EXPECT_EQ(progress_->Dialog(), nullptr);
    EXPECT_EQ(progress_->State(), state);
    EXPECT_EQ(progress_->StartTick(), start);
    EXPECT_EQ(progress_->ShownPath(), shown);
  }
  EnableWindow(host_, TRUE);
}

// The run's progress closes its dialog when it goes, owner first.
TEST_F(ProgressTest, TheProgressClosesItsDialogWhenItGoes) {
  HWND dialog = ShowDialog();
  ASSERT_NE(dialog, nullptr);
  g_events.clear();
  progress_.reset();
  EXPECT_EQ(g_events, (std::vector<std::wstring>{L"owner enabled", L"dialog destroyed"}));
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_TRUE(IsWindowEnabled(host_));
  NewRun();
}

// The button, its mnemonic, Esc, the close box and any cancel command close
// the dialog inside the pump that dispatches them (the close box through a
// cancel command that the dialog manager posts, taken by the same pump);
// that poll still returns 1, the next returns 2, and later polls return 2 at
// once without pumping.
TEST_F(ProgressTest, EveryCancelClosesTheDialogAndTheNextPollCancels) {
  const struct {
    const char* name;
    void (*post)(HWND dialog);
  } cases[] = {
      {"the button clicked",
       [](HWND dialog) { PostMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0); }},
      {"Esc on the button",
       [](HWND dialog) {
         PostMessageW(GetDlgItem(dialog, IDCANCEL), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
       }},
      {"Alt+C",
       [](HWND dialog) {
         PostMessageW(GetDlgItem(dialog, IDCANCEL), WM_SYSCHAR, L'c', 0x20000001);
       }},
      {"the close box", [](HWND dialog) { PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"a cancel command with another notification code",
       [](HWND dialog) {
         PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_DOUBLECLICKED), 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NewRun();
    HWND dialog = ShowDialog();
    ASSERT_NE(dialog, nullptr);
    PollUntilIdle();
    g_events.clear();

    c.post(dialog);
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_EQ(PumpingPoll(), ProgressState::kShown);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(progress_->Dialog(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(host_));
    EXPECT_EQ(g_events, (std::vector<std::wstring>{L"owner enabled", L"dialog destroyed"}));

    PostMessageW(host_, kMarker, 0, 0);
    const int reads = g_tickReads;
    EXPECT_EQ(progress_->Poll(), ProgressState::kCancelled);
    EXPECT_EQ(progress_->Poll(), ProgressState::kCancelled);
    EXPECT_EQ(progress_->Poll(), ProgressState::kCancelled);
    EXPECT_EQ(g_tickReads, reads + 1);  // only the poll that found the dialog gone
    EXPECT_TRUE(MarkerWaiting()) << "a poll pumped after the cancel";
    DropMarkers();
    progress_->CloseDialog();
  }
}

TEST_F(ProgressTest, OtherCommandsLeaveTheDialogOpen) {
  HWND dialog = ShowDialog();
  ASSERT_NE(dialog, nullptr);
  PollUntilIdle();
  MSG message;
  for (WORD id : {WORD{IDOK}, WORD{IDC_PROGRESS_PATH}, WORD{0}}) {
    SCOPED_TRACE(id);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    EXPECT_EQ(PumpingPoll(), ProgressState::kShown);
    EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) << "not pumped";
    EXPECT_EQ(progress_->Dialog(), dialog);
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_FALSE(IsWindowEnabled(host_));
  }
  EXPECT_EQ(progress_->Poll(), ProgressState::kShown);
}

// With the dialog shown, a poll pumps only when 25 ms or more have passed
// since the last pump (or since the dialog came); a pump dispatches what
// waits, at most 64 messages, whatever they are: a quit message is taken
// out of the queue like any other.
TEST_F(ProgressTest, PollsPumpEvery25MsAtMost64Messages) {
  ASSERT_NE(ShowDialog(), nullptr);  // at 6001
  PostMessageW(host_, kMarker, 0, 0);
  g_tick = 6025;
  EXPECT_EQ(progress_->Poll(), ProgressState::kShown);
  EXPECT_TRUE(MarkerWaiting()) << "pumped 24 ms after the dialog came";
  g_tick = 6026;
  EXPECT_EQ(progress_->Poll(), ProgressState::kShown);
  EXPECT_FALSE(MarkerWaiting()) << "not pumped 25 ms after the dialog came";
  PollUntilIdle();

  for (int i = 0; i < 70; ++i) PostMessageW(host_, kMarker, static_cast<WPARAM>(i), 0);
  EXPECT_EQ(PumpingPoll(), ProgressState::kShown);
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, nullptr, kMarker, kMarker, PM_NOREMOVE));
  EXPECT_EQ(message.wParam, 64u) << "not the first 64 taken";
  for (DWORD step = 1; step < 25; ++step) {
    ++g_tick;
    EXPECT_EQ(progress_->Poll(), ProgressState::kShown);
  }
  ASSERT_TRUE(PeekMessageW(&message, nullptr, kMarker, kMarker, PM_NOREMOVE));
  EXPECT_EQ(message.wParam, 64u) << "pumped within 25 ms of the last pump";
  ++g_tick;
  EXPECT_EQ(progress_->Poll(), ProgressState::kShown);
  EXPECT_FALSE(MarkerWaiting());

  PostQuitMessage(0);
  EXPECT_EQ(PumpingPoll(), ProgressState::kShown);
  EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  EXPECT_EQ(PumpingPoll(), ProgressState::kShown);
}

// A click waits for the next pump; the poll of that pump returns 1, and the
// very next poll 2, however soon it comes.
TEST_F(ProgressTest, ACancelTakesEffectAtThePollAfterThePumpThatDispatchesIt) {
  HWND dialog = ShowDialog();
  ASSERT_NE(dialog, nullptr);
  PollUntilIdle();
  PostMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
  for (int poll = 0; poll < 10; ++poll) {
    ++g_tick;
    EXPECT_EQ(progress_->Poll(), ProgressState::kShown);
  }
  EXPECT_TRUE(IsWindow(dialog)) << "pumped within 25 ms of the last pump";
  g_tick += 15;
  EXPECT_EQ(progress_->Poll(), ProgressState::kShown);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(progress_->Poll(), ProgressState::kCancelled);
}

// The dialog destroyed by something else than its cancel (its owner going,
// say) counts as cancelled all the same, and leaves the owner enabled.
TEST_F(ProgressTest, ADialogDestroyedOtherwiseCountsAsCancelled) {
  HWND dialog = ShowDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(IsWindowEnabled(host_));
  DestroyWindow(dialog);
  EXPECT_EQ(progress_->Dialog(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(host_));
  EXPECT_EQ(progress_->Poll(), ProgressState::kCancelled);
}

TEST_F(ProgressTest, EveryActivationPutsTheFocusOnTheButton) {
  HWND dialog = ShowDialog();
  ASSERT_NE(dialog, nullptr);
  HWND button = GetDlgItem(dialog, IDCANCEL);
  HWND line = GetDlgItem(dialog, IDC_PROGRESS_PATH);
  for (WPARAM state : {WPARAM{WA_INACTIVE}, WPARAM{WA_ACTIVE}, WPARAM{WA_CLICKACTIVE}}) {
    SCOPED_TRACE(state);
    SetFocus(line);
    ASSERT_EQ(GetFocus(), line);
    SendMessageW(dialog, WM_ACTIVATE, state, 0);
    EXPECT_EQ(GetFocus(), button);
  }

  // A real round trip: the focus left on the path line would come back there
  // by the dialog manager's own rule; it comes back to the button.
  HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 500, 500, 50, 50,
                               nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  SetFocus(line);
  ASSERT_EQ(GetFocus(), line);
  SetActiveWindow(other);
  SetActiveWindow(dialog);
  EXPECT_EQ(GetActiveWindow(), dialog);
  EXPECT_EQ(GetFocus(), button);
  DestroyWindow(other);
}

// The path line shows the folder being listed without the literal prefix.
// A path wider than the line is shown with an ellipsis; polls in the same
// folder leave the control alone; one of 260 characters or more is shortened
// in the middle all the same.
TEST_F(ProgressTest, ThePathLineFollowsTheFolderBeingListed) {
  const std::wstring deepPath = L"C:\\first-level-folder-with-a-long-name\\second-level-folder\\"
                                L"third-level-folder-with-a-long-name\\last-folder";
  std::wstring tooLong = L"\\\\server\\share";
  while (tooLong.size() < 300) tooLong += L"\\beyond-two-hundred-and-sixty";
  tooLong += L"\\the-end.";

  HWND dialog = ShowDialog();
  ASSERT_NE(dialog, nullptr);
  HWND line = GetDlgItem(dialog, IDC_PROGRESS_PATH);
  ASSERT_TRUE(SetWindowSubclass(line, PathLineSpy, 1, 0));
  RECT rect;
  GetWindowRect(line, &rect);
  const auto fits = [&](const std::wstring& text) {
    HDC dc = GetDC(line);
    SIZE extent;
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    ReleaseDC(line, dc);
    return extent.cx <= rect.right - rect.left;
  };

  progress_->SetFolder(L"\\\\?\\" + deepPath);
  EXPECT_EQ(PumpingPoll(), ProgressState::kShown);
  ASSERT_EQ(g_pathTexts.size(), 1u);
  const std::wstring shown = g_pathTexts[0];
  EXPECT_EQ(TextOf(line), shown);
  EXPECT_EQ(progress_->ShownPath(), deepPath);
  EXPECT_LT(shown.size(), deepPath.size());
  EXPECT_NE(shown.find(L"..."), std::wstring::npos) << "no ellipsis";
  EXPECT_EQ(shown.substr(0, 3), L"C:\\");
  EXPECT_EQ(shown.substr(shown.size() - 11), L"last-folder");
  EXPECT_TRUE(fits(shown));

  for (int i = 0; i < 3; ++i) EXPECT_EQ(PumpingPoll(), ProgressState::kShown);
  EXPECT_EQ(g_pathTexts.size(), 1u) << "redrawn without a change";

  progress_->SetFolder(L"\\\\?\\C:\\");
  EXPECT_EQ(progress_->Poll(), ProgressState::kShown);
  EXPECT_EQ(g_pathTexts.size(), 1u) << "redrawn within 25 ms of the last pump";
  EXPECT_EQ(PumpingPoll(), ProgressState::kShown);
  ASSERT_EQ(g_pathTexts.size(), 2u);
  EXPECT_EQ(g_pathTexts[1], L"C:\\");  // fits: shown whole

  progress_->SetFolder(L"\\\\?\\UNC" + tooLong.substr(1));
  EXPECT_EQ(PumpingPoll(), ProgressState::kShown);
  ASSERT_EQ(g_pathTexts.size(), 3u);
  const std::wstring shortened = g_pathTexts[2];
  EXPECT_EQ(progress_->ShownPath(), tooLong);
  EXPECT_EQ(shortened.substr(0, 2), L"\\\\");
  EXPECT_NE(shortened.find(L"..."), std::wstring::npos) << "no ellipsis";
  EXPECT_EQ(shortened.substr(shortened.size() - 8), L"the-end.");
  EXPECT_TRUE(fits(shortened));

  progress_->SetFolder(L"\\\\?\\" + deepPath);
  EXPECT_EQ(PumpingPoll(), ProgressState::kShown);
  ASSERT_EQ(g_pathTexts.size(), 4u);
  EXPECT_EQ(g_pathTexts[3], shown);
  RemoveWindowSubclass(line, PathLineSpy, 1);
}

// Without its template the dialog cannot be made: every poll past the delay
// shows the box (no owner, the platform's default title, OK only) and the
// state stays idle; once the template is there the next poll shows the dialog.
TEST_F(ProgressTest, ADialogThatCannotBeMadeShowsTheBoxAtEveryPoll) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  ASSERT_GT(length, 0u);
  std::wstring library(path, length);
  library = library.substr(0, library.rfind(L'\\') + 1) + L"fixture_no_version.dll";
  HMODULE withoutTemplate = LoadLibraryW(library.c_str());
  ASSERT_NE(withoutTemplate, nullptr);

  MessageBoxRecorder recorder;
  MessageBoxA(nullptr, "probe", nullptr, MB_OK);
  ASSERT_EQ(recorder.Boxes().size(), 1u);
  const std::wstring defaultTitle = recorder.Boxes()[0].caption;
  recorder.Clear();

  ModuleHandle = withoutTemplate;
  g_tick = 5000;
  EXPECT_EQ(progress_->Poll(), ProgressState::kIdle);
  g_tick = 6000;
  EXPECT_EQ(progress_->Poll(), ProgressState::kIdle);
  EXPECT_TRUE(recorder.Boxes().empty());
  for (DWORD tick : {6001u, 6002u, 9000u}) {
    g_tick = tick;
    EXPECT_EQ(progress_->Poll(), ProgressState::kIdle);
  }
  EXPECT_EQ(progress_->Dialog(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(host_));
  ASSERT_EQ(recorder.Boxes().size(), 3u);
  for (const RecordedMessageBox& box : recorder.Boxes()) {
    EXPECT_EQ(box.text, L"プログレスダイアログ生成失敗");
    EXPECT_EQ(box.caption, defaultTitle);
    EXPECT_EQ(box.style, static_cast<UINT>(MB_OK));
    EXPECT_EQ(box.owner, nullptr);
  }

  ModuleHandle = GetModuleHandleW(nullptr);
  EXPECT_EQ(progress_->Poll(), ProgressState::kShown);
  EXPECT_EQ(recorder.Boxes().size(), 3u);
  progress_->CloseDialog();
  FreeLibrary(withoutTemplate);
}

TEST_F(ProgressTest, ANewRunStartsAfresh) {
  HWND dialog = ShowDialog();
  ASSERT_NE(dialog, nullptr);
  progress_->SetFolder(L"\\\\?\\C:\\windows");
  EXPECT_EQ(PumpingPoll(), ProgressState::kShown);
  ASSERT_FALSE(progress_->ShownPath().empty());
  SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(progress_->Poll(), ProgressState::kCancelled);

  NewRun();
  EXPECT_EQ(progress_->State(), ProgressState::kIdle);
  EXPECT_EQ(progress_->StartTick(), 0u);
  EXPECT_EQ(progress_->ShownPath(), L"");
  EXPECT_EQ(progress_->Folder(), L"");
  // A new run: its own start, its own delay, a fresh dialog that shows the
  // same folder as before.
  g_tick = 20000;
  EXPECT_EQ(progress_->Poll(), ProgressState::kIdle);
  EXPECT_EQ(progress_->StartTick(), 20000u);
  progress_->SetFolder(L"\\\\?\\C:\\windows");
  g_tick = 21001;
  EXPECT_EQ(progress_->Poll(), ProgressState::kShown);
  EXPECT_EQ(PumpingPoll(), ProgressState::kShown);
  EXPECT_EQ(TextOf(GetDlgItem(progress_->Dialog(), IDC_PROGRESS_PATH)), L"C:\\windows");
}

// What another thread does while the host's thread waits: at given times it
// posts a message (a marker, unless told otherwise) to a window, and then it
// sets the event (done).
struct Helper {
  HWND host = nullptr;
  UINT message = kMarker;  // what it posts, to host
  WPARAM wParam = 0;
  HANDLE done = nullptr;
  std::vector<DWORD> postAfter;  // ms after the start, one marker each
  DWORD doneAfter = 0;           // ms after the start; 0: never
  std::vector<LONGLONG> posted;  // when each marker was posted
};

DWORD WINAPI RunHelper(void* parameter) {
  Helper& helper = *static_cast<Helper*>(parameter);
  const DWORD start = GetTickCount();
  for (DWORD after : helper.postAfter) {
    const DWORD elapsed = GetTickCount() - start;
    Sleep(after > elapsed ? after - elapsed : 0);
    helper.posted.push_back(Counter());
    PostMessageW(helper.host, helper.message, helper.wParam, 0);
  }
  if (helper.doneAfter) {
    const DWORD elapsed = GetTickCount() - start;
    Sleep(helper.doneAfter > elapsed ? helper.doneAfter - elapsed : 0);
    SetEvent(helper.done);
  }
  return 0;
}

class ProgressWaitTest : public ProgressTest {
 protected:
  void SetUp() override {
    ProgressTest::SetUp();
    done_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(done_, nullptr);
    helper_.host = host_;
    helper_.done = done_;
  }
  void TearDown() override {
    if (thread_) {
      WaitForSingleObject(thread_, INFINITE);
      CloseHandle(thread_);
    }
    CloseHandle(done_);
    ProgressTest::TearDown();
  }
  void StartHelper() {
    thread_ = CreateThread(nullptr, 0, RunHelper, &helper_, 0, nullptr);
    ASSERT_NE(thread_, nullptr);
  }

  // One wait for done, under a watchdog: a wait that does not end fails the
  // program at once. Returns the state; the handle found is done, or none
  // after a cancel.
  ProgressState WaitForDone() {
    const Watchdog watchdog("a wait of the progress", 5000);
    const ProgressWake wake = progress_->Wait(&done_, 1, latest_);
    EXPECT_EQ(wake.signalled, wake.state == ProgressState::kCancelled ? -1 : 0);
    return wake.state;
  }

  HANDLE done_ = nullptr;
  HANDLE thread_ = nullptr;
  Helper helper_;
  LatestFolder latest_;
};

// Before the dialog is due the host's thread only waits: nothing is pumped,
// and the wait ends as soon as the work is done, not at the next poll.
TEST_F(ProgressWaitTest, BeforeTheDialogIsDueAWaitOnlyWaits) {
  g_tick = 5000;
  ASSERT_EQ(progress_->Poll(), ProgressState::kIdle);
  PostMessageW(host_, kMarker, 0, 0);
  helper_.doneAfter = 150;
  const DWORD start = GetTickCount();
  StartHelper();
  EXPECT_EQ(WaitForDone(), ProgressState::kIdle);
  EXPECT_LT(GetTickCount() - start, 800u) << "the wait outlasted the work";
  EXPECT_TRUE(MarkerWaiting());
  EXPECT_EQ(progress_->Dialog(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(host_));
}

// With the dialog shown, a message wakes the host's thread at once, not at
// the next 25 ms; the path line shows the folder set last by another
// thread; and a cancel ends the wait while the work goes on.
TEST_F(ProgressWaitTest, WithTheDialogAMessageWakesTheWaitAndACancelEndsIt) {
  ASSERT_NE(ShowDialog(), nullptr);
  PollUntilIdle();
  latest_.Set(L"\\\\?\\C:\\windows\\system32");
  for (DWORD after = 40; after <= 320; after += 40) helper_.postAfter.push_back(after);
  helper_.doneAfter = 400;
  g_tickReads = 0;
  StartHelper();
  EXPECT_EQ(WaitForDone(), ProgressState::kShown);
  ASSERT_EQ(helper_.posted.size(), 8u);
  EXPECT_EQ(TextOf(GetDlgItem(progress_->Dialog(), IDC_PROGRESS_PATH)), L"C:\\windows\\system32");
  EXPECT_FALSE(MarkerWaiting());
  EXPECT_GE(g_tickReads, 400 / 25 / 2) << "the wait did not wake every 25 ms";
  // Each marker's delay from its post to its dispatch; most well under the
  // 25 ms of a timed wake.
  std::vector<double> delays;
  g_markerDispatched = 0;
  WaitForSingleObject(thread_, INFINITE);
  CloseHandle(thread_);
  thread_ = nullptr;
  ResetEvent(done_);
  helper_.posted.clear();
  for (int i = 0; i < 8; ++i) {
    helper_.postAfter = {30};
    helper_.doneAfter = 60;
    StartHelper();
    EXPECT_EQ(WaitForDone(), ProgressState::kShown);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
    ResetEvent(done_);
    ASSERT_EQ(helper_.posted.size(), 1u);
    delays.push_back(Milliseconds(g_markerDispatched - helper_.posted[0]));
    helper_.posted.clear();
  }
  std::sort(delays.begin(), delays.end());
  EXPECT_LT(delays[delays.size() / 2], 10.0) << "a message waits for the next 25 ms wake";

  PostMessageW(progress_->Dialog(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_EQ(WaitForDone(), ProgressState::kCancelled);
  EXPECT_EQ(progress_->Dialog(), nullptr);
  EXPECT_EQ(WaitForSingleObject(done_, 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

// Of several handles, the wait reports the lowest one signalled, before the
// dialog and with it.
TEST_F(ProgressWaitTest, TheWaitReportsWhichHandleWasSignalled) {
  const HANDLE other = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(other, nullptr);
  const HANDLE handles[] = {done_, other};
  for (const bool dialog : {false, true}) {
    SCOPED_TRACE(dialog ? "dialog shown" : "before the dialog");
    if (dialog) {
      ASSERT_NE(ShowDialog(), nullptr);
    } else {
      g_tick = 5000;
      ASSERT_EQ(progress_->Poll(), ProgressState::kIdle);
    }
    SetEvent(other);
    const Watchdog watchdog("a wait of the progress", 5000);
    EXPECT_EQ(progress_->Wait(handles, 2, latest_).signalled, 1);
    SetEvent(done_);
    EXPECT_EQ(progress_->Wait(handles, 2, latest_).signalled, 0);
    ResetEvent(done_);
    ResetEvent(other);
  }
  CloseHandle(other);
}

// Input that never stops (a host that animates, a mouse that moves) does not
// hold the end of the work: every wake looks at the handles, whatever woke
// it. (A wait may report waiting input before a signalled handle; this Wine
// does so only for a thread's first wait.)
std::atomic<bool> g_flooding{false};
DWORD WINAPI Flood(void* host) {
  while (g_flooding) {
    for (int i = 0; i < 200; ++i) PostMessageW(static_cast<HWND>(host), kMarker, 0, 0);
    Sleep(1);
  }
  return 0;
}

TEST_F(ProgressWaitTest, ASteadyStreamOfInputDoesNotHoldTheEnd) {
  ASSERT_NE(ShowDialog(), nullptr);
  // More than a hundred pumps' worth waiting from the start.
  for (int i = 0; i < 9000; ++i) PostMessageW(host_, kMarker, 0, 0);
  helper_.doneAfter = 100;
  g_flooding = true;
  const HANDLE flood = CreateThread(nullptr, 0, Flood, host_, 0, nullptr);
  ASSERT_NE(flood, nullptr);
  const DWORD start = GetTickCount();
  StartHelper();
  EXPECT_EQ(WaitForDone(), ProgressState::kShown);
  const DWORD waited = GetTickCount() - start;
  g_flooding = false;
  WaitForSingleObject(flood, INFINITE);
  CloseHandle(flood);
  DropMarkers();
  EXPECT_LT(waited, 250u) << "the wait went on pumping after the work was done";
}

// WaitForAll: what it does before the dialog, while it shows, and after a
// cancel closed it.
int g_everyWakeCalls = 0;
void CountWake(void*) noexcept { ++g_everyWakeCalls; }

TEST_F(ProgressWaitTest, WaitingForTheEndOnlyWaitsBeforeTheDialog) {
  g_tick = 5000;
  ASSERT_EQ(progress_->Poll(), ProgressState::kIdle);
  PostMessageW(host_, kMarker, 0, 0);
  helper_.doneAfter = 200;
  g_everyWakeCalls = 0;
  const DWORD start = GetTickCount();
  StartHelper();
  {
    const Watchdog watchdog("WaitForAll", 5000);
    progress_->WaitForAll(&done_, 1, CountWake, nullptr);
  }
  EXPECT_GE(GetTickCount() - start, 190u);
  EXPECT_GE(g_everyWakeCalls, 200 / 25 / 2) << "not called at least every 25 ms";
  EXPECT_TRUE(MarkerWaiting()) << "a message was taken before the dialog";
  EXPECT_TRUE(IsWindowEnabled(host_));
  EXPECT_EQ(progress_->State(), ProgressState::kIdle);
}

// After a cancel the dialog is gone and the owner enabled; while the run's
// threads remain, the wait disables the owner again, handles its messages,
// and enables it at the end. With the dialog still up, the dialog stays and
// answers: a cancel click then closes it, and the owner still stays
// disabled until the end.
TEST_F(ProgressWaitTest, WaitingForTheEndKeepsTheOwnerDisabledAndAnswering) {
  for (const bool cancelFirst : {true, false}) {
    SCOPED_TRACE(cancelFirst ? "after a cancel" : "with the dialog up");
    NewRun();
    ASSERT_NE(ShowDialog(), nullptr);
    PollUntilIdle();
    if (cancelFirst) {
      PostMessageW(progress_->Dialog(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      PumpingPoll();
      ASSERT_EQ(PumpingPoll(), ProgressState::kCancelled);
      ASSERT_TRUE(IsWindowEnabled(host_));
    } else {
      // A click on cancel 100 ms into the wait.
      helper_.postAfter = {100};
      helper_.host = progress_->Dialog();
      helper_.message = WM_COMMAND;
      helper_.wParam = MAKEWPARAM(IDCANCEL, BN_CLICKED);
    }
    g_events.clear();
    g_markerDispatched = 0;
    helper_.doneAfter = 300;
    const DWORD start = GetTickCount();
    StartHelper();
    if (cancelFirst) PostMessageW(host_, kMarker, 0, 0);
    {
      const Watchdog watchdog("WaitForAll", 5000);
      progress_->WaitForAll(&done_, 1, CountWake, nullptr);
    }
    EXPECT_GE(GetTickCount() - start, 290u);
    EXPECT_TRUE(IsWindowEnabled(host_));
    if (cancelFirst) {
      EXPECT_NE(g_markerDispatched, 0) << "the host's messages waited";
      EXPECT_EQ(g_events, (std::vector<std::wstring>{L"owner disabled", L"owner enabled"}));
      EXPECT_EQ(progress_->State(), ProgressState::kCancelled);
    } else {
      EXPECT_EQ(progress_->Dialog(), nullptr) << "the click on cancel was not handled";
      EXPECT_EQ(g_events, (std::vector<std::wstring>{L"owner enabled", L"dialog destroyed",
                                                     L"owner disabled", L"owner enabled"}));
    }
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
    ResetEvent(done_);
    helper_ = Helper{};
    helper_.host = host_;
    helper_.done = done_;
  }
}

}  // namespace
