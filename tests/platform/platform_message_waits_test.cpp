// The waits and message filters of the host's thread, as this Wine answers
// them: which messages a filtered PeekMessage takes, that it handles the
// messages that other threads send whatever its filter, where WM_QUIT goes,
// how MsgWaitForMultipleObjectsEx wakes, and the tick counter. Each fact is
// a row of docs/platform.md; where Windows documents something else, the
// comment says what, and the test asserts what this Wine does.
//
// Time limit: 30 s (slowest of 10 runs on wine64: 1 s)
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "tests/support/time_scale.h"
#include "tests/support/watchdog.h"
#include "tools/host_model/host_windows.h"

namespace {

constexpr UINT kMarker = WM_APP + 21;
constexpr UINT kSent = WM_APP + 22;
constexpr LRESULT kSentAnswer = 42;

std::atomic<int> g_sentHandled{0};

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kSent) {
    ++g_sentHandled;
    return kSentAnswer;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

class MessageWaitsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(class_.Valid());
    top_.reset(MakeTopLevelWindow(class_.Name(), L"top"));
    other_.reset(MakeTopLevelWindow(class_.Name(), L"other"));
    ASSERT_NE(top_.get(), nullptr);
    ASSERT_NE(other_.get(), nullptr);
    child_ = MakeWindow(class_.Name(), L"child", top_.get());
    grandchild_ = MakeWindow(class_.Name(), L"grandchild", child_);
    ASSERT_NE(grandchild_, nullptr);
    Drain();
  }
  void TearDown() override { Drain(); }

  static void Drain() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }

  // The wParams of the markers waiting, in order, taken off the queue.
  static std::vector<WPARAM> TakeMarkers(HWND window) {
    std::vector<WPARAM> markers;
    MSG message;
    while (PeekMessageW(&message, window, kMarker, kMarker, PM_REMOVE)) {
      markers.push_back(message.wParam);
    }
    return markers;
  }

  ScopedWindowClass class_{L"VardelPlatformWaits", Procedure};
  ScopedWindow top_;
  ScopedWindow other_;
  HWND child_ = nullptr;
  HWND grandchild_ = nullptr;
};

// PeekMessage with a window. Windows ("PeekMessageW function (winuser.h)"):
// it takes the messages of the window "or any of its children as specified
// by the IsChild function"; not another top-level window's, nor a thread
// message. This Wine does the same.
TEST_F(MessageWaitsTest, AWindowFilterTakesTheMessagesOfTheWindowsChildren) {
  PostMessageW(grandchild_, kMarker, 1, 0);
  PostMessageW(other_.get(), kMarker, 2, 0);
  PostMessageW(child_, kMarker, 3, 0);
  PostThreadMessageW(GetCurrentThreadId(), kMarker, 4, 0);
  PostMessageW(top_.get(), kMarker, 5, 0);
  std::vector<WPARAM> taken;
  MSG message;
  while (PeekMessageW(&message, top_.get(), 0, 0, PM_REMOVE)) {
    if (message.message == kMarker) taken.push_back(message.wParam);
  }
  EXPECT_EQ(taken, (std::vector<WPARAM>{1, 3, 5}));
  EXPECT_EQ(TakeMarkers(nullptr), (std::vector<WPARAM>{2, 4}));
}

// A message that another thread sends while this one peeks.
struct Sender {
  HWND target;
  LRESULT answer = 0;
  bool answered = false;

  static DWORD WINAPI Run(void* self) {
    Sender& sender = *static_cast<Sender*>(self);
    DWORD_PTR answer = 0;
    sender.answered =
        SendMessageTimeoutW(sender.target, kSent, 0, 0, SMTO_NORMAL, ScaledMs(5000), &answer) != 0;
    sender.answer = static_cast<LRESULT>(answer);
    return 0;
  }
};

