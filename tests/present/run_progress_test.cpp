// The progress clock, the real progress dialog, its two lines and its
// cancellation, driven through the tick seam with a real owner window.
//
// Time limit: 30 s (slowest of 10 runs on wine64: 8 s)
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "common/module_handle.h"
#include "present/host_window_guard.h"
#include "present/list_rows.h"
#include "present/progress_text.h"
#include "present/run_progress.h"
#include "resources/resource.h"
#include "sizing/progress_record.h"
#include "tests/support/latency_bounds.h"
#include "tests/support/time_scale.h"
#include "tests/support/unexpected_windows.h"
#include "tests/support/watchdog.h"
#include "tools/host_model/message_boxes.h"
#include "tools/host_model/report_list.h"

namespace {

const wchar_t kHostClass[] = L"VardelProgressTestHost";
constexpr UINT kMarker = WM_APP + 7;      // a message left in the queue to see whether a poll pumps
constexpr WPARAM kHelperMarker = 0x4E4C;  // a marker that a helper thread posts and waits for
// The path line while a cancel is waited for.
const std::wstring kCancellingText = L"中止しています…";
// The longest a busy machine may hold the host's thread past its 25 ms wake.
const DWORD kWakeGapBoundMs = BusyMachineBoundMs(25);

// The tick counter that the progress reads through its seam: each read
// gives tick and then moves it on by step.
struct FakeClock {
  DWORD tick = 0;
  DWORD step = 0;
  int reads = 0;
  DWORD lastRead = 0;

  static DWORD Read(void* context) {
    FakeClock& clock = *static_cast<FakeClock*>(context);
    ++clock.reads;
    clock.lastRead = clock.tick;
    clock.tick += clock.step;
    return clock.lastRead;
  }
};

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

std::wstring TextOf(HWND window) {
  wchar_t text[512] = L"";
  GetWindowTextW(window, text, 512);
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = L"";
  GetClassNameW(window, name, 64);
  return name;
}

DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)); }

// Records the text that a control is given, one entry per WM_SETTEXT, into
// the vector that dwRefData names.
LRESULT CALLBACK SetTextSpy(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                            DWORD_PTR texts) {
  const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
  // The dialog's controls are ANSI windows: read the text back rather than
  // interpret lParam.
  if (message == WM_SETTEXT) {
    reinterpret_cast<std::vector<std::wstring>*>(texts)->push_back(TextOf(window));
  }
  return result;
}

// The focus is on the dialog or an enabled control of it, so that keys go
// through its dialog manager; never on no window or on a disabled one.
testing::AssertionResult KeyboardReachesTheDialog(HWND dialog) {
  const HWND focus = GetFocus();
  if (!focus) return testing::AssertionFailure() << "the focus is on no window";
  if (focus != dialog && !IsChild(dialog, focus)) {
    return testing::AssertionFailure() << "the focus is outside the dialog";
  }
  if (!IsWindowEnabled(focus)) {
    return testing::AssertionFailure()
           << "the focus is on disabled control " << GetDlgCtrlID(focus);
  }
  return testing::AssertionSuccess() << "the focus is on control " << GetDlgCtrlID(focus);
}

bool MarkerWaiting() {
  MSG message;
  return PeekMessageW(&message, nullptr, kMarker, kMarker, PM_NOREMOVE) != 0;
}

bool QuitWaiting() {
  MSG message;
  return PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != 0;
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
      windowClass.lpfnWndProc = DefWindowProcW;
      windowClass.hInstance = GetModuleHandleW(nullptr);
      windowClass.lpszClassName = kHostClass;
      return RegisterClassW(&windowClass);
    }();
    ASSERT_NE(hostClass, 0);
    ModuleHandle = GetModuleHandleW(nullptr);
    format_.scaled = true;
    format_.twoDecimals = true;
    host_ = CreateWindowExW(0, kHostClass, L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400,
                            300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(host_, nullptr);
    ASSERT_TRUE(SetWindowSubclass(host_, HostSpy, 1, reinterpret_cast<DWORD_PTR>(this)));
    NewRun();
    DrainQueue();
    events_.clear();
  }

  void TearDown() override {
    progress_.reset();
    guard_.reset();
    ModuleHandle = GetModuleHandleW(nullptr);
    DestroyWindow(host_);
    DrainQueue();
  }

  static void DrainQueue() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }

  // The host's window: what its owner side sees, in order, and when markers
  // reach it (by the fake clock's last read, and the performance counter).
  static LRESULT CALLBACK HostSpy(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                  DWORD_PTR self) {
    ProgressTest& test = *reinterpret_cast<ProgressTest*>(self);
    if (message == kMarker) {
      test.markerDispatched_ = Counter();
      test.markerReads_.push_back(test.clock_.lastRead);
      if (wParam == kHelperMarker && test.helperMarkerHandled_) {
        SetEvent(test.helperMarkerHandled_);
      }
    }
    if (message == WM_ENABLE) test.events_.push_back(wParam ? L"owner enabled" : L"owner disabled");
    // The host's code sees its list: visible or not at each of its messages.
    if (test.heldWindow_ && (message == kMarker || message == WM_PAINT)) {
      test.heldWindowVisible_.push_back(IsWindowVisible(test.heldWindow_) != FALSE);
    }
    if (message == WM_PAINT) ++test.hostPaints_;
    return DefSubclassProc(window, message, wParam, lParam);
  }

  // A window of the host below its top-level one.
  static LRESULT CALLBACK ChildSpy(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR, DWORD_PTR self) {
    ProgressTest& test = *reinterpret_cast<ProgressTest*>(self);
    if (message == WM_ENABLE) test.events_.push_back(wParam ? L"child enabled" : L"child disabled");
    return DefSubclassProc(window, message, wParam, lParam);
  }

  static LRESULT CALLBACK DialogSpy(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR, DWORD_PTR self) {
    ProgressTest& test = *reinterpret_cast<ProgressTest*>(self);
    if (message == WM_DESTROY) test.events_.push_back(L"dialog destroyed");
    if (message == kMarker) ++test.dialogMarkers_;
    return DefSubclassProc(window, message, wParam, lParam);
  }

  // Records the start at 5000 ms and creates the dialog 1001 ms later.
  HWND ShowDialog() {
    clock_.tick = 5000;
    EXPECT_EQ(progress_->Poll(), ProgressState::kIdle);
    clock_.tick = 6001;
    EXPECT_EQ(progress_->Poll(), ProgressState::kShown);
    EXPECT_NE(progress_->Dialog(), nullptr);
    if (progress_->Dialog()) {
      SetWindowSubclass(progress_->Dialog(), DialogSpy, 1, reinterpret_cast<DWORD_PTR>(this));
    }
    return progress_->Dialog();
  }

  // A poll 25 ms after the last one: with the dialog shown, it pumps.
  ProgressState PumpingPoll() {
    clock_.tick += 25;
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

  // Cancels the shown dialog by a cancel command that the next pump takes,
  // and polls until the run is cancelled.
  void Cancel() {
    PostMessageW(progress_->Dialog(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_EQ(PumpingPoll(), ProgressState::kShown);
    EXPECT_EQ(progress_->Poll(), ProgressState::kCancelled);
  }

  // A new run with its own record, whose progress is given the host window
  // (or the window named) and reads the fake clock, from 0 and with no step;
  // the run before it goes, and its dialog with it.
  void NewRun(HWND host = nullptr) {
    progress_.reset();
    guard_ = std::make_unique<HostWindowGuard>(host ? host : host_);
    record_ = std::make_unique<ProgressRecord>();
    clock_ = FakeClock{};
    progress_ = std::make_unique<RunProgress>(*guard_, *record_, format_,
                                              TickSource{FakeClock::Read, &clock_});
  }

  HWND host_ = nullptr;
  const ExpectedDialogs progressDialogs_;  // every test here may show the dialog
  FakeClock clock_;
  SizeFormat format_;
  std::unique_ptr<ProgressRecord> record_;
  std::unique_ptr<HostWindowGuard> guard_;  // the call's, made before its progress
  std::unique_ptr<RunProgress> progress_;
  std::vector<std::wstring> events_;     // what happened to the owner and the dialog, in order
  LONGLONG markerDispatched_ = 0;        // when the last marker reached the host
  std::vector<DWORD> markerReads_;       // the clock's last read as each marker reached the host
  int dialogMarkers_ = 0;                // markers that reached the dialog
  HWND heldWindow_ = nullptr;            // a window whose drawing a test holds off
  std::vector<bool> heldWindowVisible_;  // its visibility at each message of the host's
  int hostPaints_ = 0;
  HANDLE helperMarkerHandled_ = nullptr;  // set as each helper's marker reaches the host
};

TEST_F(ProgressTest, PollsWithinTheDelayNeitherShowNorPump) {
  PostMessageW(host_, kMarker, 0, 0);
  for (DWORD step = 0; step <= 1000; step += 10) {
    clock_.tick = 70000 + step;
    ASSERT_EQ(progress_->Poll(), ProgressState::kIdle) << step << " ms";
  }
  EXPECT_EQ(progress_->StartTick(), 70000u);
  EXPECT_EQ(progress_->Dialog(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(host_));
  EXPECT_TRUE(MarkerWaiting());
  EXPECT_EQ(clock_.reads, 101);  // one read per poll, nothing else
}

// The first poll records the start; the dialog comes with the first poll
// strictly more than 1000 ms later, in unsigned 32-bit time; that poll pumps
// nothing and leaves both lines empty.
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
    record_->SetFolder(L"\\\\?\\C:\\windows");
    record_->BeginTargets(3);
    clock_.tick = c.start;
    EXPECT_EQ(progress_->Poll(), ProgressState::kIdle);
    EXPECT_EQ(progress_->StartTick(), c.start);
    PostMessageW(host_, kMarker, 0, 0);
    clock_.tick = c.later;
    EXPECT_EQ(progress_->Poll(), c.shows ? ProgressState::kShown : ProgressState::kIdle);
    EXPECT_EQ(progress_->Dialog() != nullptr, c.shows);
    EXPECT_EQ(IsWindowEnabled(host_) != FALSE, !c.shows);
    EXPECT_TRUE(MarkerWaiting()) << "a poll pumped a message";
    if (progress_->Dialog()) {
      EXPECT_EQ(TextOf(GetDlgItem(progress_->Dialog(), IDC_PROGRESS_PATH)), L"");
      EXPECT_EQ(TextOf(GetDlgItem(progress_->Dialog(), IDC_PROGRESS_TOTALS)), L"");
    }
    progress_->CloseDialog();
    DropMarkers();
  }
}

TEST_F(ProgressTest, AStartTickOfZeroCountsAsNone) {
  clock_.tick = 0;
  EXPECT_EQ(progress_->Poll(), ProgressState::kIdle);
  EXPECT_EQ(progress_->StartTick(), 0u);
  clock_.tick = 500;  // recorded now, as if for the first time
  EXPECT_EQ(progress_->Poll(), ProgressState::kIdle);
  EXPECT_EQ(progress_->StartTick(), 500u);
  clock_.tick = 1500;  // 1500 ms after the zero, 1000 after the real start
  EXPECT_EQ(progress_->Poll(), ProgressState::kIdle);
  EXPECT_EQ(progress_->Dialog(), nullptr);
  clock_.tick = 1501;
  EXPECT_EQ(progress_->Poll(), ProgressState::kShown);
}

TEST_F(ProgressTest, TheDialogAsCreatedIsOwnedByTheDisabledOwner) {
  HWND dialog = ShowDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(events_, std::vector<std::wstring>{L"owner disabled"});
  EXPECT_FALSE(IsWindowEnabled(host_));
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), host_);
  EXPECT_EQ(ClassOf(dialog), L"#32770");
  EXPECT_EQ(TextOf(dialog), L"フォルダサイズ計算中");
  EXPECT_TRUE(IsWindowVisible(dialog));
  const DWORD templateStyle =
      WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER | DS_MODALFRAME | DS_SETFONT;
  // Shown, it is visible; the platform adds the sibling clipping of popups
  // with a caption, the 3-D look of every dialog and the extended styles of
  // a modal frame and a control parent.
  EXPECT_EQ(StyleOf(dialog) & ~(WS_VISIBLE | WS_CLIPSIBLINGS | DS_3DLOOK), templateStyle)
      << std::hex << StyleOf(dialog);
  EXPECT_EQ(GetWindowLongPtrW(dialog, GWL_EXSTYLE) &
                ~(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT),
            0);

  HWND button = GetDlgItem(dialog, IDCANCEL);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(ClassOf(button), L"Button");
  EXPECT_EQ(TextOf(button), L"中止(&C)");
  EXPECT_EQ(StyleOf(button),
            static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON));
  EXPECT_EQ(GetFocus(), button);

  HWND line = GetDlgItem(dialog, IDC_PROGRESS_PATH);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(ClassOf(line), L"Static");
  EXPECT_EQ(StyleOf(line), static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT));
  EXPECT_EQ(TextOf(line), L"");  // the template's "Static" is gone at once

  HWND totals = GetDlgItem(dialog, IDC_PROGRESS_TOTALS);
  ASSERT_NE(totals, nullptr);
  EXPECT_EQ(ClassOf(totals), L"Static");
  EXPECT_EQ(StyleOf(totals), static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_GROUP |
                                                SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS));
  EXPECT_EQ(TextOf(totals), L"");

  // A later poll pumps and shows the folder being listed, as users write it.
  record_->SetFolder(L"\\\\?\\C:\\windows");
  EXPECT_EQ(PumpingPoll(), ProgressState::kShown);
  EXPECT_EQ(TextOf(line), L"C:\\windows");
}

