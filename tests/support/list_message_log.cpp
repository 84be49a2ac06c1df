/*
 * Records what a list control is sent by replacing its window procedure. Each ListMessageLog puts
 * itself in a process-wide table keyed by the list, so the one static Procedure can find its log.
 * Procedure logs the messages of interest, together with the process's current directory, and then
 * passes every message on to the list's own procedure. The free functions work on a finished log:
 * they describe a message as text, count messages of one kind, and find whole-list label reads.
 */
#include "tests/support/list_message_log.h"

#include <commctrl.h>

#include <ostream>
#include <utility>

#include "tests/support/temp_folder.h"
#include "tools/host_model/text_conversion.h"

namespace {

// The logs by their lists: a window property would be found through the
// server at every message under Wine, which slows a run of thousands of rows
// by seconds.
std::vector<std::pair<HWND, ListMessageLog*>> g_logs;

// A linear search: a handful of logs at a time costs less than a property lookup per message.
ListMessageLog* LogOf(HWND list) {
  for (const auto& [window, log] : g_logs) {
    if (window == list) return log;
  }
  return nullptr;
}

}  // namespace

ListMessageLog::ListMessageLog(HWND list, bool reads) : list_(list), reads_(reads) {
  // The log is listed before the procedure is swapped, so the first message through Procedure
  // already finds it.
  g_logs.emplace_back(list_, this);
  original_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure)));
}

