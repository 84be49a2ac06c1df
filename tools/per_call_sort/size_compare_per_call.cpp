/*
 * Compares two list rows by the size of their entries, finding each entry anew on every call: the
 * row carrying the lParam is located in the list view, its first-column label read, and that label
 * matched against the entry table.
 */
#include "tools/per_call_sort/size_compare_per_call.h"

#include <commctrl.h>

#include "tools/per_call_sort/entry_lookup.h"

namespace {

const FolderEntry* EntryByLabel(const SortContext& context, LPARAM param) {
  LVFINDINFOA find{};
  find.flags = LVFI_PARAM;
  find.lParam = param;
  // A start index of -1 searches from the first row, and a negative result means no row carries
  // this lParam.
  const LRESULT row = SendMessageA(context.hwndList, LVM_FINDITEMA, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(&find));
  if (row < 0) return nullptr;
  wchar_t label[260] = L"";
  LVITEMW item{};
  item.iSubItem = 0;
  item.pszText = label;
  // A label longer than 259 characters comes back cut short, so it matches no displayName and the
  // row counts as having no entry.
  item.cchTextMax = 260;
  SendMessageW(context.hwndList, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
               reinterpret_cast<LPARAM>(&item));
  return FindEntryByDisplayName(context.entries, item.pszText);
}

}  // namespace

int CALLBACK CompareBySizePerCall(LPARAM lParam1, LPARAM lParam2, LPARAM contextAddress) {
  const auto& context = *reinterpret_cast<const SortContext*>(contextAddress);
  const FolderEntry* entry1 = EntryByLabel(context, lParam1);
  const FolderEntry* entry2 = EntryByLabel(context, lParam2);
  const bool ascending = context.ascending;

  // The decision table, one rule a line, the first that applies.
  if (!entry1 && !entry2) return ascending ? 1 : -1;
  if (!entry1) return ascending ? -1 : 1;
  if (!entry2) return ascending ? 1 : -1;
  if (context.priorityFolder && !entry1->isFolder) return 0;
  if (context.priorityFolder && !entry2->isFolder) return 0;
  if (entry1->size > entry2->size) return ascending ? 1 : -1;
  if (entry1->size < entry2->size) return ascending ? -1 : 1;
  return -1;
}
