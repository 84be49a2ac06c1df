// Records every message box that the calling thread opens, and closes it at
// once so that no box blocks a test.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct RecordedMessageBox {
  std::wstring text;
  std::wstring caption;
  UINT style;  // MB_ button set and MB_ICON flag, read back from the box's controls
  HWND owner;
};

// While one exists, a WH_CBT hook on the calling thread records each message
// box as it is activated and presses its first button. One at a time.
class MessageBoxRecorder {
 public:
  MessageBoxRecorder();
  ~MessageBoxRecorder();
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  const std::vector<RecordedMessageBox>& Boxes() const { return boxes_; }
  void Clear() { boxes_.clear(); }

 private:
  static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam);
  HHOOK hook_ = nullptr;
  std::vector<RecordedMessageBox> boxes_;
};
