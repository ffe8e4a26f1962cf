// The headless backend's popup menus, hotkeys, pointer and window painting: what a user would
// see is recorded, and tests play the user (choose a menu item, press a hotkey).
#include <algorithm>

#include "headless/headless_backend.h"

int HeadlessBackend::MenuCommand(const std::vector<MenuEntry>& items,
                                 const std::vector<std::string>& path) {
  const std::vector<MenuEntry>* level = &items;
  for (size_t i = 0; i < path.size(); ++i) {
    auto it = std::find_if(level->begin(), level->end(),
                           [&](const MenuEntry& e) { return !e.separator && e.caption == path[i]; });
    if (it == level->end()) return 0;
    if (i + 1 == path.size()) return it->id;
    level = &it->children;
  }
  return 0;
}

void HeadlessBackend::ChooseNextMenu(std::vector<std::string> path) {
  menuChoice = [this, path = std::move(path)](const MenuRecord& menu) {
    menuChoice = nullptr;
    return MenuCommand(menu.items, path);
  };
}

int HeadlessBackend::TrackPopupMenu(WindowHandle owner, const std::vector<MenuEntry>& items, int x,
                                    int y) {
  SetForegroundWindow(owner);  // as the Win32 backend does before the menu opens
  shownMenus.push_back({owner, foreground_, x, y, items});
  if (!menuChoice) {
    // A menu runs its own loop too: a user who looks at it lets the timers fire.
    if (modalDwell_ && !quit_) Advance(modalDwell_);
    return 0;
  }
  auto choose = menuChoice;  // the chooser may replace itself
  return choose(shownMenus.back());
}

bool HeadlessBackend::RegisterHotKey(WindowHandle window, int32_t id, uint32_t modifiers,
                                     uint32_t key) {
  constexpr uint32_t kNoRepeat = 0x4000;  // MOD_NOREPEAT
  const bool noRepeat = (modifiers & kNoRepeat) != 0;
  modifiers &= ~kNoRepeat;
  auto same = [&](const HotKeyRecord& r) { return r.modifiers == modifiers && r.key == key; };
  // A combination belongs to one registration system-wide.
  if (std::any_of(heldElsewhere_.begin(), heldElsewhere_.end(), same) ||
      std::any_of(hotKeys_.begin(), hotKeys_.end(), same))
    return false;
  hotKeys_.push_back({window, id, modifiers, key, noRepeat});
  return true;
}

bool HeadlessBackend::UnregisterHotKey(WindowHandle window, int32_t id) {
  auto it = std::find_if(hotKeys_.begin(), hotKeys_.end(),
                         [&](const HotKeyRecord& r) { return r.window == window && r.id == id; });
  if (it == hotKeys_.end()) return false;
  hotKeys_.erase(it);
  return true;
}

const HeadlessBackend::HotKeyRecord* HeadlessBackend::HotKeyOf(uint32_t modifiers, uint32_t key) const {
  for (const HotKeyRecord& r : hotKeys_)
    if (r.modifiers == modifiers && r.key == key) return &r;
  return nullptr;
}

bool HeadlessBackend::PressHotKey(uint32_t modifiers, uint32_t key) {
  const HotKeyRecord* r = HotKeyOf(modifiers, key);
  if (!r) return false;
  PostHotKey(r->window, r->id);
  return true;
}

int HeadlessBackend::HoldHotKey(uint32_t modifiers, uint32_t key, uint32_t heldMs) {
  const HotKeyRecord* r = HotKeyOf(modifiers, key);
  if (!r) {
    Advance(heldMs);
    return 0;
  }
  const HotKeyRecord held = *r;
  PostHotKey(held.window, held.id);
  ServePending(serveSynchronize_);
  int presses = 1;
  // The keyboard repeats a held key after its delay, at its rate; each repeat is a press of
  // the hotkey unless it was registered not to repeat.
  constexpr uint32_t kRepeatDelayMs = 500, kRepeatEveryMs = 33;
  uint32_t at = std::min(heldMs, kRepeatDelayMs);
  Advance(at);
  while (at + kRepeatEveryMs <= heldMs) {
    if (!held.noRepeat) {
      PostHotKey(held.window, held.id);
      ServePending(serveSynchronize_);
      ++presses;
    }
    Advance(kRepeatEveryMs);
    at += kRepeatEveryMs;
  }
  Advance(heldMs - at);
  return presses;
}

ScreenPoint HeadlessBackend::MeasureText(const std::string& text, const FontSpec& font) {
  int lines = 1, longest = 0, current = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') continue;
    if (text[i] == '\n') {
      ++lines;
      current = 0;
      continue;
    }
    longest = std::max(longest, ++current);
  }
  // Characters half as wide as the font is high, lines one pixel apart.
  const int height = PixelHeight(font);
  return {longest * (height / 2), lines * (height + 1)};
}

void HeadlessBackend::PaintWindow(WindowHandle window, const std::vector<WindowFill>& fills,
                                  const std::vector<WindowText>& texts) {
  auto it = windows_.find(window);
  if (it == windows_.end()) return;
  ++it->second.paints;
  it->second.painted = texts;
  it->second.fills = fills;
}

void HeadlessBackend::EraseWithWallpaper(WindowHandle window, uintptr_t) {
  if (auto it = windows_.find(window); it != windows_.end())
    it->second.lastErase = WindowRecord::Erase::Wallpaper;
}

void HeadlessBackend::InvalidateWindow(WindowHandle window) {
  if (auto it = windows_.find(window); it != windows_.end()) {
    ++it->second.invalidations;
    it->second.needsPaint = true;
  }
}

void HeadlessBackend::BeginWindowDrag(WindowHandle window) {
  if (auto it = windows_.find(window); it != windows_.end()) ++it->second.drags;
  if (duringWindowDrag) duringWindowDrag(window);
}

void HeadlessBackend::PaintPending() {
  std::vector<WindowHandle> due;
  for (auto& [handle, w] : windows_)
    if (w.visible && w.needsPaint) due.push_back(handle);
  for (WindowHandle handle : due) {
    auto it = windows_.find(handle);
    if (it == windows_.end()) continue;
    it->second.needsPaint = false;
    it->second.lastErase = WindowRecord::Erase::None;
    // Unhandled, the background is erased in the window's colour.
    if (!Send(handle, WM_ERASEBKGND_MSG)) {
      if (auto w = windows_.find(handle); w != windows_.end())
        w->second.lastErase = WindowRecord::Erase::Colour;
    }
    Send(handle, WM_PAINT_MSG);
  }
}
