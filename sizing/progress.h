// The progress clock, the progress dialog and cancellation.
//
// Long work calls PollProgress between steps. The first poll of a run starts
// the clock; once more than 1000 ms have passed, a poll shows a modeless
// dialog owned by OwnerWindow (which it disables) and from then on every poll
// dispatches at most one waiting message and shows the current directory.
// The dialog's cancel button closes the dialog; the next poll turns that into
// the cancelled state, which every later poll returns at once.
#pragma once

#include <windows.h>

#include <string>

// 0: dialog not shown yet; 1: shown; 2: cancelled.
enum : int { kProgressIdle = 0, kProgressShown = 1, kProgressCancelled = 2 };

extern int ProgressState;
extern DWORD ProgressStartTick;      // tick of the run's first poll; 0: none recorded
extern HWND ProgressDialog;          // the dialog while it exists
extern std::wstring LastShownPath;   // the path last put on the path line, before compaction

// Advances the progress and returns ProgressState after it.
int PollProgress();

// Enables the dialog's owner, destroys the dialog and clears ProgressDialog.
// Without a dialog it does nothing. Leaves ProgressState alone.
void CloseProgressDialog();

// Puts ProgressState, ProgressStartTick and LastShownPath back to their values
// at load. The command calls it when a call starts.
void ResetProgress();

// Replaces the tick counter that the clock reads; null restores GetTickCount.
// For tests only.
using ProgressTickSource = DWORD(WINAPI*)();
void SetProgressTickSource(ProgressTickSource source);
