// Who enables a window that owns a message box or a modal dialog, where the
// activation goes when a dialog goes, and what a WH_MSGFILTER hook sees of
// a box's loop, as this Wine does it: the facts behind the rows of
// docs/platform.md about the host's window. Where Windows documents
// something else, the comment says what, and the test asserts what this
// Wine does, so that a Wine that changes fails here and the table is looked
// at again.
//
// Time limit: 30 s (slowest of 10 runs on wine64: 2 s)
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/command_run.h"
#include "tests/support/time_scale.h"
#include "tests/support/unexpected_windows.h"
#include "tools/host_model/host_windows.h"
#include "tools/host_model/message_boxes.h"
#include "tools/host_model/plugin_library.h"

namespace {

constexpr UINT kMarker = WM_APP + 17;

// An empty dialog's template: no controls, menu, class or title.
struct EmptyDialogTemplate {
  DLGTEMPLATE dialog;
  WORD menu, windowClass, title;
};
const EmptyDialogTemplate kEmptyDialog = {{WS_POPUP | WS_CAPTION, 0, 0, 0, 0, 100, 50}, 0, 0, 0};

// What the windows of this program saw: markers dispatched to them, and
// whether the top-level window was enabled at each.
struct Seen {
  int markers = 0;
  bool enabledAtMarker = true;
  HWND topLevel = nullptr;
};
Seen g_seen;

LRESULT CALLBACK OwnerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMarker) {
    ++g_seen.markers;
    g_seen.enabledAtMarker = IsWindowEnabled(g_seen.topLevel) != FALSE;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

class WindowOwnerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(class_.Valid());
    owner_.reset(MakeTopLevelWindow(class_.Name(), L"owner"));
    ASSERT_NE(owner_.get(), nullptr);
    child_ = MakeWindow(class_.Name(), L"child", owner_.get());
    ASSERT_NE(child_, nullptr);
    g_seen = Seen{};
    g_seen.topLevel = owner_.get();
    Drain();
  }
  void TearDown() override { Drain(); }

  static void Drain() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }

  ScopedWindowClass class_{L"VardelPlatformOwner", OwnerProcedure};
  ScopedWindow owner_;
  HWND child_ = nullptr;
};

// A message box closing. Windows ("About Dialog Boxes", modal dialog
// boxes): the system enables the owner again "only if the modal dialog box
// caused the owner to be disabled". This Wine enables it whatever it was
// before the box (EndDialog enables the owner). The box's owner is the
// top-level window of the window given, disabled while the box is up
// ("MessageBox function (winuser.h)": hWnd should not be a child window).
TEST_F(WindowOwnerTest, AClosingMessageBoxEnablesItsOwnerWhateverItWasBefore) {
  for (const bool disabledBefore : {false, true}) {
    for (HWND given : {owner_.get(), child_}) {
      SCOPED_TRACE(testing::Message()
                   << (disabledBefore ? "disabled" : "enabled") << " before, box given the "
                   << (given == child_ ? "child" : "top-level window"));
      EnableWindow(owner_.get(), disabledBefore ? FALSE : TRUE);
      g_seen.markers = 0;
      PostMessageW(owner_.get(), kMarker, 0, 0);  // dispatched by the box's loop
      MessageBoxRecorder recorder;
      MessageBoxW(given, L"text", L"caption", MB_OK);
      ASSERT_EQ(recorder.Boxes().size(), 1u);
      EXPECT_EQ(recorder.Boxes()[0].owner, owner_.get());
      EXPECT_EQ(g_seen.markers, 1);
      EXPECT_FALSE(g_seen.enabledAtMarker) << "the owner was enabled while the box was up";
      // Windows: disabled again where it was disabled before.
      EXPECT_TRUE(IsWindowEnabled(owner_.get()));
    }
  }
}

// The modal dialog's end, which the message box's is: EndDialog enables the
// owner whatever it was before (Windows: as above).
INT_PTR CALLBACK EndAtOnce(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
    g_seen.enabledAtMarker = IsWindowEnabled(g_seen.topLevel) != FALSE;
    EndDialog(dialog, 7);
    return TRUE;
  }
  return FALSE;
}

TEST_F(WindowOwnerTest, EndDialogEnablesTheOwnerWhateverItWasBefore) {
  const ExpectedDialogs dialogs;
  for (const bool disabledBefore : {false, true}) {
    SCOPED_TRACE(disabledBefore ? "disabled before" : "enabled before");
    EnableWindow(owner_.get(), disabledBefore ? FALSE : TRUE);
    g_seen.enabledAtMarker = true;
    EXPECT_EQ(DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &kEmptyDialog.dialog, owner_.get(),
                                      EndAtOnce, 0),
              7);
    EXPECT_FALSE(g_seen.enabledAtMarker) << "the owner was enabled while the dialog was up";
    EXPECT_TRUE(IsWindowEnabled(owner_.get()));  // Windows: as before the dialog
  }
}

