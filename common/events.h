// Events whose reset kind shows in their type: a manual-reset event stays
// signalled until it is reset, so every waiter sees it; an auto-reset event
// wakes one wait and resets itself. Each owns its handle.
#pragma once

#include <windows.h>

#include "common/handles.h"

template <bool kManualReset>
class Event {
 public:
  // Creates the event, not signalled. Valid() is false when the platform
  // refuses (out of memory, out of handles).
  Event() noexcept : handle_(::CreateEventW(nullptr, kManualReset, FALSE, nullptr)) {}

  bool Valid() const noexcept { return handle_ != nullptr; }
  HANDLE Handle() const noexcept { return handle_.get(); }
  void Set() const noexcept { ::SetEvent(handle_.get()); }
  // Signalled now? Waits for nothing. (An auto-reset event that is found
  // signalled is reset by the look.)
  bool IsSet() const noexcept { return ::WaitForSingleObject(handle_.get(), 0) == WAIT_OBJECT_0; }

 private:
  FileHandle handle_;
};

using ManualResetEvent = Event<true>;
using AutoResetEvent = Event<false>;
