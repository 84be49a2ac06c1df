/*
 * Sets up and tears down one generation's settings key under HKEY_CURRENT_USER through the ANSI
 * registry functions. The constructor deletes any leftover key and may recreate it empty, Write
 * and Remove change values in it, and the destructor deletes it and then prunes each parent key
 * left empty, innermost first. A generation without a key gets a null path, which every method
 * checks before touching the registry.
 */
#include "tools/host_model/host_settings_key.h"

#include <utility>

#include "common/handles.h"

namespace {

// The parents of a settings key, innermost first.
struct ParentKeys {
  const char* generation;
  const char* maker;
};

ParentKeys ParentsOf(HostGeneration generation) {
  switch (generation) {
    case 2: return {"Software\\Tolvane\\Vesk2", "Software\\Tolvane"};
    case 4: return {"Software\\Tolvane\\Vesk4", "Software\\Tolvane"};
    case 5: return {"Software\\Tolvane\\Vesk5", "Software\\Tolvane"};
    default: return {nullptr, nullptr};
  }
}

bool KeyExists(const char* path) {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  RegCloseKey(opened);
  return true;
}

bool DeleteTree(const char* path) {
  RegDeleteTreeA(HKEY_CURRENT_USER, path);  // sub-keys and values
  // Success is judged by reopening rather than by return codes, so a key that was never there also
  // counts as removed.
  if (KeyExists(path)) RegDeleteKeyA(HKEY_CURRENT_USER, path);
  return !KeyExists(path);
}

// Deletes the key when it has neither sub-keys nor values.
void DeleteIfEmpty(const char* path) {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &opened) != ERROR_SUCCESS) return;
  const RegistryKey key(opened);
  DWORD subKeys = 0;
  DWORD values = 0;
  if (RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values,
                       nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS ||
      subKeys != 0 || values != 0) {
    return;
  }
  RegDeleteKeyA(HKEY_CURRENT_USER, path);
}

bool OpenForWriting(const char* path, RegistryKey& key) {
  HKEY created = nullptr;
  // RegCreateKeyExA opens an existing key or creates it with any missing parents, so Write works
  // after RemoveKey or with createKey false.
  if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_WRITE, nullptr, &created,
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  key.reset(created);
  return true;
}

}  // namespace

const char* HostSettingsKeyPath(HostGeneration generation) {
  switch (generation) {
    case 2: return "Software\\Tolvane\\Vesk2\\Settings";
    case 4: return "Software\\Tolvane\\Vesk4\\Settings";
    case 5: return "Software\\Tolvane\\Vesk5\\Settings";
    default: return nullptr;
  }
}

HostRegistryValue DwordValue(const char* name, DWORD value) {
  return {name,
          REG_DWORD,
          {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
           static_cast<BYTE>(value >> 24)}};
}

HostRegistryValue BinaryValue(const char* name, std::vector<BYTE> bytes) {
  return {name, REG_BINARY, std::move(bytes)};
}

HostSettingsKey::HostSettingsKey(HostGeneration generation, bool createKey)
    : generation_(generation), keyPath_(HostSettingsKeyPath(generation)) {
  if (!keyPath_) {
    valid_ = true;  // nothing to set up
    return;
  }
  RegistryKey key;
  valid_ = RemoveKey() && (!createKey || OpenForWriting(keyPath_, key));
}

HostSettingsKey::~HostSettingsKey() {
  if (!keyPath_) return;
  // The key goes first so its parents can be found empty; the generation's parent is pruned before
  // the maker's, which holds it.
  RemoveKey();
  const ParentKeys parents = ParentsOf(generation_);
  DeleteIfEmpty(parents.generation);
  DeleteIfEmpty(parents.maker);
}

bool HostSettingsKey::Write(const std::vector<HostRegistryValue>& values) {
  RegistryKey key;
  if (!keyPath_ || !OpenForWriting(keyPath_, key)) return false;
  bool written = true;
  // Every value is attempted even after one fails; any failure makes the result false.
  for (const HostRegistryValue& value : values) {
    if (RegSetValueExA(key.get(), value.name.c_str(), 0, value.type,
                       value.bytes.empty() ? nullptr : value.bytes.data(),
                       static_cast<DWORD>(value.bytes.size())) != ERROR_SUCCESS) {
      written = false;
    }
  }
  return written;
}

bool HostSettingsKey::Remove(const char* name) {
  if (!keyPath_) return false;
  const LSTATUS status = RegDeleteKeyValueA(HKEY_CURRENT_USER, keyPath_, name);
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

bool HostSettingsKey::RemoveKey() { return keyPath_ && DeleteTree(keyPath_); }
