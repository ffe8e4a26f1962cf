#include "framework/tray_icon.h"

#include <algorithm>
#include <cstdint>

#include "framework/application.h"
#include "framework/exceptions.h"
#include "framework/timer.h"
#include "framework/text.h"

namespace {
// The shell's limits, in bytes of the ANSI code page, terminator excluded.
constexpr size_t kTipBytes = 127;
constexpr size_t kBalloonTitleBytes = 63;
constexpr size_t kBalloonTextBytes = 255;
// Waits before adding a refused icon again: doubling from a second up to a minute.
constexpr uint32_t kFirstRetryMs = 1000;
constexpr uint32_t kLongestRetryMs = 60000;

// Seconds as milliseconds, held within 0 and the largest 32-bit count instead of wrapping.
uint32_t BalloonTimeoutMs(int seconds) {
  const int64_t ms = static_cast<int64_t>(seconds) * 1000;
  return static_cast<uint32_t>(std::clamp<int64_t>(ms, 0, UINT32_MAX));
}
}  // namespace

TCoolTrayIcon::TCoolTrayIcon(TComponent* owner) : TComponent(owner) {}

TCoolTrayIcon::~TCoolTrayIcon() { SetIconVisible(false); }

void TCoolTrayIcon::RefreshIcon() {
  if (!tray_) return;
  Application->Platform().ModifyTrayIcon(tray_, icon_.Handle(), TruncateAnsiBytes(hint_, kTipBytes));
  CheckShown();
}

void TCoolTrayIcon::CheckShown() {
  if (tray_ && !Application->Platform().TrayIconShown(tray_)) ScheduleRetry();
}

void TCoolTrayIcon::ScheduleRetry() {
  if (retry_ && retry_->Enabled()) return;  // a retry waits already
  retryDelayMs_ = retryDelayMs_ ? std::min(retryDelayMs_ * 2, kLongestRetryMs) : kFirstRetryMs;
  try {
    if (!retry_) {
      retry_ = new TTimer(this);
      retry_->SetEnabled(false);
      retry_->SetOnTimer([this](TObject*) { RetryShow(); });
    }
    retry_->SetInterval(retryDelayMs_);
    retry_->SetEnabled(true);
  } catch (const EOutOfResources&) {
    // No timer to wait with: the next change of the picture tries again.
    if (retry_) retry_->SetEnabled(false);
  }
}

void TCoolTrayIcon::RetryShow() {
  retry_->SetEnabled(false);
  if (!tray_) return;
  Backend& platform = Application->Platform();
  if (platform.TrayIconShown(tray_) || platform.ShowTrayIconAgain(tray_)) {
    retryDelayMs_ = 0;
    return;
  }
  ScheduleRetry();
}

void TCoolTrayIcon::SetHint(const std::string& hint) {
  hint_ = hint;
  RefreshIcon();
}

void TCoolTrayIcon::SetIconVisible(bool visible) {
  Backend& platform = Application->Platform();
  if (visible && !tray_) {
    tray_ = platform.AddTrayIcon(this, icon_.Handle(), TruncateAnsiBytes(hint_, kTipBytes));
    CheckShown();
  } else if (!visible && tray_) {
    platform.DeleteTrayIcon(tray_);
    tray_ = 0;
    if (retry_) retry_->SetEnabled(false);
    retryDelayMs_ = 0;
  }
}

void TCoolTrayIcon::ShowBalloon(const std::string& title, const std::string& text, int,
                                int timeoutSeconds) {
  if (!tray_) return;
  Application->Platform().ShowTrayBalloon(tray_, TruncateAnsiBytes(title, kBalloonTitleBytes),
                                          TruncateAnsiBytes(text, kBalloonTextBytes),
                                          BalloonTimeoutMs(timeoutSeconds), true);
}

void TCoolTrayIcon::KeySelect(int x, int y) {
  TMouseMoveEvent handler = OnKeySelect;
  if (handler) handler(this, x, y);
}

void TCoolTrayIcon::MenuRequest(int x, int y) {
  // The same as a right press there: the menu opens at the icon, or a run is cancelled, or
  // nothing while the handler is detached. Then the keyboard is back where the user was.
  TMouseEvent handler = OnMouseDown;
  if (handler) handler(this, TMouseButton::Right, x, y);
  if (tray_) Application->Platform().ReturnFocusToTrayArea(tray_);
}

void TCoolTrayIcon::OnTrayMouse(TrayMouse event, int x, int y) {
  // Copies: a handler may detach or replace the handlers.
  auto down = [&](TMouseButton button) {
    TMouseEvent handler = OnMouseDown;
    if (handler) handler(this, button, x, y);
  };
  // Whatever comes between a release and its echo means the echo is not coming.
  if (event != TrayMouse::Move) {
    if (event != TrayMouse::Select) selectFollowsClick_ = event == TrayMouse::LeftUp;
    if (event != TrayMouse::ContextMenu) menuRequestFollowsClick_ = event == TrayMouse::RightUp;
  }
  Application->Guarded([&] {
    switch (event) {
      case TrayMouse::Select:
        // After a left release it is that click again; otherwise Enter on the icon.
        if (selectFollowsClick_) selectFollowsClick_ = false;
        else KeySelect(x, y);
        break;
      case TrayMouse::KeySelect:
        KeySelect(x, y);
        break;
      case TrayMouse::ContextMenu:
        // After a right release the press has done its work already.
        if (menuRequestFollowsClick_) menuRequestFollowsClick_ = false;
        else MenuRequest(x, y);
        break;
      case TrayMouse::Move: {
        TMouseMoveEvent handler = OnMouseMove;
        if (handler) handler(this, x, y);
        break;
      }
      case TrayMouse::LeftDown:
        // A fresh press, even if the release of a double click's second press never came.
        leftPressed_ = true;
        afterDoubleClick_ = false;
        down(TMouseButton::Left);
        break;
      case TrayMouse::LeftDoubleClick: {
        // The second press of a double click: no click follows its release.
        afterDoubleClick_ = true;
        leftPressed_ = false;
        TNotifyEvent handler = OnDblClick;
        if (handler) handler(this);
        break;
      }
      case TrayMouse::LeftUp: {
        const bool click = leftPressed_ && !afterDoubleClick_;
        leftPressed_ = false;
        afterDoubleClick_ = false;
        TNotifyEvent handler = OnClick;
        if (click && handler) handler(this);
        break;
      }
      case TrayMouse::RightDown:
        down(TMouseButton::Right);
        break;
      case TrayMouse::MiddleDown:
        down(TMouseButton::Middle);
        break;
      case TrayMouse::RightUp:
      case TrayMouse::MiddleUp:
        break;
    }
  });
}
