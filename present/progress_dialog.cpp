#include "present/progress_dialog.h"

#include <shlwapi.h>

#include <type_traits>

#include "common/handles.h"
#include "common/module_handle.h"
#include "present/host_window_guard.h"
#include "resources/resource.h"
#include "resources/texts.h"

namespace {

ProgressDialogSlot* SlotOf(HWND dialog) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the window keeps the slot's address as a LONG_PTR
  return reinterpret_cast<ProgressDialogSlot*>(::GetWindowLongPtrW(dialog, DWLP_USER));
}

// The button disabled and the path line saying why: the dialog stays until
// the run's end closes it.
void ShowButtonGone(HWND dialog, const wchar_t* pathText) {
  HWND button = ::GetDlgItem(dialog, IDCANCEL);
  const bool hadFocus = ::GetFocus() == button;
  ::EnableWindow(button, FALSE);
  // A disabled window loses the focus: the dialog takes it back (the dialog
  // manager hands it to a control that can have it), so that the keyboard
  // still reaches the dialog. Given while the button was still enabled, the
  // dialog manager would hand it back to the button.
  if (hadFocus) ::SetFocus(dialog);
  ::SetDlgItemTextW(dialog, IDC_PROGRESS_PATH, pathText);
}

// The dialog's cancelling look: the run stops, and the dialog stays until
// the calls that are still running have returned.
void ShowCancelling(HWND dialog) { ShowButtonGone(dialog, kCancelling); }

// The root of a path as users write it: "C:\" or "\\server\share\".
size_t RootLength(std::wstring_view path) {
  if (path.substr(0, 2) != L"\\\\") return path.size() < 3 ? path.size() : 3;
  const size_t server = path.find(L'\\', 2);
  const size_t share = server == std::wstring_view::npos ? server : path.find(L'\\', server + 1);
  return share == std::wstring_view::npos ? 2 : share + 1;
}

// A path of MAX_PATH characters or more does not fit the compaction's
// buffer: keep its root and as much of its end as fits, from the start of a
// name where possible, with "...\" between them.
std::wstring_view MiddleShortened(std::wstring_view path, wchar_t (&buffer)[MAX_PATH]) {
  if (path.size() < MAX_PATH) return path;
  constexpr std::wstring_view kGap = L"...\\";
  size_t head = RootLength(path);
  if (head > 64) head = 2;
  size_t tail = path.size() - (MAX_PATH - 1 - head - kGap.size());
  const size_t separator = path.find(L'\\', tail);
  if (separator != std::wstring_view::npos && separator + 1 < path.size()) tail = separator + 1;
  size_t length = path.copy(buffer, head);
  length += kGap.copy(buffer + length, kGap.size());
  length += path.copy(buffer + length, path.size() - tail, tail);
  return std::wstring_view(buffer, length);
}

}  // namespace

bool CreateProgressDialog(HWND owner, ProgressDialogSlot* slot) {
  *slot = ProgressDialogSlot{};
  HWND dialog = ::CreateDialogParamA(ModuleHandle, MAKEINTRESOURCEA(IDD_PROGRESS), owner,
                                     ProgressDialogProc, reinterpret_cast<LPARAM>(slot));
  if (!dialog) return false;
  slot->window = dialog;
  ::SetDlgItemTextW(dialog, IDC_PROGRESS_PATH, L"");
  ::ShowWindow(dialog, SW_SHOW);
  ::UpdateWindow(dialog);
  return true;
}

void DestroyProgressDialog(ProgressDialogSlot& slot) {
  HWND dialog = slot.window;
  slot.window = nullptr;
  if (dialog) ::DestroyWindow(dialog);
}

