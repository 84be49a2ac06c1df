// Which generation of the host owns a window.
#pragma once

#include <windows.h>

// 2, 4 or 5; kNoHostGeneration when the window belongs to none of them.
using HostGeneration = int;
inline constexpr HostGeneration kNoHostGeneration = -1;

// Walks up from the window (parents and owners) to its top-level window and
// reads the generation from that window's class name (generations 5 and 4) or
// from the caption of a window below it (generation 2). Returns
// kNoHostGeneration for a null window, for a top-level window whose class name
// cannot be read, and for a tree that carries none of the marks. Looks at the
// live window tree on every call and keeps nothing.
HostGeneration DetectHostGeneration(HWND window);
