// Reads a file's version resource: its fixed information block and the
// strings of the first language that its translation table names.
#pragma once

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <new>

// The twelve standard string keys of a version resource.
enum VersionStringKey {
  kComments, kCompanyName, kFileDescription, kFileVersion, kInternalName,
  kLegalCopyright, kLegalTrademarks, kOriginalFilename, kPrivateBuild,
  kProductName, kProductVersion, kSpecialBuild,
};

template <typename Char> struct VersionApi;

template <> struct VersionApi<char> {
  static constexpr const char* StringKeys[12] = {
      "Comments",         "CompanyName",  "FileDescription", "FileVersion",
      "InternalName",     "LegalCopyright", "LegalTrademarks", "OriginalFilename",
      "PrivateBuild",     "ProductName",  "ProductVersion",  "SpecialBuild"};
  static DWORD GetSize(const char* path) { return ::GetFileVersionInfoSizeA(path, nullptr); }
  static BOOL GetInfo(const char* path, DWORD size, void* data) {
    return ::GetFileVersionInfoA(path, 0, size, data);
  }
  static BOOL Query(void* data, const char* subBlock, void** value, UINT* length) {
    return ::VerQueryValueA(data, subBlock, value, length);
  }
  static void CopyPath(char (&destination)[MAX_PATH], const char* path) {
    lstrcpynA(destination, path, MAX_PATH);
  }
  static void FormatStringPath(char (&buffer)[MAX_PATH], unsigned language, unsigned codePage,
                               const char* key) {
    std::snprintf(buffer, MAX_PATH, "\\StringFileInfo\\%04x%04x\\%s", language, codePage, key);
  }
  static constexpr const char* kTranslationPath = "\\VarFileInfo\\Translation";
  static constexpr const char* kRootPath = "\\";
};

template <> struct VersionApi<wchar_t> {
  static constexpr const wchar_t* StringKeys[12] = {
      L"Comments",         L"CompanyName",    L"FileDescription", L"FileVersion",
      L"InternalName",     L"LegalCopyright", L"LegalTrademarks", L"OriginalFilename",
      L"PrivateBuild",     L"ProductName",    L"ProductVersion",  L"SpecialBuild"};
  static DWORD GetSize(const wchar_t* path) { return ::GetFileVersionInfoSizeW(path, nullptr); }
  static BOOL GetInfo(const wchar_t* path, DWORD size, void* data) {
    return ::GetFileVersionInfoW(path, 0, size, data);
  }
  static BOOL Query(void* data, const wchar_t* subBlock, void** value, UINT* length) {
    return ::VerQueryValueW(data, subBlock, value, length);
  }
  static void CopyPath(wchar_t (&destination)[MAX_PATH], const wchar_t* path) {
    lstrcpynW(destination, path, MAX_PATH);
  }
  static void FormatStringPath(wchar_t (&buffer)[MAX_PATH], unsigned language,
                               unsigned codePage, const wchar_t* key) {
    std::swprintf(buffer, MAX_PATH, L"\\StringFileInfo\\%04x%04x\\%ls", language, codePage, key);
  }
  static constexpr const wchar_t* kTranslationPath = L"\\VarFileInfo\\Translation";
  static constexpr const wchar_t* kRootPath = L"\\";
};

// The library itself uses FileVersionInfo<char>. Not copyable: it owns
// VersionData, into which FirstTranslation and FixedInfo point.
template <typename Char>
class FileVersionInfo {
 public:
  // The table of keys that GetStringValue takes an index into.
  static constexpr const Char* const* VersionStringKeys = VersionApi<Char>::StringKeys;

  explicit FileVersionInfo(const Char* path) { VersionApi<Char>::CopyPath(ModulePath, path); }
  virtual ~FileVersionInfo() { Release(); }
  FileVersionInfo(const FileVersionInfo&) = delete;
  FileVersionInfo& operator=(const FileVersionInfo&) = delete;

  // Reads ModulePath's version resource. Returns false, holding nothing, when
  // the file has no version resource (then nothing is allocated), the buffer
  // cannot be allocated, or the resource lacks a translation table or a root
  // block.
  bool LoadVersion() {
    Release();
    const DWORD size = VersionApi<Char>::GetSize(ModulePath);
    if (size == 0) return false;
    VersionData = new (std::nothrow) unsigned char[size];
    if (!VersionData) return false;
    UINT length = 0;
    void* translation = nullptr;
    void* fixed = nullptr;
    const bool loaded =
        VersionApi<Char>::GetInfo(ModulePath, size, VersionData) &&
        VersionApi<Char>::Query(VersionData, VersionApi<Char>::kTranslationPath, &translation,
                                &length) &&
        VersionApi<Char>::Query(VersionData, VersionApi<Char>::kRootPath, &fixed, &length);
    if (!loaded) {
      Release();
      return false;
    }
    FirstTranslation = static_cast<const WORD*>(translation);
    FixedInfo = static_cast<const VS_FIXEDFILEINFO*>(fixed);
    return true;
  }

  // The string stored under VersionStringKeys[index] in the block of the first
  // translation, pointing into VersionData; null when nothing is loaded, the
  // index is out of range or that block holds no such string.
  const Char* GetStringValue(int index) const {
    if (!VersionData || index < 0 || index >= 12) return nullptr;
    Char path[MAX_PATH];
    VersionApi<Char>::FormatStringPath(path, FirstTranslation[0], FirstTranslation[1],
                                       VersionStringKeys[index]);
    void* value = nullptr;
    UINT length = 0;
    if (!VersionApi<Char>::Query(VersionData, path, &value, &length)) return nullptr;
    return static_cast<const Char*>(value);
  }

  Char ModulePath[MAX_PATH];
  unsigned char* VersionData = nullptr;
  const WORD* FirstTranslation = nullptr;  // language, then code page
  const VS_FIXEDFILEINFO* FixedInfo = nullptr;

 private:
  void Release() {
    delete[] VersionData;
    VersionData = nullptr;
    FirstTranslation = nullptr;
    FixedInfo = nullptr;
  }
};
