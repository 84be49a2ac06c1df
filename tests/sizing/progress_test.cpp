// The progress clock, the real progress dialog and its cancellation, driven
// through the tick seam with a real owner window.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/module_state.h"
#include "resources/resource.h"
#include "sizing/progress.h"
#include "tests/support/temp_folder.h"
#include "tests/support/unexpected_windows.h"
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

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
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
    OwnerWindow = host_;
    ResetProgress();
    SetProgressTickSource(FakeTick);
    g_tick = 0;
    g_tickReads = 0;
    DrainQueue();
    g_events.clear();
    g_pathTexts.clear();
  }

  void TearDown() override {
    CloseProgressDialog();
    ResetProgress();
    SetProgressTickSource(nullptr);
    OwnerWindow = nullptr;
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
    EXPECT_EQ(PollProgress(), kProgressIdle);
    g_tick = 6001;
    EXPECT_EQ(PollProgress(), kProgressShown);
    EXPECT_NE(ProgressDialog, nullptr);
    if (ProgressDialog) SetWindowSubclass(ProgressDialog, DialogSpy, 1, 0);
    return ProgressDialog;
  }

  // Polls until no message waits, so that a message posted next is the one
  // that the next poll takes.
  static void PollUntilIdle() {
    MSG message;
    for (int i = 0; i < 1000 && PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE); ++i) {
      PollProgress();
    }
    ASSERT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) << message.message;
  }

  HWND host_ = nullptr;
  const ExpectedDialogs progressDialogs_;  // every test here may show the dialog
};

TEST_F(ProgressTest, PollsWithinTheDelayNeitherShowNorPump) {
  PostMessageW(host_, kMarker, 0, 0);
  g_tick = 70000;
  for (DWORD step = 0; step <= 1000; step += 10) {
    g_tick = 70000 + step;
    ASSERT_EQ(PollProgress(), kProgressIdle) << step << " ms";
  }
  EXPECT_EQ(ProgressStartTick, 70000u);
  EXPECT_EQ(ProgressDialog, nullptr);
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
    ResetProgress();
    g_tick = c.start;
    EXPECT_EQ(PollProgress(), kProgressIdle);
    EXPECT_EQ(ProgressStartTick, c.start);
    PostMessageW(host_, kMarker, 0, 0);
    g_tick = c.later;
    EXPECT_EQ(PollProgress(), c.shows ? kProgressShown : kProgressIdle);
    EXPECT_EQ(ProgressDialog != nullptr, c.shows);
    EXPECT_EQ(IsWindowEnabled(host_) != FALSE, !c.shows);
    EXPECT_TRUE(MarkerWaiting()) << "a poll pumped a message";
    if (ProgressDialog) {
      EXPECT_EQ(TextOf(GetDlgItem(ProgressDialog, IDC_PROGRESS_PATH)), L"");
    }
    CloseProgressDialog();
    DropMarkers();
  }
}

TEST_F(ProgressTest, AStartTickOfZeroCountsAsNone) {
  g_tick = 0;
  EXPECT_EQ(PollProgress(), kProgressIdle);
  EXPECT_EQ(ProgressStartTick, 0u);
  g_tick = 500;  // recorded now, as if for the first time
  EXPECT_EQ(PollProgress(), kProgressIdle);
  EXPECT_EQ(ProgressStartTick, 500u);
  g_tick = 1500;  // 1500 ms after the zero, 1000 after the real start
  EXPECT_EQ(PollProgress(), kProgressIdle);
  EXPECT_EQ(ProgressDialog, nullptr);
  g_tick = 1501;
  EXPECT_EQ(PollProgress(), kProgressShown);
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
  EXPECT_EQ(style & ~(WS_VISIBLE | WS_CLIPSIBLINGS | DS_3DLOOK), templateStyle) << std::hex
                                                                              << style;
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

  // The next poll pumps and shows the current directory.
  EXPECT_EQ(PollProgress(), kProgressShown);
  EXPECT_NE(TextOf(line), L"");
  EXPECT_EQ(LastShownPath, CurrentDirectoryPath());
}

// The owner is enabled before the dialog goes, so that the activation
// returns to it; the state is left alone.
TEST_F(ProgressTest, CloseEnablesTheOwnerThenDestroysTheDialog) {
  HWND dialog = ShowDialog();
  ASSERT_NE(dialog, nullptr);
  g_events.clear();
  CloseProgressDialog();
  EXPECT_EQ(g_events, (std::vector<std::wstring>{L"owner enabled", L"dialog destroyed"}));
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(ProgressDialog, nullptr);
  EXPECT_TRUE(IsWindowEnabled(host_));
  EXPECT_EQ(ProgressState, kProgressShown);
  EXPECT_EQ(ProgressStartTick, 5000u);
}

