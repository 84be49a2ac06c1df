/*
 * Scans the table in order and checks each displayName's length before its code units, so a name
 * that merely begins with the label never matches.
 */
#include "tools/per_call_sort/entry_lookup.h"

#include <cwchar>

const FolderEntry* FindEntryByDisplayName(const EntryTable& table, const wchar_t* text) {
  if (!text) return nullptr;
  const size_t length = std::wcslen(text);
  for (const FolderEntry& entry : table) {
    if (entry.displayName.size() == length &&
        entry.displayName.compare(0, length, text, length) == 0) {
      return &entry;
    }
  }
  return nullptr;
}