void ShowWritingRows(ProgressDialogSlot& slot) {
  slot.writing = true;
  if (!slot.window || slot.cancelled) return;
  // The close box promises a cancel too.
  ::EnableMenuItem(::GetSystemMenu(slot.window, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  ShowButtonGone(slot.window, kWritingRows);
}

void ShowProgressPath(HWND dialog, std::wstring_view path, std::wstring& lastShownPath) {
  if (path == lastShownPath) return;
  lastShownPath.assign(path);
  HWND line = dialog ? ::GetDlgItem(dialog, IDC_PROGRESS_PATH) : nullptr;
  if (!line) return;  // the dialog was closed during this very poll

  // The control's DC as GetDC gives it: the compaction measures the path in
  // the DC's default font, not the font the control draws with.
  WindowDc dc(::GetDC(line), WindowDcReleaser{line});
  RECT rect{};
  ::GetWindowRect(line, &rect);
  wchar_t shortened[MAX_PATH];
  const std::wstring_view fitting = MiddleShortened(path, shortened);
  wchar_t compacted[MAX_PATH];
  fitting.copy(compacted, fitting.size());
  compacted[fitting.size()] = L'\0';
  const bool compactedOk =
      dc && ::PathCompactPathW(dc.get(), compacted, static_cast<UINT>(rect.right - rect.left));
  if (!compactedOk) {
    fitting.copy(compacted, fitting.size());
    compacted[fitting.size()] = L'\0';
  }
  ::SetWindowTextW(line, compacted);
}

void ShowProgressTotals(HWND dialog, const std::vector<std::wstring>& texts,
                        std::wstring& lastShownText) {
  HWND line = dialog ? ::GetDlgItem(dialog, IDC_PROGRESS_TOTALS) : nullptr;
  if (!line || texts.empty()) return;
  // Measured in the font the line draws with, at the display's resolution.
  WindowDc dc(::GetDC(line), WindowDcReleaser{line});
  RECT rect{};
  ::GetClientRect(line, &rect);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): WM_GETFONT answers with the handle as an LRESULT
  const auto font = reinterpret_cast<HFONT>(::SendMessageW(line, WM_GETFONT, 0, 0));
  HGDIOBJ dcFont = dc && font ? ::SelectObject(dc.get(), font) : nullptr;
  const std::wstring* fitting = &texts.back();
  for (const std::wstring& text : texts) {
    SIZE extent{};
    if (dc &&
        ::GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &extent) &&
        extent.cx <= rect.right - rect.left) {
      fitting = &text;
      break;
    }
  }
  if (dcFont) ::SelectObject(dc.get(), dcFont);
  if (*fitting == lastShownText) return;
  lastShownText = *fitting;
  ::SetWindowTextW(line, lastShownText.c_str());
}

namespace {

// A bound, so that a flood of messages cannot hold the work.
constexpr int kMostMessages = 64;

void DispatchToDialogFirst(const ProgressDialogSlot& slot, MSG& message) {
  if (!slot.window || !::IsDialogMessageA(slot.window, &message)) {
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
}

}  // namespace

void PumpProgressMessages(const ProgressDialogSlot& slot, TakenQuit& quit,
                          HostWindowGuard& window) {
  MSG message;
  for (int taken = 0; taken < kMostMessages && ::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
       ++taken) {
    if (message.message == WM_QUIT) {
      quit.taken = true;
      quit.exitCode = static_cast<int>(message.wParam);
      continue;
    }
    DispatchToDialogFirst(slot, message);
    window.AfterMessage();
  }
}

void PumpPaintsAndDialog(const ProgressDialogSlot& slot, HostWindowGuard& window) {
  MSG message;
  // PM_QS_PAINT: only the paints are looked for, never a quit.
  for (int taken = 0; taken < kMostMessages && ::PeekMessageA(&message, nullptr, WM_PAINT, WM_PAINT,
                                                              PM_REMOVE | PM_QS_PAINT);
       ++taken) {
    ::DispatchMessageA(&message);
    window.AfterMessage();
  }
  if (!slot.window) return;
  // A waiting quit would come back from a look that takes posted messages,
  // whatever its filters: then the dialog's posted messages wait too.
  const bool quitWaits = ::PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
  const UINT kinds = quitWaits ? PM_QS_INPUT | PM_QS_PAINT | PM_QS_SENDMESSAGE : 0;
  for (int taken = 0; taken < kMostMessages && slot.window &&
                      ::PeekMessageA(&message, slot.window, 0, 0, PM_REMOVE | kinds);
       ++taken) {
    if (message.message == WM_QUIT) {
      // Posted between the look and the taking: back where it was.
      ::PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    DispatchToDialogFirst(slot, message);
    window.AfterMessage();
  }
}

static_assert(std::is_convertible_v<decltype(&ProgressDialogProc), DLGPROC>,
              "the dialog procedure must be a DLGPROC");

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the platform's DLGPROC
INT_PTR CALLBACK ProgressDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);  // the slot
      return TRUE;  // the dialog manager focuses the first tab stop, the button
    case WM_ACTIVATE: {
      // Only on activation: a focus set on the way out would take the
      // activation back from the window that the user went to. On the way
      // out the dialog manager notes the focus; on the way in it would put
      // it back there, so the activation is handled here alone.
      if (LOWORD(wParam) == WA_INACTIVE) return FALSE;
      HWND button = ::GetDlgItem(dialog, IDCANCEL);
      ::SetFocus(::IsWindowEnabled(button) ? button : dialog);
      return TRUE;
    }
    case WM_COMMAND: {
      if (LOWORD(wParam) != IDCANCEL) return FALSE;
      ProgressDialogSlot* slot = SlotOf(dialog);
      // Once the end writes the rows there is nothing left to cancel.
      if (slot && slot->window == dialog && !slot->cancelled && !slot->writing) {
        slot->cancelled = true;
        ShowCancelling(dialog);
      }
      return TRUE;
    }
    case WM_DESTROY: {
      // Destroyed by someone else (with its owner, say): the run must still
      // see it gone, as a cancel.
      ProgressDialogSlot* slot = SlotOf(dialog);
      if (slot && slot->window == dialog) {
        slot->window = nullptr;
        slot->cancelled = true;
      }
      return FALSE;
    }
    default: return FALSE;
  }
}
