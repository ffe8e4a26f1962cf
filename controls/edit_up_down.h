#pragma once
// A one-line numeric entry with spin arrows inside its right edge. The arrows hold the value
// (a 16-bit signed position within Min..Max); the edit shows it as decimal text. Typing takes
// only digits and "-"; typed text counts once it parses and lies within the range; the Up and
// Down keys and the arrows step by one.
#include <cstdint>
#include <functional>

#include "framework/std_controls.h"

class TEditUpDown;

// The spin arrows: the platform's up-down control, with its own copy of range and position.
class TUpDownButton : public TWinControl {
 public:
  explicit TUpDownButton(TEditUpDown* edit);
  int16_t Min() const { return min_; }
  int16_t Max() const { return max_; }
  void SetMin(int16_t min);
  void SetMax(int16_t max);
  // Asks the control; a position set outside the range comes back as the nearer end.
  int16_t Position() const;
  void SetPosition(int16_t position);

 private:
  int16_t min_ = 0, max_ = 100;
  int16_t position_ = 0;  // cached for when the window is gone
};

using TKeyPressEvent = std::function<void(TObject* sender, char32_t& key)>;
using TKeyEvent = std::function<void(TObject* sender, uint16_t& key)>;

class TEditUpDown : public TWinControl {
 public:
  TEditUpDown(TComponent* owner, WindowHandle parent, TBounds bounds);

  int16_t Min() const { return FMin; }
  int16_t Max() const { return FMax; }
  void SetMin(int16_t min);
  void SetMax(int16_t max);
  int16_t Position() const { return FUpDown->Position(); }
  void SetPosition(int16_t position);
  std::string Text() const { return Caption(); }
  TUpDownButton* UpDown() const { return FUpDown; }

  // Raised on every change of the text, before the typed value is taken over.
  TNotifyEvent OnChange;
  // Raised after the key filter, with 0 for a rejected character.
  TKeyPressEvent OnKeyPress;
  // Raised after the arrow-key step.
  TKeyEvent OnKeyDown;

  // The least height in pixels for the control's font.
  int GetMinHeight() const;
  // The most characters the text may have: the longer of Min and Max in decimal.
  int TextLimit() const;

  void Loaded() override;
  // The arrows take the system's size at the new resolution, and the text the room left.
  void ChangeDpi(int dpi) override;

 protected:
  bool WndProc(TMessage& message) override;
  void DoEvent(ControlEvent event) override;

 private:
  void TypedTextChanged();
  void ArrowKey(int step);
  void Resize();
  void SetEditRect();
  int16_t ParsedOrLast() const;

  TUpDownButton* FUpDown;
  int16_t FMin = 0, FMax = 100;
  int16_t FLastPosition = 0;
};
