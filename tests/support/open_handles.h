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

// How many threads this process has now; -1 when the system would not tell.
int ThreadCount();