// The dialog as the display lays it out, at whatever DPI it has: every
// control wholly inside the client area (none clipped) and no two controls
// drawn over each other, in pixels.
TEST_F(ProgressTest, EveryControlLiesInsideTheDialogsClientArea) {
  HWND dialog = ShowDialog();
  ASSERT_NE(dialog, nullptr);
  RECT client;
  ASSERT_TRUE(GetClientRect(dialog, &client));
  EXPECT_GT(client.right, 0);
  EXPECT_GT(client.bottom, 0);

  struct Control {
    int id;
    RECT rect;  // in the dialog's client coordinates
  };
  std::vector<Control> controls;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT rect;
    ASSERT_TRUE(GetWindowRect(child, &rect));
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    controls.push_back({GetDlgCtrlID(child), rect});
  }
  ASSERT_EQ(controls.size(), 3u);
  for (const Control& control : controls) {
    SCOPED_TRACE(testing::Message()
                 << "control " << control.id << " at (" << control.rect.left << ","
                 << control.rect.top << ")-(" << control.rect.right << "," << control.rect.bottom
                 << ") in a client area of " << client.right << "x" << client.bottom);
    EXPECT_LT(control.rect.left, control.rect.right);
    EXPECT_LT(control.rect.top, control.rect.bottom);
    EXPECT_GE(control.rect.left, client.left);
    EXPECT_GE(control.rect.top, client.top);
    EXPECT_LE(control.rect.right, client.right);
    EXPECT_LE(control.rect.bottom, client.bottom);
  }
  for (size_t i = 0; i < controls.size(); ++i) {
    for (size_t j = i + 1; j < controls.size(); ++j) {
      RECT common;
      EXPECT_FALSE(IntersectRect(&common, &controls[i].rect, &controls[j].rect))
          << "controls " << controls[i].id << " and " << controls[j].id << " overlap";
    }
  }
}

// A host that names a window inside its top-level one (its list, say): the
// dialog is owned by the top-level window, and that window is the one
// disabled and enabled again; the window named keeps its own state.
TEST_F(ProgressTest, TheOwnerIsTheHostsTopLevelWindow) {
  HWND child = CreateWindowExW(0, L"STATIC", L"child", WS_CHILD | WS_VISIBLE, 10, 10, 200, 200,
                               host_, nullptr, nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  HWND grandchild = CreateWindowExW(0, L"STATIC", L"grandchild", WS_CHILD | WS_VISIBLE, 10, 10, 100,
                                    100, child, nullptr, nullptr, nullptr);
  ASSERT_NE(grandchild, nullptr);
  for (HWND given : {child, grandchild}) {
    SCOPED_TRACE(given == child ? "a child" : "a child's child");
    ASSERT_TRUE(SetWindowSubclass(given, ChildSpy, 1, reinterpret_cast<DWORD_PTR>(this)));
    NewRun(given);
    events_.clear();
    HWND dialog = ShowDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), host_);
    EXPECT_FALSE(IsWindowEnabled(host_));
    EXPECT_EQ(StyleOf(given) & WS_DISABLED, 0u);
    // The cancelled run keeps it so until the end.
    Cancel();
    EXPECT_FALSE(IsWindowEnabled(host_));
    progress_->CloseDialog();
    EXPECT_TRUE(IsWindowEnabled(host_));
    EXPECT_EQ(StyleOf(given) & WS_DISABLED, 0u);
    EXPECT_EQ(events_, (std::vector<std::wstring>{L"owner disabled", L"owner enabled",
                                                  L"dialog destroyed"}));
    RemoveWindowSubclass(given, ChildSpy, 1);
  }
  DestroyWindow(child);
}

