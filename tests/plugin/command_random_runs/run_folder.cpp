/*
 * Makes a run's folder under a base chosen by the drawn root, and deletes its contents or the
 * folder through the Linux shell. The constructor finds the base, then tries names built from the
 * process ID and a counter until CreateDirectoryW succeeds. Any failure leaves path_ empty and a
 * reason in setUpFault_, so Clear and the destructor do nothing.
 */
#include "tests/plugin/command_random_runs/run_folder.h"

#include "tests/support/unix_side.h"
#include "tools/host_model/text_conversion.h"

namespace {

std::wstring BaseOf(DrawnRoot root, std::string& fault) {
  switch (root) {
    case DrawnRoot::kMemory: return L"Z:\\dev\\shm\\";
    case DrawnRoot::kNetwork:
      if (GetDriveTypeW(kNetworkDriveRoot) != DRIVE_REMOTE) {
        fault = "no network drive " + ToUtf8(kNetworkDriveRoot) +
                " (the test session maps one: scripts/lib/wine_session.sh)";
        return std::wstring();
      }
      return kNetworkDriveRoot;
    case DrawnRoot::kTemporary: break;
  }
  wchar_t temporary[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temporary);
  // GetTempPathW returns 0 when it fails, and the size it needs when the buffer is too small,
  // which here is more than MAX_PATH.
  if (length == 0 || length > MAX_PATH) {
    fault = "no temporary folder";
    return std::wstring();
  }
  return std::wstring(temporary, length);
}

}  // namespace

RunFolder::RunFolder(DrawnRoot root) {
  const std::wstring base = BaseOf(root, setUpFault_);
  if (base.empty()) return;
  // The counter is static, so every RunFolder in the process takes a fresh number, and a name
  // already taken only moves the loop to the next one.
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring candidate = base + L"vardel-runs-" + std::to_wstring(GetCurrentProcessId()) +
                                   L"-" + std::to_wstring(++counter);
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      path_ = candidate + L"\\";
      return;
    }
  }
  setUpFault_ = "no folder could be made in " + ToUtf8(base);
}

bool RunFolder::Clear() {
  if (path_.empty()) return true;
  const std::string root = UnixPath(path_);
  return !root.empty() && RunUnixShell("find " + ShellQuoted(root) + " -mindepth 1 -delete");
}

RunFolder::~RunFolder() {
  if (path_.empty()) return;
  // Not the current directory any longer: the folder goes.
  wchar_t temporary[MAX_PATH + 1];
  if (GetTempPathW(MAX_PATH + 1, temporary)) SetCurrentDirectoryW(temporary);
  const std::string root = UnixPath(path_);
  if (!root.empty()) RunUnixShell("rm -rf " + ShellQuoted(root));
}
