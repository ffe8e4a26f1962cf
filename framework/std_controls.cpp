/*
 * Wraps the platform's standard controls as components. Each constructor describes its control in
 * a ControlParams for TWinControl, and the methods then act on it through Handle(). What the user
 * does comes back as a ControlEvent in DoEvent, which runs the matching handler. State is mostly
 * read from the control itself; the track bar's range and position and the combo box's texts are
 * also held here and must stay in step with it.
 */
#include "framework/std_controls.h"

#include <algorithm>

#include "framework/application.h"
#include "framework/dialog_form.h"

namespace {
// Fields not set here keep the defaults of ControlParams. The panel and the track bar add theirs
// in a lambda, because the parameters must be complete before the base constructor gets them.
ControlParams Params(ControlKind kind, TBounds b, const std::string& caption, bool tabStop) {
  ControlParams p;
  p.kind = kind;
  p.caption = caption;
  p.left = b.left;
  p.top = b.top;
  p.width = b.width;
  p.height = b.height;
  p.tabStop = tabStop;
  return p;
}

// The dialog a control belongs to: its nearest owner that is one.
TDialogForm* OwningDialog(TComponent* component) {
  // Starts at the owner, not the component itself, and climbs past owners that are not dialogs.
  for (TComponent* c = component->Owner(); c; c = c->Owner())
    if (auto* dialog = dynamic_cast<TDialogForm*>(c)) return dialog;
  return nullptr;
}
}  // namespace

TButton::TButton(TComponent* owner, WindowHandle parent, TBounds bounds, const std::string& caption)
    : TWinControl(owner, parent, Params(ControlKind::Button, bounds, caption, true)) {}

void TButton::Click() {
  // The handler runs before ModalResult is read, so it can still change the result, or set mrNone
  // to leave the dialog's own untouched.
  if (OnClick) OnClick(this);
  if (ModalResult != mrNone)
    if (TDialogForm* dialog = OwningDialog(this)) dialog->ModalResult = ModalResult;
}

void TButton::DoEvent(ControlEvent event) {
  // Only the event path checks Enabled(); a direct call of Click() runs even on a disabled button.
  if (event == ControlEvent::Clicked && Enabled()) Click();
}

TStaticLabel::TStaticLabel(TComponent* owner, WindowHandle parent, TBounds bounds,
                           const std::string& caption)
    : TWinControl(owner, parent, Params(ControlKind::Label, bounds, caption, false)) {}

TGroupBox::TGroupBox(TComponent* owner, WindowHandle parent, TBounds bounds, const std::string& caption)
    : TWinControl(owner, parent, Params(ControlKind::GroupBox, bounds, caption, false)) {}

TPanel::TPanel(TComponent* owner, WindowHandle parent, TBounds bounds, bool visible)
    : TWinControl(owner, parent, [&] {
        ControlParams p = Params(ControlKind::Panel, bounds, "", false);
        p.visible = visible;
        return p;
      }()) {}

TCheckBox::TCheckBox(TComponent* owner, WindowHandle parent, TBounds bounds, const std::string& caption)
    : TWinControl(owner, parent, Params(ControlKind::CheckBox, bounds, caption, true)) {}

bool TCheckBox::Checked() const { return Platform().Checked(Handle()); }

void TCheckBox::SetChecked(bool checked) { Platform().SetChecked(Handle(), checked); }

void TCheckBox::DoEvent(ControlEvent event) {
  if (event == ControlEvent::Clicked && OnClick) OnClick(this);
}

TTrackBar::TTrackBar(TComponent* owner, WindowHandle parent, TBounds bounds, int thumbLength,
                     int pageSize)
    : TWinControl(owner, parent, [&] {
        ControlParams p = Params(ControlKind::TrackBar, bounds, "", true);
        p.thumbLength = thumbLength;
        p.pageSize = pageSize;
        return p;
      }()) {
  // Sent from the body because min_ and max_ are initialised only after the base class.
  Platform().SetRange(Handle(), min_, max_);
}

void TTrackBar::SetMin(int min) {
  min_ = min;
  Platform().SetRange(Handle(), min_, max_);
  // Raising the minimum to 10 with the position at 5 moves it to 10 and runs OnChange; a position
  // still in range stays, without a call.
  if (position_ < min_) SetPosition(min_);
}

void TTrackBar::SetMax(int max) {
  max_ = max;
  Platform().SetRange(Handle(), min_, max_);
  if (position_ > max_) SetPosition(max_);
}

void TTrackBar::SetPosition(int position) {
  // std::clamp needs its low bound not above its high one. While the limits are crossed, say min
  // 10 and max 5, the inner max makes both bounds 10.
  position = std::clamp(position, min_, std::max(min_, max_));
  // Without this return, a handler that sets the same position again would call itself without
  // end.
  if (position == position_) return;
  position_ = position;
  Platform().SetPosition(Handle(), position_);
  Changed();
}

void TTrackBar::Changed() {
  if (OnChange) OnChange(this);
}

void TTrackBar::DoEvent(ControlEvent event) {
  if (event != ControlEvent::Scrolled) return;
  // The control has already moved, so its position is only copied here, not sent back through
  // SetPosition.
  position_ = Platform().Position(Handle());
  Changed();
}

TComboBox::TComboBox(TComponent* owner, WindowHandle parent, TBounds bounds)
    : TWinControl(owner, parent, Params(ControlKind::ComboList, bounds, "", true)) {}

void TComboBox::AddItem(const std::string& text) {
  // Both lists grow together, so that an index from the control finds its text in items_.
  items_.push_back(text);
  Platform().AddItem(Handle(), text);
}

int TComboBox::ItemIndex() const { return Platform().ItemIndex(Handle()); }

void TComboBox::SetItemIndex(int index) { Platform().SetItemIndex(Handle(), index); }

std::string TComboBox::Text() const {
  int index = ItemIndex();
  // An index outside items_, such as a negative one, gives an empty text.
  return index >= 0 && index < static_cast<int>(items_.size()) ? items_[static_cast<size_t>(index)] : "";
}

void TComboBox::DoEvent(ControlEvent event) {
  if (event == ControlEvent::Changed && OnChange) OnChange(this);
}

TTreeView::TTreeView(TComponent* owner, WindowHandle parent, TBounds bounds)
    : TWinControl(owner, parent, Params(ControlKind::TreeView, bounds, "", true)) {}

TreeItem TTreeView::AddChild(TreeItem parent, const std::string& text) {
  return Platform().AddTreeItem(Handle(), parent, text);
}

void TTreeView::Expand(TreeItem item) { Platform().ExpandTreeItem(Handle(), item); }

TreeItem TTreeView::Selected() const { return Platform().SelectedTreeItem(Handle()); }

void TTreeView::Select(TreeItem item) { Platform().SelectTreeItem(Handle(), item); }

std::string TTreeView::ItemText(TreeItem item) const { return Platform().TreeItemText(Handle(), item); }

void TTreeView::DoEvent(ControlEvent event) {
  if (event == ControlEvent::Changed && OnChange) OnChange(this);
}

THotKey::THotKey(TComponent* owner, WindowHandle parent, TBounds bounds)
    : TWinControl(owner, parent, Params(ControlKind::HotKey, bounds, "", true)) {}

// Read from the control at each call; no copy is kept here.
TShortCut THotKey::HotKey() const { return Platform().ShortCut(Handle()); }

void THotKey::SetHotKey(TShortCut shortCut) { Platform().SetShortCut(Handle(), shortCut); }
