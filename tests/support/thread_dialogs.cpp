#include "tests/support/thread_dialogs.h"

namespace {

BOOL CALLBACK CollectDialog(HWND window, LPARAM found) {
  wchar_t className[16];
  if (GetClassNameW(window, className, 16) && lstrcmpW(className, L"#32770") == 0) {
    reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
  }
  return TRUE;
}

}  // namespace

std::vector<HWND> ThreadDialogs() {
  std::vector<HWND> dialogs;
  EnumThreadWindows(GetCurrentThreadId(), CollectDialog, reinterpret_cast<LPARAM>(&dialogs));
  return dialogs;
}
