// Dialogs and child controls on the headless backend: each control keeps the state the
// platform's control would keep, and the user's actions arrive as the platform reports them.
#include <algorithm>

#include "framework/control_messages.h"
#include "headless/headless_backend.h"

namespace {
// The one test that decides both whether TypeText may add characters to a control and whether
// SetControlText reports a change, so a further kind of text control has to be admitted here.
bool TakesTyping(ControlKind kind) { return kind == ControlKind::Edit; }
}  // namespace

const HeadlessBackend::ControlRecord* HeadlessBackend::Control(WindowHandle control) const {
  auto it = controls_.find(control);
  return it == controls_.end() ? nullptr : &it->second;
}

// Null for a handle that is no child control, a form's window included; the setters below then do
// nothing.
HeadlessBackend::ControlRecord* HeadlessBackend::MutableControl(WindowHandle control) {
  auto it = controls_.find(control);
  return it == controls_.end() ? nullptr : &it->second;
}

// A control gets two records under one handle: the window part in windows_ (sink, caption, bounds)
// and the control part in controls_. Lookups such as FindControl and MoveFocus read both without a
// check, so they have to be created and removed together. The sink gets no message from here.
WindowHandle HeadlessBackend::CreateControl(WindowSink* sink, const ControlParams& params) {
  WindowHandle handle = nextHandle_++;
  WindowRecord& w = windows_[handle];
  w.sink = sink;
  w.caption = params.caption;
  w.visible = params.visible;
  w.left = params.left;
  w.top = params.top;
  w.width = params.width;
  w.height = params.height;
  ControlRecord& c = controls_[handle];
  c.kind = params.kind;
  c.parent = params.parent;
  c.tabStop = params.tabStop;
  c.rightAligned = params.rightAligned;
  c.thumbLength = params.thumbLength;
  c.pageSize = params.pageSize;
  c.dpi = params.dpi;
  return handle;
}

// The event goes straight to the control's own sink and its handler runs before this returns.
// Callers therefore store the new state first, so that a handler reading the control back finds
// the new value.
void HeadlessBackend::Notify(WindowHandle control, ControlEvent event) {
  Send(control, CN_EVENT_MSG, static_cast<uintptr_t>(event));
}

// Depth first: each control is followed by its own children before its next sibling. With 5 and 6
// on the form and 7 inside 5, the result is 5, 7, 6. MoveFocus uses this order as the tab order.
std::vector<WindowHandle> HeadlessBackend::Descendants(WindowHandle window) const {
  std::vector<WindowHandle> result;
  for (auto& [handle, control] : controls_)  // handles grow with creation
    if (control.parent == window) {
      result.push_back(handle);
      auto inner = Descendants(handle);
      result.insert(result.end(), inner.begin(), inner.end());
    }
  return result;
}

// Matches a control's caption or the text of an item in its tree; for an item the result is the
// handle of the tree. When several match, the first in the order of Descendants wins, and 0 means
// none.
WindowHandle HeadlessBackend::FindControl(WindowHandle window, const std::string& caption) const {
  for (WindowHandle handle : Descendants(window)) {
    if (Window(handle)->caption == caption) return handle;
    for (auto& [item, node] : controls_.at(handle).nodes)
      if (node.text == caption) return handle;
  }
  return 0;
}

// Climbs the parents until a handle is no control. A form's handle, or 0, comes back unchanged.
WindowHandle HeadlessBackend::DialogOf(WindowHandle control) const {
  WindowHandle window = control;
  while (const ControlRecord* c = Control(window)) window = c->parent;
  return window;
}

void HeadlessBackend::SetControlText(WindowHandle control, const std::string& text) {
  if (auto it = windows_.find(control); it != windows_.end()) {
    it->second.caption = text;
    // An edit reports text set by the program just as it reports typing, even if the text is the
    // same as before. A handler that sets the text of its own edit is thus entered again.
    const ControlRecord* c = Control(control);
    if (c && TakesTyping(c->kind)) Notify(control, ControlEvent::Changed);
  }
}

