#include "host/host_value.h"

#include "common/handles.h"

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): key path, then value name, as RegGetValue
HostValueRead ReadHostValue(const char* keyPath, const char* valueName, DWORD* destination) {
  HKEY opened = nullptr;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &opened) != ERROR_SUCCESS) {
    return HostValueRead::kKeyNotOpened;
  }
  const RegistryKey key(opened);
  // Whatever the stored type, at most 4 bytes land in *destination, from its
  // low-order end. A longer value fails with ERROR_MORE_DATA; Wine leaves
  // *destination untouched then, and no caller relies on it after a failure.
  DWORD size = sizeof *destination;
  return ::RegQueryValueExA(key.get(), valueName, nullptr, nullptr,
                            reinterpret_cast<BYTE*>(destination), &size) == ERROR_SUCCESS
             ? HostValueRead::kRead
             : HostValueRead::kNotRead;
}
