/*
 * Loads modules as resource-only images, copies single resources out as byte vectors, enumerates
 * their languages and numeric ids, and parses dialog and version templates. Both parsers read
 * through Cursor, which bounds every read by an end offset and turns any overrun into a sticky
 * failure, so ok() is tested once after a run of reads. The version parser first builds a
 * VersionNode tree, recursing within each parent's length, then flattens it into VersionResource.
 */
#include "tests/support/resource_bytes.h"

#include <cstring>

ResourceModule::ResourceModule(const std::wstring& path) {
  // As a data file the image is never run, so a 32-bit DLL loads into a
  // 64-bit process too.
  module_ = LoadLibraryExW(path.c_str(), nullptr,
                           LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!module_) loadError_ = GetLastError();
}

ResourceModule::~ResourceModule() {
  if (module_) FreeLibrary(module_);
}

std::vector<BYTE> ResourceBytes(HMODULE module, const wchar_t* type, WORD id, LANGID language) {
  HRSRC resource = FindResourceExW(module, type, MAKEINTRESOURCEW(id), language);
  if (!resource) return {};
  HGLOBAL loaded = LoadResource(module, resource);
  const DWORD size = SizeofResource(module, resource);
  // LockResource points into the loaded image, so the bytes are copied out before the module can
  // be freed.
  const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  if (!data) return {};
  return std::vector<BYTE>(data, data + size);
}

namespace {

BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR found) {
  reinterpret_cast<std::vector<LANGID>*>(found)->push_back(language);
  return TRUE;
}

// A string name is not an integer resource and is recorded as 0; an ordinal is the low word of the
// pointer value.
BOOL CALLBACK CollectId(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) {
  reinterpret_cast<std::vector<WORD>*>(found)->push_back(
      IS_INTRESOURCE(name) ? static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)) : 0);
  return TRUE;
}

}  // namespace

std::vector<LANGID> ResourceLanguages(HMODULE module, const wchar_t* type, WORD id) {
  std::vector<LANGID> languages;
  EnumResourceLanguagesW(module, type, MAKEINTRESOURCEW(id), CollectLanguage,
                         reinterpret_cast<LONG_PTR>(&languages));
  return languages;
}

std::vector<WORD> ResourceIds(HMODULE module, const wchar_t* type) {
  std::vector<WORD> ids;
  EnumResourceNamesW(module, type, CollectId, reinterpret_cast<LONG_PTR>(&ids));
  return ids;
}

namespace {

// Reads little-endian fields from a byte range, failing (sticky) instead of
// reading past its end.
class Cursor {
 public:
  Cursor(const std::vector<BYTE>& bytes, size_t begin, size_t end)
      : bytes_(&bytes), position_(begin), end_(end) {}

  bool ok() const { return ok_; }
  size_t position() const { return position_; }

  template <typename T>
  T Read() {
    T value{};
    // Once a read fails, every later read fails too and returns a zero value. The check subtracts
    // rather than adding to position_, so it cannot overflow while begin does not exceed end.
    // Example: with 3 bytes left, Read<DWORD>() fails and the position stays put.
    if (!ok_ || end_ - position_ < sizeof(T)) {
      ok_ = false;
      return value;
    }
    std::memcpy(&value, bytes_->data() + position_, sizeof(T));
    position_ += sizeof(T);
    return value;
  }

  // A zero-terminated UTF-16 string; the terminator is read and not kept.
  std::wstring ReadString() {
    std::wstring text;
    for (;;) {
      const wchar_t unit = Read<wchar_t>();
      // A read failure ends the string early; ok() then reports it, and the partial text is
      // returned.
      if (!ok_ || unit == L'\0') return text;
      text.push_back(unit);
    }
  }

  // A dialog template's menu, class or text field.
  NameOrOrdinal ReadNameOrOrdinal() {
    NameOrOrdinal field;
    const WORD first = Read<WORD>();
    // 0x0000 means the field is absent, leaving ordinal at -1 and name empty. 0xFFFF means an
    // ordinal WORD follows. Any other value is the string's first character.
    if (first == 0x0000) return field;
    if (first == 0xFFFF) {
      field.ordinal = Read<WORD>();
      return field;
    }
    field.name.push_back(static_cast<wchar_t>(first));
    field.name += ReadString();
    return field;
  }

