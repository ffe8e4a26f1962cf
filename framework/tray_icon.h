#pragma once
// The notification-area icon: picture, tooltip, balloons, and the mouse and keyboard on it.
// Handlers are looked up at each event, so they can be detached and re-attached at any time.
// The keyboard reaches the icon as the mouse does: its request for the menu (the menu key,
// Shift+F10) comes as a right press at the icon, after which the focus goes back to the
// notification area; Space or Enter on it comes as OnKeySelect.
#include <functional>
#include <string>

#include "framework/backend.h"
#include "framework/component.h"
#include "framework/graphics.h"
#include "framework/mouse.h"

using TMouseMoveEvent = std::function<void(TObject* sender, int x, int y)>;

class TCoolTrayIcon : public TComponent, private TraySink {
 public:
  explicit TCoolTrayIcon(TComponent* owner);
  ~TCoolTrayIcon() override;

  // The picture. Assigning a handle hands it over: the previous icon is freed. The entry shows
  // a new picture at the next RefreshIcon.
  TIcon& Icon() { return icon_; }
  // Puts the current icon and tooltip into the entry.
  void RefreshIcon();

  const std::string& Hint() const { return hint_; }
  // Changes the tooltip at once; the shell shows its first 127 bytes.
  void SetHint(const std::string& hint);

  bool IconVisible() const { return tray_ != 0; }
  // True adds the icon to the notification area; False removes it.
  void SetIconVisible(bool visible);

  // An information balloon (kind 1) replacing any balloon shown: title up to 63 bytes, text up
  // to 255, both cut beyond that; timeout in seconds. The shell drops it during the user's
  // quiet hours.
  void ShowBalloon(const std::string& title, const std::string& text, int iconKind, int timeoutSeconds);

  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseDown;
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  // Space or Enter on the icon (not a click); x, y: the icon's top-left corner on the screen.
  TMouseMoveEvent OnKeySelect;

 private:
  void OnTrayMouse(TrayMouse event, int x, int y) override;

  TIcon icon_;
  std::string hint_;
  TrayHandle tray_ = 0;
  // A busy shell can refuse the icon (at logon, before "TaskbarCreated" could ever come): it is
  // then added again after a wait that doubles up to a minute, until the shell takes it.
  void CheckShown();
  void ScheduleRetry();
  void RetryShow();
  class TTimer* retry_ = nullptr;
  uint32_t retryDelayMs_ = 0;
  bool leftPressed_ = false;
  bool afterDoubleClick_ = false;
  // The shell follows a left release with Select and a right release with ContextMenu: those
  // are the click itself, already handled, not the keyboard's.
  bool selectFollowsClick_ = false;
  bool menuRequestFollowsClick_ = false;
  void KeySelect(int x, int y);
  void MenuRequest(int x, int y);
};