std::string HeadlessBackend::ControlText(WindowHandle control) {
  const WindowRecord* w = Window(control);
  return w ? w->caption : "";
}

void HeadlessBackend::EnableControl(WindowHandle control, bool enabled) {
  if (ControlRecord* c = MutableControl(control)) c->enabled = enabled;
}

void HeadlessBackend::SetChecked(WindowHandle control, bool checked) {
  if (ControlRecord* c = MutableControl(control)) c->checked = checked;
}

bool HeadlessBackend::Checked(WindowHandle control) {
  const ControlRecord* c = Control(control);
  return c && c->checked;
}

// Set the range before the position: SetPosition clamps to the range of the moment, while a new
// range leaves the stored position as it is.
void HeadlessBackend::SetRange(WindowHandle control, int min, int max) {
  if (ControlRecord* c = MutableControl(control)) {
    c->min = min;
    c->max = max;
  }
}

// The range may be given with its ends reversed, and std::clamp needs the lower bound first, hence
// the min and max. With a range of 100 to 0, position 120 becomes 100. The program's own setting
// sends no event, unlike ScrollTo.
void HeadlessBackend::SetPosition(WindowHandle control, int position) {
  if (ControlRecord* c = MutableControl(control))
    c->position = std::clamp(position, std::min(c->min, c->max), std::max(c->min, c->max));
}

int HeadlessBackend::Position(WindowHandle control) {
  const ControlRecord* c = Control(control);
  return c ? c->position : 0;
}

void HeadlessBackend::AddItem(WindowHandle control, const std::string& text) {
  if (ControlRecord* c = MutableControl(control)) c->items.push_back(text);
}

// An index outside the items means no selection, so the items have to be added first. No event is
// sent, unlike for a choice through Pick.
void HeadlessBackend::SetItemIndex(WindowHandle control, int index) {
  if (ControlRecord* c = MutableControl(control))
    c->itemIndex = index >= 0 && index < static_cast<int>(c->items.size()) ? index : -1;
}

int HeadlessBackend::ItemIndex(WindowHandle control) {
  const ControlRecord* c = Control(control);
  return c ? c->itemIndex : -1;
}

void HeadlessBackend::SetShortCut(WindowHandle control, uint16_t shortCut) {
  if (ControlRecord* c = MutableControl(control)) c->shortCut = shortCut;
}

uint16_t HeadlessBackend::ShortCut(WindowHandle control) {
  const ControlRecord* c = Control(control);
  return c ? c->shortCut : 0;
}

// Item numbers come from one counter for all trees. A result of 0 means the tree is unknown, and 0
// as parent marks an item of the top level.
TreeItem HeadlessBackend::AddTreeItem(WindowHandle tree, TreeItem parent, const std::string& text) {
  ControlRecord* c = MutableControl(tree);
  if (!c) return 0;
  TreeItem item = nextTreeItem_++;
  c->nodes[item] = TreeNode{parent, text, false};
  return item;
}

void HeadlessBackend::ExpandTreeItem(WindowHandle tree, TreeItem item) {
  if (ControlRecord* c = MutableControl(tree))
    if (auto it = c->nodes.find(item); it != c->nodes.end()) it->second.expanded = true;
}

void HeadlessBackend::SelectTreeItem(WindowHandle tree, TreeItem item) {
  ControlRecord* c = MutableControl(tree);
  // Item 0 clears the selection. Selecting the current item again, or one the tree doesn't hold,
  // sends no event.
  if (!c || c->selected == item || (item && !c->nodes.count(item))) return;
  c->selected = item;
  Notify(tree, ControlEvent::Changed);
}

TreeItem HeadlessBackend::SelectedTreeItem(WindowHandle tree) {
  const ControlRecord* c = Control(tree);
  return c ? c->selected : 0;
}

std::string HeadlessBackend::TreeItemText(WindowHandle tree, TreeItem item) {
  const ControlRecord* c = Control(tree);
  if (!c) return "";
  auto it = c->nodes.find(item);
  return it == c->nodes.end() ? "" : it->second.text;
}

