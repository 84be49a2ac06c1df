#include "sizing/progress_dialog.h"

#include <shlwapi.h>

#include "common/handles.h"
#include "plugin/module_state.h"
#include "resources/resource.h"
#include "sizing/progress.h"

namespace {

// Enables the owner before the dialog goes: destroyed first, the dialog would
// hand the activation to some other program's window instead of the host.
void CloseDialogWindow(HWND dialog) {
  ::EnableWindow(::GetParent(dialog), TRUE);  // a popup's parent is its owner
  ::DestroyWindow(dialog);
  if (ProgressDialog == dialog) ProgressDialog = nullptr;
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
  wchar_t compacted[MAX_PATH];
  bool compactedOk = false;
  if (dc && path.size() < MAX_PATH) {
    path.copy(compacted, path.size());
    compacted[path.size()] = L'\0';
    compactedOk = ::PathCompactPathW(dc.get(), compacted, static_cast<UINT>(rect.right - rect.left));
  }
  ::SetWindowTextW(line, compactedOk ? compacted : LastShownPath.c_str());
}

bool PumpProgressMessage() {
  if (!ProgressDialog) return false;
  MSG message;
  if (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    // WM_QUIT included: it is dispatched like any other message, and so is gone.
    if (!ProgressDialog || !::IsDialogMessageA(ProgressDialog, &message)) {
      ::TranslateMessage(&message);
      ::DispatchMessageA(&message);
    }
  }
  return true;
}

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
    default:
      return FALSE;
  }
}
