// A disk's faults played through the listing's hooks (sizing/listing_hooks.h)
// for folders named by their literal paths: what each opening of such a
// folder does, counted from its first, on whichever thread opens it. For
// the tests that judge failures by their cause: a share that drops at a read
// and is gone at the reopening, a folder refused at its first opening, a
// device error.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "sizing/listing_hooks.h"

// What one opening of a folder does.
struct OpeningFault {
  DWORD openError = ERROR_SUCCESS;  // the opening fails with this
  int failRead = -1;                // the read (from 0) of this opening that fails; -1: none
  DWORD readError = ERROR_SUCCESS;  // and with what
};

class ListingFaults {
 public:
  ListingFaults() = default;
  ListingFaults(const ListingFaults&) = delete;
  ListingFaults& operator=(const ListingFaults&) = delete;

  // The folder's openings, in order; openings past the last given are
  // faultless.
  void Add(const std::wstring& literalPath, std::vector<OpeningFault> openings);

  // The hooks that play the faults: context, beforeOpen, openError and
  // beforeRead; the others null.
  ListingHooks Hooks();

  // How often the folder's opening began.
  int Openings(const std::wstring& literalPath) const;

 private:
  struct Folder {
    std::vector<OpeningFault> openings;
    int opened = 0;
  };
  static void BeforeOpen(void* self, const std::wstring& path) noexcept;
  static DWORD OpenError(void* self, const std::wstring& path) noexcept;
  static DWORD BeforeRead(void* self, const std::wstring& path, int read) noexcept;
  // The fault of the folder's latest opening; null when none.
  const OpeningFault* Current(const std::wstring& path) const;

  mutable SRWLOCK lock_ = SRWLOCK_INIT;
  std::map<std::wstring, Folder> folders_;
};
