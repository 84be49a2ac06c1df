/*
 * Checks the host's list order after the command's sort by size. KeysOf gives each row, before and
 * after the sort, a key from the oracle: which item it stands for, whether that item is a file,
 * and its size. CheckSortedOrder stable-sorts the keys from before and compares them with the keys
 * from after, position by position, checking only what the rules decide. Order writes a row list
 * as quoted labels for the fault text.
 */
#include "tests/plugin/command_random_runs/expected_sort.h"

#include <algorithm>

#include "tests/plugin/command_random_runs/host_look.h"
#include "tools/host_model/text_conversion.h"

namespace {

struct RowKey {
  LPARAM param = 0;
  std::wstring label;
  bool entry = false;  // stands for an item of the folder
  bool known = true;   // its size is known (a target's, by the outcome it must show)
  bool file = false;
  std::uint64_t size = 0;
};

std::string Order(const std::vector<RowKey>& rows) {
  std::string text;
  for (const RowKey& row : rows) text += " \"" + ToUtf8(row.label) + "\"";
  return text;
}

std::vector<RowKey> KeysOf(const DrawnRun& run, const ExpectedEntries& expected,
                           const ShownSizes& shown, const std::vector<ListRowNow>& rows) {
  const DrawnTree& tree = run.tree;
  const HostLook look = LookOf(run.host);
  // The first item of each name as the host shows it, and each target's index.
  std::map<std::wstring, int> itemOfName;
  // Walking the order backwards lets the earliest item overwrite the later ones, so the earliest
  // item of a shared name wins: with order [3, 7] both shown as "a", 7 is written first and then
  // 3, so "a" maps to 3.
  for (auto item = expected.order.rbegin(); item != expected.order.rend(); ++item) {
    itemOfName[DisplayNameOf(look, tree.items[*item])] = *item;
  }
  std::map<int, int> targetOfItem;
  for (size_t t = 0; t < expected.targets.size(); ++t) {
    targetOfItem[expected.targets[t].item] = static_cast<int>(t);
  }
  std::vector<RowKey> keys;
  for (const ListRowNow& row : rows) {
    RowKey key;
    key.param = row.param;
    key.label = row.label;
    const auto found = itemOfName.find(row.label);
    if (found != itemOfName.end()) {
      const int item = found->second;
      key.entry = true;
      key.file = !tree.items[item].folder;
      if (key.file) key.size = tree.items[item].bytes;
      const auto target = targetOfItem.find(item);
      if (target != targetOfItem.end()) {
        // A target's size is the one its row shows, not its bytes in the tree; when it is missing,
        // known becomes false and size stays 0.
        const auto size = shown.find(target->second);
        key.known = size != shown.end();
        if (key.known) key.size = size->second;
      }
    }
    keys.push_back(key);
  }
  return keys;
}

}  // namespace

std::vector<std::string> CheckSortedOrder(const DrawnRun& run, const ExpectedEntries& expected,
                                          const ShownSizes& shown,
                                          const std::vector<ListRowNow>& before,
                                          const std::vector<ListRowNow>& after) {
  const HostLook look = LookOf(run.host);
  std::vector<RowKey> sorted = KeysOf(run, expected, shown, before);
  const std::vector<RowKey> seen = KeysOf(run, expected, shown, after);
  bool filesAmong = false;
  bool allKnown = true;
  for (const RowKey& row : sorted) {
    filesAmong = filesAmong || (row.entry && row.file);
    allKnown = allKnown && row.known;
  }
  const bool ascending = look.ascending;
  // Rows that stand for no item compare equal among themselves, so the stable sort keeps their
  // order; they go before the entries when ascending and after them when descending.
  std::stable_sort(sorted.begin(), sorted.end(), [&](const RowKey& a, const RowKey& b) {
    if (a.entry != b.entry) return ascending ? !a.entry : a.entry;
    if (!a.entry) return false;
    return ascending ? a.size < b.size : a.size > b.size;
  });
  std::vector<std::string> faults;
  // With a different row count, position-by-position comparison means nothing, so only the count
  // is reported.
  if (sorted.size() != seen.size()) {
    faults.push_back("the sort left " + std::to_string(seen.size()) + " rows of " +
                     std::to_string(sorted.size()));
    return faults;
  }
  // When folders go first and files are among the entries, or some target's size is not known,
  // only the entry/non-entry pattern is checked.
  const bool sizesDecided = !(look.foldersFirst && filesAmong) && allKnown;
  for (size_t i = 0; i < sorted.size(); ++i) {
    // Where the rows that stand for no item go is always decided; the rows
    // themselves, when descending and their order is decided.
    bool same = sorted[i].entry == seen[i].entry;
    // When ascending, the rows that stand for no item are checked only for their place, not their
    // own order.
    if (same && sizesDecided && (sorted[i].entry || !ascending)) {
      same = sorted[i].param == seen[i].param;
    }
    if (!same) {
      faults.push_back("the sorted rows:" + Order(seen) + "; expected" + Order(sorted) +
                       (sizesDecided ? "" : " (only the rows of no item decided)"));
      // The first mismatch reports both whole orders, so one fault is enough.
      break;
    }
  }
  return faults;
}
