// The run's end as the host sees it: once the size pass has ended, the rows
// are written in one sweep over one reading of the labels during which none
// of the host's messages runs. The dialog says so on its path line, and its
// button is disabled; only paints and the dialog's own messages are handled
// meanwhile. A refresh that the host posts during the end runs after the
// call returns; a cancel during the end changes nothing; thousands of rows
// cost one reading of the labels; and the list's drawing is never found
// held off when a message is taken from the queue.
//
// This program links the command's code directly: the tick seam shows the
// dialog at the run's second poll; the end is seen from outside, by the
// dialog's path line.
//
// Time limit: 50 s (slowest of 10 runs on wine64: 24 s)
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "common/module_handle.h"
#include "plugin/invocation_flow.h"
#include "resources/resource.h"
#include "tests/support/command_run.h"
#include "tests/support/latency_bounds.h"
#include "tests/support/list_message_log.h"
#include "tests/support/unexpected_windows.h"
#include "tests/support/unix_side.h"
#include "tests/support/watchdog.h"
#include "tools/host_model/host_list.h"
#include "tools/host_model/progress_dialog_finder.h"

namespace {

const std::wstring kWritingRows = L"結果を書き込んでいます…";
const std::wstring kCancelling = L"中止しています…";
constexpr UINT kRefresh = WM_APP + 11;       // the host reads its folder again
constexpr UINT kDialogMarker = WM_APP + 12;  // posted to the dialog: does it answer?

std::wstring TextOf(HWND window) {
  wchar_t text[512] = L"";
  GetWindowTextW(window, text, 512);
  return text;
}

// The clock of the run: 1000 at the first poll, 5000 at the second (the
// dialog shows), then the time since that reading, so that the run pumps as
// it would on the platform's clock; once told, 25 ms more at every reading,
// so that every poll pumps.
struct RunClock {
  int reads = 0;
  DWORD shownAt = 0;
  bool pumpEveryPoll = false;
  DWORD leap = 0;
  static DWORD Read(void* context) {
    RunClock& clock = *static_cast<RunClock*>(context);
    if (++clock.reads == 1) return 1000;
    if (clock.reads == 2) clock.shownAt = GetTickCount();
    if (clock.pumpEveryPoll) clock.leap += 25;
    return 5000 + (GetTickCount() - clock.shownAt) + clock.leap;
  }
};

class CommandRunEnd : public testing::Test {
 protected:
  void SetUp() override {
    ModuleHandle = GetModuleHandleW(nullptr);  // the dialog template is in this program
    ASSERT_TRUE(run_.Valid());
    self_ = this;
    ASSERT_TRUE(SetWindowSubclass(run_.windows.Host(), HostSpy, 1, 0));
    // The list's procedure replaced, not subclassed: a subclass finds its
    // chain through a window property, which under Wine is a call to the
    // server at every message.
    listProcedure_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(run_.windows.List(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ListSpy)));
    ASSERT_NE(listProcedure_, nullptr);
  }
  void TearDown() override {
    if (!labels_.empty()) {
      EXPECT_TRUE(RunUnixShell(InFolder() + "rm -rf f*"));
    }
    RemoveWindowSubclass(run_.windows.Host(), HostSpy, 1);
    SetWindowLongPtrW(run_.windows.List(), GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(listProcedure_));
    self_ = nullptr;
  }

  // Folders f0000, f0001, ... with an empty file each (so that every
  // count differs from that of a folder not begun), and a row each. Made
  // and removed from the Linux side: thousands of folders in a blink.
  void MakeFolders(int count) {
    const std::string last = std::to_string(count - 1);
    ASSERT_TRUE(RunUnixShell(InFolder() + "seq -f f%04g 0 " + last + " | xargs mkdir && seq -f " +
                             "f%04g/x 0 " + last + " | xargs touch"));
    std::vector<ListRowCells> rows;
    for (int i = 0; i < count; ++i) {
      wchar_t name[16];
      swprintf(name, 16, L"f%04d", i);
      labels_.push_back(name);
      rows.push_back({name, L"-", L"-"});
    }
    run_.AddRows(rows);
  }
  std::string InFolder() const {
    return "cd " + ShellQuoted(UnixPath(run_.folder.Path())) + " && ";
  }