// The owner is enabled before the dialog goes, so that the activation
// returns to it; the state is left alone.
TEST_F(ProgressTest, CloseEnablesTheOwnerThenDestroysTheDialog) {
  HWND dialog = ShowDialog();
  ASSERT_NE(dialog, nullptr);
  events_.clear();
  progress_->CloseDialog();
  EXPECT_EQ(events_, (std::vector<std::wstring>{L"owner enabled", L"dialog destroyed"}));
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(progress_->Dialog(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(host_));
  EXPECT_EQ(progress_->State(), ProgressState::kShown);
  EXPECT_EQ(progress_->StartTick(), 5000u);
}

// Before the dialog came, and once it is closed, closing changes nothing:
// an owner disabled by someone else stays so, the state stays.
TEST_F(ProgressTest, CloseWithoutADialogChangesNothing) {
  for (const bool closedBefore : {false, true}) {
    SCOPED_TRACE(closedBefore ? "closed before" : "before the dialog");
    NewRun();
    record_->SetFolder(L"\\\\?\\C:\\shown");
    if (closedBefore) {
      ShowDialog();
      EXPECT_EQ(PumpingPoll(), ProgressState::kShown);
      progress_->CloseDialog();
    } else {
      clock_.tick = 1234;
      EXPECT_EQ(progress_->Poll(), ProgressState::kIdle);
    }
    const ProgressState state = progress_->State();
    const DWORD start = progress_->StartTick();
    EnableWindow(host_, FALSE);  // disabled by someone else: stays so
    events_.clear();
    progress_->CloseDialog();
    EXPECT_TRUE(events_.empty());
    EXPECT_FALSE(IsWindowEnabled(host_));
    EXPECT_EQ(progress_->Dialog(), nullptr);
    EXPECT_EQ(progress_->State(), state);
    EXPECT_EQ(progress_->StartTick(), start);
    EnableWindow(host_, TRUE);
  }
}

// An owner that was disabled when the dialog came (a host's own modal
// window, an outer run of ours) is disabled still once the progress goes:
// the progress enables only what its dialog disabled.
TEST_F(ProgressTest, AnOwnerDisabledBeforeTheDialogIsDisabledAfterIt) {
  for (const bool cancelled : {false, true}) {
    SCOPED_TRACE(cancelled ? "cancelled" : "shown");
    NewRun();
    EnableWindow(host_, FALSE);
    events_.clear();
    HWND dialog = ShowDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), host_);
    if (cancelled) Cancel();
    progress_->CloseDialog();
    EXPECT_FALSE(IsWindowEnabled(host_)) << "enabled by a run that did not disable it";
    EXPECT_FALSE(IsWindow(dialog));
    progress_.reset();
    EXPECT_FALSE(IsWindowEnabled(host_));
    EXPECT_EQ(events_, (std::vector<std::wstring>{L"dialog destroyed"}));
    EnableWindow(host_, TRUE);
  }
  NewRun();
}

// The run's progress closes its dialog when it goes, owner first, whether
// the run was cancelled or not; it posts no quit message that it did not
// take.
TEST_F(ProgressTest, TheProgressClosesItsDialogWhenItGoes) {
  for (const bool cancelled : {false, true}) {
    SCOPED_TRACE(cancelled ? "cancelled" : "shown");
    NewRun();
    HWND dialog = ShowDialog();
    ASSERT_NE(dialog, nullptr);
    if (cancelled) Cancel();
    events_.clear();
    progress_.reset();
    EXPECT_EQ(events_, (std::vector<std::wstring>{L"owner enabled", L"dialog destroyed"}));
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(IsWindowEnabled(host_));
    EXPECT_FALSE(QuitWaiting());
  }
  NewRun();
}

// The button, its mnemonic, Esc, the close box and any cancel command put
// the dialog into its cancelling look inside the pump that dispatches them
// (the close box through a cancel command that the dialog manager posts,
// taken by the same pump): the path line says so, the button is disabled
// and the focus stays inside the dialog without it, the dialog and the
// disabled owner stay. That poll still
// returns kShown, the next returns kCancelled however soon it comes, and
// every later poll returns kCancelled and still pumps every 25 ms while the
// dialog is up. The run's end then enables the owner and destroys the
// dialog, in that order.
TEST_F(ProgressTest, EveryCancelKeepsTheDialogUpInItsCancellingLookUntilTheEnd) {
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
    record_->SetFolder(L"\\\\?\\C:\\windows");
    HWND dialog = ShowDialog();
    ASSERT_NE(dialog, nullptr);
    HWND button = GetDlgItem(dialog, IDCANCEL);
    HWND line = GetDlgItem(dialog, IDC_PROGRESS_PATH);
    // The lines are put up by a pump, whether or not a message waits yet.
    PumpingPoll();
    PollUntilIdle();
    ASSERT_EQ(TextOf(line), L"C:\\windows");
    const HostThreadWaits waits = progress_->Waits();
    EXPECT_FALSE(waits.poll(waits.context));
    events_.clear();

    c.post(dialog);
    EXPECT_EQ(PumpingPoll(), ProgressState::kShown);
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(progress_->Dialog(), dialog);
    EXPECT_EQ(TextOf(line), kCancellingText);
    EXPECT_FALSE(IsWindowEnabled(button));
    EXPECT_TRUE(KeyboardReachesTheDialog(dialog));
    EXPECT_FALSE(IsWindowEnabled(host_));
    EXPECT_TRUE(events_.empty()) << "the owner or the dialog changed at the cancel";

    EXPECT_EQ(progress_->Poll(), ProgressState::kCancelled);
    // Later polls: cancelled, and pumping at the same pace as before.
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(round);
      PostMessageW(host_, kMarker, 0, 0);
      PostMessageW(dialog, kMarker, 0, 0);
      const int dialogMarkers = dialogMarkers_;
      clock_.tick += 24;
      EXPECT_EQ(progress_->Poll(), ProgressState::kCancelled);
      EXPECT_TRUE(MarkerWaiting()) << "pumped within 25 ms of the last pump";
      ++clock_.tick;
      EXPECT_EQ(progress_->Poll(), ProgressState::kCancelled);
      EXPECT_FALSE(MarkerWaiting()) << "not pumped 25 ms after the last pump";
      EXPECT_EQ(dialogMarkers_, dialogMarkers + 1) << "the dialog's own messages waited";
    }
    EXPECT_TRUE(waits.poll(waits.context));
    const HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(never, nullptr);
    {
      const Watchdog watchdog("a wait after the cancel", 5000);
      EXPECT_EQ(waits.waitForAny(waits.context, &never, 1), -1);
    }
    CloseHandle(never);
    EXPECT_EQ(progress_->Dialog(), dialog);
    EXPECT_EQ(TextOf(line), kCancellingText);
    EXPECT_FALSE(IsWindowEnabled(host_));
    EXPECT_TRUE(events_.empty());

    progress_->CloseDialog();
    EXPECT_EQ(events_, (std::vector<std::wstring>{L"owner enabled", L"dialog destroyed"}));
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(IsWindowEnabled(host_));
    EXPECT_EQ(progress_->State(), ProgressState::kCancelled);
  }
}

