// The dialog windows of the calling thread, to tell whether a run left one
// behind.
#pragma once

#include <windows.h>

#include <vector>

// Every top-level window of the calling thread whose class is the dialog
// class "#32770" (progress dialogs and message boxes alike), visible or not.
std::vector<HWND> ThreadDialogs();
