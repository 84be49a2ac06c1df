#include "tests/support/failing_allocations.h"

#include <cstdlib>
#include <new>

namespace {
AllocationHook g_hook = nullptr;
}  // namespace

void SetAllocationHook(AllocationHook hook) { g_hook = hook; }

// Where GCC inlines these into code that allocated with its own operator new,
// it takes free() for a mismatch; here malloc is what operator new used.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
  if (g_hook && g_hook()) throw std::bad_alloc();
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