void HeadlessBackend::SetTextLimit(WindowHandle edit, int characters) {
  if (ControlRecord* c = MutableControl(edit)) c->textLimit = characters;
}

void HeadlessBackend::SetTextArea(WindowHandle edit, int left, int top, int right, int bottom) {
  if (ControlRecord* c = MutableControl(edit)) {
    c->areaLeft = left;
    c->areaTop = top;
    c->areaRight = right;
    c->areaBottom = bottom;
  }
}

// Child controls here have no border: the client area is the whole control.
int HeadlessBackend::ClientWidth(WindowHandle control) {
  const WindowRecord* w = Window(control);
  return w ? w->width : 0;
}

int HeadlessBackend::ClientHeight(WindowHandle control) {
  const WindowRecord* w = Window(control);
  return w ? w->height : 0;
}

void HeadlessBackend::PaintSwatch(WindowHandle control, bool sunken, int32_t color) {
  if (ControlRecord* c = MutableControl(control)) {
    c->sunken = sunken;
    c->swatchColor = color;
    // Counts every call, even one that repeats the same look.
    ++c->paints;
  }
}

void HeadlessBackend::CursorPos(WindowHandle control, int& x, int& y) {
  const ControlRecord* c = Control(control);
  x = c ? c->cursorX : -1000;
  y = c ? c->cursorY : -1000;
}

void HeadlessBackend::MoveCursor(WindowHandle control, int x, int y) {
  if (ControlRecord* c = MutableControl(control)) {
    c->cursorX = x;
    c->cursorY = y;
  }
}

bool HeadlessBackend::PickColor(WindowHandle owner, uint32_t flags, int32_t& color) {
  // The request is recorded before it is answered, so cancelled dialogs are listed as well. Each
  // call uses up one prepared answer; an empty queue or an empty answer counts as cancelled and
  // leaves color untouched.
  colorDialogs.push_back({owner, flags});
  std::optional<int32_t> answer;
  if (!colorAnswers_.empty()) {
    answer = colorAnswers_.front();
    colorAnswers_.pop_front();
  }
  if (!answer) return false;
  color = *answer;
  return true;
}

// --- the user ------------------------------------------------------------------------------

void HeadlessBackend::Click(WindowHandle control) {
  ControlRecord* c = MutableControl(control);
  if (!c || !c->enabled) return;
  // The mark changes before the event is sent, so Checked already gives the new state inside the
  // handler.
  if (c->kind == ControlKind::CheckBox) c->checked = !c->checked;
  if (c->kind == ControlKind::Button || c->kind == ControlKind::CheckBox) {
    if (c->tabStop) focus_ = control;
    Notify(control, ControlEvent::Clicked);
  } else if (c->kind == ControlKind::TreeView) {
    // A click on the tree only takes the focus; the selection is moved by SelectTreeItem.
    focus_ = control;
  }
}

void HeadlessBackend::MoveFocus(WindowHandle dialog, bool backwards) {
  std::vector<WindowHandle> stops;
  for (WindowHandle handle : Descendants(dialog)) {
    bool shown = true;
    // A hidden or disabled parent takes the controls inside it out of the tab order too. The climb
    // ends below the dialog, whose own state isn't looked at.
    for (WindowHandle w = handle; Control(w); w = Control(w)->parent)
      if (!Window(w)->visible || !Control(w)->enabled) shown = false;
    if (shown && Control(handle)->tabStop) stops.push_back(handle);
  }
  if (stops.empty()) return;
  auto at = std::find(stops.begin(), stops.end(), focus_);
  // Going back adds size - 1 instead of subtracting 1, which keeps the unsigned index from going
  // below zero. With three stops, back from 0 gives (0 + 2) % 3 = 2 and forward from 2 gives (2 +
  // 1) % 3 = 0. If the focus is on none of the stops, Tab starts at the first and Shift+Tab at the
  // last.
  size_t index = at == stops.end() ? (backwards ? stops.size() - 1 : 0)
                                   : (static_cast<size_t>(at - stops.begin()) + (backwards ? stops.size() - 1 : 1)) % stops.size();
  focus_ = stops[index];
}

