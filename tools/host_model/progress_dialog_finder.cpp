/*
 * Enumerates a thread's top-level windows with one callback that matches visible dialogs owned by
 * the given window that are not message boxes. FindProgressDialog stops at the first match on the
 * calling thread, and ProgressDialogCount counts every match on any thread.
 */
#include "tools/host_model/progress_dialog_finder.h"

#include "tools/host_model/message_boxes.h"

namespace {

struct DialogSearch {
  HWND owner;
  HWND found;
  int count;
  bool all;  // count them all instead of stopping at the first
};

BOOL CALLBACK MatchProgressDialog(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<DialogSearch*>(lParam);
  wchar_t className[16];
  if (::GetClassNameW(window, className, 16) && lstrcmpW(className, L"#32770") == 0 &&
      ::GetWindow(window, GW_OWNER) == search->owner && ::IsWindowVisible(window) &&
      !IsMessageBox(window)) {
    search->found = window;
    ++search->count;
    // Returning FALSE stops EnumThreadWindows, so a first-match search ends here and a counting
    // search goes on.
    return search->all;
  }
  return TRUE;
}

}  // namespace

HWND FindProgressDialog(HWND owner) {
  DialogSearch search = {owner, nullptr, 0, false};
  ::EnumThreadWindows(::GetCurrentThreadId(), MatchProgressDialog,
                      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

int ProgressDialogCount(HWND owner, DWORD thread) {
  DialogSearch search = {owner, nullptr, 0, true};
  ::EnumThreadWindows(thread, MatchProgressDialog, reinterpret_cast<LPARAM>(&search));
  return search.count;
}