// The run's end: the dialog says that the rows are being written, its
// button is disabled with the focus inside the dialog and its close box
// greyed, and no way to cancel (the button, Esc, Alt+C, the close box, a
// cancel command) changes anything from then on; a run cancelled before
// keeps its cancelling look. Its polls are quiet: the dialog's own
// messages are handled, the host's wait.
TEST_F(ProgressTest, TheEndSaysItWritesTheRowsAndTakesNoCancel) {
  const std::wstring kWritingText = L"結果を書き込んでいます…";
  for (const bool cancelledBefore : {false, true}) {
    SCOPED_TRACE(cancelledBefore ? "cancelled before the end" : "not cancelled");
    NewRun();
    record_->SetFolder(L"\\\\?\\C:\\windows");
    HWND dialog = ShowDialog();
    ASSERT_NE(dialog, nullptr);
    HWND button = GetDlgItem(dialog, IDCANCEL);
    HWND line = GetDlgItem(dialog, IDC_PROGRESS_PATH);
    PollUntilIdle();
    if (cancelledBefore) Cancel();
    const ProgressState state = progress_->State();
    SetFocus(button);
    progress_->BeginTheEnd();
    EXPECT_EQ(TextOf(line), cancelledBefore ? kCancellingText : kWritingText);
    EXPECT_FALSE(IsWindowEnabled(button));
    EXPECT_TRUE(KeyboardReachesTheDialog(dialog));
    if (!cancelledBefore) {
      EXPECT_TRUE(GetMenuState(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
    }
    const int dialogMarkers = dialogMarkers_;
    PostMessageW(button, BM_CLICK, 0, 0);
    PostMessageW(dialog, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    PostMessageW(dialog, WM_SYSCHAR, L'c', 0x20000001);
    PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    PostMessageW(dialog, kMarker, 0, 0);
    PostMessageW(host_, kMarker, 0, 0);
    for (int poll = 0; poll < 3; ++poll) EXPECT_EQ(PumpingPoll(), state);
    EXPECT_EQ(dialogMarkers_, dialogMarkers + 1) << "the dialog's messages waited";
    EXPECT_TRUE(MarkerWaiting()) << "a poll of the end pumped the host's messages";
    EXPECT_EQ(TextOf(line), cancelledBefore ? kCancellingText : kWritingText);
    EXPECT_EQ(progress_->Dialog(), dialog);
    EXPECT_FALSE(IsWindowEnabled(host_));
    DropMarkers();
  }
  NewRun();
}

// A quiet poll handles the paints of the thread's windows and the dialog's
// own messages, and nothing else: the host's posted messages and a quit
// wait; it shows no dialog when one is due. A later poll that is not quiet
// takes them as any poll does.
TEST_F(ProgressTest, AQuietPollHandlesPaintsAndTheDialogOnly) {
  clock_.tick = 5000;
  EXPECT_EQ(progress_->Poll(), ProgressState::kIdle);
  clock_.tick = 6001;
  EXPECT_FALSE(progress_->PollQuietly());
  EXPECT_EQ(progress_->Dialog(), nullptr) << "a quiet poll showed the dialog";
  HWND dialog = ShowDialog();
  ASSERT_NE(dialog, nullptr);
  PollUntilIdle();

  PostMessageW(host_, kMarker, 0, 0);
  PostMessageW(dialog, kMarker, 0, 0);
  ASSERT_TRUE(UpdateWindow(host_));
  InvalidateRect(host_, nullptr, TRUE);
  const int hostPaints = hostPaints_;
  clock_.tick += 24;
  EXPECT_FALSE(progress_->PollQuietly()) << "pumped within 25 ms of the last pump";
  ++clock_.tick;
  EXPECT_TRUE(progress_->PollQuietly());
  EXPECT_EQ(hostPaints_, hostPaints + 1) << "the host was not repainted";
  EXPECT_EQ(dialogMarkers_, 1) << "the dialog's messages waited";
  EXPECT_TRUE(MarkerWaiting()) << "the host's posted message was taken";

  // A quit waits: it stays, and so do the dialog's posted messages, which
  // would come only with it.
  PostQuitMessage(5);
  PostMessageW(dialog, kMarker, 0, 0);
  clock_.tick += 25;
  EXPECT_TRUE(progress_->PollQuietly());
  EXPECT_TRUE(QuitWaiting()) << "the quit was taken";
  EXPECT_EQ(dialogMarkers_, 1);

  EXPECT_EQ(PumpingPoll(), ProgressState::kShown);
  EXPECT_FALSE(MarkerWaiting());
  EXPECT_EQ(dialogMarkers_, 2);
  EXPECT_FALSE(QuitWaiting());
  NewRun();  // the quit taken is posted again as the progress goes
  EXPECT_TRUE(QuitWaiting());
  MSG message;
  PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

// What the quiet pump must reckon with: a look into the queue filtered to a
// window returns a waiting quit all the same (Windows documents that a look
// returns WM_QUIT whatever its message filter; this Wine does so whatever
// its window filter too), unless the look asks for paints, input or sent
// messages only.
TEST_F(ProgressTest, ALookFilteredToAWindowReturnsAWaitingQuit) {
  PostQuitMessage(9);
  MSG message;
  EXPECT_FALSE(PeekMessageW(&message, host_, 0, 0,
                            PM_NOREMOVE | PM_QS_INPUT | PM_QS_PAINT | PM_QS_SENDMESSAGE));
  EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE | PM_QS_PAINT));
  ASSERT_TRUE(PeekMessageW(&message, host_, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(message.wParam, 9u);
}

// A drawing hold given to the progress never lasts across one of its pumps:
// the host's code that a pump runs (a posted message, a paint) finds the
// window visible, and the hold is taken again after the pump. On Windows,
// and under this Wine, DefWindowProc clears WS_VISIBLE for WM_SETREDRAW
// FALSE (this Wine's list view does not pass it on, and stays visible).
TEST_F(ProgressTest, APumpNeverFindsTheDrawingHeldOff) {
  HWND window = CreateWindowExW(0, kHostClass, L"held", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100,
                                host_, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  HWND dialog = ShowDialog();
  ASSERT_NE(dialog, nullptr);
  PollUntilIdle();
  heldWindow_ = window;
  for (const bool theEnd : {false, true}) {
    SCOPED_TRACE(theEnd ? "a quiet poll of the end" : "a poll");
    if (theEnd) progress_->BeginTheEnd();
    heldWindowVisible_.clear();
    {
      DrawingHold hold(window, true);
      EXPECT_FALSE(IsWindowVisible(window)) << "WM_SETREDRAW FALSE left WS_VISIBLE";
      progress_->SetDrawingHold(&hold);
      PostMessageW(host_, kMarker, 0, 0);
      InvalidateRect(host_, nullptr, TRUE);
      EXPECT_EQ(PumpingPoll(), ProgressState::kShown);
      EXPECT_FALSE(IsWindowVisible(window)) << "not held off again after the pump";
      progress_->SetDrawingHold(nullptr);
    }
    EXPECT_TRUE(IsWindowVisible(window));
    ASSERT_FALSE(heldWindowVisible_.empty()) << "the pump ran nothing of the host's";
    for (const bool visible : heldWindowVisible_) EXPECT_TRUE(visible);
    DropMarkers();
  }
  heldWindow_ = nullptr;
  DestroyWindow(window);
}

TEST_F(ProgressTest, OtherCommandsLeaveTheDialogOpen) {
  HWND dialog = ShowDialog();
  ASSERT_NE(dialog, nullptr);
  PollUntilIdle();
  MSG message;
  for (WORD id : {WORD{IDOK}, WORD{IDC_PROGRESS_PATH}, WORD{IDC_PROGRESS_TOTALS}, WORD{0}}) {
    SCOPED_TRACE(id);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    EXPECT_EQ(PumpingPoll(), ProgressState::kShown);
    EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) << "not pumped";
    EXPECT_EQ(progress_->Dialog(), dialog);
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDCANCEL)));
    EXPECT_NE(TextOf(GetDlgItem(dialog, IDC_PROGRESS_PATH)), kCancellingText);
    EXPECT_FALSE(IsWindowEnabled(host_));
  }
  EXPECT_EQ(progress_->Poll(), ProgressState::kShown);
}

// With the dialog shown, a poll pumps only when 25 ms or more have passed
// since the last pump (or since the dialog came); a pump dispatches what
// waits, at most 64 messages.
TEST_F(ProgressTest, PollsPumpEvery25MsAtMost64Messages) {
  clock_.tick = 5000;
  EXPECT_EQ(progress_->Poll(), ProgressState::kIdle);
  clock_.tick = 7000;
  ASSERT_NE(ShowDialog(), nullptr);  // at 6001
  PostMessageW(host_, kMarker, 0, 0);
  clock_.tick = 6025;
  EXPECT_EQ(progress_->Poll(), ProgressState::kShown);
  EXPECT_TRUE(MarkerWaiting()) << "pumped 24 ms after the dialog came";
  clock_.tick = 6026;
  EXPECT_EQ(progress_->Poll(), ProgressState::kShown);
  EXPECT_FALSE(MarkerWaiting()) << "not pumped 25 ms after the dialog came";
  PollUntilIdle();

  for (int i = 0; i < 70; ++i) PostMessageW(host_, kMarker, static_cast<WPARAM>(i), 0);
  EXPECT_EQ(PumpingPoll(), ProgressState::kShown);
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, nullptr, kMarker, kMarker, PM_NOREMOVE));
  EXPECT_EQ(message.wParam, 64u) << "not the first 64 taken";
  for (DWORD step = 1; step < 25; ++step) {
    ++clock_.tick;
    EXPECT_EQ(progress_->Poll(), ProgressState::kShown);
  }
  ASSERT_TRUE(PeekMessageW(&message, nullptr, kMarker, kMarker, PM_NOREMOVE));
  EXPECT_EQ(message.wParam, 64u) << "pumped within 25 ms of the last pump";
  ++clock_.tick;
  EXPECT_EQ(progress_->Poll(), ProgressState::kShown);
  EXPECT_FALSE(MarkerWaiting());
}

// A quit message that a pump takes off the queue is not dispatched and not
// lost: the queue holds none while the progress lives (closing the dialog
// included), and the progress posts it again, with its exit code, as it
// goes, so that the host's own loop sees it. The pumps go on meanwhile.
TEST_F(ProgressTest, AQuitTakenByAPumpIsPostedAgainWhenTheProgressGoes) {
  for (const bool cancelled : {false, true}) {
    SCOPED_TRACE(cancelled ? "after a cancel" : "while the dialog shows");
    NewRun();
    ASSERT_NE(ShowDialog(), nullptr);
    PollUntilIdle();
    if (cancelled) Cancel();
    const ProgressState state = progress_->State();

    PostQuitMessage(7);
    ASSERT_TRUE(QuitWaiting());
    EXPECT_EQ(PumpingPoll(), state);
    EXPECT_FALSE(QuitWaiting()) << "the pump did not take the quit";
    PostMessageW(host_, kMarker, 0, 0);
    EXPECT_EQ(PumpingPoll(), state);
    EXPECT_FALSE(MarkerWaiting()) << "the pumps stopped at the quit";
    EXPECT_EQ(progress_->Dialog() != nullptr, true);
    progress_->CloseDialog();
    EXPECT_FALSE(QuitWaiting()) << "posted again before the progress went";

    progress_.reset();
    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        << "the quit was lost";
    EXPECT_EQ(message.wParam, 7u);
    EXPECT_FALSE(QuitWaiting());
  }
  NewRun();
}

// A click waits for the next pump; the poll of that pump returns kShown, and
// the very next poll kCancelled, however soon it comes.
TEST_F(ProgressTest, ACancelTakesEffectAtThePollAfterThePumpThatDispatchesIt) {
  HWND dialog = ShowDialog();
  ASSERT_NE(dialog, nullptr);
  PollUntilIdle();
  PostMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
  for (int poll = 0; poll < 10; ++poll) {
    ++clock_.tick;
    EXPECT_EQ(progress_->Poll(), ProgressState::kShown);
  }
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDCANCEL)))
      << "pumped within 25 ms of the last pump";
  clock_.tick += 15;
  EXPECT_EQ(progress_->Poll(), ProgressState::kShown);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDCANCEL)));
  EXPECT_EQ(progress_->Poll(), ProgressState::kCancelled);
  EXPECT_TRUE(IsWindow(dialog));
}

