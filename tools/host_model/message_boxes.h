// The plug-in's message boxes as the host's user meets them: each box that
// the calling thread opens is read (text, caption, buttons, icon, owner) and
// answered with its first button at once, so that no box waits for a click
// in an unattended run.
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

// True for a window that MessageBox made: a dialog (class "#32770") with the
// box's text and icon controls. The progress dialog is none.
bool IsMessageBox(HWND window);

// What a message box shows.
RecordedMessageBox ReadMessageBox(HWND box);

// Presses the box's first button (OK, Yes, Abort, Retry or Cancel, whichever
// it has first) by a posted command, which the box's own loop then takes.
void AnswerMessageBox(HWND box);

// While one exists, a WH_CBT hook on the calling thread records each message
// box as it is activated and answers it. One at a time.
class MessageBoxRecorder {
 public:
  MessageBoxRecorder();
  ~MessageBoxRecorder();
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  // The boxes in the order they were opened.
  const std::vector<RecordedMessageBox>& Boxes() const { return boxes_; }
  void Clear() { boxes_.clear(); }

  // True while a recorder exists on any thread.
  static bool Active();

 private:
  static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam);
  HHOOK hook_ = nullptr;
  std::vector<RecordedMessageBox> boxes_;
};