// Windows ("PeekMessageW function (winuser.h)"): "During this call, the
// system dispatches ... pending, nonqueued messages", whatever the filter.
// This Wine does the same: the message is handled inside a PeekMessage
// that takes nothing, with a WM_PAINT range, a filter for another window,
// or only a look, and the posted message waiting stays where it is.
TEST_F(MessageWaitsTest, AMessageSentFromAnotherThreadIsHandledInsideAnyPeekMessage) {
  // clang-format off
  const struct {
    const char* name;
    bool otherWindow;  // the filter names another window than the one sent to
    UINT first, last;
    UINT flags;
  } peeks[] = {
      {"WM_PAINT only",                     false, WM_PAINT, WM_PAINT, PM_REMOVE},
      {"another window",                    true,  0,        0,        PM_REMOVE},
      {"another window, WM_PAINT, no removal", true, WM_PAINT, WM_PAINT, PM_NOREMOVE},
      {"paint messages by their kind",      false, 0,        0,        PM_REMOVE | PM_QS_PAINT},
  };
  // clang-format on
  for (const auto& peek : peeks) {
    SCOPED_TRACE(peek.name);
    g_sentHandled = 0;
    PostMessageW(top_.get(), kMarker, 7, 0);
    Sender sender{top_.get()};
    const Watchdog watchdog("a send to a peeking thread", 10000);
    const HANDLE thread = CreateThread(nullptr, 0, Sender::Run, &sender, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    HWND filter = peek.otherWindow ? other_.get() : nullptr;
    MSG message;
    while (g_sentHandled == 0 && WaitForSingleObject(thread, 1) == WAIT_TIMEOUT) {
      PeekMessageW(&message, filter, peek.first, peek.last, peek.flags);
    }
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    EXPECT_EQ(g_sentHandled.load(), 1);
    EXPECT_TRUE(sender.answered);
    EXPECT_EQ(sender.answer, kSentAnswer);
    EXPECT_EQ(TakeMarkers(nullptr), (std::vector<WPARAM>{7})) << "the filter took the marker";
  }
}

// A WM_QUIT waiting, and a PeekMessage with a filter. Windows
// ("PeekMessageW function (winuser.h)"): it "always retrieves WM_QUIT
// messages, no matter which values you specify for wMsgFilterMin and
// wMsgFilterMax"; a window filter and the PM_QS_ flags are not said. This
// Wine retrieves it with a range or a window filter, and not with
// PM_QS_PAINT. A pump that handles only some messages takes the quit all
// the same, and must post it again (run_progress_test
// AQuitTakenByAPumpIsPostedAgainWhenTheProgressGoes pins that a quit taken
// is gone until then).
TEST_F(MessageWaitsTest, AQuitIsTakenByAFilteredPeekMessage) {
  // clang-format off
  const struct {
    const char* name;
    bool windowFilter;
    UINT first, last;
    UINT flags;
    bool taken;
  } peeks[] = {
      {"WM_PAINT only",              false, WM_PAINT, WM_PAINT, 0,           true},
      {"a window",                   true,  0,        0,        0,           true},
      {"a window and WM_PAINT only", true,  WM_PAINT, WM_PAINT, 0,           true},
      {"paint messages by kind",     false, 0,        0,        PM_QS_PAINT, false},
  };
  // clang-format on
  for (const auto& peek : peeks) {
    SCOPED_TRACE(peek.name);
    PostMessageW(top_.get(), kMarker, 1, 0);  // a posted message that no filter here takes
    PostQuitMessage(9);
    MSG message{};
    const bool got = PeekMessageW(&message, peek.windowFilter ? other_.get() : nullptr, peek.first,
                                  peek.last, PM_REMOVE | peek.flags) != 0;
    EXPECT_EQ(got && message.message == WM_QUIT, peek.taken) << message.message;
    if (got && message.message == WM_QUIT) {
      EXPECT_EQ(message.wParam, 9u);
    }
    const bool left = PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
    EXPECT_EQ(left, !peek.taken);
    EXPECT_EQ(TakeMarkers(nullptr), (std::vector<WPARAM>{1}));
  }
}

// Input that a PeekMessage has seen and left. Windows
// ("MsgWaitForMultipleObjectsEx function (winuser.h)"): without
// MWMO_INPUTAVAILABLE only new input wakes the wait; with it, the wait
// returns "if input exists for the queue, even if the input has been seen
// (but not removed)". This Wine does the same.
TEST_F(MessageWaitsTest, InputAlreadySeenWakesOnlyAWaitForInputAvailable) {
  PostMessageW(top_.get(), kMarker, 1, 0);
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 50, QS_ALLINPUT, 0),
            static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 50, QS_ALLINPUT, MWMO_INPUTAVAILABLE),
            static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(TakeMarkers(nullptr), (std::vector<WPARAM>{1}));
}

// The tick counter. Windows ("GetTickCount function (sysinfoapi.h)"): it
// wraps "to zero if the system is run continuously for 49.7 days". This
// Wine's is the low 32 bits of GetTickCount64, the machine's uptime: no run
// here meets the wrap, which the progress's tick seam plays instead
// (run_progress_test TheDialogComesOnlyAfterMoreThan1000Ms, the random
// runs' wrapping clock).
TEST(TickCounter, IsTheLowHalfOfTheLongCounter) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const ULONGLONG before = GetTickCount64();
    const DWORD tick = GetTickCount();
    const ULONGLONG after = GetTickCount64();
    if (before != after) continue;  // a tick passed between the reads
    EXPECT_EQ(tick, static_cast<DWORD>(before));
    return;
  }
  FAIL() << "the counters never stood still for three reads";
}

}  // namespace
