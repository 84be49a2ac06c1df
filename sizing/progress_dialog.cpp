#include "sizing/progress_dialog.h"

#include <shlwapi.h>

#include <type_traits>

#include "common/handles.h"
#include "common/module_handle.h"
#include "resources/resource.h"

namespace {

// Empties the dialog's slot if it still holds the dialog; false when it did
// not (the dialog went already, or never had a slot).
bool ReleaseSlot(HWND dialog) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the window keeps the slot's address as a LONG_PTR
  HWND* slot = reinterpret_cast<HWND*>(::GetWindowLongPtrW(dialog, DWLP_USER));
  if (!slot || *slot != dialog) return false;
  *slot = nullptr;
  return true;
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

bool CreateProgressDialog(HWND owner, HWND* slot) {
  *slot = ::CreateDialogParamA(ModuleHandle, MAKEINTRESOURCEA(IDD_PROGRESS), owner,
                               ProgressDialogProc, reinterpret_cast<LPARAM>(slot));
  if (!*slot) return false;
  ::ShowWindow(*slot, SW_SHOW);
  ::UpdateWindow(*slot);
  ::SetDlgItemTextW(*slot, IDC_PROGRESS_PATH, L"");
  ::EnableWindow(::GetParent(*slot), FALSE);  // a popup's parent is its owner
  return true;
}

void CloseProgressDialog(HWND dialog) {
  ::EnableWindow(::GetParent(dialog), TRUE);
  ReleaseSlot(dialog);
  ::DestroyWindow(dialog);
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

void PumpProgressMessages(const HWND& dialogSlot) {
  // A bound, so that a flood of messages cannot hold the walk.
  constexpr int kMostMessages = 64;
  MSG message;
  for (int taken = 0; taken < kMostMessages && ::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
       ++taken) {
    // WM_QUIT included: it is dispatched like any other message, and so is gone.
    if (!dialogSlot || !::IsDialogMessageA(dialogSlot, &message)) {
      ::TranslateMessage(&message);
      ::DispatchMessageA(&message);
    }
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
    case WM_ACTIVATE: ::SetFocus(::GetDlgItem(dialog, IDCANCEL)); return FALSE;
    case WM_COMMAND:
      if (LOWORD(wParam) != IDCANCEL) return FALSE;
      CloseProgressDialog(dialog);
      return TRUE;
    case WM_DESTROY:
      // Destroyed by someone else (with its owner, say): the run must still
      // see it gone, and the owner must not stay disabled.
      if (ReleaseSlot(dialog)) ::EnableWindow(::GetParent(dialog), TRUE);
      return FALSE;
    default: return FALSE;
  }
}