TEST_F(ProgressTest, CloseWithoutADialogChangesNothing) {
  for (int state : {kProgressIdle, kProgressCancelled}) {
    SCOPED_TRACE(state);
    EnableWindow(host_, FALSE);  // disabled by someone else: stays so
    g_events.clear();
    ProgressState = state;
    ProgressStartTick = 1234;
    LastShownPath = L"C:\\shown";
    CloseProgressDialog();
    EXPECT_TRUE(g_events.empty());
    EXPECT_FALSE(IsWindowEnabled(host_));
    EXPECT_EQ(ProgressDialog, nullptr);
    EXPECT_EQ(ProgressState, state);
    EXPECT_EQ(ProgressStartTick, 1234u);
    EXPECT_EQ(LastShownPath, L"C:\\shown");
  }
  EnableWindow(host_, TRUE);
}

// The button, its mnemonic, Esc, the close box and any cancel command close
// the dialog inside the poll that dispatches them; that poll still returns 1,
// the next returns 2, and later polls return 2 at once without pumping.
TEST_F(ProgressTest, EveryCancelClosesTheDialogAndTheNextPollCancels) {
  const struct {
    const char* name;
    void (*post)(HWND dialog);
    int polls;  // polls until the dialog is gone
  } cases[] = {
      {"the button clicked",
       [](HWND dialog) { PostMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0); }, 1},
      {"Esc on the button",
       [](HWND dialog) {
         PostMessageW(GetDlgItem(dialog, IDCANCEL), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
       },
       1},
      {"Alt+C",
       [](HWND dialog) {
         PostMessageW(GetDlgItem(dialog, IDCANCEL), WM_SYSCHAR, L'c', 0x20000001);
       },
       1},
      // The dialog manager turns the close into a cancel command that it posts.
      {"the close box",
       [](HWND dialog) { PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }, 2},
      {"a cancel command with another notification code",
       [](HWND dialog) {
         PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_DOUBLECLICKED), 0);
       },
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProgress();
    HWND dialog = ShowDialog();
    ASSERT_NE(dialog, nullptr);
    PollUntilIdle();
    g_events.clear();

    c.post(dialog);
    for (int poll = 1; poll <= c.polls; ++poll) {
      EXPECT_TRUE(IsWindow(dialog)) << "gone before poll " << poll;
      EXPECT_EQ(PollProgress(), kProgressShown);
    }
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(ProgressDialog, nullptr);
    EXPECT_TRUE(IsWindowEnabled(host_));
    EXPECT_EQ(g_events, (std::vector<std::wstring>{L"owner enabled", L"dialog destroyed"}));

    PostMessageW(host_, kMarker, 0, 0);
    const int reads = g_tickReads;
    EXPECT_EQ(PollProgress(), kProgressCancelled);
    EXPECT_EQ(PollProgress(), kProgressCancelled);
    EXPECT_EQ(PollProgress(), kProgressCancelled);
    EXPECT_EQ(g_tickReads, reads + 1);  // only the poll that found the dialog gone
    EXPECT_TRUE(MarkerWaiting()) << "a poll pumped after the cancel";
    DropMarkers();
    CloseProgressDialog();
  }
}

TEST_F(ProgressTest, OtherCommandsLeaveTheDialogOpen) {
  HWND dialog = ShowDialog();
  ASSERT_NE(dialog, nullptr);
  PollUntilIdle();
  for (WORD id : {WORD{IDOK}, WORD{IDC_PROGRESS_PATH}, WORD{0}}) {
    SCOPED_TRACE(id);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    EXPECT_EQ(PollProgress(), kProgressShown);
    EXPECT_EQ(ProgressDialog, dialog);
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_FALSE(IsWindowEnabled(host_));
  }
  EXPECT_EQ(PollProgress(), kProgressShown);
}

// At most one message per poll, whatever it is: a quit message is taken out
// of the queue like any other.
TEST_F(ProgressTest, APollDispatchesAtMostOneMessage) {
  ASSERT_NE(ShowDialog(), nullptr);
  PollUntilIdle();
  PostMessageW(host_, kMarker, 1, 0);
  PostMessageW(host_, kMarker, 2, 0);
  EXPECT_EQ(PollProgress(), kProgressShown);
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, nullptr, kMarker, kMarker, PM_REMOVE));
  EXPECT_EQ(message.wParam, 2u);
  EXPECT_FALSE(MarkerWaiting());

  PostQuitMessage(0);
  EXPECT_EQ(PollProgress(), kProgressShown);
  EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  EXPECT_EQ(PollProgress(), kProgressShown);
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

