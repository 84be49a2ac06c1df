#include "tests/support/list_message_log.h"

#include <commctrl.h>

#include <ostream>

namespace {

const wchar_t kLogProp[] = L"VardelTestListMessageLog";

std::wstring CurrentDirectory() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH, path);
  return length < MAX_PATH ? std::wstring(path, length) : std::wstring();
}

std::string Narrow(const std::wstring& text) {
  std::string out;
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (length > 1) {
    out.resize(static_cast<size_t>(length));
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], length, nullptr, nullptr);
    out.pop_back();
  }
  return out;
}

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
    case LVM_FINDITEMA:
    case LVM_SETITEMA:
    case LVM_SETITEMTEXTA:
    case LVM_SORTITEMS:
    case LVM_SORTITEMSEX:
      break;
    default:
      keep = false;
  }
  if (keep && log) {
    logged.currentDirectory = CurrentDirectory();
    log->messages_.push_back(logged);
  }
  return CallWindowProcW(log ? log->original_ : DefWindowProcW, window, message, wParam, lParam);
}

std::string ListMessageName(UINT message) {
  switch (message) {
    case LVM_FINDITEMW: return "LVM_FINDITEMW";
    case LVM_FINDITEMA: return "LVM_FINDITEMA";
    case LVM_SETITEMW: return "LVM_SETITEMW";
    case LVM_SETITEMA: return "LVM_SETITEMA";
    case LVM_SETITEMTEXTW: return "LVM_SETITEMTEXTW";
    case LVM_SETITEMTEXTA: return "LVM_SETITEMTEXTA";
    case LVM_SORTITEMS: return "LVM_SORTITEMS";
    case LVM_SORTITEMSEX: return "LVM_SORTITEMSEX";
    default: return "message " + std::to_string(message);
  }
}

void PrintTo(const ListMessage& message, std::ostream* out) {
  *out << ListMessageName(message.message) << "(item " << message.item << ", sub-item "
       << message.subItem << ", \"" << Narrow(message.text) << "\")";
}
