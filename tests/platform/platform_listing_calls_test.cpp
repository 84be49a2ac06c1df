// The calls that list folders, as this Wine answers them: openings with
// backup semantics by what stands at the path, the listing classes and their
// end, the identity of folders and links, literal paths, and a cancel of a
// listing read. Each fact is one row of docs/platform.md; where Windows
// documents something else, the comment says what, and the test asserts
// what this Wine does, so that a Wine that changes fails here and the table
// is looked at again.
//
// Time limit: 30 s (slowest of 10 runs on wine64: 2 s)
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/handles.h"
#include "sizing/directory_reader.h"
#include "sizing/literal_path.h"
#include "sizing/size_pass.h"
#include "sizing/windows8_listing.h"
#include "tests/support/listing_faults.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_waits.h"
#include "tests/support/unix_side.h"
#include "tests/support/watchdog.h"

namespace {

constexpr DWORD kBufferBytes = 64 * 1024;

// The opening the reader makes (sizing/directory_reader.cpp).
FileHandle OpenAsFolder(const std::wstring& path) {
  return OwnFile(CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// The file index of an open handle, as GetFileInformationByHandle gives it.
std::uint64_t FileIndex(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information{};
  EXPECT_TRUE(GetFileInformationByHandle(handle, &information));
  return (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
}

std::uint64_t FileIndexOf(const std::wstring& path) {
  const FileHandle handle = OpenAsFolder(path);
  EXPECT_TRUE(handle) << "error " << GetLastError();
  return handle ? FileIndex(handle.get()) : 0;
}

// One item of a listing in FileIdBothDirectoryInfo.
struct ListedItem {
  std::wstring name;
  DWORD attributes;
  std::uint64_t fileId;
  std::uint64_t size;
};

// The whole listing of an open folder, from its start, "." and ".."
// included; the error that ended it is left in end.
std::vector<ListedItem> ListAll(HANDLE folder, DWORD& end) {
  std::vector<ListedItem> items;
  std::unique_ptr<LONGLONG[]> buffer(new LONGLONG[kBufferBytes / sizeof(LONGLONG)]);
  for (bool first = true;; first = false) {
    if (!GetFileInformationByHandleEx(
            folder, first ? FileIdBothDirectoryRestartInfo : FileIdBothDirectoryInfo, buffer.get(),
            kBufferBytes)) {
      end = GetLastError();
      return items;
    }
    for (const BYTE* next = reinterpret_cast<const BYTE*>(buffer.get()); next;) {
      const auto& record = *reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(next);
      items.push_back({std::wstring(record.FileName, record.FileNameLength / sizeof(wchar_t)),
                       record.FileAttributes, static_cast<std::uint64_t>(record.FileId.QuadPart),
                       static_cast<std::uint64_t>(record.EndOfFile.QuadPart)});
      next = record.NextEntryOffset ? next + record.NextEntryOffset : nullptr;
    }
  }
}

const ListedItem* Find(const std::vector<ListedItem>& items, const std::wstring& name) {
  for (const ListedItem& item : items) {
    if (item.name == name) return &item;
  }
  return nullptr;
}

// Links made from the Linux side whatever their targets (TestTrees makes
// only links to folders), removed from there again before the folder goes:
// Wine can neither see nor remove a link that leads nowhere.
class UnixLinks {
 public:
  ~UnixLinks() {
    for (const std::string& link : links_) EXPECT_TRUE(RunUnixShell("rm " + ShellQuoted(link)));
  }
  bool Make(const std::wstring& path, const char* target) {
    const std::string unixPath = UnixPath(path);
    if (unixPath.empty() ||
        !RunUnixShell("ln -s " + ShellQuoted(target) + " " + ShellQuoted(unixPath))) {
      return false;
    }
    links_.push_back(unixPath);
    return true;
  }

 private:
  std::vector<std::string> links_;
};

class ListingCallsTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.Valid()); }

  TempFolder folder_;
  UnixLinks links_;  // goes before the folder
};

// CreateFileW with FILE_FLAG_BACKUP_SEMANTICS, by what stands at the path.
// Windows ("Obtaining a Handle to a Directory"): the flag is what opens a
// directory; a symbolic link is followed unless FILE_FLAG_OPEN_REPARSE_POINT
// is given ("Symbolic Link Effects on File Systems Functions"). What it
// answers for a link that leads nowhere or into a loop is not on those
// pages. This Wine opens a file with the flag too, and answers a link to
// nowhere as a missing file and a loop with ERROR_CANT_RESOLVE_FILENAME.
TEST_F(ListingCallsTest, AnOpeningAnswersByWhatStandsAtThePath) {
  ASSERT_TRUE(folder_.MakeFolder(L"dir"));
  ASSERT_TRUE(folder_.MakeFile(L"file.bin", 3));
  ASSERT_TRUE(links_.Make(folder_.FullPath(L"to-dir"), "dir"));
  ASSERT_TRUE(links_.Make(folder_.FullPath(L"dangling"), "nowhere"));
  ASSERT_TRUE(links_.Make(folder_.FullPath(L"self"), "self"));
  ASSERT_TRUE(links_.Make(folder_.FullPath(L"loop-a"), "loop-b"));
  ASSERT_TRUE(links_.Make(folder_.FullPath(L"loop-b"), "loop-a"));
  const std::uint64_t dir = FileIndexOf(folder_.FullPath(L"dir"));
  // clang-format off
  const struct {
    const wchar_t* path;
    DWORD error;          // ERROR_SUCCESS: it opens
    DWORD directoryBit;   // of the opened handle's attributes
  } cases[] = {
      {L"dir",          ERROR_SUCCESS,               FILE_ATTRIBUTE_DIRECTORY},
      {L"file.bin",     ERROR_SUCCESS,               0},  // only its first read tells
      {L"to-dir",       ERROR_SUCCESS,               FILE_ATTRIBUTE_DIRECTORY},
      {L"missing",      ERROR_FILE_NOT_FOUND,        0},
      {L"missing\\sub", ERROR_PATH_NOT_FOUND,        0},
      {L"dangling",     ERROR_FILE_NOT_FOUND,        0},  // as gone
      {L"self",         ERROR_CANT_RESOLVE_FILENAME, 0},  // 1921
      {L"loop-a",       ERROR_CANT_RESOLVE_FILENAME, 0},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "path #" << (&c - cases));
    const std::wstring literal = ToLiteralPath(folder_.FullPath(c.path));
    const FileHandle handle = OpenAsFolder(literal);
    const DWORD error = handle ? ERROR_SUCCESS : GetLastError();
    EXPECT_EQ(error, c.error);
    if (!handle) continue;
    BY_HANDLE_FILE_INFORMATION information{};
    ASSERT_TRUE(GetFileInformationByHandle(handle.get(), &information));
    EXPECT_EQ(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, c.directoryBit);
    // The link is followed: the handle is its target's, without the
    // reparse-point attribute.
    EXPECT_EQ(information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    if (std::wstring(c.path) == L"to-dir") {
      EXPECT_EQ(FileIndex(handle.get()), dir);
    }
  }
}

// What a listing shows of links. Windows lists a link's own entry (a
// reparse point with the link's own attributes, size and ID; "Symbolic
// Link Effects on File Systems Functions", FindFirstFile), whatever its
// target. This Wine lists what the link leads to: a link to a folder with
// the attributes 0x410 and its target's file ID; a link to a file as a
// plain file of its target's size; a link that leads nowhere, to itself or
// into a loop not at all.
TEST_F(ListingCallsTest, LinksAreListedAsTheirTargetsAndLinksToNowhereNotAtAll) {
  ASSERT_TRUE(folder_.MakeFolder(L"start"));
  ASSERT_TRUE(folder_.MakeFolder(L"start\\dir"));
  ASSERT_TRUE(folder_.MakeFile(L"start\\seven.bin", 7));
  ASSERT_TRUE(links_.Make(folder_.FullPath(L"start\\to-dir"), "dir"));
  ASSERT_TRUE(links_.Make(folder_.FullPath(L"start\\to-file"), "seven.bin"));
  ASSERT_TRUE(links_.Make(folder_.FullPath(L"start\\dangling"), "nowhere"));
  ASSERT_TRUE(links_.Make(folder_.FullPath(L"start\\self"), "self"));
  const FileHandle start = OpenAsFolder(ToLiteralPath(folder_.FullPath(L"start")));
  ASSERT_TRUE(start);
  DWORD end = ERROR_SUCCESS;
  const std::vector<ListedItem> items = ListAll(start.get(), end);
  EXPECT_EQ(end, static_cast<DWORD>(ERROR_NO_MORE_FILES));
  std::vector<std::wstring> names;
  for (const ListedItem& item : items) names.push_back(item.name);
  EXPECT_EQ(names.size(), 6u) << testing::PrintToString(names);
  EXPECT_EQ(Find(items, L"dangling"), nullptr);
  EXPECT_EQ(Find(items, L"self"), nullptr);

  const ListedItem* toDir = Find(items, L"to-dir");
  ASSERT_NE(toDir, nullptr);
  EXPECT_EQ(toDir->attributes, static_cast<DWORD>(0x410));
  EXPECT_EQ(toDir->fileId, FileIndexOf(folder_.FullPath(L"start\\dir")));
  const ListedItem* dir = Find(items, L"dir");
  ASSERT_NE(dir, nullptr);
  EXPECT_EQ(dir->attributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(dir->fileId, toDir->fileId) << "a sub-folder's listed ID is its handle's ID";

  const ListedItem* toFile = Find(items, L"to-file");
  ASSERT_NE(toFile, nullptr);
  EXPECT_EQ(toFile->attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT), 0u);
  EXPECT_EQ(toFile->size, 7u);
}

// Windows lists a link that leads nowhere, to itself or into a loop, and
// its opening fails as AnOpeningAnswersByWhatStandsAtThePath shows; this
// Wine does not list it. Played through the hooks: a listed sub-folder
// whose opening fails as such a link's would, or as a link of a kind that
// the system has no driver for (ERROR_CANT_ACCESS_FILE), is its parent's
// folder item and nothing more, and the target's sum is whole
// (sizing/listing_errors.h); a device error there fails the target.
TEST_F(ListingCallsTest, ALinkWhoseOpeningFailsIsAFolderItemAndNothingMore) {
  ASSERT_TRUE(folder_.MakeFolder(L"start"));
  ASSERT_TRUE(folder_.MakeFile(L"start\\one.bin", 1));
  ASSERT_TRUE(folder_.MakeFolder(L"start\\link"));
  ASSERT_TRUE(folder_.MakeFile(L"start\\link\\four.bin", 4));
  const std::wstring start = ToLiteralPath(folder_.FullPath(L"start"));
  // clang-format off
  const struct {
    const char* name;
    DWORD error;
    std::uint64_t size;  // kSizeUnknown: the target failed
  } cases[] = {
      {"a link that leads nowhere",     ERROR_FILE_NOT_FOUND,        1},
      {"a loop of links",               ERROR_CANT_RESOLVE_FILENAME, 1},
      {"a link of an unknown kind",     ERROR_CANT_ACCESS_FILE,      1},
      {"a device error, for contrast",  ERROR_IO_DEVICE,             kSizeUnknown},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ListingFaults faults;
    faults.Add(start + L"\\link", {OpeningFault{c.error}});
    SizePassOptions options;
    options.workers = 0;  // the calling thread lists
    options.hooks = faults.Hooks();
    FolderEntry entry;
    std::vector<SizeTarget> targets = {{start, &entry}};
    ProgressRecord record;
    TestWaits waits;
    ComputeFolderSizes(targets, record, waits.Waits(), options);
    EXPECT_EQ(targets[0].outcome, TargetOutcome::kFinished);
    EXPECT_EQ(faults.Openings(start + L"\\link"), 1);
    EXPECT_EQ(entry.size, c.size);
    if (c.size != kSizeUnknown) {
      EXPECT_EQ(entry.fileCount, 1u);
      EXPECT_EQ(entry.folderCount, 1u);
    }
  }
}

// The listing classes on a folder. Windows ("FILE_INFO_BY_HANDLE_CLASS
// enumeration (minwinbase.h)") has the 128-bit classes from Windows 8 on;
// this Wine answers them, restart or not, with ERROR_INVALID_PARAMETER, as
// Windows 7 does, and the reader falls back to FileIdBothDirectoryInfo. The
// end of a listing is ERROR_NO_MORE_FILES, and stays so; a restart class
// starts again from the first item ("FILE_ID_BOTH_DIR_INFO structure
// (winbase.h)": later calls "resume the enumeration").
TEST_F(ListingCallsTest, TheListingClassesAndTheEndOfAListing) {
  ASSERT_TRUE(folder_.MakeFile(L"a.bin", 1));
  const FileHandle folder = OpenAsFolder(ToLiteralPath(folder_.Path()));
  ASSERT_TRUE(folder);
  std::unique_ptr<LONGLONG[]> buffer(new LONGLONG[kBufferBytes / sizeof(LONGLONG)]);
  const auto read = [&](FILE_INFO_BY_HANDLE_CLASS listing) {
    return GetFileInformationByHandleEx(folder.get(), listing, buffer.get(), kBufferBytes)
               ? ERROR_SUCCESS
               : GetLastError();
  };
  // clang-format off
  const struct {
    const char* name;
    FILE_INFO_BY_HANDLE_CLASS listing;
    DWORD error;
  } reads[] = {
      {"128-bit IDs, restart",   kFileIdExtdDirectoryRestartInfoClass, ERROR_INVALID_PARAMETER},
      {"128-bit IDs",            kFileIdExtdDirectoryInfoClass,        ERROR_INVALID_PARAMETER},
      {"64-bit IDs, restart",    FileIdBothDirectoryRestartInfo,       ERROR_SUCCESS},  // all 3 items
      {"64-bit IDs, after all",  FileIdBothDirectoryInfo,              ERROR_NO_MORE_FILES},
      {"64-bit IDs, once more",  FileIdBothDirectoryInfo,              ERROR_NO_MORE_FILES},
      {"no IDs, restart",        FileFullDirectoryRestartInfo,         ERROR_SUCCESS},
      {"no IDs, after all",      FileFullDirectoryInfo,                ERROR_NO_MORE_FILES},
      {"128-bit IDs, after all", kFileIdExtdDirectoryInfoClass,        ERROR_INVALID_PARAMETER},
  };
  // clang-format on
  for (const auto& r : reads) EXPECT_EQ(read(r.listing), r.error) << r.name;
}

// A file opened with backup semantics opens (above); every listing class
// answers its read with ERROR_INVALID_PARAMETER, as a class that a file
// system does not support would: the reader asks GetFileInformationByHandle
// before it takes the answer for one (directory_reader.cpp,
// IsFolderHandle). Windows documents no answer for a read of a file.
TEST_F(ListingCallsTest, AReadOfAFileAnswersInvalidParameterInEveryClass) {
  ASSERT_TRUE(folder_.MakeFile(L"file.bin", 3));
  const FileHandle file = OpenAsFolder(ToLiteralPath(folder_.FullPath(L"file.bin")));
  ASSERT_TRUE(file);
  std::unique_ptr<LONGLONG[]> buffer(new LONGLONG[kBufferBytes / sizeof(LONGLONG)]);
  for (const FILE_INFO_BY_HANDLE_CLASS listing :
       {kFileIdExtdDirectoryRestartInfoClass, kFileIdExtdDirectoryInfoClass,
        FileIdBothDirectoryRestartInfo, FileIdBothDirectoryInfo, FileFullDirectoryRestartInfo,
        FileFullDirectoryInfo}) {
    SCOPED_TRACE(testing::Message() << "class " << listing);
    EXPECT_FALSE(GetFileInformationByHandleEx(file.get(), listing, buffer.get(), kBufferBytes));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

// The identity of an open folder. Windows ("FILE_ID_INFO structure
// (winbase.h)", "BY_HANDLE_FILE_INFORMATION structure (fileapi.h)"):
// FileIdInfo gives a 64-bit volume serial and a 128-bit ID, the only unique
// one on ReFS, where "the 64-bit identifier ... is not guaranteed to be
// unique". This Wine: FileIdInfo answers, its ID is the 64-bit index
// zero-extended and its serial the 32-bit one; the volume's file system is
// "NTFS", never ReFS, so 64-bit listed IDs are used here. All of it on a
// handle opened as the reader opens, without FILE_READ_ATTRIBUTES: this
// Wine checks no access for these queries (Windows requires it for the
// attributes, "ZwQueryInformationFile function (wdm.h)"). ReFS IDs and two
// volumes sharing one 32-bit serial are played through the hooks
// (tree_figures_test).
TEST_F(ListingCallsTest, AFoldersIdentityIsItsSixtyFourBitIdWidened) {
  ASSERT_TRUE(folder_.MakeFolder(L"sub"));
  const FileHandle folder = OpenAsFolder(ToLiteralPath(folder_.FullPath(L"sub")));
  ASSERT_TRUE(folder);
  BY_HANDLE_FILE_INFORMATION information{};
  ASSERT_TRUE(GetFileInformationByHandle(folder.get(), &information));
  FileIdInfo128 wide{};
  ASSERT_TRUE(GetFileInformationByHandleEx(folder.get(), kFileIdInfoClass, &wide, sizeof wide))
      << GetLastError();
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  std::memcpy(&low, wide.fileId, sizeof low);
  std::memcpy(&high, wide.fileId + 8, sizeof high);
  EXPECT_EQ(low, FileIndex(folder.get()));
  EXPECT_EQ(high, 0u);
  EXPECT_EQ(wide.volumeSerialNumber, std::uint64_t{information.dwVolumeSerialNumber});
  EXPECT_NE(low, 0u) << "a file system without IDs";

  wchar_t fileSystem[MAX_PATH + 1] = L"";
  DWORD serial = 0;
  ASSERT_TRUE(GetVolumeInformationByHandleW(folder.get(), nullptr, 0, &serial, nullptr, nullptr,
                                            fileSystem, MAX_PATH + 1));
  EXPECT_STREQ(fileSystem, L"NTFS");
  EXPECT_EQ(serial, information.dwVolumeSerialNumber);
  // The temporary folder's drive is local ("GetDriveTypeW function
  // (fileapi.h)": DRIVE_REMOTE for a network drive; this Wine has none).
  const std::wstring literal = ToLiteralPath(folder_.Path());
  EXPECT_EQ(GetDriveTypeW((literal.substr(4, 2) + L"\\").c_str()), static_cast<UINT>(DRIVE_FIXED));
}

// A drive whose root holds nothing. Windows: a root has no "." and "..",
// and an empty one answers its first read with ERROR_FILE_NOT_FOUND (not
// documented on the API pages; the reader takes it for the end). This
// Wine lists "." and ".." in every folder, a drive's empty root included,
// so that answer never comes here. (The drive is a link in the prefix's
// dosdevices to an empty folder, made for the test.)
TEST_F(ListingCallsTest, AnEmptyDriveRootListsDotAndDotDot) {
  ASSERT_TRUE(folder_.MakeFolder(L"root"));
  const std::string cDrive = UnixPath(L"C:\\");
  const size_t devices = cDrive.rfind("/c:");
  ASSERT_NE(devices, std::string::npos) << cDrive;
  const DWORD drives = GetLogicalDrives();
  wchar_t letter = L'Y';
  while (letter > L'D' && (drives & (1u << (letter - L'A')))) --letter;
  const std::string link =
      cDrive.substr(0, devices + 1) + static_cast<char>(letter - L'A' + 'a') + ":";
  ASSERT_TRUE(RunUnixShell("ln -s " + ShellQuoted(UnixPath(folder_.FullPath(L"root"))) + " " +
                           ShellQuoted(link)));
  struct Removed {
    std::string link;
    ~Removed() { EXPECT_TRUE(RunUnixShell("rm " + ShellQuoted(link))); }
  } const removed{link};

  const std::wstring root = std::wstring(1, letter) + L":\\";
  const FileHandle folder = OpenAsFolder(L"\\\\?\\" + root);
  ASSERT_TRUE(folder) << GetLastError();
  DWORD end = ERROR_SUCCESS;
  const std::vector<ListedItem> items = ListAll(folder.get(), end);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].name, L".");
  EXPECT_EQ(items[1].name, L"..");
  EXPECT_EQ(end, static_cast<DWORD>(ERROR_NO_MORE_FILES));
}

// The same, played through the reader's hooks: a first read answered with
// ERROR_FILE_NOT_FOUND is the end of an empty folder, not a failure; the
// same answer to a later read is a failure (the folder went).
TEST_F(ListingCallsTest, AFirstReadAnsweringNotFoundIsTheEndOfAnEmptyFolder) {
  ASSERT_TRUE(folder_.MakeFile(L"a.bin", 1));
  for (const int failingRead : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "read " << failingRead << " answers not found");
    ListingHooks hooks;
    hooks.context = const_cast<int*>(&failingRead);
    hooks.beforeRead = [](void* context, const std::wstring&, int read) noexcept -> DWORD {
      return read == *static_cast<const int*>(context) ? ERROR_FILE_NOT_FOUND : ERROR_SUCCESS;
    };
    DirectoryReader reader(hooks);
    const std::wstring literal = ToLiteralPath(folder_.Path());
    ASSERT_TRUE(reader.Open(literal));
    int items = 0;
    DirectoryItem item;
    while (reader.Next(item)) ++items;
    if (failingRead == 0) {
      EXPECT_EQ(items, 0);
      EXPECT_FALSE(reader.Failed());
    } else {
      // The first read held every item; the second is the one that fails.
      EXPECT_EQ(items, 1);
      EXPECT_EQ(reader.Error(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    }
  }
}

// A name that ends in a dot or a space. Windows ("Naming Files, Paths, and
// Namespaces"): the plain form drops the dot or space, the "\\?\" form
// turns the normalisation off. This Wine does the same.
TEST_F(ListingCallsTest, ANameEndingInADotOrSpaceOpensOnlyByItsLiteralPath) {
  ASSERT_TRUE(folder_.MakeFolder(L"data"));
  ASSERT_TRUE(folder_.MakeFolder(L"data."));
  ASSERT_TRUE(folder_.MakeFolder(L"data "));
  const std::uint64_t data = FileIndexOf(L"\\\\?\\" + folder_.FullPath(L"data"));
  const std::uint64_t dotted = FileIndexOf(L"\\\\?\\" + folder_.FullPath(L"data."));
  const std::uint64_t spaced = FileIndexOf(L"\\\\?\\" + folder_.FullPath(L"data "));
  EXPECT_NE(dotted, data);
  EXPECT_NE(spaced, data);
  EXPECT_EQ(FileIndexOf(folder_.FullPath(L"data.")), data) << "the plain form kept the dot";
  EXPECT_EQ(FileIndexOf(folder_.FullPath(L"data ")), data) << "the plain form kept the space";
  EXPECT_EQ(FileIndexOf(ToLiteralPath(folder_.FullPath(L"data."))), dotted);
}

// A thread that reads a large folder's listing over and over, from its
// start, and counts the reads that failed.
struct ListingReads {
  std::wstring path;
  std::atomic<bool> inside{false};
  std::atomic<bool> stop{false};
  std::atomic<int> reads{0};
  std::atomic<int> failed{0};
  std::atomic<int> aborted{0};

  static DWORD WINAPI Run(void* self) {
    ListingReads& listing = *static_cast<ListingReads*>(self);
    const FileHandle folder = OpenAsFolder(listing.path);
    if (!folder) return 1;
    std::unique_ptr<LONGLONG[]> buffer(new LONGLONG[kBufferBytes / sizeof(LONGLONG)]);
    while (!listing.stop) {
      listing.inside = true;
      const BOOL read = GetFileInformationByHandleEx(folder.get(), FileIdBothDirectoryRestartInfo,
                                                     buffer.get(), kBufferBytes);
      const DWORD error = GetLastError();
      listing.inside = false;
      ++listing.reads;
      if (!read) ++listing.failed;
      if (!read && error == ERROR_OPERATION_ABORTED) ++listing.aborted;
    }
    return 0;
  }
};

// CancelSynchronousIo on a thread in a listing read. Windows
// ("CancelSynchronousIo function (ioapiset.h)"): pending synchronous I/O
// is marked cancelled, "most types of operations can be canceled
// immediately" (a share's redirector abandons a read that waits). This
// Wine finds nothing to cancel in a listing read: ERROR_NOT_FOUND, and the
// read runs to its end; a cancel can only wait for such a call. (A read of
// an empty pipe is abandoned at once with ERROR_OPERATION_ABORTED: the
// size pass's tests hold workers there, size_pass_cancel_test.) A folder
// of 10,000 files keeps each read from its start some milliseconds long.
TEST_F(ListingCallsTest, AListingReadIsNotAbandonedByACancel) {
  ASSERT_TRUE(folder_.MakeFolder(L"large"));
  ASSERT_TRUE(RunUnixShell("cd " + ShellQuoted(UnixPath(folder_.FullPath(L"large"))) +
                           " && seq 1 10000 | xargs touch"));
  ListingReads listing;
  listing.path = ToLiteralPath(folder_.FullPath(L"large"));
  const Watchdog watchdog("the listing reads", 20000);
  const HANDLE thread = CreateThread(nullptr, 0, ListingReads::Run, &listing, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  while (listing.reads == 0 && WaitForSingleObject(thread, 0) == WAIT_TIMEOUT) Sleep(1);
  if (listing.reads == 0) {
    CloseHandle(thread);
    FAIL() << "the folder did not open";
  }
  int cancels = 0;
  int cancelsInsideARead = 0;
  int found = 0;
  int notFound = 0;
  for (const DWORD start = GetTickCount(); GetTickCount() - start < 500 || listing.reads < 20;) {
    const bool inside = listing.inside;
    const BOOL cancelled = CancelSynchronousIo(thread);
    const DWORD error = GetLastError();
    ++cancels;
    if (inside && listing.inside) ++cancelsInsideARead;
    if (cancelled) ++found;
    if (!cancelled && error == ERROR_NOT_FOUND) ++notFound;
    Sleep(1);
  }
  listing.stop = true;
  WaitForSingleObject(thread, INFINITE);
  DWORD exitCode = 0;
  GetExitCodeThread(thread, &exitCode);
  CloseHandle(thread);
  EXPECT_EQ(exitCode, 0u);
  EXPECT_GT(cancelsInsideARead, 0) << "no cancel came while a read ran";
  EXPECT_EQ(found, 0) << "a cancel found the listing read";
  EXPECT_EQ(notFound, cancels);
  EXPECT_EQ(listing.failed.load(), 0) << listing.aborted.load() << " reads were abandoned";
  // Quicker from the Linux side than file by file.
  EXPECT_TRUE(RunUnixShell("rm -rf " + ShellQuoted(UnixPath(folder_.FullPath(L"large")))));
}

}  // namespace