  // The row a folder shows when its figures are written.
  ListRowCells Written(int i) const {
    return {labels_[static_cast<size_t>(i)], L"<0>", L"1files/0dirs"};
  }

  // Runs the command on the whole folder with two workers, the host's
  // timer watching for the dialog; returns its result.
  int Run() {
    EXPECT_TRUE(run_.Focus());
    HostCallRecord record = run_.Record();
    const ExpectedDialogs progressDialog;
    EXPECT_NE(SetTimer(run_.windows.Host(), 1, USER_TIMER_MINIMUM, FindTheDialog), 0u);
    RunClock& clock = clock_;
    clock = RunClock{};
    hostThread_ = GetCurrentThreadId();
    CommandOptions options;
    options.ticks = TickSource{RunClock::Read, &clock};
    options.sizing.workers = 2;
    // The first folder's opening waits until the dialog is watched, so that
    // a short run still shows its end.
    options.sizing.hooks.context = this;
    options.sizing.hooks.beforeOpen = WaitForTheWatch;
    int result = -1;
    {
      const Watchdog watchdog("a run to its end", ScaledMs(40000));
      result = RunFolderSizeCommandForHost(&record, options);
    }
    returned_ = GetTickCount();
    messagesAtTheReturn_ = log_ ? log_->Messages().size() : 0;
    KillTimer(run_.windows.Host(), 1);
    return result;
  }

  static void WaitForTheWatch(void* context, const std::wstring&) noexcept {
    const auto& self = *static_cast<CommandRunEnd*>(context);
    // The host's own folder is listed on its thread before the pass.
    if (GetCurrentThreadId() == self.hostThread_) return;
    const DWORD start = GetTickCount();
    while (!self.watching_ && GetTickCount() - start < ScaledMs(5000)) Sleep(5);
  }

  // The host's timer: once the dialog is up, its path line and the dialog
  // itself are watched.
  static void CALLBACK FindTheDialog(HWND host, UINT, UINT_PTR, DWORD) {
    CommandRunEnd& self = *self_;
    const HWND dialog = FindProgressDialog(host);
    if (!dialog || self.dialog_) return;
    self.dialog_ = dialog;
    SetWindowSubclass(GetDlgItem(dialog, IDC_PROGRESS_PATH), PathSpy, 1, 0);
    SetWindowSubclass(dialog, DialogSpy, 1, 0);
    self.watching_ = true;
  }

  // Every text of the path line; the end begins when it says so.
  static LRESULT CALLBACK PathSpy(HWND line, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                  DWORD_PTR) {
    const LRESULT result = DefSubclassProc(line, message, wParam, lParam);
    CommandRunEnd* self = self_;
    if (message == WM_SETTEXT && self) {
      self->pathTexts_.push_back(TextOf(line));
      if (self->pathTexts_.back() == kWritingRows && self->endBegan_ == 0) {
        self->endBegan_ = GetTickCount();
        self->messagesAtTheEnd_ = self->log_ ? self->log_->Messages().size() : 0;
        if (self->atTheEnd_) self->atTheEnd_(GetParent(line));
      }
    }
    return result;
  }

  static LRESULT CALLBACK DialogSpy(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR, DWORD_PTR) {
    if (message == kDialogMarker && self_) ++self_->dialogMarkers_;
    return DefSubclassProc(dialog, message, wParam, lParam);
  }