// The dialog destroyed by something else than its run (its owner's thread,
// say) counts as cancelled all the same; the owner stays disabled until the
// run's end.
TEST_F(ProgressTest, ADialogDestroyedOtherwiseCountsAsCancelled) {
  HWND dialog = ShowDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(IsWindowEnabled(host_));
  events_.clear();
  DestroyWindow(dialog);
  EXPECT_EQ(progress_->Dialog(), nullptr);
  EXPECT_FALSE(IsWindowEnabled(host_));
  EXPECT_EQ(progress_->Poll(), ProgressState::kCancelled);
  EXPECT_EQ(PumpingPoll(), ProgressState::kCancelled);
  EXPECT_FALSE(IsWindowEnabled(host_));
  progress_->CloseDialog();
  EXPECT_EQ(events_, (std::vector<std::wstring>{L"dialog destroyed", L"owner enabled"}));
  EXPECT_TRUE(IsWindowEnabled(host_));
  EXPECT_EQ(progress_->State(), ProgressState::kCancelled);
}

// Every activation puts the focus on the button, and in the cancelling look,
// with the button disabled, inside the dialog all the same, so that the
// keyboard still reaches the dialog manager. A deactivation leaves the focus
// alone: taking it into the dialog then would take the activation back from
// the window that the user went to.
TEST_F(ProgressTest, EveryActivationPutsTheFocusOnTheButtonWhileItIsEnabled) {
  HWND dialog = ShowDialog();
  ASSERT_NE(dialog, nullptr);
  HWND button = GetDlgItem(dialog, IDCANCEL);
  HWND line = GetDlgItem(dialog, IDC_PROGRESS_PATH);
  struct Case {
    WPARAM state;
    HWND focusAfter;
  };
  for (const Case& c :
       {Case{WA_INACTIVE, line}, Case{WA_ACTIVE, button}, Case{WA_CLICKACTIVE, button}}) {
    SCOPED_TRACE(c.state);
    SetFocus(line);
    ASSERT_EQ(GetFocus(), line);
    SendMessageW(dialog, WM_ACTIVATE, c.state, 0);
    EXPECT_EQ(GetFocus(), c.focusAfter);
  }

  // A real round trip: going to another window leaves the dialog inactive;
  // the focus left on the path line would come back there by the dialog
  // manager's own rule; it comes back to the button.
  HWND other = CreateWindowExW(0, L"EDIT", L"other", WS_POPUP | WS_VISIBLE, 500, 500, 50, 50,
                               nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  SetFocus(line);
  ASSERT_EQ(GetFocus(), line);
  SetActiveWindow(other);
  EXPECT_EQ(GetActiveWindow(), other) << "the dialog took the activation back";
  EXPECT_EQ(GetFocus(), other);
  SetActiveWindow(dialog);
  EXPECT_EQ(GetActiveWindow(), dialog);
  EXPECT_EQ(GetFocus(), button);

  PollUntilIdle();
  Cancel();
  ASSERT_FALSE(IsWindowEnabled(button));
  SendMessageW(dialog, WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_TRUE(KeyboardReachesTheDialog(dialog));
  SetActiveWindow(other);
  EXPECT_EQ(GetActiveWindow(), other) << "the dialog took the activation back";
  SetActiveWindow(dialog);
  EXPECT_EQ(GetActiveWindow(), dialog);
  EXPECT_TRUE(KeyboardReachesTheDialog(dialog));
  DestroyWindow(other);
}

// The path line shows the folder being listed without the literal prefix,
// at the first pump after the dialog came and then at most every 250 ms. A
// path wider than the line is shown with an ellipsis; looks in the same
// folder leave the control alone; one of 260 characters or more is
// shortened in the middle all the same.
TEST_F(ProgressTest, ThePathLineFollowsTheFolderBeingListed) {
  const std::wstring deepPath = L"C:\\first-level-folder-with-a-long-name\\second-level-folder\\"
                                L"third-level-folder-with-a-long-name\\last-folder";
  std::wstring tooLong = L"\\\\server\\share";
  while (tooLong.size() < 300) tooLong += L"\\beyond-two-hundred-and-sixty";
  tooLong += L"\\the-end.";

  HWND dialog = ShowDialog();
  ASSERT_NE(dialog, nullptr);
  HWND line = GetDlgItem(dialog, IDC_PROGRESS_PATH);
  std::vector<std::wstring> pathTexts;
  ASSERT_TRUE(SetWindowSubclass(line, SetTextSpy, 1, reinterpret_cast<DWORD_PTR>(&pathTexts)));
  RECT rect;
  GetWindowRect(line, &rect);
  const auto fits = [&](const std::wstring& text) {
    HDC dc = GetDC(line);
    SIZE extent;
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    ReleaseDC(line, dc);
    return extent.cx <= rect.right - rect.left;
  };
  // A poll 250 ms after the last: it pumps and looks at the lines.
  const auto linesPoll = [&] {
    clock_.tick += 250;
    return progress_->Poll();
  };

  record_->SetFolder(L"\\\\?\\" + deepPath);
  EXPECT_EQ(PumpingPoll(), ProgressState::kShown);  // the first pump: at once
  ASSERT_EQ(pathTexts.size(), 1u);
  const std::wstring shown = pathTexts[0];
  EXPECT_EQ(TextOf(line), shown);
  EXPECT_LT(shown.size(), deepPath.size());
  EXPECT_NE(shown.find(L"..."), std::wstring::npos) << "no ellipsis";
  EXPECT_EQ(shown.substr(0, 3), L"C:\\");
  EXPECT_EQ(shown.substr(shown.size() - 11), L"last-folder");
  EXPECT_TRUE(fits(shown));

  for (int i = 0; i < 3; ++i) EXPECT_EQ(linesPoll(), ProgressState::kShown);
  EXPECT_EQ(pathTexts.size(), 1u) << "redrawn without a change";

  record_->SetFolder(L"\\\\?\\C:\\");
  for (int i = 0; i < 9; ++i) EXPECT_EQ(PumpingPoll(), ProgressState::kShown);
  EXPECT_EQ(pathTexts.size(), 1u) << "redrawn within 250 ms of the last look";
  EXPECT_EQ(PumpingPoll(), ProgressState::kShown);  // 250 ms after it
  ASSERT_EQ(pathTexts.size(), 2u);
  EXPECT_EQ(pathTexts[1], L"C:\\");  // fits: shown whole

  record_->SetFolder(L"\\\\?\\UNC" + tooLong.substr(1));
  EXPECT_EQ(linesPoll(), ProgressState::kShown);
  ASSERT_EQ(pathTexts.size(), 3u);
  const std::wstring shortened = pathTexts[2];
  EXPECT_EQ(shortened.substr(0, 2), L"\\\\");
  EXPECT_NE(shortened.find(L"..."), std::wstring::npos) << "no ellipsis";
  EXPECT_EQ(shortened.substr(shortened.size() - 8), L"the-end.");
  EXPECT_TRUE(fits(shortened));

  record_->SetFolder(L"\\\\?\\" + deepPath);
  EXPECT_EQ(linesPoll(), ProgressState::kShown);
  ASSERT_EQ(pathTexts.size(), 4u);
  EXPECT_EQ(pathTexts[3], shown);
  RemoveWindowSubclass(line, SetTextSpy, 1);
}

// The totals line shows the record's totals as ProgressTotalsText writes
// them: at the first pump after the dialog came, then at most every 250 ms
// whatever the totals do meanwhile, and only when the text changes. After a
// cancel neither line changes: the totals keep their last text while the
// record goes on changing.
TEST_F(ProgressTest, TheTotalsLineShowsTheRecordsTotalsAtMostEvery250Ms) {
  record_->BeginTargets(12);
  record_->AddListed(FolderSums{1536, 12, 3});
  for (int i = 0; i < 3; ++i) record_->TargetDone();
  HWND dialog = ShowDialog();  // at 6001
  ASSERT_NE(dialog, nullptr);
  HWND totals = GetDlgItem(dialog, IDC_PROGRESS_TOTALS);
  HWND path = GetDlgItem(dialog, IDC_PROGRESS_PATH);
  std::vector<std::wstring> totalsTexts;
  std::vector<std::wstring> pathTexts;
  ASSERT_TRUE(SetWindowSubclass(totals, SetTextSpy, 1, reinterpret_cast<DWORD_PTR>(&totalsTexts)));
  ASSERT_TRUE(SetWindowSubclass(path, SetTextSpy, 1, reinterpret_cast<DWORD_PTR>(&pathTexts)));
  EXPECT_EQ(TextOf(totals), L"");

  const std::wstring first = ProgressTotalsText(record_->Totals(), format_);
  EXPECT_EQ(PumpingPoll(), ProgressState::kShown);  // 6026: the first pump
  EXPECT_EQ(totalsTexts, std::vector<std::wstring>{first});
  EXPECT_EQ(TextOf(totals), first);

  // Changes within 250 ms of that look wait for the first look after them.
  record_->AddListed(FolderSums{4096, 7, 1});
  record_->TargetDone();
  const std::wstring second = ProgressTotalsText(record_->Totals(), format_);
  ASSERT_NE(second, first);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(PumpingPoll(), ProgressState::kShown);  // to 6226
  clock_.tick = 6275;  // a pump 249 ms after the look
  EXPECT_EQ(progress_->Poll(), ProgressState::kShown);
  EXPECT_EQ(totalsTexts.size(), 1u) << "set again within 250 ms";
  clock_.tick = 6276;  // 250 ms, but no pump: no look
  EXPECT_EQ(progress_->Poll(), ProgressState::kShown);
  EXPECT_EQ(totalsTexts.size(), 1u) << "set between two pumps";
  clock_.tick = 6300;  // the next pump
  EXPECT_EQ(progress_->Poll(), ProgressState::kShown);
  EXPECT_EQ(totalsTexts, (std::vector<std::wstring>{first, second}));
  EXPECT_EQ(TextOf(totals), second);

  // Looks with nothing changed leave the line alone, and a new folder
  // changes the path line only.
  clock_.tick = 6550;
  EXPECT_EQ(progress_->Poll(), ProgressState::kShown);
  record_->SetFolder(L"\\\\?\\C:\\elsewhere");
  clock_.tick = 6800;
  EXPECT_EQ(progress_->Poll(), ProgressState::kShown);
  EXPECT_EQ(totalsTexts.size(), 2u) << "set again without a change";
  ASSERT_FALSE(pathTexts.empty());
  EXPECT_EQ(pathTexts.back(), L"C:\\elsewhere");
  const size_t pathSets = pathTexts.size();

  // The cancel: the record goes on changing, the lines do not.
  PostMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
  record_->AddListed(FolderSums{1 << 20, 100, 10});
  record_->SetFolder(L"\\\\?\\C:\\later");
  clock_.tick = 7050;
  EXPECT_EQ(progress_->Poll(), ProgressState::kShown);  // the pump that takes the click
  EXPECT_EQ(progress_->Poll(), ProgressState::kCancelled);
  record_->TargetDone();
  for (int i = 0; i < 60; ++i) EXPECT_EQ(PumpingPoll(), ProgressState::kCancelled);
  EXPECT_EQ(totalsTexts.size(), 2u) << "the totals changed after the cancel";
  EXPECT_EQ(TextOf(totals), second);
  EXPECT_EQ(pathTexts.size(), pathSets + 1) << "the path line changed after the cancel";
  EXPECT_EQ(TextOf(path), kCancellingText);
  RemoveWindowSubclass(totals, SetTextSpy, 1);
  RemoveWindowSubclass(path, SetTextSpy, 1);
}

// The whole text of a large run (a million files, a hundred thousand
// folders, gigabytes, tens of targets) fits the line in the dialog's font.
// Where the line is narrower (a wider font, a larger DPI; here the test
// narrows it), the line shows the longest of the shorter texts that fits,
// and the shortest when none does, each measured in the line's own font.
TEST_F(ProgressTest, TheTotalsLineShowsTheLongestTextThatFits) {
  record_->BeginTargets(34);
  for (int i = 0; i < 12; ++i) record_->TargetDone();
  record_->AddListed(FolderSums{1234567890, 1234567, 123456});
  HWND dialog = ShowDialog();
  ASSERT_NE(dialog, nullptr);
  HWND totals = GetDlgItem(dialog, IDC_PROGRESS_TOTALS);
  const auto width = [totals](const std::wstring& text) {
    HDC dc = GetDC(totals);
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(totals, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(totals, dc);
    return extent.cx;
  };
  const auto lineWidth = [totals] {
    RECT line{};
    GetClientRect(totals, &line);
    return line.right;
  };
  const std::vector<std::wstring> texts = ProgressTotalsTexts(record_->Totals(), format_);
  ASSERT_EQ(texts, (std::vector<std::wstring>{
                       L"1.15GB 1,234,567 ファイル 123,456 フォルダ (12/34 完了)",
                       L"1.15GB 1,234,567 ファイル (12/34 完了)", L"1.15GB (12/34 完了)"}));
  EXPECT_EQ(PumpingPoll(), ProgressState::kShown);
  EXPECT_LE(width(texts[0]), lineWidth()) << "the whole text does not fit the dialog's line";
  EXPECT_EQ(TextOf(totals), texts[0]);

  // Each text narrower than the one before: a line one pixel narrower than
  // a text takes the next.
  ASSERT_GT(width(texts[0]), width(texts[1]));
  ASSERT_GT(width(texts[1]), width(texts[2]));
  const struct {
    LONG width;
    size_t shown;
  } lines[] = {
      {width(texts[0]), 0},
      {width(texts[0]) - 1, 1},
      {width(texts[1]), 1},
      {width(texts[1]) - 1, 2},
      {width(texts[2]), 2},
      {width(texts[2]) - 1, 2},  // none fits: the shortest
      {1, 2},
  };
  RECT bounds{};
  GetWindowRect(totals, &bounds);
  for (const auto& line : lines) {
    SCOPED_TRACE(testing::Message() << "a line of " << line.width << " px");
    ASSERT_TRUE(SetWindowPos(totals, nullptr, 0, 0, line.width, bounds.bottom - bounds.top,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
    ASSERT_EQ(lineWidth(), line.width);
    progress_->ShowLinesNow();
    EXPECT_EQ(TextOf(totals), texts[line.shown]);
  }
}

// At the pass's end the lines show the record as it is, whatever the time
// since the last look, each still only when its text changes; before the
// dialog and after a cancel nothing is shown.
TEST_F(ProgressTest, ShowLinesNowShowsTheRecordWhateverTheTime) {
  record_->BeginTargets(2);
  record_->SetFolder(L"\\\\?\\C:\\first");
  clock_.tick = 5000;
  EXPECT_EQ(progress_->Poll(), ProgressState::kIdle);
  progress_->ShowLinesNow();
  EXPECT_EQ(progress_->Dialog(), nullptr);

  HWND dialog = ShowDialog();
  ASSERT_NE(dialog, nullptr);
  HWND totals = GetDlgItem(dialog, IDC_PROGRESS_TOTALS);
  HWND path = GetDlgItem(dialog, IDC_PROGRESS_PATH);
  std::vector<std::wstring> totalsTexts;
  std::vector<std::wstring> pathTexts;
  ASSERT_TRUE(SetWindowSubclass(totals, SetTextSpy, 1, reinterpret_cast<DWORD_PTR>(&totalsTexts)));
  ASSERT_TRUE(SetWindowSubclass(path, SetTextSpy, 1, reinterpret_cast<DWORD_PTR>(&pathTexts)));
  EXPECT_EQ(PumpingPoll(), ProgressState::kShown);  // the first look
  ASSERT_EQ(totalsTexts.size(), 1u);
  ASSERT_EQ(pathTexts.size(), 1u);

  record_->AddListed(FolderSums{5000, 3, 1});
  record_->TargetDone();
  record_->TargetDone();
  record_->SetFolder(L"\\\\?\\C:\\last");
  ++clock_.tick;  // 1 ms after the last look
  EXPECT_EQ(progress_->Poll(), ProgressState::kShown);
  progress_->ShowLinesNow();
  const std::wstring endTotals = ProgressTotalsText(record_->Totals(), format_);
  EXPECT_EQ(totalsTexts.size(), 2u);
  EXPECT_EQ(TextOf(totals), endTotals);
  EXPECT_EQ(pathTexts.size(), 2u);
  EXPECT_EQ(TextOf(path), L"C:\\last");
  progress_->ShowLinesNow();
  EXPECT_EQ(totalsTexts.size(), 2u) << "set again without a change";
  EXPECT_EQ(pathTexts.size(), 2u) << "set again without a change";

  Cancel();
  const size_t pathSets = pathTexts.size();  // the cancelling look's
  record_->AddListed(FolderSums{1, 1, 0});
  record_->SetFolder(L"\\\\?\\C:\\after");
  progress_->ShowLinesNow();
  EXPECT_EQ(totalsTexts.size(), 2u) << "the totals changed after the cancel";
  EXPECT_EQ(TextOf(totals), endTotals);
  EXPECT_EQ(pathTexts.size(), pathSets);
  EXPECT_EQ(TextOf(path), kCancellingText);
  RemoveWindowSubclass(totals, SetTextSpy, 1);
  RemoveWindowSubclass(path, SetTextSpy, 1);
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
  clock_.tick = 5000;
  EXPECT_EQ(progress_->Poll(), ProgressState::kIdle);
  clock_.tick = 6000;
  EXPECT_EQ(progress_->Poll(), ProgressState::kIdle);
  EXPECT_TRUE(recorder.Boxes().empty());
  for (DWORD tick : {6001u, 6002u, 9000u}) {
    clock_.tick = tick;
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
  record_->SetFolder(L"\\\\?\\C:\\windows");
  record_->BeginTargets(2);
  EXPECT_EQ(PumpingPoll(), ProgressState::kShown);
  ASSERT_NE(TextOf(GetDlgItem(dialog, IDC_PROGRESS_PATH)), L"");
  ASSERT_NE(TextOf(GetDlgItem(dialog, IDC_PROGRESS_TOTALS)), L"");
  SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(progress_->Poll(), ProgressState::kCancelled);

  NewRun();
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_TRUE(IsWindowEnabled(host_));
  EXPECT_EQ(progress_->State(), ProgressState::kIdle);
  EXPECT_EQ(progress_->StartTick(), 0u);
  // A new run: its own start, its own delay, a fresh dialog with both lines
  // empty that shows the same folder as before at its first pump.
  clock_.tick = 20000;
  EXPECT_EQ(progress_->Poll(), ProgressState::kIdle);
  EXPECT_EQ(progress_->StartTick(), 20000u);
  record_->SetFolder(L"\\\\?\\C:\\windows");
  clock_.tick = 21001;
  EXPECT_EQ(progress_->Poll(), ProgressState::kShown);
  EXPECT_EQ(TextOf(GetDlgItem(progress_->Dialog(), IDC_PROGRESS_PATH)), L"");
  EXPECT_EQ(TextOf(GetDlgItem(progress_->Dialog(), IDC_PROGRESS_TOTALS)), L"");
  EXPECT_EQ(PumpingPoll(), ProgressState::kShown);
  EXPECT_EQ(TextOf(GetDlgItem(progress_->Dialog(), IDC_PROGRESS_PATH)), L"C:\\windows");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(progress_->Dialog(), IDCANCEL)));
}

// What another thread does while the host's thread waits: at given times it
// posts a message (a marker, unless told otherwise) to a window, and then it
// sets the event (done).
struct Helper {
  HWND host = nullptr;
  UINT message = kMarker;  // what it posts, to host
  WPARAM wParam = 0;
  HANDLE done = nullptr;
  std::vector<DWORD> postAfter;  // ms after the start, one message each
  DWORD doneAfter = 0;           // ms after the start; 0: never
  std::vector<LONGLONG> posted;  // when each message was posted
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

// The calls of a wait's everyWake: at each the clock's last read and whether
// the dialog was up, and the longest real time between two (leaving out the
// span in which the dialog was made, which takes what it takes).
struct WakeLog {
  const FakeClock* clock = nullptr;
  const std::unique_ptr<RunProgress>* progress = nullptr;
  HANDLE dialogSeen = nullptr;  // set at the first call that finds the dialog up
  struct Wake {
    DWORD lastRead;
    bool dialogUp;
  };
  std::vector<Wake> wakes;
  LONGLONG last = 0;
  bool lastDialogUp = false;
  double longestGapMs = 0;
};

void LogWake(void* context) noexcept {
  WakeLog& log = *static_cast<WakeLog*>(context);
  const LONGLONG now = Counter();
  const bool dialogUp = log.progress && (*log.progress)->Dialog() != nullptr;
  if (log.last && dialogUp == log.lastDialogUp) {
    log.longestGapMs = std::max(log.longestGapMs, Milliseconds(now - log.last));
  }
  log.last = now;
  log.lastDialogUp = dialogUp;
  if (log.wakes.size() < log.wakes.capacity()) {
    log.wakes.push_back({log.clock ? log.clock->lastRead : 0, dialogUp});
  }
  if (dialogUp && log.dialogSeen) SetEvent(log.dialogSeen);
}

class ProgressWaitTest : public ProgressTest {
 protected:
  void SetUp() override {
    ProgressTest::SetUp();
    done_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(done_, nullptr);
    helper_.host = host_;
    helper_.done = done_;
    wakes_.clock = &clock_;
    wakes_.progress = &progress_;
    wakes_.wakes.reserve(100000);
  }
  void TearDown() override {
    JoinHelper();
    CloseHandle(done_);
    ProgressTest::TearDown();
  }
  void StartHelper() {
    thread_ = CreateThread(nullptr, 0, RunHelper, &helper_, 0, nullptr);
    ASSERT_NE(thread_, nullptr);
  }
  void JoinHelper() {
    if (!thread_) return;
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
  }

  // One wait for done, under a watchdog: a wait that does not end fails the
  // program at once. Returns the state; the handle found is done, or none
  // after a cancel.
  ProgressState WaitForDone() {
    const Watchdog watchdog("a wait of the progress", 5000);
    const ProgressWake wake = progress_->Wait(&done_, 1);
    EXPECT_EQ(wake.signalled, wake.state == ProgressState::kCancelled ? -1 : 0);
    return wake.state;
  }

  void WaitForAllDone() {
    const Watchdog watchdog("WaitForAll", 10000);
    progress_->WaitForAll(&done_, 1, LogWake, &wakes_);
  }

  HANDLE done_ = nullptr;
  HANDLE thread_ = nullptr;
  Helper helper_;
  WakeLog wakes_;
};

// Before the dialog is due the host's thread only waits: nothing is pumped,
// and the wait ends as soon as the work is done, not at the next poll.
TEST_F(ProgressWaitTest, BeforeTheDialogIsDueAWaitOnlyWaits) {
  clock_.tick = 5000;
  ASSERT_EQ(progress_->Poll(), ProgressState::kIdle);
  PostMessageW(host_, kMarker, 0, 0);
  helper_.doneAfter = 150;  // well before the next poll, 1001 ms on
  const int reads = clock_.reads;
  StartHelper();
  EXPECT_EQ(WaitForDone(), ProgressState::kIdle);
  EXPECT_EQ(clock_.reads, reads + 1) << "the wait polled again: it outlasted the work";
  EXPECT_TRUE(MarkerWaiting());
  EXPECT_EQ(progress_->Dialog(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(host_));
}

// With the dialog shown, a message wakes the host's thread at once, not at
// the next 25 ms; the path line shows the folder that another thread put in
// the record; and a cancel ends the wait while the work goes on, the dialog
// staying in its cancelling look.
TEST_F(ProgressWaitTest, WithTheDialogAMessageWakesTheWaitAndACancelEndsIt) {
  HWND dialog = ShowDialog();
  ASSERT_NE(dialog, nullptr);
  PollUntilIdle();
  record_->SetFolder(L"\\\\?\\C:\\windows\\system32");
  clock_.tick += 250;  // the lines are due at the wait's first pump
  for (DWORD after = 40; after <= 320; after += 40) helper_.postAfter.push_back(after);
  helper_.doneAfter = 400;
  clock_.reads = 0;
  StartHelper();
  EXPECT_EQ(WaitForDone(), ProgressState::kShown);
  ASSERT_EQ(helper_.posted.size(), 8u);
  EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_PROGRESS_PATH)), L"C:\\windows\\system32");
  EXPECT_FALSE(MarkerWaiting());
  EXPECT_GE(clock_.reads, 400 / 25 / 2) << "the wait did not wake every 25 ms";
  // Each marker's delay from its post to its dispatch; most well under the
  // 25 ms of a timed wake.
  std::vector<double> delays;
  JoinHelper();
  ResetEvent(done_);
  helper_.posted.clear();
  for (int i = 0; i < 8; ++i) {
    markerDispatched_ = 0;
    helper_.postAfter = {30};
    helper_.doneAfter = 60;
    StartHelper();
    EXPECT_EQ(WaitForDone(), ProgressState::kShown);
    JoinHelper();
    ResetEvent(done_);
    ASSERT_EQ(helper_.posted.size(), 1u);
    delays.push_back(Milliseconds(markerDispatched_ - helper_.posted[0]));
    helper_.posted.clear();
  }
  std::sort(delays.begin(), delays.end());
  EXPECT_LT(delays[delays.size() / 2], 10.0) << "a message waits for the next 25 ms wake";

  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_EQ(WaitForDone(), ProgressState::kCancelled);
  EXPECT_EQ(progress_->Dialog(), dialog);
  EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_PROGRESS_PATH)), kCancellingText);
  EXPECT_FALSE(IsWindowEnabled(host_));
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
      clock_.tick = 5000;
      ASSERT_EQ(progress_->Poll(), ProgressState::kIdle);
    }
    SetEvent(other);
    const Watchdog watchdog("a wait of the progress", 5000);
    EXPECT_EQ(progress_->Wait(handles, 2).signalled, 1);
    SetEvent(done_);
    EXPECT_EQ(progress_->Wait(handles, 2).signalled, 0);
    ResetEvent(done_);
    ResetEvent(other);
  }
  CloseHandle(other);
}

