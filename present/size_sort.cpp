#include "present/size_sort.h"

#include <commctrl.h>

#include <cwchar>
#include <string_view>
#include <type_traits>

#include "present/list_cells.h"

namespace {

const FolderEntry* EntryOfRow(const SortContext& context, LPARAM param) noexcept {
  const auto found = context.entryByParam.find(param);
  return found == context.entryByParam.end() ? nullptr : found->second;
}

}  // namespace

void ResolveRowEntries(SortContext& context) {
  context.entryByParam.clear();

  // Display names need not be unique: emplace keeps the first in table order.
  std::unordered_map<std::wstring_view, const FolderEntry*> entryByName;
  entryByName.reserve(context.entries.size());
  for (const FolderEntry& entry : context.entries) {
    entryByName.emplace(entry.displayName, &entry);
  }

  const LRESULT rowCount = SendMessageW(context.hwndList, LVM_GETITEMCOUNT, 0, 0);
  if (rowCount <= 0) return;
  context.entryByParam.reserve(static_cast<std::size_t>(rowCount));

  wchar_t label[kLabelBufferLength];
  for (int row = 0; row < rowCount; ++row) {
    LVITEMW item{};
    item.mask = LVIF_PARAM | LVIF_TEXT;
    item.iItem = row;
    item.pszText = label;
    item.cchTextMax = kLabelBufferLength;
    label[0] = L'\0';
    if (!SendMessageW(context.hwndList, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) {
      continue;
    }
    if (context.entryByParam.count(item.lParam) != 0) continue;  // an earlier row carries it

    // The control may point pszText at its own copy instead of filling the
    // buffer; the cut to 259 characters holds for that copy too.
    const wchar_t* text = item.pszText != nullptr ? item.pszText : label;
    const std::wstring_view name(text, wcsnlen(text, kLabelBufferLength - 1));
    const auto entry = entryByName.find(name);
    context.entryByParam.emplace(item.lParam, entry == entryByName.end() ? nullptr : entry->second);
  }
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the list's PFNLVCOMPARE
int CALLBACK CompareBySize(LPARAM lParam1, LPARAM lParam2, LPARAM contextAddress) noexcept {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the list hands the context back as an LPARAM
  const auto& context = *reinterpret_cast<const SortContext*>(contextAddress);
  const FolderEntry* entry1 = EntryOfRow(context, lParam1);
  const FolderEntry* entry2 = EntryOfRow(context, lParam2);
  // The answer that puts row 1 after row 2 in the list's direction.
  const int after = context.ascending ? 1 : -1;

  // A row without an entry counts as smaller than every row with one; of two
  // such rows the first goes after the second.
  if (entry1 == nullptr) return entry2 == nullptr ? after : -after;
  if (entry2 == nullptr) return after;
  if (context.priorityFolder && (!entry1->isFolder || !entry2->isFolder)) return 0;
  if (entry1->size > entry2->size) return after;
  if (entry1->size < entry2->size) return -after;
  return -1;  // equal sizes keep the first row first in either direction
}

// The list calls it back with the platform's calling convention: in the
// 32-bit product a comparator without CALLBACK would unbalance the stack.
static_assert(std::is_convertible_v<decltype(&CompareBySize), PFNLVCOMPARE>,
              "CompareBySize must be a PFNLVCOMPARE");

void SortListBySize(HWND list, const EntryTable& entries, bool ascending, bool priorityFolder) {
  SortContext context{list, entries, ascending, priorityFolder, {}};
  ResolveRowEntries(context);
  SendMessageA(list, LVM_SORTITEMS, reinterpret_cast<WPARAM>(&context),
               reinterpret_cast<LPARAM>(&CompareBySize));
}
