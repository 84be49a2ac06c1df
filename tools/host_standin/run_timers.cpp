/*
 * Drives the run's timed actions from timers on the host window, which fire only while the
 * thread's messages are dispatched during DoProcess. The callbacks share file-level state: the
 * screenshot paths, the two result flags and the host timer's ticks. StartRunTimers resets all of
 * it, and StopRunTimers and HostTimerTicksOfRun read it back. Each action has its own timer id, so
 * re-arming or killing one timer leaves the others alone.
 */
#include "tools/host_standin/run_timers.h"

#include <string>

#include "tools/host_model/progress_dialog_finder.h"
#include "tools/host_standin/console_output.h"
#include "tools/host_standin/window_screenshot.h"

namespace {

constexpr UINT_PTR kCancelTimer = 1;
constexpr UINT_PTR kDialogShotTimer = 2;
constexpr UINT_PTR kHostTimer = 3;
constexpr UINT kRetryMs = 50;

std::wstring g_dialogShotPath;
std::wstring g_runShotPath;
bool g_cancelPressed = false;
bool g_dialogShot = false;
HostTimerTicks g_ticks;

void CALLBACK RecordTick(HWND, UINT, UINT_PTR, DWORD) {
  const double now = RunClockMs();
  // The first tick only sets first; gaps are measured from the second tick on.
  if (g_ticks.count == 0) {
    g_ticks.first = now;
  } else if (now - g_ticks.last > g_ticks.longestGap) {
    g_ticks.longestGap = now - g_ticks.last;
  }
  g_ticks.last = now;
  ++g_ticks.count;
}

void CALLBACK PressCancel(HWND host, UINT, UINT_PTR, DWORD) {
  HWND dialog = FindProgressDialog(host);
  HWND button = dialog ? ::GetDlgItem(dialog, IDCANCEL) : nullptr;
  // Without the dialog or its button, the same id is set again at 50 ms, which replaces the first
  // delay, so the timer keeps retrying.
  if (!button) {
    ::SetTimer(host, kCancelTimer, kRetryMs, PressCancel);
    return;
  }
  ::KillTimer(host, kCancelTimer);
  g_cancelPressed = true;
  ::SendMessageW(button, BM_CLICK, 0, 0);
}

void CALLBACK ShootDialog(HWND host, UINT, UINT_PTR, DWORD) {
  HWND dialog = FindProgressDialog(host);
  if (!dialog) {
    ::SetTimer(host, kDialogShotTimer, kRetryMs, ShootDialog);
    return;
  }
  ::KillTimer(host, kDialogShotTimer);
  std::wstring error;
  // An empty path skips that shot, and the run shot is only tried when the dialog shot did not
  // fail.
  bool shot = g_dialogShotPath.empty() || SaveWindowPng(dialog, g_dialogShotPath, &error);
  // The screen where the host's window is, the dialog centered over it.
  shot = shot && (g_runShotPath.empty() || SaveScreenAreaPng(host, g_runShotPath, &error));
  if (shot) {
    g_dialogShot = true;
  } else {
    PrintError(L"host_standin: " + error + L"\n");
  }
}

}  // namespace

void StartRunTimers(HWND host, const StandinOptions& options) {
  g_cancelPressed = false;
  g_dialogShot = false;
  g_ticks = HostTimerTicks{};
  // A host timer of 0 or less sets no timer, and a negative cancelAfterMs sets no cancel timer.
  if (options.hostTimerMs > 0) {
    ::SetTimer(host, kHostTimer, static_cast<UINT>(options.hostTimerMs), RecordTick);
  }
  if (options.cancelAfterMs >= 0) {
    ::SetTimer(host, kCancelTimer, static_cast<UINT>(options.cancelAfterMs), PressCancel);
  }
  if (!options.dialogScreenshot.empty() || !options.runScreenshot.empty()) {
    g_dialogShotPath = options.dialogScreenshot;
    g_runShotPath = options.runScreenshot;
    ::SetTimer(host, kDialogShotTimer, static_cast<UINT>(options.dialogScreenshotAfterMs),
               ShootDialog);
  }
}

// Killing a timer that was never set only fails, so all three ids are killed unconditionally.
void StopRunTimers(HWND host, bool* cancelPressed, bool* dialogShot) {
  ::KillTimer(host, kCancelTimer);
  ::KillTimer(host, kDialogShotTimer);
  ::KillTimer(host, kHostTimer);
  *cancelPressed = g_cancelPressed;
  *dialogShot = g_dialogShot;
}

double RunClockMs() {
  LARGE_INTEGER frequency;
  LARGE_INTEGER now;
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&now);
  // For example, 25,000,000 counts at 10,000,000 per second give 2500 ms.
  return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

HostTimerTicks HostTimerTicksOfRun() { return g_ticks; }
