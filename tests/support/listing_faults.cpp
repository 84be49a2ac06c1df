/*
 * Plays scripted faults for chosen folders through the listing's hooks. Each folder has a list of
 * per-opening faults and a count of openings begun, all guarded by one SRW lock, because the hooks
 * run on whichever thread lists. BeforeOpen must run for an opening before OpenError and
 * BeforeRead, since those look up the fault at the count minus one.
 */
#include "tests/support/listing_faults.h"

void ListingFaults::Add(const std::wstring& literalPath, std::vector<OpeningFault> openings) {
  AcquireSRWLockExclusive(&lock_);
  // Replaces the folder's faults but keeps its count, so openings already made still shift which
  // fault comes next.
  folders_[literalPath].openings = std::move(openings);
  ReleaseSRWLockExclusive(&lock_);
}

ListingHooks ListingFaults::Hooks() {
  ListingHooks base;
  base.context = this;
  base.beforeOpen = BeforeOpen;
  base.openError = OpenError;
  base.beforeRead = BeforeRead;
  return base;
}

int ListingFaults::Openings(const std::wstring& literalPath) const {
  AcquireSRWLockExclusive(&lock_);
  const auto folder = folders_.find(literalPath);
  const int opened = folder == folders_.end() ? 0 : folder->second.opened;
  ReleaseSRWLockExclusive(&lock_);
  return opened;
}

const OpeningFault* ListingFaults::Current(const std::wstring& path) const {
  // Current takes no lock itself: its callers hold lock_.
  const auto folder = folders_.find(path);
  if (folder == folders_.end()) return nullptr;
  // For example, after a second BeforeOpen, opened is 2 and the fault at index 1 applies. With
  // only one fault given, the result is null and the hooks answer ERROR_SUCCESS.
  const int opening = folder->second.opened - 1;
  if (opening < 0 || opening >= static_cast<int>(folder->second.openings.size())) return nullptr;
  return &folder->second.openings[static_cast<size_t>(opening)];
}

void ListingFaults::BeforeOpen(void* self, const std::wstring& path) noexcept {
  ListingFaults& faults = *static_cast<ListingFaults*>(self);
  AcquireSRWLockExclusive(&faults.lock_);
  const auto folder = faults.folders_.find(path);
  // A path never added is not counted and never faults.
  if (folder != faults.folders_.end()) ++folder->second.opened;
  ReleaseSRWLockExclusive(&faults.lock_);
}

DWORD ListingFaults::OpenError(void* self, const std::wstring& path) noexcept {
  ListingFaults& faults = *static_cast<ListingFaults*>(self);
  AcquireSRWLockExclusive(&faults.lock_);
  const OpeningFault* fault = faults.Current(path);
  const DWORD error = fault ? fault->openError : ERROR_SUCCESS;
  ReleaseSRWLockExclusive(&faults.lock_);
  return error;
}

DWORD ListingFaults::BeforeRead(void* self, const std::wstring& path, int read) noexcept {
  ListingFaults& faults = *static_cast<ListingFaults*>(self);
  AcquireSRWLockExclusive(&faults.lock_);
  const OpeningFault* fault = faults.Current(path);
  // read counts from 0 within the current opening, so failRead 2 fails the third read of that
  // opening only.
  const DWORD error = fault && fault->failRead == read ? fault->readError : ERROR_SUCCESS;
  ReleaseSRWLockExclusive(&faults.lock_);
  return error;
}
