/*
 * Answers message boxes raised on the installing thread by hooking its window activations
 * (WH_CBT). AnswerProc recognises a message box, prints its caption and text on one line, and
 * posts a click on its first button. g_hook holds the single hook, so calling Install twice adds
 * nothing and Remove can undo it.
 */
#include "tools/host_standin/message_boxes.h"

#include <windows.h>

#include <string>

#include "tools/host_standin/console_output.h"

namespace {

HHOOK g_hook = nullptr;
const wchar_t kAnsweredProp[] = L"VardelStandinAnswered";
constexpr int kTextId = 0xFFFF;  // a message box's text control

std::wstring WindowText(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(::GetWindowTextW(window, &text[0], length + 1)));
  return text;
}

bool IsMessageBox(HWND window) {
  wchar_t className[16];
  // Standard dialogs have class #32770; only those with the kTextId text control count, so other
  // dialogs such as the progress dialog are left alone.
  return ::GetClassNameW(window, className, 16) && lstrcmpW(className, L"#32770") == 0 &&
         ::GetDlgItem(window, kTextId) != nullptr;
}

int FirstButton(HWND box) {
  // Tries OK, Yes, Abort, Retry and Cancel in that order, and falls back to IDOK when the box has
  // none of them.
  for (int id : {IDOK, IDYES, IDABORT, IDRETRY, IDCANCEL}) {
    if (::GetDlgItem(box, id)) return id;
  }
  return IDOK;
}

LRESULT CALLBACK AnswerProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    HWND box = reinterpret_cast<HWND>(wParam);
    // A box is activated again each time it regains activation; the property marks it, so it is
    // printed and answered only once.
    if (IsMessageBox(box) && !::GetPropW(box, kAnsweredProp)) {
      ::SetPropW(box, kAnsweredProp, reinterpret_cast<HANDLE>(1));
      std::wstring text = WindowText(::GetDlgItem(box, kTextId));
      for (wchar_t& c : text) {
        if (c == L'\n') c = L' ';
      }
      // Newlines were turned into spaces so that each box prints as one line. The click below is
      // posted rather than sent, so the box handles it from its own message loop once activation
      // is over.
      PrintOut(L"message box [" + WindowText(box) + L"]: " + text + L"\n");
      ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(FirstButton(box), BN_CLICKED), 0);
    }
  }
  return ::CallNextHookEx(g_hook, code, wParam, lParam);
}

}  // namespace

void InstallMessageBoxAnswerer() {
  if (!g_hook) g_hook = ::SetWindowsHookExW(WH_CBT, AnswerProc, nullptr, ::GetCurrentThreadId());
}

void RemoveMessageBoxAnswerer() {
  if (g_hook) ::UnhookWindowsHookEx(g_hook);
  g_hook = nullptr;
}