// Input that never stops (a host that animates, a mouse that moves) does not
// hold the end of the work: every wake looks at the handles, whatever woke
// it. (A wait may report waiting input before a signalled handle; this Wine
// does so only for a thread's first wait.)
struct Flood {
  HWND host = nullptr;
  std::atomic<bool> on{true};
};

DWORD WINAPI RunFlood(void* parameter) {
  Flood& flood = *static_cast<Flood*>(parameter);
  while (flood.on) {
    for (int i = 0; i < 200; ++i) PostMessageW(flood.host, kMarker, 0, 0);
    Sleep(1);
  }
  return 0;
}

TEST_F(ProgressWaitTest, ASteadyStreamOfInputDoesNotHoldTheEnd) {
  ASSERT_NE(ShowDialog(), nullptr);
  // More than a hundred pumps' worth waiting from the start.
  for (int i = 0; i < 9000; ++i) PostMessageW(host_, kMarker, 0, 0);
  helper_.doneAfter = 100;
  Flood flood;
  flood.host = host_;
  const HANDLE flooding = CreateThread(nullptr, 0, RunFlood, &flood, 0, nullptr);
  ASSERT_NE(flooding, nullptr);
  const DWORD start = GetTickCount();
  StartHelper();
  EXPECT_EQ(WaitForDone(), ProgressState::kShown);
  const DWORD waited = GetTickCount() - start;
  flood.on = false;
  WaitForSingleObject(flooding, INFINITE);
  CloseHandle(flooding);
  DropMarkers();
  EXPECT_LT(waited, 100 + kCancelToEndBoundMs)
      << "the wait went on pumping after the work was done";
}

