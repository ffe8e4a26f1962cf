/*
 * Joins a one-line edit to a spin control and keeps the number they show in step. Typing arrives
 * through DoEvent, the Up and Down keys through WndProc, and a click on an arrow as a scroll
 * message. Typing moves the arrows but leaves the text alone; the other two rewrite the text.
 * FLastPosition holds the last accepted value, to fall back on while the text does not parse.
 * Layout runs through Resize, which needs FUpDown to exist.
 */
#include "controls/edit_up_down.h"

#include <algorithm>
#include <string>

#include "framework/conversions.h"

namespace {
ControlParams EditParams(TBounds b) {
  ControlParams p;
  p.kind = ControlKind::Edit;
  p.caption = "0";
  p.left = b.left;
  p.top = b.top;
  p.width = b.width;
  p.height = b.height;
  p.tabStop = true;
  p.rightAligned = true;
  return p;
}

ControlParams UpDownParams() {
  ControlParams p;
  p.kind = ControlKind::UpDown;
  return p;
}
}  // namespace

TUpDownButton::TUpDownButton(TEditUpDown* edit) : TWinControl(edit, edit->Handle(), UpDownParams()) {
  const int width = ScrollArrowWidth();
  const int arrow = ScrollArrowHeight();
  SetDeviceBounds(0, 0, width, arrow + arrow / 2);
  SetUpDownRange(min_, max_);
  SetUpDownPosition(position_);
}

void TUpDownButton::SetMin(int16_t min) {
  if (min == min_) return;
  min_ = min;
  SetUpDownRange(min_, max_);
}

void TUpDownButton::SetMax(int16_t max) {
  if (max == max_) return;
  max_ = max;
  SetUpDownRange(min_, max_);
}

int16_t TUpDownButton::Position() const {
  if (!Handle()) return position_;
  return static_cast<int16_t>(UpDownPosition());
}

void TUpDownButton::SetPosition(int16_t position) {
  // The control may clamp the value, so the cache takes what it reads back: 150 in a range of 0 to
  // 100 is kept as 100.
  SetUpDownPosition(position);
  position_ = Position();
}

TEditUpDown::TEditUpDown(TComponent* owner, WindowHandle parent, TBounds bounds)
    : TWinControl(owner, parent, EditParams(bounds)) {
  FUpDown = new TUpDownButton(this);
  Resize();
}

void TEditUpDown::ChangeDpi(int dpi) {
  TWinControl::ChangeDpi(dpi);
  const int arrow = ScrollArrowHeight();
  // The new arrow width must be set before Resize, which reads it back to place the arrows and the
  // text.
  FUpDown->SetDeviceBounds(0, 0, ScrollArrowWidth(), arrow + arrow / 2);
  Resize();
}

void TEditUpDown::Loaded() { SetTextLimit(TextLimit()); }

int TEditUpDown::TextLimit() const {
  // A minus sign counts as a character: -5 to 10 gives 2, -100 to 100 gives 4.
  return static_cast<int>(std::max(std::to_string(FMin).size(), std::to_string(FMax).size()));
}

void TEditUpDown::SetMin(int16_t min) {
  FMin = min;
  FUpDown->SetMin(min);
  SetCaption(std::to_string(FUpDown->Position()));
  SetTextLimit(TextLimit());
}

void TEditUpDown::SetMax(int16_t max) {
  FMax = max;
  FUpDown->SetMax(max);
  SetCaption(std::to_string(FUpDown->Position()));
  SetTextLimit(TextLimit());
}

void TEditUpDown::SetPosition(int16_t position) {
  FUpDown->SetPosition(position);
  const int16_t now = FUpDown->Position();
  SetCaption(std::to_string(now));
  FLastPosition = now;
}

int16_t TEditUpDown::ParsedOrLast() const {
  int32_t value = 0;
  // Parsed in 32 bits, so that 40000 falls back to the last position instead of wrapping to a
  // negative one.
  if (!TryStrToInt(Text(), value) || value < INT16_MIN || value > INT16_MAX) return FLastPosition;
  return static_cast<int16_t>(value);
}

void TEditUpDown::DoEvent(ControlEvent event) {
  if (event == ControlEvent::Changed) TypedTextChanged();
}

void TEditUpDown::TypedTextChanged() {
  if (OnChange) OnChange(this);
  // Only plain decimal text counts (the key filter lets nothing else in).
  const std::string text = Text();
  const bool plain = !text.empty() && text.find_first_not_of("-0123456789") == std::string::npos;
  int32_t value = FLastPosition;
  if (!plain || !TryStrToInt(text, value)) value = FLastPosition;
  // With a range of 0 to 100, typing 250 digit by digit takes over 2 and then 25; at 250 the
  // arrows stay at 25.
  if (value >= FMin && value <= FMax && value != FLastPosition) {
    FLastPosition = static_cast<int16_t>(value);
    FUpDown->SetPosition(FLastPosition);
  }
}

void TEditUpDown::ArrowKey(int step) {
  // The step starts from the typed number, even one out of range, and is added as an int, so 32767
  // plus 1 fails the range test instead of wrapping.
  const int value = ParsedOrLast() + step;
  if (value >= FMin && value <= FMax) SetPosition(static_cast<int16_t>(value));
}

bool TEditUpDown::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_CHAR_MSG: {
      char32_t key = static_cast<char32_t>(message.WParam);
      if (!(key >= '0' && key <= '9') && key != '-') {
        key = 0;
        Beep();
      }
      // The handler gets the key by reference and may replace or drop it; its result is what goes
      // on to the edit.
      if (OnKeyPress) OnKeyPress(this, key);
      message.WParam = key;
      return key == 0;  // a rejected character goes no further
    }
    case WM_KEYDOWN_MSG: {
      auto key = static_cast<uint16_t>(message.WParam);
      if (key == VK_UP_KEY) ArrowKey(1);
      if (key == VK_DOWN_KEY) ArrowKey(-1);
      if (OnKeyDown) OnKeyDown(this, key);
      message.WParam = key;
      return false;  // the edit still sees the key
    }
    case WM_VSCROLL_MSG:
      // An arrow was clicked: the spin control has the new position.
      FLastPosition = FUpDown->Position();
      SetCaption(std::to_string(FLastPosition));
      return true;
    case WM_SIZE_MSG:
      Resize();
      return false;
    default:
      return TWinControl::WndProc(message);
  }
}

int TEditUpDown::GetMinHeight() const {
  const int fontHeight = FontHeight();
  const int least = std::min(SystemFontHeight(), fontHeight);
  // With both fonts 12 high and a border of 1 this is 12 + 3 + 4 + 2 = 21.
  return fontHeight + least / 4 + 4 * BorderHeight() + 2;
}

void TEditUpDown::Resize() {
  const int minHeight = GetMinHeight();
  const int height = DeviceHeight();
  if (minHeight > height) {
    // The resize that follows lays the arrows out.
    SetDeviceBounds(DeviceLeft(), DeviceTop(), DeviceWidth(), minHeight);
    return;
  }
  const int w = FUpDown->DeviceWidth();
  FUpDown->SetDeviceBounds(DeviceWidth() - w - 5, 0, w, height - 5);
  SetEditRect();
}

void TEditUpDown::SetEditRect() {
  const int w = FUpDown->DeviceWidth();
  SetTextArea(0, 0, ClientWidth() - w - 2, ClientHeight() + 1);
}
