#include "sizing/progress_dialog.h"

#include <shlwapi.h>

#include <type_traits>

#include "common/handles.h"
#include "plugin/module_state.h"
#include "resources/resource.h"
#include "sizing/progress.h"

namespace {

// Enables the owner before the dialog goes: destroyed first, the dialog would
// hand the activation to some other program's window instead of the host.
void CloseDialogWindow(HWND dialog) {
  ::EnableWindow(::GetParent(dialog), TRUE);  // a popup's parent is its owner
  if (ProgressDialog == dialog) ProgressDialog = nullptr;
  ::DestroyWindow(dialog);
}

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

bool CreateProgressDialog() {
  ProgressDialog = ::CreateDialogParamA(ModuleHandle, MAKEINTRESOURCEA(IDD_PROGRESS),
                                        OwnerWindow, ProgressDialogProc, 0);
  if (!ProgressDialog) return false;
  ::ShowWindow(ProgressDialog, SW_SHOW);
  ::UpdateWindow(ProgressDialog);
  ::EnableWindow(::GetParent(ProgressDialog), FALSE);
  return true;
}

void CloseProgressDialog() {
  if (ProgressDialog) CloseDialogWindow(ProgressDialog);
}

void ClearProgressPath() { ::SetDlgItemTextW(ProgressDialog, IDC_PROGRESS_PATH, L""); }

void ShowProgressPath(std::wstring_view path) {
  if (path == LastShownPath) return;
  LastShownPath.assign(path);
  HWND line = ::GetDlgItem(ProgressDialog, IDC_PROGRESS_PATH);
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

void PumpProgressMessages() {
  // A bound, so that a flood of messages cannot hold the walk.
  constexpr int kMostMessages = 64;
  MSG message;
  for (int taken = 0; taken < kMostMessages && ::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
       ++taken) {
    // WM_QUIT included: it is dispatched like any other message, and so is gone.
    if (!ProgressDialog || !::IsDialogMessageA(ProgressDialog, &message)) {
      ::TranslateMessage(&message);
      ::DispatchMessageA(&message);
    }
  }
}

static_assert(std::is_convertible_v<decltype(&ProgressDialogProc), DLGPROC>,
              "the dialog procedure must be a DLGPROC");

INT_PTR CALLBACK ProgressDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;  // the dialog manager focuses the first tab stop, the button
    case WM_ACTIVATE:
      ::SetFocus(::GetDlgItem(dialog, IDCANCEL));
      return FALSE;
    case WM_COMMAND:
      if (LOWORD(wParam) != IDCANCEL) return FALSE;
      CloseDialogWindow(dialog);
      return TRUE;
    case WM_DESTROY:
      // Destroyed by someone else (with its owner, say): the run must still
      // see it gone, and the owner must not stay disabled.
      if (ProgressDialog == dialog) {
        ProgressDialog = nullptr;
        ::EnableWindow(::GetParent(dialog), TRUE);
      }
      return FALSE;
    default:
      return FALSE;
  }
}