void HeadlessBackend::PressKey(uint8_t vk, bool shift) {
  bool elsewhere;
  const WindowHandle target = KeyboardWindow(elsewhere);
  if (elsewhere) {
    keysElsewhere.push_back(vk);
    return;
  }
  // Only a dialog does anything with keys here; the main form takes none.
  const WindowHandle dialog = target ? DialogOf(target) : 0;
  const WindowRecord* window = Window(dialog);
  if (window && window->messageBox) {
    ++keysToBoxes;  // the box's own (its buttons); its driver says how it closes
    return;
  }
  if (!window || !window->dialog) {
    ++keysLost;
    return;
  }
  // Tab, Enter and Escape belong to the dialog and are taken before the focused control is looked
  // at, so a control never gets them as WM_KEYDOWN. Enter sends IDOK whichever button has the
  // focus.
  if (vk == VK_TAB_KEY) return MoveFocus(dialog, shift);
  if (vk == VK_RETURN_KEY) {
    Send(dialog, WM_COMMAND_MSG, IDOK_CMD, 0);
    return;
  }
  if (vk == VK_ESCAPE_KEY) {
    Send(dialog, WM_COMMAND_MSG, IDCANCEL_CMD, 0);
    return;
  }
  const ControlRecord* c = Control(focus_);
  if (!c) return;
  if (vk == VK_SPACE_KEY && (c->kind == ControlKind::Button || c->kind == ControlKind::CheckBox)) {
    Click(focus_);
    return;
  }
  // The four arrow codes lie next to each other, so a range test covers them. An edit is left out
  // and gets them as ordinary key messages.
  if (vk >= VK_LEFT_KEY && vk <= VK_DOWN_KEY && c->kind != ControlKind::Edit) {
    ArrowKey(focus_, vk);
    return;
  }
  Send(focus_, WM_KEYDOWN_MSG, vk, 0);
}

// The record is used without a check: the caller has to pass an existing control, as PressKey
// does. Left and up step back, right and down step forward.
void HeadlessBackend::ArrowKey(WindowHandle control, uint8_t vk) {
  ControlRecord* c = MutableControl(control);
  int step = vk == VK_LEFT_KEY || vk == VK_UP_KEY ? -1 : 1;
  switch (c->kind) {
    case ControlKind::TrackBar:
      c->position = std::clamp(c->position + step, std::min(c->min, c->max), std::max(c->min, c->max));
      // Sent even when the position was already at the end of its range, whereas the list below
      // reports only a real change.
      Notify(control, ControlEvent::Scrolled);
      break;
    case ControlKind::ComboList: {
      // With nothing selected the index is -1, so a step forward arrives at the first item.
      int next = std::clamp(c->itemIndex + step, 0, static_cast<int>(c->items.size()) - 1);
      if (next != c->itemIndex) {
        c->itemIndex = next;
        Notify(control, ControlEvent::Changed);
      }
      break;
    }
    case ControlKind::TreeView: {
      // The items a user sees, in order: a child shows when every item above it is expanded.
      std::vector<TreeItem> shown;
      for (auto& [item, node] : c->nodes) {
        bool visible = true;
        for (TreeItem p = node.parent; p; p = c->nodes[p].parent)
          if (!c->nodes[p].expanded) visible = false;
        if (visible) shown.push_back(item);
      }
      auto at = std::find(shown.begin(), shown.end(), c->selected);
      // Nothing is selected, or the selected item lies under a collapsed one: the key has no
      // starting point.
      if (at == shown.end()) break;
      long index = (at - shown.begin()) + step;
      // Left and right don't move the selection here, and it stops at the first and last shown
      // item instead of wrapping.
      if (vk == VK_LEFT_KEY || vk == VK_RIGHT_KEY || index < 0 || index >= static_cast<long>(shown.size())) break;
      SelectTreeItem(control, shown[static_cast<size_t>(index)]);
      break;
    }
    default:
      break;
  }
}

