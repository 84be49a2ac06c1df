#include "plugin/module_state.h"

HMODULE ModuleHandle = nullptr;
HWND OwnerWindow = nullptr;
