/*
 * Passes the services that other code asks for on to the global Application, mostly to its
 * backend. Application must therefore exist before any of these functions is called. Message boxes
 * and the choice of a menu's owner go through Application itself, not straight to the backend.
 */
#include "framework/platform.h"

#include "framework/application.h"
#include "texts/texts.h"

uint32_t TickCount() { return Application->Platform().TickCount(); }

int32_t RgbOf(int32_t color) { return Application->Platform().RgbOf(color); }

void SleepThread(uint32_t ms) { Application->Platform().Sleep(ms); }

std::string WidestHotKeyText() {
  Backend& platform = Application->Platform();
  constexpr uint8_t kShift = 0x10, kControl = 0x11, kAlt = 0x12;
  return platform.KeyNameText(kControl) + " + " + platform.KeyNameText(kShift) + " + " +
         platform.KeyNameText(kAlt) + " + W";
}

void ChooseLanguage(int32_t choice) {
  // The display language is read at each call, so a later change of it has no effect until the
  // next call.
  SetLanguage(LanguageFor(choice, Application->Platform().DisplayLanguage()));
}

std::string ExecutablePath() { return Application->Platform().ExecutablePath(); }

int ShowMessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
                   unsigned flags) {
  return Application->ShowBox(owner, text, caption, flags);
}

IconHandle ApplicationIconCopy() { return Application->Platform().CopyApplicationIcon(); }

IconHandle IconFromBitmaps(BitmapHandle mask, BitmapHandle color) {
  return Application->Platform().CreateIcon(mask, color);
}

void MakeApplicationToolWindow() {
  Backend& platform = Application->Platform();
  platform.SetExStyle(platform.ApplicationWindow(), WS_EX_TOOLWINDOW_STYLE);
}

void MakeTopmost(WindowHandle window) { Application->Platform().SetTopmost(window); }

WindowHandle MenuOwnerWindow(WindowHandle form) {
  const WindowHandle modal = Application->ModalWindow();
  // A modal dialog goes before the form, but FrontWindow has the last word. The result can be 0,
  // which the caller must check before opening a menu.
  return Application->FrontWindow(modal ? modal : form);
}

void BringToForeground(WindowHandle window) { Application->Platform().SetForegroundWindow(window); }
