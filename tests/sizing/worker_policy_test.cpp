// How many workers list a run's folders: as many as the processors on a
// local drive (2 to 8), more on a network folder, whose round trips overlap.
//
// Time limit: 30 s (slowest of 10 runs on wine64: 1 s)
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "sizing/literal_path.h"
#include "sizing/worker_policy.h"

namespace {

TEST(WorkerPolicy, TheStorageOfAFolderByItsPathAndItsDrive) {
  // clang-format off
  const struct {
    const wchar_t* path;
    UINT driveType;
    Storage storage;
  } cases[] = {
      {L"\\\\?\\UNC\\server\\share\\folder", DRIVE_UNKNOWN, Storage::kRemote},
      {L"\\\\?\\UNC\\server\\share", DRIVE_NO_ROOT_DIR, Storage::kRemote},
      {L"\\\\?\\unc\\server\\share\\folder", DRIVE_UNKNOWN, Storage::kRemote},
      {L"\\\\?\\Z:\\mapped\\share", DRIVE_REMOTE, Storage::kRemote},
      {L"\\\\?\\C:\\Users", DRIVE_FIXED, Storage::kLocal},
      {L"\\\\?\\E:\\", DRIVE_REMOVABLE, Storage::kLocal},
      {L"\\\\?\\D:\\video", DRIVE_CDROM, Storage::kLocal},
      {L"\\\\?\\R:\\", DRIVE_RAMDISK, Storage::kLocal},
      {L"\\\\?\\Volume{0b1c2d3e-0000-0000-0000-100000000000}\\x", DRIVE_UNKNOWN, Storage::kLocal},
      {L"\\\\?\\UNCOMMON:\\x", DRIVE_FIXED, Storage::kLocal},  // a drive path, not a share
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "drive type " << c.driveType << ", path #" << (&c - cases));
    EXPECT_EQ(StorageOf(c.path, c.driveType), c.storage);
  }
}

TEST(WorkerPolicy, WorkersForTheStorageAndTheProcessors) {
  const struct {
    Storage storage;
    int processors;
    int workers;
  } cases[] = {
      {Storage::kLocal, 1, 2},
      {Storage::kLocal, 2, 2},
      {Storage::kLocal, 4, 4},
      {Storage::kLocal, 8, 8},
      {Storage::kLocal, 64, 8},
      {Storage::kRemote, 1, kRemoteWorkers},
      {Storage::kRemote, 2, kRemoteWorkers},
      {Storage::kRemote, 64, kRemoteWorkers},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.storage == Storage::kLocal ? "local, " : "remote, ")
                                    << c.processors << " processors");
    EXPECT_EQ(WorkersFor(c.storage, c.processors), c.workers);
  }
  EXPECT_GT(kRemoteWorkers, WorkersFor(Storage::kLocal, 2)) << "a share gets no more workers";
}

// Through the platform: the temporary folder's drive is local here; a
// network path is remote whatever the drive letters.
TEST(WorkerPolicy, WorkersForARealFolder) {
  wchar_t temp[MAX_PATH];
  ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
  const std::wstring local = ToLiteralPath(temp);
  const std::wstring root = local.substr(4, 2) + L"\\";
  ASSERT_NE(GetDriveTypeW(root.c_str()), static_cast<UINT>(DRIVE_REMOTE)) << "the test's premise";
  EXPECT_EQ(WorkersForFolder(local), WorkersFor(Storage::kLocal, ProcessorCount()));
  EXPECT_EQ(WorkersForFolder(L"\\\\?\\UNC\\server\\share\\folder"), kRemoteWorkers);
}

}  // namespace
