/*
 * Four thread hooks share state through g_closing. The call-window hook notes a top-level window
 * that was just sent WM_ENABLE FALSE, and the get-message hook forgets it. The CBT hook records
 * each owned dialog, and the dialog-loop hook keeps each owner's enabled state current. When a box
 * that did not disable its owner is destroyed, that state is restored and counted.
 */
#include "tests/support/windows_box_closing.h"

#include <cstdlib>

#include "tools/host_model/message_boxes.h"

namespace {

WindowsBoxClosing* g_closing = nullptr;

bool IsDialogClass(HWND window) {
  wchar_t className[16];
  return ::GetClassNameW(window, className, 16) && lstrcmpW(className, L"#32770") == 0;
}

bool IsTopLevel(HWND window) { return ::GetAncestor(window, GA_ROOT) == window; }

}  // namespace

WindowsBoxClosing::WindowsBoxClosing() {
  if (g_closing) std::abort();  // one at a time
  g_closing = this;
  const DWORD thread = ::GetCurrentThreadId();
  cbt_ = ::SetWindowsHookExW(WH_CBT, CbtHook, nullptr, thread);
  sent_ = ::SetWindowsHookExW(WH_CALLWNDPROC, SentHook, nullptr, thread);
  taken_ = ::SetWindowsHookExW(WH_GETMESSAGE, TakenHook, nullptr, thread);
  loop_ = ::SetWindowsHookExW(WH_MSGFILTER, LoopHook, nullptr, thread);
}

WindowsBoxClosing::~WindowsBoxClosing() {
  for (HHOOK hook : {cbt_, sent_, taken_, loop_}) {
    if (hook) ::UnhookWindowsHookEx(hook);
  }
  g_closing = nullptr;
}

LRESULT CALLBACK WindowsBoxClosing::SentHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && g_closing) {
    const auto& sent = *reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (sent.message == WM_ENABLE && IsTopLevel(sent.hwnd)) {
      // An enable clears the mark and a disable sets it, so only the latest change counts.
      g_closing->justDisabled_ = sent.wParam ? nullptr : sent.hwnd;
    }
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK WindowsBoxClosing::TakenHook(int code, WPARAM wParam, LPARAM lParam) {
  // Once any message is taken from the queue, the disable no longer counts as the one just before
  // a box's creation.
  if (code == HC_ACTION && g_closing) g_closing->justDisabled_ = nullptr;
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK WindowsBoxClosing::LoopHook(int code, WPARAM wParam, LPARAM lParam) {
  // Called for every message of a box's loop, before it is dispatched: the
  // last one is the answer, whose dispatch ends the box.
  if (code == MSGF_DIALOGBOX && g_closing) {
    for (Box& box : g_closing->boxes_) {
      // Every recorded box is updated, not only the one whose loop is running.
      box.ownerEnabledAtLoop = ::IsWindowEnabled(box.owner) != FALSE;
    }
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK WindowsBoxClosing::CbtHook(int code, WPARAM wParam, LPARAM lParam) {
  WindowsBoxClosing* self = g_closing;
  const HWND window = reinterpret_cast<HWND>(wParam);
  if (self && code == HCBT_CREATEWND && IsDialogClass(window)) {
    const HWND parent = reinterpret_cast<const CBT_CREATEWNDW*>(lParam)->lpcs->hwndParent;
    // A dialog without a parent gets no entry, so its destruction changes nothing.
    const HWND owner = parent ? ::GetAncestor(parent, GA_ROOT) : nullptr;
    if (owner) {
      self->boxes_.push_back(
          {window, owner, self->justDisabled_ == owner, ::IsWindowEnabled(owner) != FALSE});
    }
  } else if (self && code == HCBT_DESTROYWND) {
    for (size_t i = 0; i < self->boxes_.size(); ++i) {
      // Copied before the erase so its flags stay usable. Example: the owner was disabled before
      // the box, so disabledOwner and ownerEnabledAtLoop are false; Wine enables the owner at
      // EndDialog, the two states differ, and the owner is disabled again.
      const Box box = self->boxes_[i];
      if (box.box != window) continue;
      self->boxes_.erase(self->boxes_.begin() + static_cast<std::ptrdiff_t>(i));
      // A box that did not disable its owner leaves it alone on Windows.
      if (IsMessageBox(window) && !box.disabledOwner && ::IsWindow(box.owner) &&
          (::IsWindowEnabled(box.owner) != FALSE) != box.ownerEnabledAtLoop) {
        ::EnableWindow(box.owner, box.ownerEnabledAtLoop ? TRUE : FALSE);
        ++self->putBack_;
      }
      break;
    }
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}
