// The host calling the command again from a message that the run pumps, as
// a host does whose timer or posted message starts a plug-in: at a firing
// of the host's timer, with the outer run's dialog up and the host's window
// disabled by it. The nested call names the same top-level window and a
// second list of the host's, over a small folder of its own:
//   call 0: nothing selected (the focus is on the outer dialog): refused
//           with its box, owned by the host's window, which stays disabled;
//   call 1: both folders selected: it runs within its dialog's delay and
//           writes their figures into the second list;
//   call 2: the same with the first folder held past the dialog's delay:
//           its own dialog comes over the outer one and goes at its end.
// After the call the outer dialog is still up and the host's window still
// disabled.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/plugin/command_random_runs/drawn_run.h"
#include "tests/support/temp_folder.h"
#include "tools/host_model/message_boxes.h"

inline constexpr int kNestedCalls = 3;

class NestedCommand {
 public:
  // topLevel, wholeFolder, pane: the host's windows; boxes: the run's
  // recorder of message boxes.
  NestedCommand(const DrawnRun& run, HWND topLevel, HWND wholeFolder, HWND pane,
                const MessageBoxRecorder* boxes);
  ~NestedCommand();
  NestedCommand(const NestedCommand&) = delete;
  NestedCommand& operator=(const NestedCommand&) = delete;

  // Makes the second list and the folder; false when it cannot (SetUpFault
  // says why).
  bool Prepare();
  const std::string& SetUpFault() const { return setUpFault_; }

  // Makes the call (from the host's timer) and checks what it did.
  void Call(int which);
  // A call is under way: the host's firings inside it are the nested run's.
  bool Calling() const { return calling_; }
  // A firing of the host's timer inside the call saw this many progress
  // dialogs owned by the host's window.
  void SeenDialogs(int count);

  bool Called() const { return called_; }
  // The nested call's own dialog was seen over the outer one.
  bool OwnDialogSeen() const { return ownDialogSeen_; }
  // The boxes of the run's recorder that the nested call opened.
  size_t FirstBox() const { return firstBox_; }
  size_t BoxCount() const { return boxCount_; }
  const std::vector<std::string>& Faults() const { return faults_; }

 private:
  static void BeforeOpen(void* self, const std::wstring& path) noexcept;
  void CheckList();

  const DrawnRun& run_;
  HWND topLevel_;
  HWND wholeFolder_;
  HWND pane_;
  const MessageBoxRecorder* boxes_;
  HWND list_ = nullptr;
  TempFolder folder_;
  int which_ = -1;
  bool held_ = false;
  bool calling_ = false;
  bool called_ = false;
  bool ownDialogSeen_ = false;
  DWORD callMs_ = 0;
  size_t firstBox_ = 0;
  size_t boxCount_ = 0;
  std::string setUpFault_;
  std::vector<std::string> faults_;
};
