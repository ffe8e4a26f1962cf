#pragma once
// Menu items and the popup menu. An item's caption "-" makes it a separator. Items are
// components of the form that owns the menu, so FindComponent finds them by name.
#include <string>
#include <vector>

#include "framework/component.h"

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner) : TComponent(owner) {}

  std::string Caption;
  bool Checked = false;
  bool Visible = true;
  TNotifyEvent OnClick;

  bool IsSeparator() const { return Caption == "-"; }
  void Add(TMenuItem* item);
  int Count() const { return static_cast<int>(items_.size()); }
  // Raises "リストのインデックスが範囲を超えています (%d)" for an index outside the items.
  TMenuItem* Items(int index) const;
  int IndexOf(const TMenuItem* item) const;
  TMenuItem* Parent() const { return parent_; }
  // Runs OnClick as a choice by the user would.
  void Click();

 private:
  std::vector<TMenuItem*> items_;
  TMenuItem* parent_ = nullptr;
};

class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* owner);
  // The top-level items (owned by the menu's owner, like every item of a form).
  TMenuItem& Items() { return *root_; }
  TNotifyEvent OnPopup;

  // Runs OnPopup, shows the menu at (x, y) in screen coordinates (hidden items left out) and,
  // once it has closed, runs the chosen item's OnClick. Returns when all that is done.
  void Popup(int x, int y);

 private:
  TMenuItem* root_;
};
