/*
 * A CBT hook on the calling thread looks at each dialog-class window when it is activated. A
 * message box with no active recorder is read, reported and answered. Any other dialog is reported
 * and sent a cancel click, unless an ExpectedDialogs scope is open. A window property marks each
 * reported window, so later activations of it are ignored. A global counter, raised by each
 * ExpectedDialogs, decides whether such dialogs are allowed.
 */
#include "tests/support/unexpected_windows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tools/host_model/message_boxes.h"
#include "tools/host_model/text_conversion.h"

namespace {

HHOOK g_watchHook = nullptr;
int g_expectedDialogs = 0;
constexpr wchar_t kReportedProp[] = L"VardelTestReported";

bool IsDialog(HWND window) {
  wchar_t className[16];
  return ::GetClassNameW(window, className, 16) && lstrcmpW(className, L"#32770") == 0;
}

std::wstring WindowText(HWND window) {
  wchar_t text[512] = L"";
  ::GetWindowTextW(window, text, 512);
  return text;
}

BOOL CALLBACK CollectText(HWND control, LPARAM texts) {
  const std::wstring text = WindowText(control);
  if (!text.empty()) *reinterpret_cast<std::wstring*>(texts) += L" \"" + text + L"\"";
  return TRUE;
}

// The dialog's caption and the texts of its controls, as one line.
std::string DescribeDialog(HWND dialog) {
  std::wstring texts;
  ::EnumChildWindows(dialog, CollectText, reinterpret_cast<LPARAM>(&texts));
  return "[" + ToUtf8(WindowText(dialog)) + "]" + ToUtf8(texts);
}

}  // namespace

UnexpectedWindowWatch::UnexpectedWindowWatch() {
  // HookProc is static and calls on through g_watchHook, so a second watch would overwrite the
  // handle that the first one relies on.
  if (g_watchHook) std::abort();  // one watch at a time
  hook_ = ::SetWindowsHookExW(WH_CBT, HookProc, nullptr, ::GetCurrentThreadId());
  g_watchHook = hook_;
}

UnexpectedWindowWatch::~UnexpectedWindowWatch() {
  ::UnhookWindowsHookEx(hook_);
  g_watchHook = nullptr;
}

LRESULT CALLBACK UnexpectedWindowWatch::HookProc(int code, WPARAM wParam, LPARAM lParam) {
  HWND window = reinterpret_cast<HWND>(wParam);
  if (code == HCBT_ACTIVATE && IsDialog(window) && !::GetPropW(window, kReportedProp)) {
    // While a recorder is active, message boxes pass untouched, whatever ExpectedDialogs says.
    if (IsMessageBox(window)) {
      if (!MessageBoxRecorder::Active()) {
        ::SetPropW(window, kReportedProp, reinterpret_cast<HANDLE>(1));
        const RecordedMessageBox box = ReadMessageBox(window);
        ADD_FAILURE() << "unexpected message box [" << ToUtf8(box.caption)
                      << "]: " << ToUtf8(box.text) << " (answered with its first button)";
        AnswerMessageBox(window);
      }
    } else if (g_expectedDialogs == 0) {
      ::SetPropW(window, kReportedProp, reinterpret_cast<HANDLE>(1));
      // The cancel click is posted, not sent, so the dialog handles it from its own message loop
      // after the hook has returned.
      ADD_FAILURE() << "unexpected dialog " << DescribeDialog(window) << " (cancelled)";
      ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
  }
  return ::CallNextHookEx(g_watchHook, code, wParam, lParam);
}

ExpectedDialogs::ExpectedDialogs() { ++g_expectedDialogs; }
ExpectedDialogs::~ExpectedDialogs() { --g_expectedDialogs; }