  void Skip(size_t count) {
    if (end_ - position_ < count) ok_ = false;
    else position_ += count;
  }

  // Offsets are counted from the start of the resource, which the platform
  // aligns to 4 bytes.
  void AlignTo4() { Skip((4 - position_ % 4) % 4); }

 private:
  const std::vector<BYTE>* bytes_;
  size_t position_;
  size_t end_;
  bool ok_ = true;
};

bool ReadDialogItem(Cursor& cursor, bool extended, DialogItem& item) {
  // Each item starts on a 4-byte boundary counted from the resource's start, because the cursor's
  // positions are absolute offsets into bytes.
  cursor.AlignTo4();
  if (extended) {
    item.helpId = cursor.Read<DWORD>();
    item.exStyle = cursor.Read<DWORD>();
    item.style = cursor.Read<DWORD>();
  } else {
    item.style = cursor.Read<DWORD>();
    item.exStyle = cursor.Read<DWORD>();
  }
  item.x = cursor.Read<short>();
  item.y = cursor.Read<short>();
  item.cx = cursor.Read<short>();
  item.cy = cursor.Read<short>();
  item.id = extended ? cursor.Read<DWORD>() : cursor.Read<WORD>();
  item.windowClass = cursor.ReadNameOrOrdinal();
  item.text = cursor.ReadNameOrOrdinal();
  item.extraBytes = cursor.Read<WORD>();
  // The creation data is skipped, not kept; a count that runs past the end fails the cursor.
  cursor.Skip(item.extraBytes);
  return cursor.ok();
}

}  // namespace

std::optional<DialogTemplate> ParseDialogTemplate(const std::vector<BYTE>& bytes) {
  DialogTemplate dialog;
  Cursor cursor(bytes, 0, bytes.size());
  // The first two WORDs are only peeked at to tell the formats apart: version 1 with signature
  // 0xFFFF marks DLGTEMPLATEEX. The cursor is then reset to offset 0.
  const WORD version = cursor.Read<WORD>();
  const WORD signature = cursor.Read<WORD>();
  dialog.extended = version == 1 && signature == 0xFFFF;
  cursor = Cursor(bytes, 0, bytes.size());
  if (dialog.extended) {
    cursor.Skip(4);
    dialog.helpId = cursor.Read<DWORD>();
    dialog.exStyle = cursor.Read<DWORD>();
    dialog.style = cursor.Read<DWORD>();
  } else {
    dialog.style = cursor.Read<DWORD>();
    dialog.exStyle = cursor.Read<DWORD>();
  }
  const WORD itemCount = cursor.Read<WORD>();
  dialog.x = cursor.Read<short>();
  dialog.y = cursor.Read<short>();
  dialog.cx = cursor.Read<short>();
  dialog.cy = cursor.Read<short>();
  dialog.menu = cursor.ReadNameOrOrdinal();
  dialog.windowClass = cursor.ReadNameOrOrdinal();
  dialog.caption = cursor.ReadString();
  // DS_SHELLFONT includes the DS_SETFONT bit, so this one test covers both styles.
  dialog.hasFont = (dialog.style & DS_SETFONT) != 0;
  if (dialog.hasFont) {
    dialog.pointSize = cursor.Read<WORD>();
    if (dialog.extended) {
      dialog.weight = cursor.Read<WORD>();
      dialog.italic = cursor.Read<BYTE>();
      dialog.charset = cursor.Read<BYTE>();
    }
    dialog.typeface = cursor.ReadString();
  }
  if (!cursor.ok()) return std::nullopt;
  // Resizing first lets each item be filled in place; the WORD count caps this at 65535 items.
  dialog.items.resize(itemCount);
  for (DialogItem& item : dialog.items) {
    if (!ReadDialogItem(cursor, dialog.extended, item)) return std::nullopt;
  }
  return dialog;
}

