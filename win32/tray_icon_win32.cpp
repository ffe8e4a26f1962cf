// The notification-area icon on the shell: added, changed and deleted with a copy of its icon
// that the entry owns, balloons, mouse messages handed to its sink, and every icon added again
// when the shell restarts.
#include "win32/win32_backend.h"

#include <shellapi.h>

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
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kTrayMessage;
  data.hIcon = entry.icon.Get();
  lstrcpynW(data.szTip, entry.tip.c_str(), static_cast<int>(std::size(data.szTip)));
  return Shell_NotifyIconW(message, &data) != FALSE;
}

TrayHandle Win32Backend::AddTrayIcon(TraySink* sink, IconHandle icon, const std::string& tip) {
  UINT_PTR id = nextTrayId_++;
  TrayEntry entry{sink, OwnedIcon::Adopt(reinterpret_cast<HICON>(CopyIcon(icon))), Widen(tip)};
  entry.shown = NotifyTray(NIM_ADD, id, entry);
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
                                   const std::string& text, uint32_t timeoutMs) {
  if (!trays_.count(tray)) return;
  NOTIFYICONDATAW data{};
  data.cbSize = kTrayDataSize;
  data.hWnd = appWindow_;
  data.uID = static_cast<UINT>(tray);
  data.uFlags = NIF_INFO;
  data.dwInfoFlags = NIIF_INFO;
  data.uTimeout = timeoutMs;
  lstrcpynW(data.szInfoTitle, Widen(title).c_str(), static_cast<int>(std::size(data.szInfoTitle)));
  lstrcpynW(data.szInfo, Widen(text).c_str(), static_cast<int>(std::size(data.szInfo)));
  Shell_NotifyIconW(NIM_MODIFY, &data);
}

void Win32Backend::ReAddTrayIcons() {
  for (auto& [id, entry] : trays_) entry.shown = NotifyTray(NIM_ADD, id, entry);
}

void Win32Backend::OnTrayMessage(UINT_PTR id, UINT mouseMessage) {
  auto it = trays_.find(id);
  if (it == trays_.end() || !it->second.sink) return;
  TrayMouse event;
  switch (mouseMessage) {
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
  POINT p{};
  GetCursorPos(&p);
  it->second.sink->OnTrayMouse(event, p.x, p.y);
}