ListMessageLog::~ListMessageLog() {
  // A list already destroyed has no procedure to restore, but its entry in g_logs is still removed
  // below.
  if (IsWindow(list_)) {
    SetWindowLongPtrW(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
  }
  // Removes only this object's entry and leaves other logs on other lists in place.
  for (size_t i = 0; i < g_logs.size(); ++i) {
    if (g_logs[i].second == this) {
      g_logs.erase(g_logs.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
}

std::vector<ListMessage> ListMessageLog::Only(UINT message) const {
  std::vector<ListMessage> only;
  for (const ListMessage& logged : messages_) {
    if (logged.message == message) only.push_back(logged);
  }
  return only;
}

LRESULT CALLBACK ListMessageLog::Procedure(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  // With no log found, the message still reaches a procedure: DefWindowProcW stands in for the
  // original.
  ListMessageLog* log = LogOf(window);
  ListMessage logged;
  logged.message = message;
  bool keep = true;
  switch (message) {
    case LVM_FINDITEMW: {
      const auto* find = reinterpret_cast<const LVFINDINFOW*>(lParam);
      // For LVM_FINDITEMW, wParam is the row after which the search starts (-1 from the top).
      logged.item = static_cast<int>(wParam);
      if (find && (find->flags & LVFI_STRING) && find->psz) logged.text = find->psz;
      break;
    }
    case LVM_SETITEMW:
    case LVM_SETITEMTEXTW: {
      const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
      // LVM_SETITEMW carries its row in the LVITEMW, while LVM_SETITEMTEXTW carries it in wParam.
      // The callback marker is no string, so its text is not copied.
      logged.item = message == LVM_SETITEMW ? item->iItem : static_cast<int>(wParam);
      logged.subItem = item->iSubItem;
      if (item->pszText && item->pszText != LPSTR_TEXTCALLBACKW) logged.text = item->pszText;
      break;
    }
    case WM_SETREDRAW: logged.item = static_cast<int>(wParam); break;
    case LVM_GETITEMTEXTW: {
      const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
      logged.item = static_cast<int>(wParam);
      logged.subItem = item ? item->iSubItem : -1;
      // Reads are logged only by a log made with reads.
      keep = log && log->reads_;
      break;
    }
    // This message is logged after the list answers, so item holds the count returned, not
    // anything the sender passed.
    case LVM_GETITEMCOUNT: {
      // Logged with its answer.
      const LRESULT count =
          CallWindowProcW(log ? log->original_ : DefWindowProcW, window, message, wParam, lParam);
      if (log && log->reads_) {
        logged.item = static_cast<int>(count);
        log->messages_.push_back(logged);
        log->directories_.push_back(CurrentDirectoryPath());
      }
      return count;
    }
    case LVM_FINDITEMA:
    case LVM_SETITEMA:
    case LVM_SETITEMTEXTA:
    case LVM_SORTITEMS:
    // The narrow forms and the sorts are logged by kind alone, with item, subItem and text left at
    // their defaults.
    case LVM_SORTITEMSEX: break;
    // Every other message passes through unlogged.
    default: keep = false;
  }
  if (keep && log) {
    log->messages_.push_back(logged);
    // Messages and directories are pushed together, so index i of each belongs to the same
    // message.
    log->directories_.push_back(CurrentDirectoryPath());
  }
  return CallWindowProcW(log ? log->original_ : DefWindowProcW, window, message, wParam, lParam);
}

namespace {

const char* ListMessageName(UINT message) {
  switch (message) {
    case LVM_FINDITEMW: return "LVM_FINDITEMW";
    case LVM_FINDITEMA: return "LVM_FINDITEMA";
    case LVM_SETITEMW: return "LVM_SETITEMW";
    case LVM_SETITEMA: return "LVM_SETITEMA";
    case LVM_SETITEMTEXTW: return "LVM_SETITEMTEXTW";
    case LVM_SETITEMTEXTA: return "LVM_SETITEMTEXTA";
    case LVM_SORTITEMS: return "LVM_SORTITEMS";
    case LVM_GETITEMTEXTW: return "LVM_GETITEMTEXTW";
    case LVM_GETITEMCOUNT: return "LVM_GETITEMCOUNT";
    case LVM_SORTITEMSEX: return "LVM_SORTITEMSEX";
    case WM_SETREDRAW: return "WM_SETREDRAW";
    default: return nullptr;
  }
}

}  // namespace

std::string Describe(const ListMessage& message) {
  const char* name = ListMessageName(message.message);
  // A message without a name prints as its number, for example "message 4096".
  std::string text = name ? name : "message " + std::to_string(message.message);
  switch (message.message) {
    case LVM_FINDITEMW:
      return text + "(" + std::to_string(message.item) + ", \"" + ToUtf8(message.text) + "\")";
    case LVM_SETITEMW:
    case LVM_SETITEMTEXTW:
    case LVM_GETITEMTEXTW:
      return text + "(" + std::to_string(message.item) + ", " + std::to_string(message.subItem) +
             ", \"" + ToUtf8(message.text) + "\")";
    case WM_SETREDRAW: return text + "(" + std::to_string(message.item) + ")";
    default: return text;
  }
}

void PrintTo(const ListMessage& message, std::ostream* out) { *out << Describe(message); }

// For example, a log of LVM_GETITEMCOUNT answering 3, then LVM_GETITEMTEXTW for rows 0, 1 and 2 in
// column 0, counts 1. If row 1 were read in column 1 instead, the run would stop there and count
// 0.
int LabelReadings(const std::vector<ListMessage>& messages) {
  int readings = 0;
  for (size_t i = 0; i < messages.size(); ++i) {
    // A count of 0 or less starts no reading.
    if (messages[i].message != LVM_GETITEMCOUNT || messages[i].item <= 0) continue;
    const int rows = messages[i].item;
    int row = 0;
    // A run cut off by the end of the log stops short of rows, so it is not counted.
    while (row < rows && i + 1 + static_cast<size_t>(row) < messages.size()) {
      const ListMessage& read = messages[i + 1 + static_cast<size_t>(row)];
      if (read.message != LVM_GETITEMTEXTW || read.item != row || read.subItem != 0) break;
      ++row;
    }
    if (row == rows) ++readings;
  }
  return readings;
}

int Count(const std::vector<ListMessage>& messages, UINT message, int subItem) {
  int count = 0;
  for (const ListMessage& logged : messages) {
    // A subItem of -1 matches every column.
    if (logged.message == message && (subItem == -1 || logged.subItem == subItem)) ++count;
  }
  return count;
}