namespace {

// One node of a VS_VERSIONINFO tree: wLength, wValueLength, wType, the key,
// the value, the children, each start aligned to 4 bytes.
struct VersionNode {
  std::wstring key;
  WORD type = 0;  // 1: text value (wValueLength counts UTF-16 units), 0: binary
  std::vector<BYTE> value;
  std::vector<VersionNode> children;
};

// Parses the node at begin, whose wLength must fit before limit, and sets end to begin + wLength,
// where the caller resumes. Children are read recursively between the value and end.
bool ReadVersionNode(const std::vector<BYTE>& bytes, size_t begin, size_t limit, VersionNode& node,
                     size_t& end) {
  Cursor cursor(bytes, begin, limit);
  const WORD length = cursor.Read<WORD>();
  const WORD valueLength = cursor.Read<WORD>();
  node.type = cursor.Read<WORD>();
  // A wLength below 6 cannot hold the header, and one reaching past limit would spill out of the
  // parent; both fail.
  if (!cursor.ok() || length < 6 || limit - begin < length) return false;
  end = begin + length;
  cursor = Cursor(bytes, begin + 6, end);
  node.key = cursor.ReadString();
  if (!cursor.ok()) return false;
  // Example: a text value with wValueLength 5 spans 10 bytes, while a binary one with 52 spans 52.
  const size_t valueBytes = node.type == 1 ? valueLength * sizeof(wchar_t) : valueLength;
  if (valueBytes > 0) {
    cursor.AlignTo4();
    const size_t valueBegin = cursor.position();
    cursor.Skip(valueBytes);
    if (!cursor.ok()) return false;
    node.value.assign(bytes.begin() + static_cast<std::ptrdiff_t>(valueBegin),
                      bytes.begin() + static_cast<std::ptrdiff_t>(valueBegin + valueBytes));
  }
  size_t next = cursor.position();
  for (;;) {
    // Example: next = 38 adds (4 - 2) % 4 = 2, so the child starts at 40; next = 40 adds 0.
    next += (4 - next % 4) % 4;
    if (next >= end) return true;
    VersionNode child;
    size_t childEnd = 0;
    if (!ReadVersionNode(bytes, next, end, child, childEnd)) return false;
    node.children.push_back(std::move(child));
    next = childEnd;
  }
}

std::wstring TextValue(const VersionNode& node) {
  std::wstring text(node.value.size() / sizeof(wchar_t), L'\0');
  if (!text.empty()) std::memcpy(&text[0], node.value.data(), text.size() * sizeof(wchar_t));
  // Cuts at the first zero, so the terminator that the value usually includes is dropped; with no
  // zero, find gives npos and substr keeps everything.
  return text.substr(0, text.find(L'\0'));
}

}  // namespace

std::optional<VersionResource> ParseVersionResource(const std::vector<BYTE>& bytes) {
  VersionNode root;
  size_t end = 0;
  if (!ReadVersionNode(bytes, 0, bytes.size(), root, end)) return std::nullopt;
  // The root must be VS_VERSION_INFO with a value of exactly one VS_FIXEDFILEINFO, or the resource
  // is rejected.
  if (root.key != L"VS_VERSION_INFO" || root.value.size() != sizeof(VS_FIXEDFILEINFO)) {
    return std::nullopt;
  }
  VersionResource version;
  std::memcpy(&version.fixed, root.value.data(), sizeof(VS_FIXEDFILEINFO));
  for (const VersionNode& child : root.children) {
    if (child.key == L"StringFileInfo") {
      for (const VersionNode& block : child.children) {
        // operator[] creates the block's map, so a block with no entries still appears; a repeated
        // key keeps its last value.
        auto& strings = version.strings[block.key];
        for (const VersionNode& entry : block.children) strings[entry.key] = TextValue(entry);
      }
    } else if (child.key == L"VarFileInfo") {
      for (const VersionNode& var : child.children) {
        if (var.key != L"Translation") continue;
        // Each translation takes 4 bytes, two little-endian WORDs; a remainder under 4 bytes is
        // ignored. Example: bytes 01 02 03 04 give (0x0201, 0x0403).
        for (size_t at = 0; at + 4 <= var.value.size(); at += 4) {
          version.translations.emplace_back(
              static_cast<WORD>(var.value[at] | var.value[at + 1] << 8),
              static_cast<WORD>(var.value[at + 2] | var.value[at + 3] << 8));
        }
      }
    }
  }
  return version;
}
