// Which generation of the host owns a window.
#pragma once

#include <windows.h>

// The generations of the host that the plug-in serves, by their numbers, and
// none.
enum HostGeneration : int {
  kNoHostGeneration = -1,
  kGeneration2 = 2,
  kGeneration4 = 4,
  kGeneration5 = 5,
};

// Walks up from the window (parents and owners) to its top-level window and
// reads the generation from that window's class name (generations 5 and 4) or
// from the caption of a window below it (generation 2). Returns
// kNoHostGeneration for a null window, for a top-level window whose class name
// cannot be read, and for a tree that carries none of the marks. Looks at the
// live window tree on every call and keeps nothing.
HostGeneration DetectHostGeneration(HWND window);