// A directory wider than the path line is shown with an ellipsis; polls in
// the same directory leave the control alone; one that does not fit 260
// characters shows as an empty line.
TEST_F(ProgressTest, ThePathLineFollowsTheCurrentDirectory) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  std::wstring deep;
  for (const wchar_t* part : {L"first-level-folder-with-a-long-name", L"second-level-folder",
                              L"third-level-folder-with-a-long-name", L"last-folder"}) {
    deep += part;
    ASSERT_TRUE(folder.MakeFolder(deep));
    deep += L"\\";
  }
  std::wstring tooLong;
  while (folder.FullPath(tooLong).size() < 300) {
    tooLong += L"beyond-two-hundred-and-sixty";
    ASSERT_TRUE(folder.MakeFolder(tooLong));
    tooLong += L"\\";
  }
  ASSERT_TRUE(folder.Enter(deep));
  const std::wstring deepPath = CurrentDirectoryPath();
  ASSERT_LT(deepPath.size(), 260u);
  ASSERT_GT(deepPath.size(), 120u);

  HWND dialog = ShowDialog();
  ASSERT_NE(dialog, nullptr);
  HWND line = GetDlgItem(dialog, IDC_PROGRESS_PATH);
  ASSERT_TRUE(SetWindowSubclass(line, PathLineSpy, 1, 0));

  EXPECT_EQ(PollProgress(), kProgressShown);
  ASSERT_EQ(g_pathTexts.size(), 1u);
  const std::wstring shown = g_pathTexts[0];
  EXPECT_EQ(TextOf(line), shown);
  EXPECT_EQ(LastShownPath, deepPath);
  EXPECT_LT(shown.size(), deepPath.size());
  EXPECT_NE(shown.find(L"..."), std::wstring::npos) << "no ellipsis";
  EXPECT_EQ(shown.substr(0, 3), deepPath.substr(0, 3));
  EXPECT_EQ(shown.substr(shown.size() - 11), L"last-folder");
  {
    RECT rect;
    GetWindowRect(line, &rect);
    HDC dc = GetDC(line);
    SIZE extent;
    GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &extent);
    ReleaseDC(line, dc);
    EXPECT_LE(extent.cx, rect.right - rect.left);
  }

  for (int i = 0; i < 3; ++i) EXPECT_EQ(PollProgress(), kProgressShown);
  EXPECT_EQ(g_pathTexts.size(), 1u) << "redrawn without a change";

  ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
  EXPECT_EQ(PollProgress(), kProgressShown);
  EXPECT_EQ(PollProgress(), kProgressShown);
  ASSERT_EQ(g_pathTexts.size(), 2u);
  EXPECT_EQ(g_pathTexts[1], L"C:\\");  // fits: shown whole

  ASSERT_TRUE(folder.Enter(tooLong));
  ASSERT_TRUE(CurrentDirectoryPath().empty() || CurrentDirectoryPath().size() >= 260);
  EXPECT_EQ(PollProgress(), kProgressShown);
  EXPECT_EQ(PollProgress(), kProgressShown);
  ASSERT_EQ(g_pathTexts.size(), 3u);
  EXPECT_EQ(g_pathTexts[2], L"");
  EXPECT_EQ(LastShownPath, L"");
  EXPECT_EQ(TextOf(line), L"");

  ASSERT_TRUE(folder.Enter(deep));
  EXPECT_EQ(PollProgress(), kProgressShown);
  ASSERT_EQ(g_pathTexts.size(), 4u);
  EXPECT_EQ(g_pathTexts[3], shown);
  RemoveWindowSubclass(line, PathLineSpy, 1);
}

// Without its template the dialog cannot be made: every poll past the delay
// shows the box (no owner, the platform's default title, OK only) and the
// state stays 0; once the template is there the next poll shows the dialog.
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
  EXPECT_EQ(PollProgress(), kProgressIdle);
  g_tick = 6000;
  EXPECT_EQ(PollProgress(), kProgressIdle);
  EXPECT_TRUE(recorder.Boxes().empty());
  for (DWORD tick : {6001u, 6002u, 9000u}) {
    g_tick = tick;
    EXPECT_EQ(PollProgress(), kProgressIdle);
  }
  EXPECT_EQ(ProgressDialog, nullptr);
  EXPECT_TRUE(IsWindowEnabled(host_));
  ASSERT_EQ(recorder.Boxes().size(), 3u);
  for (const RecordedMessageBox& box : recorder.Boxes()) {
    EXPECT_EQ(box.text, L"プログレスダイアログ生成失敗");
    EXPECT_EQ(box.caption, defaultTitle);
    EXPECT_EQ(box.style, static_cast<UINT>(MB_OK));
    EXPECT_EQ(box.owner, nullptr);
  }

  ModuleHandle = GetModuleHandleW(nullptr);
  EXPECT_EQ(PollProgress(), kProgressShown);
  EXPECT_EQ(recorder.Boxes().size(), 3u);
  CloseProgressDialog();
  FreeLibrary(withoutTemplate);
}

TEST_F(ProgressTest, ResetStartsANewRun) {
  HWND dialog = ShowDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(PollProgress(), kProgressShown);
  ASSERT_FALSE(LastShownPath.empty());
  SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(PollProgress(), kProgressCancelled);

  ResetProgress();
  EXPECT_EQ(ProgressState, kProgressIdle);
  EXPECT_EQ(ProgressStartTick, 0u);
  EXPECT_EQ(LastShownPath, L"");
  // A new run: its own start, its own delay, a fresh dialog that shows the
  // same directory as before.
  g_tick = 20000;
  EXPECT_EQ(PollProgress(), kProgressIdle);
  EXPECT_EQ(ProgressStartTick, 20000u);
  g_tick = 21001;
  EXPECT_EQ(PollProgress(), kProgressShown);
  EXPECT_EQ(PollProgress(), kProgressShown);
  ASSERT_FALSE(CurrentDirectoryPath().empty());
  EXPECT_NE(TextOf(GetDlgItem(ProgressDialog, IDC_PROGRESS_PATH)), L"");
}

}  // namespace
