#include "sizing/progress.h"

// Placeholder until the progress dialog lands: the clock never runs out.
int ProgressState = kProgressIdle;
DWORD ProgressStartTick = 0;
HWND ProgressDialog = nullptr;
std::wstring LastShownPath;

int PollProgress() { return ProgressState; }
void CloseProgressDialog() {}
void ResetProgress() {}
void SetProgressTickSource(ProgressTickSource) {}
