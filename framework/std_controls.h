#pragma once
// The standard controls of a dialog, each on the platform's own control: push button, static
// text, check box, group box, panel, track bar, drop-down list, tree and hotkey entry.
// Positions are left, top, width, height at 96 DPI within the parent.
#include <string>
#include <vector>

#include "framework/conversions.h"
#include "framework/win_control.h"

struct TBounds {
  int left = 0, top = 0, width = 0, height = 0;
};

// Modal results of a dialog.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

class TButton : public TWinControl {
 public:
  TButton(TComponent* owner, WindowHandle parent, TBounds bounds, const std::string& caption);
  // Enter presses the default button (unless another button has the focus); Esc the cancel one.
  bool Default = false;
  bool Cancel = false;
  // When not mrNone, a press closes the dialog with this result after OnClick.
  int ModalResult = mrNone;
  TNotifyEvent OnClick;
  // What a press does.
  void Click();

 protected:
  void DoEvent(ControlEvent event) override;
};

// Static text; it takes no focus.
class TStaticLabel : public TWinControl {
 public:
  TStaticLabel(TComponent* owner, WindowHandle parent, TBounds bounds, const std::string& caption);
};

class TGroupBox : public TWinControl {
 public:
  TGroupBox(TComponent* owner, WindowHandle parent, TBounds bounds, const std::string& caption);
};

// A plain container for other controls, in the button-face colour.
class TPanel : public TWinControl {
 public:
  TPanel(TComponent* owner, WindowHandle parent, TBounds bounds, bool visible = true);
};

class TCheckBox : public TWinControl {
 public:
  TCheckBox(TComponent* owner, WindowHandle parent, TBounds bounds, const std::string& caption);
  bool Checked() const;
  void SetChecked(bool checked);
  TNotifyEvent OnClick;

 protected:
  void DoEvent(ControlEvent event) override;
};

// A horizontal track bar. The position stays within Min..Max whatever sets it; every change of
// position, by the program or the user, is reported through OnChange, and so is every scroll
// action of the user even when it ends where it began.
class TTrackBar : public TWinControl {
 public:
  TTrackBar(TComponent* owner, WindowHandle parent, TBounds bounds, int thumbLength, int pageSize);
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  void SetMin(int min);
  void SetMax(int max);
  void SetPosition(int position);
  TNotifyEvent OnChange;

 protected:
  void DoEvent(ControlEvent event) override;

 private:
  void Changed();
  int min_ = 0, max_ = 10, position_ = 0;
};

// A drop-down list without typing. Setting the selection by program reports nothing; a pick
// by the user raises OnChange.
class TComboBox : public TWinControl {
 public:
  TComboBox(TComponent* owner, WindowHandle parent, TBounds bounds);
  void AddItem(const std::string& text);
  const std::vector<std::string>& Items() const { return items_; }
  int ItemIndex() const;
  void SetItemIndex(int index);
  // The selected item's text, "" without a selection.
  std::string Text() const;
  TNotifyEvent OnChange;

 protected:
  void DoEvent(ControlEvent event) override;

 private:
  std::vector<std::string> items_;
};

// A read-only tree without icons or expand buttons. A change of selection, by the program or
// the user, raises OnChange.
class TTreeView : public TWinControl {
 public:
  TTreeView(TComponent* owner, WindowHandle parent, TBounds bounds);
  TreeItem AddChild(TreeItem parent, const std::string& text);
  void Expand(TreeItem item);
  TreeItem Selected() const;
  void Select(TreeItem item);
  std::string ItemText(TreeItem item) const;
  TNotifyEvent OnChange;

 protected:
  void DoEvent(ControlEvent event) override;
};

// The system's hotkey entry: holds a shortcut code; combinations without a modifier or with
// Shift alone are refused.
class THotKey : public TWinControl {
 public:
  THotKey(TComponent* owner, WindowHandle parent, TBounds bounds);
  TShortCut HotKey() const;
  void SetHotKey(TShortCut shortCut);
};
