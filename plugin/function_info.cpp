#include "plugin/function_info.h"

#include <cstring>

#include "common/module_handle.h"
#include "plugin/file_version_info.h"
#include "resources/texts.h"

// Product version 1.2.3 gives 100 + 20 + 3 = 123.
WORD ProductVersionNumber(const VS_FIXEDFILEINFO& fixed) noexcept {
  const unsigned major = HIWORD(fixed.dwProductVersionMS);
  const unsigned minor = LOWORD(fixed.dwProductVersionMS);
  const unsigned third = HIWORD(fixed.dwProductVersionLS);
  return static_cast<WORD>(major * 100 + minor * 10 + third);
}

int FillFunctionInfo(char* information, char* copyright, WORD* version) noexcept {
  char modulePath[MAX_PATH];
  const DWORD length = ::GetModuleFileNameA(ModuleHandle, modulePath, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 0;  // MAX_PATH: the path was cut

  FileVersionInfo<char> versionInfo(modulePath);
  if (!versionInfo.LoadVersion()) return 0;
  const char* legalCopyright = versionInfo.GetStringValue(kLegalCopyright);
  if (!legalCopyright || std::strlen(legalCopyright) >= static_cast<size_t>(kCopyrightBytes)) {
    return 0;
  }

  // The name goes after the description, into the space the description left; lstrcpynA cuts each
  // to fit 255 bytes with the terminator.
  lstrcpynA(information, kCommandDescriptionSjis, kFunctionInfoBytes);
  const int used = lstrlenA(information);
  lstrcpynA(information + used, kCommandNameSjis, kFunctionInfoBytes - used);
  lstrcpynA(copyright, legalCopyright, kCopyrightBytes);
  *version = ProductVersionNumber(*versionInfo.FixedInfo());
  return 1;
}