// WaitForAll before the dialog is due only waits, and calls everyWake at
// least every 25 ms.
TEST_F(ProgressWaitTest, WaitingForTheEndOnlyWaitsBeforeTheDialog) {
  clock_.tick = 5000;
  ASSERT_EQ(progress_->Poll(), ProgressState::kIdle);
  PostMessageW(host_, kMarker, 0, 0);
  helper_.doneAfter = ScaledMs(400);
  StartHelper();
  WaitForAllDone();
  EXPECT_EQ(WaitForSingleObject(done_, 0), WAIT_OBJECT_0) << "returned before the end";
  EXPECT_GE(wakes_.wakes.size(), 2u);
  EXPECT_LE(wakes_.longestGapMs, kWakeGapBoundMs) << "not called at least every 25 ms";
  EXPECT_TRUE(MarkerWaiting()) << "a message was taken before the dialog";
  EXPECT_TRUE(IsWindowEnabled(host_));
  EXPECT_EQ(progress_->State(), ProgressState::kIdle);
}

// What a helper does while WaitForAll waits across the dialog's delay: once
// the dialog is up it posts markers to the host one by one, each after the
// one before was handled, then sets done. It gives up waiting (and sets
// done all the same) when the dialog or a marker does not come.
struct AcrossTheDelay {
  HWND host = nullptr;
  HANDLE dialogSeen = nullptr;
  HANDLE markerHandled = nullptr;
  HANDLE done = nullptr;
  bool sawDialog = false;
  int markersHandled = 0;
};

