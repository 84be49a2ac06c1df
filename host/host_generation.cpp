#include "host/host_generation.h"

#include <type_traits>

namespace {

// The host's own window identifiers: generations 5 and 4 name the class of
// their top-level window with them, generation 2 captions a window below it.
constexpr char kGeneration5ClassName[] = "{126856C8-3533-4228-8231-D12BD9ABE776}";
constexpr char kGeneration4ClassName[] = "{52402021-F177-4445-8709-D86785449A5C}";
constexpr char kGeneration2Caption[] = "{F8051F4A-7426-43A6-BB50-68C859B75634}";

// EnumChildWindows callback: sets *found and ends the search at the first
// window whose whole caption is the generation-2 identifier.
BOOL CALLBACK FindGeneration2Caption(HWND window, LPARAM found) {
  char caption[50];  // a longer caption is cut and so never matches
  if (::GetWindowTextA(window, caption, sizeof caption) <= 0) return TRUE;
  if (::lstrcmpiA(caption, kGeneration2Caption) != 0) return TRUE;
  *reinterpret_cast<int*>(found) = 1;  // NOLINT(performance-no-int-to-ptr): an LPARAM by contract
  return FALSE;
}

static_assert(std::is_convertible_v<decltype(&FindGeneration2Caption), WNDENUMPROC>,
              "the enumeration callback must be a WNDENUMPROC");

}  // namespace

HostGeneration DetectHostGeneration(HWND window) {
  if (!window) return kNoHostGeneration;
  // GetParent also answers the owner of an owned pop-up: the walk follows it.
  while (HWND parent = ::GetParent(window)) window = parent;

  char className[1024];
  if (::GetClassNameA(window, className, sizeof className) == 0) return kNoHostGeneration;
  if (::lstrcmpiA(className, kGeneration5ClassName) == 0) return kGeneration5;
  if (::lstrcmpiA(className, kGeneration4ClassName) == 0) return kGeneration4;

  int found = 0;
  ::EnumChildWindows(window, FindGeneration2Caption, reinterpret_cast<LPARAM>(&found));
  return found ? kGeneration2 : kNoHostGeneration;
}
