// Windows' closing of a message box, played under this Wine, so that a test
// can check code against both platforms' behaviour:
// - Windows re-enables a modal box's owner (its top-level window) when the
//   box ends only if the box disabled it; an owner that was disabled when
//   the box came stays as it is;
// - this Wine (8.0) enables the owner when the box ends whatever it was
//   before (EndDialog).
// While an object exists, each message box that the calling thread opens and
// that found its owner disabled (the owner got no WM_ENABLE FALSE just
// before the box was made, which is how this Wine's box disables it) leaves
// the owner, when the box is destroyed, as it was at the last message of
// the box's own loop before the one that ended it: what Wine's EndDialog
// did is undone, and nothing else. One at a time; answering the boxes is
// still a MessageBoxRecorder's (tools/host_model/message_boxes.h).
#pragma once

#include <windows.h>

#include <vector>

class WindowsBoxClosing {
 public:
  WindowsBoxClosing();
  ~WindowsBoxClosing();
  WindowsBoxClosing(const WindowsBoxClosing&) = delete;
  WindowsBoxClosing& operator=(const WindowsBoxClosing&) = delete;

  // How many boxes had their owner's state put back.
  int OwnersPutBack() const { return putBack_; }

 private:
  struct Box {
    HWND box;
    HWND owner;               // the owner's top-level window
    bool disabledOwner;       // the box disabled it (Windows would enable it again)
    bool ownerEnabledAtLoop;  // the owner's state at the box's last loop message
  };
  static LRESULT CALLBACK CbtHook(int code, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK SentHook(int code, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK TakenHook(int code, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK LoopHook(int code, WPARAM wParam, LPARAM lParam);

  HHOOK cbt_ = nullptr;
  HHOOK sent_ = nullptr;
  HHOOK taken_ = nullptr;
  HHOOK loop_ = nullptr;
  // A top-level window that got WM_ENABLE FALSE with no message taken from
  // the queue since: the owner that a box made right now has disabled.
  HWND justDisabled_ = nullptr;
  std::vector<Box> boxes_;
  int putBack_ = 0;
};
