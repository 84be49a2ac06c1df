// The progress clock, the progress dialog and cancellation.
//
// Long work calls PollProgress between steps, and tells it which folder it is
// listing with SetProgressFolder. The first poll of a run starts the clock;
// once more than 1000 ms have passed, a poll shows a modeless dialog owned by
// OwnerWindow (which it disables). From then on a poll pumps the thread's
// messages when 25 ms or more have passed since the last pump (at most 64
// messages) and shows the folder on the dialog's path line. The dialog's
// cancel button closes the dialog; the next poll turns that into the
// cancelled state, which every later poll returns at once.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// 0: dialog not shown yet; 1: shown; 2: cancelled.
enum : int { kProgressIdle = 0, kProgressShown = 1, kProgressCancelled = 2 };

extern int ProgressState;
extern DWORD ProgressStartTick;      // tick of the run's first poll; 0: none recorded
extern DWORD ProgressLastPumpTick;   // tick of the last pump, or of the dialog's creation
extern HWND ProgressDialog;          // the dialog while it exists
extern std::wstring ProgressFolder;  // the folder being listed, as users write it
extern std::wstring LastShownPath;   // the path last put on the path line, before compaction

// Advances the progress and returns ProgressState after it. A poll before
// the delay, and a poll within 25 ms of the last pump, reads the tick
// counter and nothing else.
int PollProgress();

// The folder being listed, in the literal form ("\\?\C:\..."); the path line
// shows it without the prefix at the next pump.
void SetProgressFolder(std::wstring_view literalPath);

// Enables the dialog's owner, destroys the dialog and clears ProgressDialog.
// Without a dialog it does nothing. Leaves ProgressState alone.
void CloseProgressDialog();

// Puts ProgressState, ProgressStartTick, ProgressLastPumpTick, ProgressFolder
// and LastShownPath back to their values at load. The command calls it when a
// call starts.
void ResetProgress();

// Replaces the tick counter that the clock reads; null restores GetTickCount.
// For tests only.
using ProgressTickSource = DWORD(WINAPI*)();
void SetProgressTickSource(ProgressTickSource source);