DWORD WINAPI RunAcrossTheDelay(void* parameter) {
  AcrossTheDelay& helper = *static_cast<AcrossTheDelay*>(parameter);
  helper.sawDialog = WaitForSingleObject(helper.dialogSeen, ScaledMs(3000)) == WAIT_OBJECT_0;
  for (int i = 0; helper.sawDialog && i < 3; ++i) {
    PostMessageW(helper.host, kMarker, kHelperMarker, 0);
    if (WaitForSingleObject(helper.markerHandled, ScaledMs(1000)) != WAIT_OBJECT_0) break;
    ++helper.markersHandled;
    Sleep(30);
  }
  SetEvent(helper.done);
  return 0;
}

// WaitForAll that begins before the dialog is due and lasts past it, on a
// clock that moves 50 ms at each read: the dialog comes at the first read
// strictly more than 1000 ms after the start, and from then on the
// thread's messages are handled (a marker posted before the wait stays in
// the queue until then), everyWake still being called at least every 25 ms.
TEST_F(ProgressWaitTest, WaitingForTheEndShowsTheDialogWhenDueAndPumpsFromThen) {
  clock_.tick = 5000;
  ASSERT_EQ(progress_->Poll(), ProgressState::kIdle);
  clock_.step = 50;
  record_->SetFolder(L"\\\\?\\C:\\windows");
  PostMessageW(host_, kMarker, 0, 0);

  const HANDLE dialogSeen = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  helperMarkerHandled_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  ASSERT_NE(dialogSeen, nullptr);
  ASSERT_NE(helperMarkerHandled_, nullptr);
  wakes_.dialogSeen = dialogSeen;
  AcrossTheDelay helper;
  helper.host = host_;
  helper.dialogSeen = dialogSeen;
  helper.markerHandled = helperMarkerHandled_;
  helper.done = done_;
  thread_ = CreateThread(nullptr, 0, RunAcrossTheDelay, &helper, 0, nullptr);
  ASSERT_NE(thread_, nullptr);
  WaitForAllDone();
  JoinHelper();
  CloseHandle(dialogSeen);
  CloseHandle(helperMarkerHandled_);
  helperMarkerHandled_ = nullptr;

  EXPECT_TRUE(helper.sawDialog) << "the dialog did not come during the wait";
  EXPECT_EQ(helper.markersHandled, 3) << "the wait did not handle messages once the dialog came";
  ASSERT_NE(progress_->Dialog(), nullptr);
  EXPECT_TRUE(IsWindowVisible(progress_->Dialog()));
  EXPECT_FALSE(IsWindowEnabled(host_));
  EXPECT_EQ(progress_->State(), ProgressState::kShown);
  // At each wake the dialog is up exactly when the clock has read past the
  // delay: it came at the read of 6050, the first after 6000.
  bool first = true;
  for (const WakeLog::Wake& wake : wakes_.wakes) {
    EXPECT_EQ(wake.dialogUp, wake.lastRead > 6000) << "at the read of " << wake.lastRead;
    if (wake.dialogUp && first) {
      EXPECT_EQ(wake.lastRead, 6050u);
      first = false;
    }
  }
  // The marker from before the wait, and each of the helper's, handled once
  // the dialog was up.
  ASSERT_EQ(markerReads_.size(), 4u);
  for (DWORD read : markerReads_) EXPECT_GT(read, 6000u);
  EXPECT_LE(wakes_.longestGapMs, kWakeGapBoundMs) << "everyWake not called every 25 ms";
  // The pumps looked at the lines.
  EXPECT_EQ(TextOf(GetDlgItem(progress_->Dialog(), IDC_PROGRESS_PATH)), L"C:\\windows");
}

// While the run's threads remain, WaitForAll keeps the dialog up and the
// owner disabled, and handles the messages of both: after a cancel, the
// dialog stays in its cancelling look; with the dialog still shown, a click
// on cancel during the wait puts it into that look and the run into the
// cancelled state, and the owner is not enabled meanwhile. The run's end
// enables it.
TEST_F(ProgressWaitTest, WaitingForTheEndKeepsTheOwnerDisabledAndAnswering) {
  for (const bool cancelFirst : {true, false}) {
    SCOPED_TRACE(cancelFirst ? "after a cancel" : "with the dialog shown");
    NewRun();
    wakes_ = WakeLog{};
    wakes_.clock = &clock_;
    wakes_.progress = &progress_;
    wakes_.wakes.reserve(100000);
    HWND dialog = ShowDialog();
    ASSERT_NE(dialog, nullptr);
    PollUntilIdle();
    if (cancelFirst) {
      Cancel();
    } else {
      // A click on cancel 100 ms into the wait.
      helper_.postAfter = {ScaledMs(100)};
      helper_.host = dialog;
      helper_.message = WM_COMMAND;
      helper_.wParam = MAKEWPARAM(IDCANCEL, BN_CLICKED);
    }
    events_.clear();
    markerDispatched_ = 0;
    const int dialogMarkers = dialogMarkers_;
    helper_.doneAfter = ScaledMs(300);
    StartHelper();
    PostMessageW(host_, kMarker, 0, 0);
    PostMessageW(dialog, kMarker, 0, 0);
    WaitForAllDone();
    EXPECT_EQ(WaitForSingleObject(done_, 0), WAIT_OBJECT_0) << "returned before the end";
    EXPECT_NE(markerDispatched_, 0) << "the host's messages waited";
    EXPECT_EQ(dialogMarkers_, dialogMarkers + 1) << "the dialog's messages waited";
    EXPECT_TRUE(events_.empty()) << "the owner or the dialog changed during the wait";
    EXPECT_FALSE(IsWindowEnabled(host_));
    EXPECT_EQ(progress_->Dialog(), dialog);
    EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_PROGRESS_PATH)), kCancellingText)
        << "the click on cancel was not handled";
    EXPECT_EQ(progress_->State(), ProgressState::kCancelled);
    EXPECT_LE(wakes_.longestGapMs, kWakeGapBoundMs) << "everyWake not called every 25 ms";

    progress_->CloseDialog();
    EXPECT_EQ(events_, (std::vector<std::wstring>{L"owner enabled", L"dialog destroyed"}));
    EXPECT_TRUE(IsWindowEnabled(host_));
    JoinHelper();
    ResetEvent(done_);
    helper_ = Helper{};
    helper_.host = host_;
    helper_.done = done_;
  }
}

// Reading the labels of a long list polls the run's progress every 64 rows
// (each poll reads the tick counter), so that the host repaints and the
// dialog answers however many rows the host has.
TEST_F(ProgressTest, ReadingALongListsLabelsPollsAsItGoes) {
  ReportList list;
  ASSERT_NE(list.List(), nullptr);
  std::vector<ListRow> labels;
  for (int row = 0; row < 1000; ++row) {
    labels.push_back({L"folder " + std::to_wstring(row), static_cast<LPARAM>(row + 1)});
  }
  ASSERT_TRUE(list.InsertRows(labels));
  ListRows rows(list.List(), progress_.get());
  const int before = clock_.reads;
  rows.Read();
  EXPECT_GE(clock_.reads - before, 1000 / 64);
  EXPECT_EQ(rows.RowOf(L"folder 999", 0), 999);
}

}  // namespace
