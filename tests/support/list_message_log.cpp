#include "tests/support/list_message_log.h"

#include <commctrl.h>

#include <ostream>

#include "tests/support/temp_folder.h"
#include "tools/host_model/text_conversion.h"

namespace {

const wchar_t kLogProp[] = L"VardelTestListMessageLog";

}  // namespace

ListMessageLog::ListMessageLog(HWND list) : list_(list) {
  SetPropW(list_, kLogProp, this);
  original_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure)));
}

ListMessageLog::~ListMessageLog() {
  if (IsWindow(list_)) {
    SetWindowLongPtrW(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
    RemovePropW(list_, kLogProp);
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
  auto* log = static_cast<ListMessageLog*>(GetPropW(window, kLogProp));
  ListMessage logged;
  logged.message = message;
  bool keep = true;
  switch (message) {
    case LVM_FINDITEMW: {
      const auto* find = reinterpret_cast<const LVFINDINFOW*>(lParam);
      logged.item = static_cast<int>(wParam);
      if (find && (find->flags & LVFI_STRING) && find->psz) logged.text = find->psz;
      break;
    }
    case LVM_SETITEMW:
    case LVM_SETITEMTEXTW: {
      const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
      logged.item = message == LVM_SETITEMW ? item->iItem : static_cast<int>(wParam);
      logged.subItem = item->iSubItem;
      if (item->pszText && item->pszText != LPSTR_TEXTCALLBACKW) logged.text = item->pszText;
      break;
    }
    case WM_SETREDRAW: logged.item = static_cast<int>(wParam); break;
    case LVM_FINDITEMA:
    case LVM_SETITEMA:
    case LVM_SETITEMTEXTA:
    case LVM_SORTITEMS:
    case LVM_SORTITEMSEX: break;
    default: keep = false;
  }
  if (keep && log) {
    log->messages_.push_back(logged);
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
    case LVM_SORTITEMSEX: return "LVM_SORTITEMSEX";
    case WM_SETREDRAW: return "WM_SETREDRAW";
    default: return nullptr;
  }
}

}  // namespace

std::string Describe(const ListMessage& message) {
  const char* name = ListMessageName(message.message);
  std::string text = name ? name : "message " + std::to_string(message.message);
  switch (message.message) {
    case LVM_FINDITEMW:
      return text + "(" + std::to_string(message.item) + ", \"" + ToUtf8(message.text) + "\")";
    case LVM_SETITEMW:
    case LVM_SETITEMTEXTW:
      return text + "(" + std::to_string(message.item) + ", " + std::to_string(message.subItem) +
             ", \"" + ToUtf8(message.text) + "\")";
    case WM_SETREDRAW: return text + "(" + std::to_string(message.item) + ")";
    default: return text;
  }
}

void PrintTo(const ListMessage& message, std::ostream* out) { *out << Describe(message); }
