// A real folder for one test: a new, uniquely named folder under the temporary
// folder, with helpers that build a tree of files and sub-folders inside it.
//
// Relative paths name items below the folder, with backslashes between their
// parts ("sub\\file.bin"), and are taken verbatim: a name may end in dots or
// spaces ("...", "name.") where a plain Win32 path would drop them. Enter
// alone takes plain paths. Every helper reports its failure to GoogleTest
// (with the path and GetLastError) and returns false, so a test can write
// ASSERT_TRUE(folder.MakeFile(L"a.bin", 5)).
//
// On destruction the current directory goes back to what it was when the
// folder was made, and the folder is removed with everything in it, whatever
// the items' attributes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // False when the folder could not be made (already reported).
  bool Valid() const { return !path_.empty(); }

  // The folder's full path, ending in a backslash.
  const std::wstring& Path() const { return path_; }

  // Path() followed by relative.
  std::wstring FullPath(const std::wstring& relative) const { return path_ + relative; }

  // Makes a sub-folder; its parent must exist.
  bool MakeFolder(const std::wstring& relative);

  // Makes a file of exactly `bytes` bytes, replacing one of the same name.
  // Small files are written byte by byte; large ones are sparse (marked
  // sparse where the file system allows it, then extended with
  // SetEndOfFile), so a file of several GiB costs no disk space.
  bool MakeFile(const std::wstring& relative, std::uint64_t bytes);

  // Adds attributes (FILE_ATTRIBUTE_HIDDEN, _SYSTEM, _READONLY...) to an item.
  bool AddAttributes(const std::wstring& relative, DWORD attributes);

  // Makes the folder (relative empty) or one of its sub-folders the current
  // directory.
  bool Enter(const std::wstring& relative = std::wstring());

  // Removes a file, or a sub-folder with everything in it.
  bool Remove(const std::wstring& relative);

 private:
  std::wstring path_;               // ends in a backslash; empty when not made
  std::wstring previousDirectory_;  // current directory when the folder was made
};

// The process's current directory as GetCurrentDirectoryW gives it (no
// trailing backslash except at a drive's root); empty when it does not fit.
std::wstring CurrentDirectoryPath();

// The names of a folder's items other than "." and "..", in the order in
// which the platform lists them. folder may end in a backslash or not.
std::vector<std::wstring> ListingOrder(std::wstring folder);
