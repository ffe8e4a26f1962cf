// The notification-area icon on the shell: added, changed and deleted with a copy of its icon
// that the entry owns, balloons, mouse and keyboard messages handed to its sink, and every icon
// added again when the shell restarts. Each entry asks for the current protocol (version 4),
// under which the shell reports the keyboard on the icon; an entry the shell refuses it keeps
// the old messages, read the old way.
#include "win32/win32_backend.h"

#include <shellapi.h>
#include <windowsx.h>

#include <iterator>

#include "win32/utf.h"

namespace {
// The tray data size of the oldest supported Windows, Vista (see README): the whole structure,
// balloon icon included. Windows 7 added no field; XP would refuse this size.
constexpr DWORD kTrayDataSize = sizeof(NOTIFYICONDATAW);
static_assert(kTrayDataSize > NOTIFYICONDATAW_V3_SIZE, "the Vista structure");
}  // namespace

bool Win32Backend::NotifyTray(DWORD message, UINT_PTR id, const TrayEntry& entry) {
  NOTIFYICONDATAW data{};
  data.cbSize = kTrayDataSize;
  data.hWnd = appWindow_;
  data.uID = static_cast<UINT>(id);
  // Under the current protocol the standard tooltip shows only when asked for.
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP;
  data.uCallbackMessage = kTrayMessage;
  data.hIcon = entry.icon.Get();
  lstrcpynW(data.szTip, entry.tip.c_str(), static_cast<int>(std::size(data.szTip)));
  return Shell_NotifyIconW(message, &data) != FALSE;
}

void Win32Backend::AskForCurrentProtocol(UINT_PTR id, TrayEntry& entry) {
  // The shell forgets the version with every add: it is asked for after each.
  NOTIFYICONDATAW data{};
  data.cbSize = kTrayDataSize;
  data.hWnd = appWindow_;
  data.uID = static_cast<UINT>(id);
  data.uVersion = NOTIFYICON_VERSION_4;
  entry.currentProtocol = Shell_NotifyIconW(NIM_SETVERSION, &data) != FALSE;
}

TrayHandle Win32Backend::AddTrayIcon(TraySink* sink, IconHandle icon, const std::string& tip) {
  UINT_PTR id = nextTrayId_++;
  if (nextTrayId_ > 0xFFFF) nextTrayId_ = 1;  // the current protocol carries 16 bits of it
  TrayEntry entry{sink, OwnedIcon::Adopt(reinterpret_cast<HICON>(CopyIcon(icon))), Widen(tip)};
  entry.shown = NotifyTray(NIM_ADD, id, entry);
  if (entry.shown) AskForCurrentProtocol(id, entry);
  trays_[id] = std::move(entry);
  return id;
}

void Win32Backend::ModifyTrayIcon(TrayHandle tray, IconHandle icon, const std::string& tip) {
  auto it = trays_.find(tray);
  if (it == trays_.end()) return;
  TrayEntry& entry = it->second;
  OwnedIcon previous = std::move(entry.icon);  // freed once the shell has the new one
  entry.icon = OwnedIcon::Adopt(reinterpret_cast<HICON>(CopyIcon(icon)));
  entry.tip = Widen(tip);
  entry.shown = NotifyTray(NIM_MODIFY, tray, entry);
}

bool Win32Backend::TrayIconShown(TrayHandle tray) {
  auto it = trays_.find(tray);
  return it != trays_.end() && it->second.shown;
}

bool Win32Backend::ShowTrayIconAgain(TrayHandle tray) {
  auto it = trays_.find(tray);
  if (it == trays_.end()) return false;
  TrayEntry& entry = it->second;
  // An add fails also when the shell holds the entry already (a change it was too busy to
  // answer in time): the change then puts the picture in.
  entry.shown = NotifyTray(NIM_ADD, tray, entry) || NotifyTray(NIM_MODIFY, tray, entry);
  if (entry.shown) AskForCurrentProtocol(tray, entry);
  return entry.shown;
}

