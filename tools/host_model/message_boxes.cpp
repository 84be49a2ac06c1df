/*
 * Recognizes message boxes by their dialog class and by the text and icon controls that MessageBox
 * puts in them, reads back what each shows, and answers it by posting a click on its first button.
 * MessageBoxRecorder ties these together: its constructor installs a CBT hook on the calling
 * thread, and on each activation HookProc records and answers any box that does not yet carry the
 * answered property. The static hook procedure reaches the recorder through a file-level pointer,
 * so only one recorder may exist at a time.
 */
#include "tools/host_model/message_boxes.h"

#include <cstdlib>

namespace {

// Set by the constructor and cleared by the destructor.
MessageBoxRecorder* g_activeRecorder = nullptr;

constexpr int kWineIconId = 1088;   // the box's icon control under Wine
constexpr int kWindowsIconId = 20;  // ... and under Windows
constexpr int kTextId = 0xFFFF;     // the box's text control
constexpr wchar_t kAnsweredProp[] = L"VardelMessageBoxAnswered";

std::wstring WindowText(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  // One extra character leaves room for the terminating null that GetWindowTextW writes. The
  // string is then cut to the count it returns, so a failed read gives an empty text.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(::GetWindowTextW(window, &text[0], length + 1)));
  return text;
}

HWND IconControl(HWND box) {
  if (HWND icon = ::GetDlgItem(box, kWineIconId)) return icon;
  return ::GetDlgItem(box, kWindowsIconId);
}

// Compares the box's icon handle with the stock icons. An icon that matches none of them gives
// MB_USERICON, and a missing icon control or icon gives 0.
UINT IconStyle(HWND box) {
  HWND control = IconControl(box);
  if (!control) return 0;
  const HICON icon = reinterpret_cast<HICON>(::SendMessageW(control, STM_GETICON, 0, 0));
  if (!icon) return 0;
  struct {
    LPCSTR id;
    UINT style;
  } const known[] = {{IDI_HAND, MB_ICONHAND},
                     {IDI_QUESTION, MB_ICONQUESTION},
                     {IDI_EXCLAMATION, MB_ICONEXCLAMATION},
                     {IDI_ASTERISK, MB_ICONASTERISK}};
  for (const auto& candidate : known) {
    if (::LoadIconA(nullptr, candidate.id) == icon) return candidate.style;
  }
  return MB_USERICON;
}

// Goes from the largest button set down: a Yes/No/Cancel box also has Yes and No, so the Cancel
// check decides between MB_YESNOCANCEL and MB_YESNO.
UINT ButtonStyle(HWND box) {
  auto has = [box](int id) { return ::GetDlgItem(box, id) != nullptr; };
  if (has(IDABORT) && has(IDRETRY) && has(IDIGNORE)) return MB_ABORTRETRYIGNORE;
  if (has(IDYES) && has(IDNO)) return has(IDCANCEL) ? MB_YESNOCANCEL : MB_YESNO;
  if (has(IDRETRY) && has(IDCANCEL)) return MB_RETRYCANCEL;
  if (has(IDOK) && has(IDCANCEL)) return MB_OKCANCEL;
  return MB_OK;
}

int FirstButton(HWND box) {
  for (int id : {IDOK, IDYES, IDABORT, IDRETRY, IDCANCEL}) {
    if (::GetDlgItem(box, id)) return id;
  }
  return IDOK;
}

}  // namespace

bool IsMessageBox(HWND window) {
  wchar_t className[16];
  if (!::GetClassNameW(window, className, 16) || lstrcmpW(className, L"#32770") != 0) {
    return false;
  }
  return ::GetDlgItem(window, kTextId) != nullptr && IconControl(window) != nullptr;
}

RecordedMessageBox ReadMessageBox(HWND box) {
  return {WindowText(::GetDlgItem(box, kTextId)), WindowText(box),
          ButtonStyle(box) | IconStyle(box), ::GetWindow(box, GW_OWNER)};
}

void AnswerMessageBox(HWND box) {
  // Activation comes more than once to a box: answer it once.
  if (::GetPropW(box, kAnsweredProp)) return;
  ::SetPropW(box, kAnsweredProp, reinterpret_cast<HANDLE>(1));
  ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(FirstButton(box), BN_CLICKED), 0);
}

MessageBoxRecorder::MessageBoxRecorder() {
  if (g_activeRecorder) std::abort();  // one recorder at a time
  g_activeRecorder = this;
  hook_ = ::SetWindowsHookExW(WH_CBT, HookProc, nullptr, ::GetCurrentThreadId());
}

MessageBoxRecorder::~MessageBoxRecorder() {
  ::UnhookWindowsHookEx(hook_);
  g_activeRecorder = nullptr;
}

bool MessageBoxRecorder::Active() { return g_activeRecorder != nullptr; }

LRESULT CALLBACK MessageBoxRecorder::HookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && g_activeRecorder) {
    HWND box = reinterpret_cast<HWND>(wParam);
    // The property set by AnswerMessageBox keeps a box that is activated again from being recorded
    // a second time.
    if (IsMessageBox(box) && !::GetPropW(box, kAnsweredProp)) {
      g_activeRecorder->boxes_.push_back(ReadMessageBox(box));
      AnswerMessageBox(box);
    }
  }
  return ::CallNextHookEx(g_activeRecorder ? g_activeRecorder->hook_ : nullptr, code, wParam,
                          lParam);
}
