/*
 * Lists what this process holds, so a test can compare before and after a call. OpenHandles reads
 * the system-wide handle table through NtQuerySystemInformation, found in ntdll at run time, keeps
 * this process's entries and sorts them. Both diff functions rely on that ascending order.
 * HandleKind and HandleName ask NtQueryObject about one handle. ThreadCount counts this process's
 * threads in a Toolhelp snapshot.
 */
#include "tests/support/open_handles.h"

#include <tlhelp32.h>
#include <winternl.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "common/handles.h"
#include "tools/host_model/text_conversion.h"

namespace {

// The records of SystemExtendedHandleInformation (64), as ntdll fills them.
struct HandleTableEntry {
  void* object;
  ULONG_PTR processId;
  ULONG_PTR handleValue;
  ULONG grantedAccess;
  USHORT creatorBackTraceIndex;
  USHORT objectTypeIndex;
  ULONG handleAttributes;
  ULONG reserved;
};
// entries is declared with one element, but count entries follow the header in the buffer.
struct HandleTable {
  ULONG_PTR count;
  ULONG_PTR reserved;
  HandleTableEntry entries[1];
};

constexpr ULONG kSystemExtendedHandleInformation = 64;
constexpr ULONG kObjectNameInformation = 1;
constexpr ULONG kObjectTypeInformation = 2;
constexpr LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);

using QuerySystem = LONG(NTAPI*)(ULONG, void*, ULONG, ULONG*);
using QueryObject = LONG(NTAPI*)(HANDLE, ULONG, void*, ULONG, ULONG*);

// ntdll is loaded in every Windows process, so GetModuleHandleW finds it without loading anything.
FARPROC NtdllFunction(const char* name) {
  return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), name);
}

}  // namespace

std::vector<HANDLE> OpenHandles(bool* valid) {
  if (valid) *valid = false;
  std::vector<HANDLE> handles;
  const auto query = reinterpret_cast<QuerySystem>(
      reinterpret_cast<void*>(NtdllFunction("NtQuerySystemInformation")));
  if (!query) return handles;
  // 32,768 ULONG_PTR slots, 256 KiB on a 64-bit build. The element type keeps the table
  // pointer-aligned.
  std::vector<ULONG_PTR> buffer(1 << 15);  // pointer-aligned
  // After eight answers of "too small", it gives up with an empty list and valid left false.
  for (int attempt = 0; attempt < 8; ++attempt) {
    ULONG needed = 0;
    const ULONG bytes = static_cast<ULONG>(buffer.size() * sizeof(ULONG_PTR));
    const LONG status = query(kSystemExtendedHandleInformation, buffer.data(), bytes, &needed);
    if (status == kInfoLengthMismatch) {
      // For example, with 32,768 slots and needed at 400,000 bytes on a 64-bit build, the buffer
      // grows to 65,536 + 50,000 = 115,536 slots. The doubling gives room for handles opened
      // between calls.
      buffer.resize(buffer.size() * 2 + needed / sizeof(ULONG_PTR));
      continue;
    }
    if (status != 0) return handles;
    const auto& table = *reinterpret_cast<const HandleTable*>(buffer.data());
    const ULONG_PTR self = ::GetCurrentProcessId();
    // The table holds every process's handles, so only entries with this process's id are kept.
    for (ULONG_PTR i = 0; i < table.count; ++i) {
      if (table.entries[i].processId == self) {
        handles.push_back(reinterpret_cast<HANDLE>(table.entries[i].handleValue));
      }
    }
    // Sorted so that HandlesAdded and SeenHandlesAdded can merge the lists.
    std::sort(handles.begin(), handles.end());
    if (valid) *valid = true;
    return handles;
  }
  return handles;
}

std::vector<HANDLE> HandlesAdded(const std::vector<HANDLE>& before,
                                 const std::vector<HANDLE>& after) {
  std::vector<HANDLE> added;
  // std::set_difference needs both ranges sorted ascending and yields the values only after holds.
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                      std::back_inserter(added));
  return added;
}

std::string HandleKind(HANDLE handle) {
  const auto query =
      reinterpret_cast<QueryObject>(reinterpret_cast<void*>(NtdllFunction("NtQueryObject")));
  // The type's record begins with its name.
  union {
    UNICODE_STRING name;
    ULONG_PTR room[256];
  } type = {};
  if (!query || query(handle, kObjectTypeInformation, &type, sizeof type, nullptr) != 0 ||
      !type.name.Buffer) {
    return std::string();
  }
  return ToUtf8(std::wstring(type.name.Buffer, type.name.Length / sizeof(wchar_t)));
}

std::string HandleName(HANDLE handle) {
  const auto query =
      reinterpret_cast<QueryObject>(reinterpret_cast<void*>(NtdllFunction("NtQueryObject")));
  // The name's characters are written into the same buffer after the UNICODE_STRING, so room sets
  // how long a path can come back.
  union {
    UNICODE_STRING name;
    ULONG_PTR room[512];
  } name = {};
  if (!query || query(handle, kObjectNameInformation, &name, sizeof name, nullptr) != 0 ||
      !name.name.Buffer) {
    return std::string();
  }
  return ToUtf8(std::wstring(name.name.Buffer, name.name.Length / sizeof(wchar_t)));
}

std::string DescribeHandle(HANDLE handle) {
  char value[32];
  std::snprintf(value, sizeof value, "%p", handle);
  std::string text = value;
  const std::string kind = HandleKind(handle);
  const std::string name = HandleName(handle);
  if (!kind.empty()) text += " " + kind;
  if (!name.empty()) text += " " + name;
  return text;
}

std::vector<SeenHandle> SeenHandles() {
  std::vector<SeenHandle> seen;
  for (HANDLE handle : OpenHandles())
    seen.push_back({handle, HandleKind(handle), HandleName(handle)});
  return seen;
}

std::vector<SeenHandle> SeenHandlesAdded(const std::vector<SeenHandle>& before,
                                         const std::vector<SeenHandle>& after) {
  std::vector<SeenHandle> added;
  size_t old = 0;
  for (const SeenHandle& handle : after) {
    while (old < before.size() && before[old].value < handle.value) ++old;
    const bool same = old < before.size() && before[old].value == handle.value &&
                      before[old].kind == handle.kind && before[old].name == handle.name;
    if (!same) added.push_back(handle);
  }
  return added;
}

int ThreadCount() {
  // The snapshot lists the threads of every process, and the process id argument is ignored for
  // threads. Hence the owner check below.
  const FileHandle snapshot = OwnFile(::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  // -1 when no snapshot could be taken.
  if (!snapshot) return -1;
  THREADENTRY32 thread{};
  thread.dwSize = sizeof thread;
  int count = 0;
  const DWORD self = ::GetCurrentProcessId();
  for (BOOL more = ::Thread32First(snapshot.get(), &thread); more;
       more = ::Thread32Next(snapshot.get(), &thread)) {
    if (thread.th32OwnerProcessID == self) ++count;
  }
  return count;
}