void HeadlessBackend::TypeText(const std::string& text) {
  bool elsewhere;
  const WindowHandle target = KeyboardWindow(elsewhere);
  if (elsewhere) {
    typedElsewhere += text;
    return;
  }
  if (!target) {
    // Counted per byte of the text, where PressKey counts one per key.
    keysLost += static_cast<int>(text.size());
    return;
  }
  for (char ch : text) {
    // Read anew for each character, because the handlers of the one before may have moved the
    // focus. The rest of the text then goes to the new edit, or is dropped if the focus is on
    // something else.
    WindowHandle edit = focus_;
    const ControlRecord* c = Control(edit);
    if (!c || !TakesTyping(c->kind)) return;
    // The cast keeps bytes from 0x80 up from being sign-extended into a huge WParam.
    TMessage message{WM_CHAR_MSG, static_cast<unsigned char>(ch), 0, 0};
    WindowRecord& w = windows_[edit];
    // The control sees the character before it is entered. It can swallow it by handling the
    // message, replace it by changing WParam, or drop it by setting WParam to 0.
    if (w.sink && w.sink->Dispatch(message)) continue;
    char typed = static_cast<char>(message.WParam);
    if (typed == 0) continue;
    if (typed == '\b') {
      if (w.caption.empty()) continue;
      w.caption.pop_back();
    } else {
      // A limit of 0 or less means no limit. The length is counted in bytes of the caption, and a
      // backspace is accepted even at the limit.
      if (c->textLimit > 0 && static_cast<int>(w.caption.size()) >= c->textLimit) continue;
      w.caption += typed;
    }
    Notify(edit, ControlEvent::Changed);
  }
}

void HeadlessBackend::ScrollTo(WindowHandle trackBar, int position) {
  ControlRecord* c = MutableControl(trackBar);
  if (!c) return;
  c->position = std::clamp(position, std::min(c->min, c->max), std::max(c->min, c->max));
  Notify(trackBar, ControlEvent::Scrolled);
}

// An index outside the items is ignored; picking the current item again still sends Changed.
void HeadlessBackend::Pick(WindowHandle comboList, int index) {
  ControlRecord* c = MutableControl(comboList);
  if (!c || index < 0 || index >= static_cast<int>(c->items.size())) return;
  c->itemIndex = index;
  Notify(comboList, ControlEvent::Changed);
}

void HeadlessBackend::EnterShortCut(WindowHandle hotKey, uint16_t shortCut) {
  ControlRecord* c = MutableControl(hotKey);
  if (!c) return;
  // Combinations without a modifier, or with Shift alone, are refused.
  uint16_t modifiers = shortCut & 0xE000;
  // 0x2041 has only the Shift bit 0x2000 and is stored as 0, while 0x4041 and 0x6041 are kept.
  // Changed is sent for a refused combination too, and the handler then reads 0.
  c->shortCut = modifiers == 0 || modifiers == 0x2000 ? 0 : shortCut;
  Notify(hotKey, ControlEvent::Changed);
}

void HeadlessBackend::ClickArrow(WindowHandle upDown, bool up) {
  ControlRecord* c = MutableControl(upDown);
  if (!c || !c->enabled) return;
  c->position = std::clamp(c->position + (up ? 1 : -1), std::min(c->min, c->max), std::max(c->min, c->max));
  // An up-down reports to its parent, not to its own sink, with its handle in LParam so that the
  // parent can tell which one moved.
  Send(c->parent, WM_VSCROLL_MSG, 0, static_cast<intptr_t>(upDown));
}

void HeadlessBackend::SetControlDpi(WindowHandle control, int dpi) {
  if (ControlRecord* c = MutableControl(control)) c->dpi = dpi;
}

int HeadlessBackend::ControlFontHeight(WindowHandle control) {
  const ControlRecord* c = Control(control);
  const int dpi = c && c->dpi > 0 ? c->dpi : dpi_;
  // Adding half the divisor rounds to the nearest pixel. With a height of 13 and dpi_ at 96, a
  // control at 144 gets (1872 + 48) / 96 = 20.
  return (controlFontHeight_ * dpi + dpi_ / 2) / dpi_;
}
