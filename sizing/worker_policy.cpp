/*
 * Picks how many worker threads a pass gets for one folder. WorkersForFolder asks the platform for
 * the type of a drive path's root, and StorageOf calls the folder remote for a network prefix or a
 * remote drive. WorkersFor then turns that storage and ProcessorCount into a count.
 */
#include "sizing/worker_policy.h"

#include <string>

namespace {

constexpr std::wstring_view kNetworkPrefix = L"\\\\?\\UNC\\";
constexpr std::wstring_view kDrivePrefix = L"\\\\?\\";
constexpr int kFewestLocalWorkers = 2;
constexpr int kMostLocalWorkers = 8;

}  // namespace

int ProcessorCount() {
  SYSTEM_INFO system{};
  ::GetSystemInfo(&system);
  return system.dwNumberOfProcessors > 0 ? static_cast<int>(system.dwNumberOfProcessors) : 1;
}

int WorkersFor(Storage storage, int processors) {
  if (storage == Storage::kRemote) return kRemoteWorkers;
  if (processors < kFewestLocalWorkers) return kFewestLocalWorkers;
  // For example, 1 processor gives 2 workers, 4 give 4, and 16 give 8.
  return processors > kMostLocalWorkers ? kMostLocalWorkers : processors;
}

Storage StorageOf(std::wstring_view literalPath, UINT driveType) {
  // The platform reads "UNC" in any letter case.
  if (literalPath.size() >= kNetworkPrefix.size() &&
      ::CompareStringOrdinal(literalPath.data(), static_cast<int>(kNetworkPrefix.size()),
                             kNetworkPrefix.data(), static_cast<int>(kNetworkPrefix.size()),
                             TRUE) == CSTR_EQUAL) {
    return Storage::kRemote;
  }
  return driveType == DRIVE_REMOTE ? Storage::kRemote : Storage::kLocal;
}

int WorkersForFolder(std::wstring_view literalPath) {
  UINT driveType = DRIVE_UNKNOWN;
  // "\\?\C:\...": the drive's root, "C:\".
  if (literalPath.substr(0, kDrivePrefix.size()) == kDrivePrefix &&
      literalPath.size() >= kDrivePrefix.size() + 2 &&
      literalPath[kDrivePrefix.size() + 1] == L':') {
    const std::wstring root = std::wstring(literalPath.substr(kDrivePrefix.size(), 2)) + L"\\";
    driveType = ::GetDriveTypeW(root.c_str());
  }
  return WorkersFor(StorageOf(literalPath, driveType), ProcessorCount());
}
