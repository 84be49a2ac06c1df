// What a process holds, to tell whether a call left something behind: its
// handles, found through the system's table of handles (this Wine's
// GetProcessHandleCount answers 0), and its threads.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The values of every handle that this process holds now, in ascending
// order. valid: false when the system would not tell (the list is then
// empty).
std::vector<HANDLE> OpenHandles(bool* valid = nullptr);

// The handles of after that before does not hold (both in ascending order,
// as OpenHandles gives them).
std::vector<HANDLE> HandlesAdded(const std::vector<HANDLE>& before,
                                 const std::vector<HANDLE>& after);

// A handle of this process as one line: its value, the kind of object
// ("Event", "File", "Thread"...) and, for a file, its path, as far as the
// system tells them.
std::string DescribeHandle(HANDLE handle);

// The kind of object a handle of this process is ("Event", "File", "Key",
// "Thread"...), and its name where it has one (a key's path, a file's);
// empty where the system does not tell.
std::string HandleKind(HANDLE handle);
std::string HandleName(HANDLE handle);

// A handle with its kind and name, as they were when it was looked at.
struct SeenHandle {
  HANDLE value = nullptr;
  std::string kind;
  std::string name;
};

// Every handle of this process now, with kind and name, in ascending order.
std::vector<SeenHandle> SeenHandles();

// The handles of after that before does not hold: a value not there before,
// or one that stands for another object now (a kind or a name other than
// before: a handle closed and its value given to a new one).
std::vector<SeenHandle> SeenHandlesAdded(const std::vector<SeenHandle>& before,
                                         const std::vector<SeenHandle>& after);

// How many threads this process has now; -1 when the system would not tell.
int ThreadCount();
