// Where a run's tree lies (drawn_run.h, DrawnRoot): a new folder in the
// temporary folder, on the memory file system (Z:\dev\shm, where sparse
// files may be exabytes long), or on the network drive that the test
// session maps (scripts/lib/wine_session.sh: N:, which the platform reports
// as remote). The folder is removed with everything in it, from the Linux
// side, when the object goes.
#pragma once

#include <windows.h>

#include <string>

#include "tests/plugin/command_random_runs/drawn_run.h"

// The network drive's root, as the test session maps it.
inline constexpr wchar_t kNetworkDriveRoot[] = L"N:\\";

class RunFolder {
 public:
  explicit RunFolder(DrawnRoot root);
  ~RunFolder();
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  // False when it could not be made; SetUpFault says why.
  bool Valid() const { return !path_.empty(); }
  const std::string& SetUpFault() const { return setUpFault_; }
  // The folder's path, ending in a backslash.
  const std::wstring& Path() const { return path_; }
  // Empties the folder from the Linux side; false when it could not.
  bool Clear();

 private:
  std::wstring path_;
  std::string setUpFault_;
};
