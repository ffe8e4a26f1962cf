#pragma once
// System-wide hotkeys reported by index. A hidden window of the component's own receives the
// presses; the system keeps the registrations, bound to that window, until they are removed or
// the window goes.
#include <cstdint>
#include <functional>

#include "framework/backend.h"
#include "framework/component.h"
#include "framework/conversions.h"

using THotKeyEvent = std::function<void(TObject* sender, int32_t index)>;

// Hotkey modifiers as the system takes them.
constexpr uint32_t MOD_ALT_FLAG = 0x0001;
constexpr uint32_t MOD_CONTROL_FLAG = 0x0002;
constexpr uint32_t MOD_SHIFT_FLAG = 0x0004;
// A held combination is reported once, not at every repeat of the keyboard (Windows 7 on).
constexpr uint32_t MOD_NOREPEAT_FLAG = 0x4000;

class THookHotKey : public TComponent, private WindowSink {
 public:
  explicit THookHotKey(TComponent* owner);
  ~THookHotKey() override;

  // Bring the owner's window to the foreground before OnHotKey runs: only a window the user
  // sees, and while a modal dialog or a message box is up, the one in front instead (the owner
  // is disabled then, and a disabled foreground window would swallow every key).
  bool Activate = true;
  THotKeyEvent OnHotKey;

  // Registers the shortcut under index as it is (0 too; an earlier registration of the index
  // stays), to be reported once however long it is held. True when the system accepted it.
  bool SetHotKey(int32_t index, TShortCut shortCut);
  // True when the system removed a registration of the index.
  bool RemoveHotKey(int32_t index);
  // Presses of the index that came in while its handler was busy are dropped, not served
  // one after another behind it.
  void DiscardPendingPresses(int32_t index);

  // The system's modifiers and key for a shortcut: key = the low 13 bits.
  static void ShortCutToHotKey(TShortCut shortCut, uint32_t& modifiers, uint16_t& key);

  WindowHandle WindowHandleForTests() const { return FWindowHandle; }

 protected:
  // Every press passes through here: owner forward (when Activate), then OnHotKey.
  virtual void DoHotKey(int32_t index);

 private:
  bool Dispatch(TMessage& message) override;

  WindowHandle FWindowHandle = 0;
};