// A message box whose loop meets a quit. Windows documents neither how a
// box's loop takes a WM_QUIT nor what becomes of its owner then. This
// Wine's loop takes the quit, posts it again and ends the box without
// EndDialog: the owner, which the box disabled, stays disabled. The quit
// is what the loop meets first: a filter hook swallows the recorder's
// answer (a posted message comes before a quit); a later answer, on a
// timer, ends a box that goes on waiting.
struct QuitScene {
  HHOOK filter = nullptr;
  HWND box = nullptr;
  bool swallowed = false;
  bool fallbackFired = false;
};
QuitScene g_quit;

LRESULT CALLBACK SwallowTheFirstAnswer(int code, WPARAM wParam, LPARAM lParam) {
  const MSG& message = *reinterpret_cast<const MSG*>(lParam);
  if (code == MSGF_DIALOGBOX && message.message == WM_COMMAND && !g_quit.swallowed) {
    g_quit.swallowed = true;
    g_quit.box = message.hwnd;
    return 1;
  }
  return CallNextHookEx(g_quit.filter, code, wParam, lParam);
}

void CALLBACK AnswerLate(HWND, UINT, UINT_PTR, DWORD) {
  if (g_quit.box && IsWindow(g_quit.box)) {
    g_quit.fallbackFired = true;
    PostMessageW(g_quit.box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }
}

TEST_F(WindowOwnerTest, AMessageBoxEndedByAQuitLeavesItsOwnerDisabled) {
  EnableWindow(owner_.get(), TRUE);
  g_quit = QuitScene{};
  g_quit.filter =
      SetWindowsHookExW(WH_MSGFILTER, SwallowTheFirstAnswer, nullptr, GetCurrentThreadId());
  ASSERT_NE(g_quit.filter, nullptr);
  const UINT_PTR timer = SetTimer(nullptr, 0, ScaledMs(5000), AnswerLate);
  PostQuitMessage(5);
  {
    MessageBoxRecorder recorder;
    MessageBoxW(owner_.get(), L"text", L"caption", MB_OK);
    EXPECT_EQ(recorder.Boxes().size(), 1u);
  }
  KillTimer(nullptr, timer);
  UnhookWindowsHookEx(g_quit.filter);
  EXPECT_TRUE(g_quit.swallowed);
  EXPECT_FALSE(g_quit.fallbackFired) << "the box's loop did not end at the quit";
  MSG quit;
  ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit was lost";
  EXPECT_EQ(quit.wParam, 5u);
  EXPECT_FALSE(IsWindowEnabled(owner_.get())) << "enabled by a box that ended at a quit";
  EnableWindow(owner_.get(), TRUE);
}

// The same through the command: a refusal whose box meets a quit that the
// host posted (a host closing itself on a timer while the box is up). The
// host's window was enabled at the call and nobody disabled it: it is
// enabled after the call, since the guard of the host's window
// (present/host_window_guard) decides the window's end state itself, not
// the box.
TEST_F(WindowOwnerTest, ARefusalWhoseBoxEndsAtAQuitLeavesTheHostEnabled) {
  PluginLibrary plugin;
  ASSERT_TRUE(plugin.Loaded());
  CommandRun run(kGeneration5, {DwordValue("ViewMode", 4)});  // refused: not the detail view
  ASSERT_TRUE(run.Valid());
  HostCallRecord record = run.Record();
  EnableWindow(run.windows.Host(), TRUE);
  g_quit = QuitScene{};
  g_quit.filter =
      SetWindowsHookExW(WH_MSGFILTER, SwallowTheFirstAnswer, nullptr, GetCurrentThreadId());
  ASSERT_NE(g_quit.filter, nullptr);
  const UINT_PTR timer = SetTimer(nullptr, 0, ScaledMs(5000), AnswerLate);
  PostQuitMessage(5);
  {
    MessageBoxRecorder recorder;
    EXPECT_EQ(plugin.DoProcess(&record), 0);
    EXPECT_EQ(recorder.Boxes().size(), 1u);
  }
  KillTimer(nullptr, timer);
  UnhookWindowsHookEx(g_quit.filter);
  EXPECT_FALSE(g_quit.fallbackFired);
  MSG quit;
  EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit was lost";
  EXPECT_TRUE(IsWindowEnabled(run.windows.Host())) << "the refusal left the host disabled";
}

// What a WH_MSGFILTER hook sees. Windows ("MessageProc callback
// function"): the system calls it for "an input event ... in a dialog box,
// message box, menu, or scroll bar", MSGF_DIALOGBOX for a box. This Wine
// calls it from IsDialogMessage, with MSGF_DIALOGBOX, for every message
// that the box's loop takes, whichever window it is for (a message posted
// to the owner included), before the loop dispatches it; and so for any
// loop that calls IsDialogMessage, such as the progress dialog's pump
// (present/progress_dialog.cpp).
struct FilterCall {
  int code;
  UINT message;
  HWND window;
  int markersDispatchedBefore;
};
std::vector<FilterCall> g_filterCalls;
HHOOK g_filterHook = nullptr;

LRESULT CALLBACK RecordFilterCall(int code, WPARAM wParam, LPARAM lParam) {
  if (code >= 0) {
    const MSG& message = *reinterpret_cast<const MSG*>(lParam);
    g_filterCalls.push_back({code, message.message, message.hwnd, g_seen.markers});
  }
  return CallNextHookEx(g_filterHook, code, wParam, lParam);
}

TEST_F(WindowOwnerTest, TheMessageFilterHookSeesEveryMessageThatABoxsLoopTakes) {
  g_filterCalls.clear();
  g_filterHook = SetWindowsHookExW(WH_MSGFILTER, RecordFilterCall, nullptr, GetCurrentThreadId());
  ASSERT_NE(g_filterHook, nullptr);
  PostMessageW(owner_.get(), kMarker, 0, 0);
  {
    MessageBoxRecorder recorder;
    MessageBoxW(owner_.get(), L"text", L"caption", MB_OK);
  }
  UnhookWindowsHookEx(g_filterHook);
  EXPECT_EQ(g_seen.markers, 1);
  bool markerSeen = false;
  bool answerSeen = false;
  for (const FilterCall& call : g_filterCalls) {
    EXPECT_EQ(call.code, MSGF_DIALOGBOX);
    if (call.message == kMarker) {
      markerSeen = true;
      EXPECT_EQ(call.window, owner_.get());
      EXPECT_EQ(call.markersDispatchedBefore, 0) << "the hook came after the dispatch";
    }
    if (call.message == WM_COMMAND) answerSeen = true;
  }
  EXPECT_TRUE(markerSeen) << "the owner's message did not reach the hook";
  EXPECT_TRUE(answerSeen) << "the box's own message did not reach the hook";
}

INT_PTR CALLBACK Nothing(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST_F(WindowOwnerTest, IsDialogMessageCallsTheMessageFilterHook) {
  // Never shown: the hook is called all the same.
  const ScopedWindow dialog(CreateDialogIndirectParamW(
      GetModuleHandleW(nullptr), &kEmptyDialog.dialog, owner_.get(), Nothing, 0));
  ASSERT_NE(dialog.get(), nullptr);
  Drain();
  g_filterCalls.clear();
  g_filterHook = SetWindowsHookExW(WH_MSGFILTER, RecordFilterCall, nullptr, GetCurrentThreadId());
  ASSERT_NE(g_filterHook, nullptr);
  PostMessageW(owner_.get(), kMarker, 0, 0);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (!IsDialogMessageW(dialog.get(), &message)) DispatchMessageW(&message);
  }
  UnhookWindowsHookEx(g_filterHook);
  ASSERT_EQ(g_filterCalls.size(), 1u);
  EXPECT_EQ(g_filterCalls[0].code, MSGF_DIALOGBOX);
  EXPECT_EQ(g_filterCalls[0].message, kMarker);
  EXPECT_EQ(g_filterCalls[0].window, owner_.get());
}

// A dialog destroyed while it is active. Windows ("EnableWindow function
// (winuser.h)"): a disabled owner cannot be activated, so the application
// "must enable the main window before destroying the dialog box. Otherwise,
// another window will receive the keyboard focus and be activated". This
// Wine does the same: the activation goes to another top-level window.
TEST_F(WindowOwnerTest, ADialogDestroyedWhileItsOwnerIsDisabledActivatesAnotherWindow) {
  const ScopedWindow other(MakeTopLevelWindow(class_.Name(), L"other"));
  ASSERT_NE(other.get(), nullptr);
  for (const bool enabledFirst : {false, true}) {
    SCOPED_TRACE(enabledFirst ? "owner enabled before the destruction" : "owner disabled");
    EnableWindow(owner_.get(), TRUE);
    HWND dialog = MakeOwnedPopup(class_.Name(), L"dialog", owner_.get());
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    SetActiveWindow(dialog);
    ASSERT_EQ(GetActiveWindow(), dialog);
    EnableWindow(owner_.get(), FALSE);
    if (enabledFirst) EnableWindow(owner_.get(), TRUE);
    DestroyWindow(dialog);
    Drain();
    if (enabledFirst) {
      EXPECT_EQ(GetActiveWindow(), owner_.get());
    } else {
      EXPECT_NE(GetActiveWindow(), owner_.get());
      EXPECT_EQ(GetActiveWindow(), other.get());
    }
  }
  EnableWindow(owner_.get(), TRUE);
}

}  // namespace
