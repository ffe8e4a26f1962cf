#include "framework/menus.h"
#include "framework/platform.h"
#include "texts/texts.h"

#include <algorithm>

#include "framework/application.h"
#include "framework/exceptions.h"
#include "framework/form.h"

void TMenuItem::Add(TMenuItem* item) {
  item->parent_ = this;
  items_.push_back(item);
}

TMenuItem* TMenuItem::Items(int index) const {
  if (index < 0 || index >= Count())
    throw EListError(Text(TextId::ListIndexOutOfBounds, {index}));
  return items_[static_cast<size_t>(index)];
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TMenuItem::Click() {
  if (OnClick) OnClick(this);
}

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner), root_(new TMenuItem(this)) {}

namespace {
// The visible items as the backend builds them; commands get ids 1, 2, … indexing `commands`.
std::vector<MenuEntry> BuildEntries(const TMenuItem& parent, std::vector<TMenuItem*>& commands) {
  std::vector<MenuEntry> entries;
  for (int i = 0; i < parent.Count(); ++i) {
    TMenuItem* item = parent.Items(i);
    if (!item->Visible) continue;
    MenuEntry entry;
    entry.caption = item->Caption;
    entry.checked = item->Checked;
    entry.separator = item->IsSeparator();
    if (item->Count() > 0) {
      entry.children = BuildEntries(*item, commands);
    } else if (!entry.separator) {
      commands.push_back(item);
      entry.id = static_cast<int>(commands.size());
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}
}  // namespace

void TPopupMenu::Popup(int x, int y) {
  auto* form = dynamic_cast<TForm*>(Owner());
  Backend& platform = Application->Platform();
  // The menu's owner takes the foreground while it is open and keeps it after: while a modal
  // dialog or a message box is up that is the one in front, which then still has the keyboard
  // once the menu closes.
  const WindowHandle owner = MenuOwnerWindow(form ? form->Handle() : platform.ApplicationWindow());
  if (!owner) return;
  if (OnPopup) OnPopup(this);
  std::vector<TMenuItem*> commands;
  const std::vector<MenuEntry> entries = BuildEntries(*root_, commands);
  const int chosen = platform.TrackPopupMenu(owner, entries, x, y);
  if (chosen >= 1 && chosen <= static_cast<int>(commands.size()))
    commands[static_cast<size_t>(chosen - 1)]->Click();
}
