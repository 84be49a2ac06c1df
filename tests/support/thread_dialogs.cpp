#include "tests/support/thread_dialogs.h"

#include <new>
#include <utility>

namespace {

struct Collected {
  std::vector<HWND> dialogs;
  bool outOfMemory = false;
};

// No exception may leave a callback: the system's frames that call it stand
// between it and any catch, and 32-bit mingw's unwinder cannot cross them.
// A failed allocation ends the enumeration and is thrown once it is over.
BOOL CALLBACK CollectDialog(HWND window, LPARAM collectedAddress) {
  auto& collected = *reinterpret_cast<Collected*>(collectedAddress);
  wchar_t className[16];
  if (GetClassNameW(window, className, 16) && lstrcmpW(className, L"#32770") == 0) {
    try {
      collected.dialogs.push_back(window);
    } catch (const std::bad_alloc&) {
      collected.outOfMemory = true;
      return FALSE;
    }
  }
  return TRUE;
}

}  // namespace

std::vector<HWND> ThreadDialogs() {
  Collected collected;
  EnumThreadWindows(GetCurrentThreadId(), CollectDialog, reinterpret_cast<LPARAM>(&collected));
  if (collected.outOfMemory) throw std::bad_alloc();
  return std::move(collected.dialogs);
}
