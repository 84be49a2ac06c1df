// Allocations that fail on request, for tests of what the command does when
// memory runs out.
//
// The file that defines SetAllocationHook also replaces the program's global
// operator new and delete: a test program that calls SetAllocationHook links
// the replacements in, and other programs keep the runtime's own.
#pragma once

// Asked before every allocation while set: true makes that allocation throw
// std::bad_alloc. It must not allocate itself.
using AllocationHook = bool (*)();

// Sets the hook, or with null lets every allocation through again.
void SetAllocationHook(AllocationHook hook);
