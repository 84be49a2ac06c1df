// A window as the screen shows it, saved as a PNG file.
#pragma once

#include <windows.h>

#include <string>

// Repaints the window with its children and saves its whole area (frame and
// caption included) to the PNG file at path. Returns false with a
// description in *error when the window cannot be captured or the file
// cannot be written.
bool SaveWindowPng(HWND window, const std::wstring& path, std::wstring* error);

// Repaints every window and saves what the screen shows where the window is
// (whatever lies over it, a dialog say) to the PNG file at path. Returns
// false as SaveWindowPng does.
bool SaveScreenAreaPng(HWND window, const std::wstring& path, std::wstring* error);