  // The host reads its folder again on kRefresh: every row made anew with
  // the host's own texts, in the same order.
  static LRESULT CALLBACK HostSpy(HWND host, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                  DWORD_PTR) {
    CommandRunEnd* self = self_;
    if (message != kRefresh || !self) return DefSubclassProc(host, message, wParam, lParam);
    ++self->refreshes_;
    self->refreshedAfterTheReturn_ = self->returned_ != 0;
    self->refreshing_ = true;
    const HWND list = self->run_.windows.List();
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    for (const std::wstring& label : self->labels_) {
      const int row = AppendListRow(list, label, 0);
      SetListCellText(list, row, 1, L"-");
      SetListCellText(list, row, 2, L"-");
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    self->refreshing_ = false;
    return 0;
  }

  // The list's drawing as the last WM_SETREDRAW left it, and the size cells
  // written.
  static LRESULT CALLBACK ListSpy(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    CommandRunEnd* self = self_;
    if (self && message == WM_SETREDRAW) {
      self->drawingOff_ = wParam == FALSE;
      if (wParam == FALSE && !self->refreshing_) ++self->holds_;
    }
    const LRESULT result = CallWindowProcW(self->listProcedure_, list, message, wParam, lParam);
    if (self && message == LVM_SETITEMW &&
        reinterpret_cast<const LVITEMW*>(lParam)->iSubItem == 1) {
      ++self->sizeCellsWritten_;
      if (self->atSizeCell_) self->atSizeCell_(self->sizeCellsWritten_);
    }
    return result;
  }

  static CommandRunEnd* self_;
  WNDPROC listProcedure_ = nullptr;
  CommandRun run_{kGeneration5};
  std::vector<std::wstring> labels_;
  HWND dialog_ = nullptr;
  std::atomic<bool> watching_{false};
  DWORD hostThread_ = 0;
  RunClock clock_;
  std::function<void(HWND dialog)> atTheEnd_;
  std::function<void(int sizeCells)> atSizeCell_;
  std::vector<std::wstring> pathTexts_;
  DWORD endBegan_ = 0;
  DWORD returned_ = 0;
  const ListMessageLog* log_ = nullptr;
  size_t messagesAtTheEnd_ = 0;
  size_t messagesAtTheReturn_ = 0;
  int dialogMarkers_ = 0;
  int refreshes_ = 0;
  bool refreshedAfterTheReturn_ = false;
  bool refreshing_ = false;
  bool drawingOff_ = false;
  int holds_ = 0;  // the command's WM_SETREDRAW FALSE
  int sizeCellsWritten_ = 0;
};

CommandRunEnd* CommandRunEnd::self_ = nullptr;

// The host reads its folder again, posted during the end: the end neither
// runs it nor waits for it; every row shows its figures when the call
// returns, and the refresh runs after that, replacing them with the host's
// own texts, as is the host's right.
TEST_F(CommandRunEnd, ARefreshPostedDuringTheEndRunsAfterTheReturn) {
  MakeFolders(5);
  atTheEnd_ = [this](HWND) { PostMessageW(run_.windows.Host(), kRefresh, 0, 0); };
  EXPECT_EQ(Run(), 1);
  ASSERT_NE(endBegan_, 0u) << "the dialog never said that the rows are being written: "
                           << testing::PrintToString(pathTexts_);
  EXPECT_EQ(refreshes_, 0) << "the host's refresh ran inside the call";
  std::vector<ListRowCells> written;
  for (int i = 0; i < 5; ++i) written.push_back(Written(i));
  EXPECT_EQ(run_.Rows(), written);

  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  EXPECT_EQ(refreshes_, 1);
  EXPECT_TRUE(refreshedAfterTheReturn_);
  EXPECT_EQ(run_.Rows()[0], (ListRowCells{L"f0000", L"-", L"-"}));
}

// Once the end writes the rows the dialog's button is disabled, its close
// box greyed, and every way to cancel (the button's click, Esc, the close
// box, a cancel command) changes nothing: the dialog keeps saying that the
// rows are being written, every row gets its figures, and the end is not
// held up; the dialog's own messages are answered meanwhile.
TEST_F(CommandRunEnd, ACancelDuringTheEndChangesNothing) {
  MakeFolders(5);
  bool buttonEnabled = true;
  bool closeBoxGreyed = false;
  atTheEnd_ = [&](HWND dialog) {
    clock_.pumpEveryPoll = true;  // the end is short: every poll of it pumps
    HWND button = GetDlgItem(dialog, IDCANCEL);
    buttonEnabled = IsWindowEnabled(button) != FALSE;
    closeBoxGreyed =
        (GetMenuState(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED) != 0;
    PostMessageW(button, BM_CLICK, 0, 0);
    PostMessageW(dialog, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    PostMessageW(dialog, kDialogMarker, 0, 0);
  };
  EXPECT_EQ(Run(), 1);
  ASSERT_NE(endBegan_, 0u) << "the dialog never said that the rows are being written: "
                           << testing::PrintToString(pathTexts_);
  EXPECT_FALSE(buttonEnabled) << "the button offered a cancel that the end cannot make";
  EXPECT_TRUE(closeBoxGreyed);
  EXPECT_EQ(pathTexts_.back(), kWritingRows) << "the dialog took a cancel during the end";
  EXPECT_EQ(dialogMarkers_, 1) << "the dialog did not answer during the end";
  std::vector<ListRowCells> written;
  for (int i = 0; i < 5; ++i) written.push_back(Written(i));
  EXPECT_EQ(run_.Rows(), written);
  EXPECT_LE(returned_ - endBegan_, kCancelToEndBoundMs) << "the end was held up";
}

// A run of thousands of rows whose list the host reads again (every row made
// anew with its own texts) once two thirds of them are written: the end goes
// over them all on one reading of the labels, checking the rows written
// since and writing the others, with no label read again and no search.
class CommandRunEndOfManyRows : public CommandRunEnd {
 protected:
  static constexpr int kRows = 3000;

  void RunWithARefresh() {
    MakeFolders(kRows);
    atSizeCell_ = [this](int cells) {
      if (cells == 2 * kRows / 3) PostMessageW(run_.windows.Host(), kRefresh, 0, 0);
    };
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(refreshes_, 1) << "the host's refresh did not run during the pass";
    ASSERT_NE(endBegan_, 0u) << "the dialog never said that the rows are being written";
    const std::vector<ListRowCells> rows = run_.Rows();
    ASSERT_EQ(rows.size(), static_cast<size_t>(kRows));
    for (int i = 0; i < kRows; ++i) ASSERT_EQ(rows[static_cast<size_t>(i)], Written(i));
  }
};

TEST_F(CommandRunEndOfManyRows, ThousandsOfRowsCostOneReadingOfTheLabels) {
  const ListMessageLog log(run_.windows.List(), true);
  log_ = &log;
  RunWithARefresh();
  const std::vector<ListMessage> end(
      log.Messages().begin() + static_cast<std::ptrdiff_t>(messagesAtTheEnd_),
      log.Messages().begin() + static_cast<std::ptrdiff_t>(messagesAtTheReturn_));
  EXPECT_EQ(LabelReadings(end), 1);
  EXPECT_EQ(Count(end, LVM_GETITEMTEXTW, 0), kRows) << "labels read more than once";
  EXPECT_EQ(Count(end, LVM_FINDITEMW), 0) << "the list searched";
  EXPECT_LT(Count(end, LVM_GETITEMCOUNT), kRows / 10) << "the row count asked for every row";
  EXPECT_GT(Count(end, LVM_SETITEMW), 0) << "the end wrote none of the rows made anew";
  EXPECT_LT(LabelReadings(log.Messages()), 5) << "the labels read again and again";
  log_ = nullptr;
}

// Whenever a message is taken from the queue during the run (the host's
// timer fires every 10 ms), the list draws: its drawing is held off only
// over stretches with no pump at all. Checked at every message taken, as
// the list's last WM_SETREDRAW left it and by its visibility (on Windows a
// list held off is invisible; this Wine's list view keeps WS_VISIBLE).
// The messages taken from the queue during a run, as a WH_GETMESSAGE hook
// sees them.
struct Taken {
  HWND list = nullptr;
  const bool* drawingOff = nullptr;
  int messages = 0;
  int whileHeld = 0;
  int whileInvisible = 0;
};
Taken g_taken;

LRESULT CALLBACK SeeTaken(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && g_taken.list) {
    ++g_taken.messages;
    if (*g_taken.drawingOff) ++g_taken.whileHeld;
    if (!IsWindowVisible(g_taken.list)) ++g_taken.whileInvisible;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(CommandRunEndOfManyRows, TheListsDrawingIsNeverHeldOffAcrossAPump) {
  g_taken = Taken{run_.windows.List(), &drawingOff_};
  const HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, SeeTaken, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  RunWithARefresh();
  UnhookWindowsHookEx(hook);
  const Taken taken = g_taken;
  g_taken = Taken{};
  EXPECT_GT(holds_, 0) << "the drawing was never held off: nothing to check";
  EXPECT_GT(taken.messages, 0);
  EXPECT_EQ(taken.whileHeld, 0) << "of " << taken.messages << " messages taken";
  EXPECT_EQ(taken.whileInvisible, 0) << "of " << taken.messages << " messages taken";
}

}  // namespace
