// Reads a module's resources back as raw bytes and parses the two templates
// that the plug-in carries: the dialog template (DLGTEMPLATE or DLGTEMPLATEEX)
// and the version resource (VS_VERSIONINFO). The parsers check every length
// and offset against the resource's size, so a malformed resource reads as
// a failure, never as a crash.
#pragma once

#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// A module loaded only for its resources, from a file of either bitness.
class ResourceModule {
 public:
  explicit ResourceModule(const std::wstring& path);
  ~ResourceModule();
  ResourceModule(const ResourceModule&) = delete;
  ResourceModule& operator=(const ResourceModule&) = delete;

  HMODULE Handle() const { return module_; }
  DWORD LoadError() const { return loadError_; }

 private:
  HMODULE module_ = nullptr;
  DWORD loadError_ = 0;
};

// The resource types read here, as wide resource names (RT_DIALOG and
// RT_VERSION follow the narrow character set in a build without UNICODE).
inline const wchar_t* const kDialogResourceType = MAKEINTRESOURCEW(5);
inline const wchar_t* const kVersionResourceType = MAKEINTRESOURCEW(16);

// The bytes of resource (type, id) in the given language; empty when the
// module has no such resource.
std::vector<BYTE> ResourceBytes(HMODULE module, const wchar_t* type, WORD id, LANGID language);

// The languages under which the module files resource (type, id), and the
// identifiers of every resource of the type (numeric ones only; a named
// resource is listed as 0).
std::vector<LANGID> ResourceLanguages(HMODULE module, const wchar_t* type, WORD id);
std::vector<WORD> ResourceIds(HMODULE module, const wchar_t* type);

// A menu, class or text field of a dialog template: either an ordinal or a
// string.
struct NameOrOrdinal {
  int ordinal = -1;  // -1: none, the string applies
  std::wstring name;
  bool operator==(const NameOrOrdinal& other) const {
    return ordinal == other.ordinal && name == other.name;
  }
};

struct DialogItem {
  DWORD helpId = 0;
  DWORD exStyle = 0;
  DWORD style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;
  NameOrOrdinal windowClass;
  NameOrOrdinal text;
  WORD extraBytes = 0;
};

struct DialogTemplate {
  bool extended = false;  // DLGTEMPLATEEX
  DWORD helpId = 0;
  DWORD exStyle = 0;
  DWORD style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  NameOrOrdinal menu;
  NameOrOrdinal windowClass;
  std::wstring caption;
  bool hasFont = false;  // DS_SETFONT or DS_SHELLFONT
  WORD pointSize = 0;
  WORD weight = 0;   // DLGTEMPLATEEX only
  BYTE italic = 0;   // DLGTEMPLATEEX only
  BYTE charset = 0;  // DLGTEMPLATEEX only
  std::wstring typeface;
  std::vector<DialogItem> items;
};

// Nothing when the bytes are not a whole, well-formed template.
std::optional<DialogTemplate> ParseDialogTemplate(const std::vector<BYTE>& bytes);

struct VersionResource {
  VS_FIXEDFILEINFO fixed{};
  // String blocks by name ("041104b0"), each key to its text. A text value
  // holds its characters without the terminating zero.
  std::map<std::wstring, std::map<std::wstring, std::wstring>> strings;
  std::vector<std::pair<WORD, WORD>> translations;  // language, code page
};

// Nothing when the bytes are not a well-formed VS_VERSIONINFO with a fixed
// information block.
std::optional<VersionResource> ParseVersionResource(const std::vector<BYTE>& bytes);
