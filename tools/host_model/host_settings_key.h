// The host's settings key of one generation, written for a test or for the
// program that stands in for the host, and removed again.
//
// The key lives under HKEY_CURRENT_USER at the path where that generation of
// the host keeps its settings, so the plug-in reads it exactly as it reads
// the host's own. Every operation returns false on failure and the caller
// decides what to do about it (ASSERT_TRUE(key.Write({DwordValue("CLVCount", 4)}))).
//
// Lifetime: the constructor removes whatever an earlier, interrupted run left
// under the generation's key and, unless told otherwise, creates the key
// empty. The destructor removes the key with all its values, then each parent
// key ("Software\Tolvane\VeskN", "Software\Tolvane") that holds nothing else
// any more. One object per generation at a time; objects of different
// generations may live side by side. Any other generation (a window of no
// host) has no key: the object is valid, touches nothing, and Write and
// Remove return false.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "host/host_generation.h"

// The host's settings key of generation 2, 4 or 5, below HKEY_CURRENT_USER;
// null for any other generation.
const char* HostSettingsKeyPath(HostGeneration generation);

// One value as the host might have stored it: any registry type, any bytes.
struct HostRegistryValue {
  std::string name;
  DWORD type;
  std::vector<BYTE> bytes;
};

// A REG_DWORD of four bytes, as the host stores its settings.
HostRegistryValue DwordValue(const char* name, DWORD value);
// A REG_BINARY of exactly these bytes (any length, also none).
HostRegistryValue BinaryValue(const char* name, std::vector<BYTE> bytes);

class HostSettingsKey {
 public:
  // createKey false: the generation's key does not exist while the object
  // lives (until Write creates it), so every read of it fails.
  explicit HostSettingsKey(HostGeneration generation, bool createKey = true);
  ~HostSettingsKey();
  HostSettingsKey(const HostSettingsKey&) = delete;
  HostSettingsKey& operator=(const HostSettingsKey&) = delete;

  // False when the set-up failed.
  bool Valid() const { return valid_; }
  // Null for a generation without a key.
  const char* KeyPath() const { return keyPath_; }

  // Stores each value, replacing one of the same name; creates the key (and
  // its parents) when it does not exist. False when any value failed.
  bool Write(const std::vector<HostRegistryValue>& values);

  // Deletes one value; true also when it was not there.
  bool Remove(const char* name);

  // Deletes the key with all its values, so that every read of it fails
  // until Write creates it again; true also when it was not there.
  bool RemoveKey();

 private:
  HostGeneration generation_;
  const char* keyPath_;
  bool valid_ = false;
};
