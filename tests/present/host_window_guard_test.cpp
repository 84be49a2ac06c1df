// The guard of the host's top-level window, on real windows: held disabled
// while the dialog is up whatever the host does meanwhile, given back as the
// host last wanted it, and the same around a refusal's message box, with a
// box's closing as Wine does it and as Windows does it.
//
// Time limit: 30 s (slowest of 10 runs on wine64: 3 s)
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "present/host_window_guard.h"
#include "tests/support/windows_box_closing.h"
#include "tools/host_model/host_windows.h"
#include "tools/host_model/message_boxes.h"

namespace {

constexpr UINT kEnableYourself = WM_APP + 1;   // the host enables its window
constexpr UINT kDisableYourself = WM_APP + 2;  // ... disables it
constexpr UINT kShowYourBox = WM_APP + 3;      // ... shows a message box of its own

// The host's window: does what it is told by the messages above.
LRESULT CALLBACK ObedientHost(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kEnableYourself: EnableWindow(window, TRUE); return 0;
    case kDisableYourself: EnableWindow(window, FALSE); return 0;
    case kShowYourBox: MessageBoxW(window, L"the host's own", L"host", MB_OK); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

// A box's closing: as this Wine does it, or as Windows does (played).
enum class Closing { kWine, kWindows };

const char* NameOf(Closing closing) { return closing == Closing::kWine ? "Wine" : "Windows"; }

class HostWindowGuardTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(hostClass_.Valid());
    host_.reset(MakeTopLevelWindow(hostClass_.Name(), L"host"));
    ASSERT_NE(host_.get(), nullptr);
    SetActiveWindow(host_.get());
  }

  // Dispatches what waits, looking at the window after each message, as the
  // run's pumps do.
  static void Pump(HostWindowGuard& guard) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
      guard.AfterMessage();
    }
  }

  HWND Host() const { return host_.get(); }

  const ScopedWindowClass hostClass_{L"VardelGuardTestHost", ObedientHost};
  ScopedWindow host_;
};

// While the dialog is up, whatever enabled the host's window (the host
// itself, or its own box closing, which under Wine enables its owner) finds
// it disabled again after that message; at the end it is enabled if the
// host was enabled at the call or anybody enabled it since, and otherwise
// stays disabled with the window that was active before the dialog active
// again.
TEST_F(HostWindowGuardTest, TheDialogsWindowIsHeldDisabledAndGivenBackAsWished) {
  // clang-format off
  const struct {
    const char* name;
    bool enabledAtCall;
    UINT hostDoes;  // 0: nothing
    Closing closing;
    bool enabledAtEnd;
  } cases[] = {
      {"enabled, nothing", true, 0, Closing::kWine, true},
      {"enabled, the host enables itself", true, kEnableYourself, Closing::kWine, true},
      {"enabled, the host's box", true, kShowYourBox, Closing::kWine, true},
      {"enabled, the host's box", true, kShowYourBox, Closing::kWindows, true},
      {"disabled, nothing", false, 0, Closing::kWine, false},
      {"disabled, the host enables itself", false, kEnableYourself, Closing::kWine, true},
      // Wine's box enables its owner on closing: as far as anyone can tell,
      // the host's window is enabled then.
      {"disabled, the host's box", false, kShowYourBox, Closing::kWine, true},
      {"disabled, the host's box", false, kShowYourBox, Closing::kWindows, false},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", boxes closing as " + NameOf(c.closing) + "'s do");
    EnableWindow(Host(), c.enabledAtCall ? TRUE : FALSE);
    // The window active before the dialog: a window of the host's, as an
    // outer run's dialog is.
    const ScopedWindow before(MakeOwnedPopup(L"STATIC", L"before", Host()));
    ASSERT_NE(before.get(), nullptr);
    ShowWindow(before.get(), SW_SHOW);
    SetActiveWindow(before.get());
    ASSERT_EQ(GetActiveWindow(), before.get());
    MessageBoxRecorder boxes;
    std::unique_ptr<WindowsBoxClosing> windowsClosing;
    if (c.closing == Closing::kWindows) windowsClosing = std::make_unique<WindowsBoxClosing>();
    {
      HostWindowGuard guard(Host());
      EXPECT_EQ(guard.Window(), Host());
      guard.DialogComing();
      const ScopedWindow dialog(MakeOwnedPopup(L"STATIC", L"dialog", Host()));
      ASSERT_NE(dialog.get(), nullptr);
      ShowWindow(dialog.get(), SW_SHOW);
      SetActiveWindow(dialog.get());
      guard.DialogShown();
      EXPECT_FALSE(IsWindowEnabled(Host()));
      if (c.hostDoes != 0) PostMessageW(Host(), c.hostDoes, 0, 0);
      Pump(guard);
      EXPECT_EQ(boxes.Boxes().size(), c.hostDoes == kShowYourBox ? 1u : 0u);
      EXPECT_FALSE(IsWindowEnabled(Host())) << "enabled after the pump";
      if (windowsClosing && c.enabledAtCall == false) {
        EXPECT_EQ(windowsClosing->OwnersPutBack(), 1) << "not played as Windows closes a box";
      }
      SetActiveWindow(dialog.get());
      guard.DialogGoing(dialog.get());
      EXPECT_EQ(IsWindowEnabled(Host()) != FALSE, c.enabledAtEnd) << "before the dialog went";
      if (!c.enabledAtEnd) {
        EXPECT_EQ(GetActiveWindow(), before.get()) << "not active again before the dialog went";
      }
    }
    EXPECT_EQ(IsWindowEnabled(Host()) != FALSE, c.enabledAtEnd);
  }
}

