// Reads a file's version resource: its fixed information block and the
// strings of the first language that its translation table names.
#pragma once

#include <windows.h>

#include <cstdio>
#include <memory>
#include <new>

// The twelve standard string keys of a version resource.
enum VersionStringKey {
  kComments,
  kCompanyName,
  kFileDescription,
  kFileVersion,
  kInternalName,
  kLegalCopyright,
  kLegalTrademarks,
  kOriginalFilename,
  kPrivateBuild,
  kProductName,
  kProductVersion,
  kSpecialBuild,
};

// The platform's version functions for a character type. The library reads
// its own resource through the narrow ones.
template <typename Char>
struct VersionApi;

template <>
struct VersionApi<char> {
  static constexpr const char* kStringKeys[12] = {
      "Comments",     "CompanyName",    "FileDescription", "FileVersion",
      "InternalName", "LegalCopyright", "LegalTrademarks", "OriginalFilename",
      "PrivateBuild", "ProductName",    "ProductVersion",  "SpecialBuild"};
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

// The library itself uses FileVersionInfo<char>. Not copyable: it owns the
// resource's bytes, into which the translation and the fixed block point.
template <typename Char>
class FileVersionInfo {
 public:
  // The table of keys that GetStringValue takes an index into.
  static constexpr const Char* const* kVersionStringKeys = VersionApi<Char>::kStringKeys;

  // The path is copied, cut to 259 characters.
  explicit FileVersionInfo(const Char* path) { VersionApi<Char>::CopyPath(modulePath_, path); }
  FileVersionInfo(const FileVersionInfo&) = delete;
  FileVersionInfo& operator=(const FileVersionInfo&) = delete;

  // Reads the version resource of the path. Returns false, holding nothing,
  // when the file has no version resource (then nothing is allocated), the
  // buffer cannot be allocated, or the resource lacks a translation table or
  // a root block.
  bool LoadVersion() {
    Release();
    const DWORD size = VersionApi<Char>::GetSize(modulePath_);
    if (size == 0) return false;
    versionData_.reset(new (std::nothrow) BYTE[size]);
    if (!versionData_) return false;
    UINT length = 0;
    void* translation = nullptr;
    void* fixed = nullptr;
    const bool loaded =
        VersionApi<Char>::GetInfo(modulePath_, size, versionData_.get()) &&
        VersionApi<Char>::Query(versionData_.get(), VersionApi<Char>::kTranslationPath,
                                &translation, &length) &&
        VersionApi<Char>::Query(versionData_.get(), VersionApi<Char>::kRootPath, &fixed, &length);
    if (!loaded) {
      Release();
      return false;
    }
    firstTranslation_ = static_cast<const WORD*>(translation);
    fixedInfo_ = static_cast<const VS_FIXEDFILEINFO*>(fixed);
    return true;
  }

  // The string stored under kVersionStringKeys[index] in the block of the
  // first translation, pointing into the resource; null when nothing is
  // loaded, the index is out of range or that block holds no such string.
  const Char* GetStringValue(int index) const {
    if (!versionData_ || index < 0 || index >= 12) return nullptr;
    Char path[MAX_PATH];
    VersionApi<Char>::FormatStringPath(path, firstTranslation_[0], firstTranslation_[1],
                                       kVersionStringKeys[index]);
    void* value = nullptr;
    UINT length = 0;
    if (!VersionApi<Char>::Query(versionData_.get(), path, &value, &length)) return nullptr;
    return static_cast<const Char*>(value);
  }

  const Char* ModulePath() const { return modulePath_; }
  // Whether a resource is held; the two below are null exactly when not.
  bool Loaded() const { return versionData_ != nullptr; }
  // The first entry of the translation table: language, then code page.
  const WORD* FirstTranslation() const { return firstTranslation_; }
  const VS_FIXEDFILEINFO* FixedInfo() const { return fixedInfo_; }

 private:
  void Release() {
    firstTranslation_ = nullptr;
    fixedInfo_ = nullptr;
    versionData_.reset();
  }

  Char modulePath_[MAX_PATH];
  std::unique_ptr<BYTE[]> versionData_;
  const WORD* firstTranslation_ = nullptr;
  const VS_FIXEDFILEINFO* fixedInfo_ = nullptr;
};
