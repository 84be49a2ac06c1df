/*
 * Defines the library's module handle, which stays null until DllMain stores it.
 */
#include "common/module_handle.h"

HMODULE ModuleHandle = nullptr;