void Win32Backend::DeleteTrayIcon(TrayHandle tray) {
  auto it = trays_.find(tray);
  if (it == trays_.end()) return;
  NOTIFYICONDATAW data{};
  data.cbSize = kTrayDataSize;
  data.hWnd = appWindow_;
  data.uID = static_cast<UINT>(tray);
  Shell_NotifyIconW(NIM_DELETE, &data);
  trays_.erase(it);  // its icon with it
}

void Win32Backend::ShowTrayBalloon(TrayHandle tray, const std::string& title,
                                   const std::string& text, uint32_t timeoutMs,
                                   bool respectQuietTime) {
  if (!trays_.count(tray)) return;
  NOTIFYICONDATAW data{};
  data.cbSize = kTrayDataSize;
  data.hWnd = appWindow_;
  data.uID = static_cast<UINT>(tray);
  data.uFlags = NIF_INFO;
  data.dwInfoFlags = NIIF_INFO | (respectQuietTime ? NIIF_RESPECT_QUIET_TIME : 0);
  data.uTimeout = timeoutMs;
  lstrcpynW(data.szInfoTitle, Widen(title).c_str(), static_cast<int>(std::size(data.szInfoTitle)));
  lstrcpynW(data.szInfo, Widen(text).c_str(), static_cast<int>(std::size(data.szInfo)));
  Shell_NotifyIconW(NIM_MODIFY, &data);
}

void Win32Backend::ReturnFocusToTrayArea(TrayHandle tray) {
  if (!trays_.count(tray)) return;
  NOTIFYICONDATAW data{};
  data.cbSize = kTrayDataSize;
  data.hWnd = appWindow_;
  data.uID = static_cast<UINT>(tray);
  Shell_NotifyIconW(NIM_SETFOCUS, &data);
}

void Win32Backend::ReAddTrayIcons() {
  for (auto& [id, entry] : trays_) {
    entry.shown = NotifyTray(NIM_ADD, id, entry);
    if (entry.shown) AskForCurrentProtocol(id, entry);
  }
}

void Win32Backend::OnTrayMessage(WPARAM wParam, LPARAM lParam) {
  // The current protocol: the event in the low word of lParam, the id in its high word, and
  // in wParam a point (for the selection and the menu request, the anchor of the icon's own
  // windows). The old one: the id in wParam and the event in lParam.
  UINT_PTR id = static_cast<UINT_PTR>(HIWORD(lParam));
  UINT message = LOWORD(lParam);
  auto it = trays_.find(id);
  if (it == trays_.end() || !it->second.currentProtocol) {
    id = static_cast<UINT_PTR>(wParam);
    message = static_cast<UINT>(lParam);
    it = trays_.find(id);
    if (it == trays_.end() || it->second.currentProtocol) return;
  }
  TraySink* sink = it->second.sink;
  if (!sink) return;
  TrayMouse event;
  switch (message) {
    case NIN_SELECT:
    case NIN_KEYSELECT:
    case WM_CONTEXTMENU:
      if (!it->second.currentProtocol) return;  // not a message of the old protocol
      event = message == NIN_SELECT      ? TrayMouse::Select
              : message == NIN_KEYSELECT ? TrayMouse::KeySelect
                                         : TrayMouse::ContextMenu;
      sink->OnTrayMouse(event, GET_X_LPARAM(wParam), GET_Y_LPARAM(wParam));
      return;
    case WM_MOUSEMOVE: event = TrayMouse::Move; break;
    case WM_LBUTTONDOWN: event = TrayMouse::LeftDown; break;
    case WM_LBUTTONUP: event = TrayMouse::LeftUp; break;
    case WM_LBUTTONDBLCLK: event = TrayMouse::LeftDoubleClick; break;
    case WM_RBUTTONDOWN: event = TrayMouse::RightDown; break;
    case WM_RBUTTONUP: event = TrayMouse::RightUp; break;
    case WM_MBUTTONDOWN: event = TrayMouse::MiddleDown; break;
    case WM_MBUTTONUP: event = TrayMouse::MiddleUp; break;
    default: return;
  }
  // The mouse's events where the pointer is now, as they always were.
  POINT p{};
  GetCursorPos(&p);
  sink->OnTrayMouse(event, p.x, p.y);
}