// A refusal's box: whatever the box's closing does to its owner, the host's
// window is left as the host last wanted it: as it was at the call, or as
// the host set it while the box was up, the last of that seen by the box's
// loop.
TEST_F(HostWindowGuardTest, ARefusalsBoxLeavesTheWindowAsWished) {
  // clang-format off
  const struct {
    const char* name;
    bool enabledAtCall;
    std::vector<UINT> hostDoes;
    bool enabledAfter;
  } cases[] = {
      {"enabled, nothing", true, {}, true},
      {"disabled, nothing", false, {}, false},
      {"disabled, the host enables itself", false, {kEnableYourself}, true},
      {"enabled, the host enables itself", true, {kEnableYourself}, true},
      {"disabled, the host enables and disables itself", false,
       {kEnableYourself, kDisableYourself}, false},
      {"enabled, the host enables and disables itself", true,
       {kEnableYourself, kDisableYourself}, false},
  };
  // clang-format on
  for (const Closing closing : {Closing::kWine, Closing::kWindows}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", the box closing as " + NameOf(closing) + "'s does");
      EnableWindow(Host(), c.enabledAtCall ? TRUE : FALSE);
      MessageBoxRecorder boxes;
      // Made after the host's window is set as the call finds it.
      std::unique_ptr<WindowsBoxClosing> windowsClosing;
      if (closing == Closing::kWindows) windowsClosing = std::make_unique<WindowsBoxClosing>();
      HostWindowGuard guard(Host());
      // Dispatched by the box's loop, before the box's answer.
      for (const UINT message : c.hostDoes) PostMessageW(Host(), message, 0, 0);
      EXPECT_EQ(guard.MessageBox(Host(), L"refused", L"フォルダサイズの計算", MB_OK | MB_ICONERROR),
                IDOK);
      ASSERT_EQ(boxes.Boxes().size(), 1u);
      EXPECT_EQ(boxes.Boxes()[0].owner, Host());
      EXPECT_EQ(boxes.Boxes()[0].text, L"refused");
      EXPECT_EQ(IsWindowEnabled(Host()) != FALSE, c.enabledAfter);
      MSG message;
      EXPECT_FALSE(PeekMessageW(&message, Host(), WM_APP, WM_APP + 10, PM_NOREMOVE))
          << "the host's message waited for the box's end";
    }
  }
}

// No window, or a window gone: the guard does nothing, and the box shows
// all the same.
TEST_F(HostWindowGuardTest, WithoutAWindowTheGuardDoesNothing) {
  HWND gone = MakeTopLevelWindow(hostClass_.Name(), L"gone");
  ASSERT_NE(gone, nullptr);
  DestroyWindow(gone);
  for (HWND window : {HWND{nullptr}, gone}) {
    SCOPED_TRACE(window ? "a destroyed window" : "no window");
    HostWindowGuard guard(window);
    EXPECT_EQ(guard.Window(), nullptr);
    MessageBoxRecorder boxes;
    EXPECT_EQ(guard.MessageBox(nullptr, L"refused", L"フォルダサイズの計算", MB_OK | MB_ICONERROR),
              IDOK);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    guard.DialogComing();
    guard.DialogShown();
    guard.AfterMessage();
    guard.DialogGoing(nullptr);
    EXPECT_TRUE(IsWindowEnabled(Host()));
  }
}

}  // namespace
