#include "tools/host_standin/run_timers.h"

#include <string>

#include "tools/host_standin/console_output.h"
#include "tools/host_standin/window_screenshot.h"

namespace {

constexpr UINT_PTR kCancelTimer = 1;
constexpr UINT_PTR kDialogShotTimer = 2;
constexpr UINT kRetryMs = 50;

const wchar_t kProgressCaption[] = L"フォルダサイズ計算中";

std::wstring g_dialogShotPath;
bool g_cancelPressed = false;
bool g_dialogShot = false;

struct DialogSearch {
  HWND owner;
  HWND found;
};

BOOL CALLBACK MatchProgressDialog(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<DialogSearch*>(lParam);
  wchar_t className[16];
  wchar_t caption[64];
  if (::GetClassNameW(window, className, 16) && lstrcmpW(className, L"#32770") == 0 &&
      ::GetWindow(window, GW_OWNER) == search->owner && ::IsWindowVisible(window) &&
      ::GetWindowTextW(window, caption, 64) && lstrcmpW(caption, kProgressCaption) == 0) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

void CALLBACK PressCancel(HWND host, UINT, UINT_PTR, DWORD) {
  HWND dialog = FindProgressDialog(host);
  HWND button = dialog ? ::GetDlgItem(dialog, IDCANCEL) : nullptr;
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
  if (SaveWindowPng(dialog, g_dialogShotPath, &error)) {
    g_dialogShot = true;
  } else {
    PrintError(L"host_standin: " + error + L"\n");
  }
}

}  // namespace

HWND FindProgressDialog(HWND host) {
  DialogSearch search = {host, nullptr};
  ::EnumThreadWindows(::GetCurrentThreadId(), MatchProgressDialog,
                      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void StartRunTimers(HWND host, const StandinOptions& options) {
  g_cancelPressed = false;
  g_dialogShot = false;
  if (options.cancelAfterMs >= 0) {
    ::SetTimer(host, kCancelTimer, static_cast<UINT>(options.cancelAfterMs), PressCancel);
  }
  if (!options.dialogScreenshot.empty()) {
    g_dialogShotPath = options.dialogScreenshot;
    ::SetTimer(host, kDialogShotTimer, static_cast<UINT>(options.dialogScreenshotAfterMs),
               ShootDialog);
  }
}

void StopRunTimers(HWND host, bool* cancelPressed, bool* dialogShot) {
  ::KillTimer(host, kCancelTimer);
  ::KillTimer(host, kDialogShotTimer);
  *cancelPressed = g_cancelPressed;
  *dialogShot = g_dialogShot;
}
