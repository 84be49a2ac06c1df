// One value of the host's settings key.
#pragma once

#include <windows.h>

// What became of reading one value.
enum class HostValueRead {
  kRead,          // the value is in the destination
  kNotRead,       // missing, or longer than 4 bytes: the destination is as it was
  kKeyNotOpened,  // the key itself cannot be opened
};

// Reads a 4-byte value from HKEY_CURRENT_USER\keyPath straight into
// *destination, whatever its registry type; a shorter value fills only its
// own low-order bytes. Opens and closes the key for this one value. Shows
// nothing: the caller tells the user.
HostValueRead ReadHostValue(const char* keyPath, const char* valueName, DWORD* destination);
