// The tray menu: its live captions, how it opens from the tray icon, and the settings and
// About commands.
#include "app/main_form.h"
#include "framework/conversions.h"
#include "framework/platform.h"
#include "optimiser/max_mem.h"
#include "probe/system_probe.h"
#include "texts/texts.h"

void TMainForm::TrayMenuPopup(TObject*) {
  const Figures f = CurrentFigures();
  M_Sys->Caption = Text(TextId::MenuSystemFigure, {f.system});
  M_User->Caption = Text(TextId::MenuUserFigure, {f.user});
  M_GDI->Caption = Text(TextId::MenuGdiFigure, {f.gdi});
  M_CPU->Caption = Text(TextId::MenuCpuFigure, {f.cpu});
  M_Mem->Caption = Text(TextId::MenuFreeMemoryFigure, {f.freeMB});
}

void TMainForm::TrayIconMouseDown(TObject*, TMouseButton button, int x, int y) {
  if (button != TMouseButton::Right) return;
  if (FDefragging) {
    MaxMem->Cancel();  // the run ends at its next block; no menu during it
    return;
  }
  // The menu's owner (this form, or the modal dialog or message box in front) takes the
  // foreground, so that a click elsewhere closes the menu. Under a box that nothing shows in
  // front no menu opens.
  const WindowHandle owner = MenuOwnerWindow(Handle());
  if (!owner) return;
  BringToForeground(owner);
  Application->ProcessMessages();
  TrayMenu->Popup(x, y);
}

void TMainForm::AttachTrayMouseDown() {
  TrayIcon->OnMouseDown = [this](TObject* s, TMouseButton b, int x, int y) {
    TrayIconMouseDown(s, b, x, y);
  };
}

void TMainForm::M_setClick(TObject*) {
  // While the dialog is open, buttons on the tray icon open no menu; a right press still
  // cancels a run (an automatic one may start meanwhile).
  TrayIcon->OnMouseDown = [this](TObject*, TMouseButton button, int, int) {
    if (button == TMouseButton::Right && FDefragging) MaxMem->Cancel();
  };
  // The hotkeys are free for the dialog's fields: pressed there they are entered, not run.
  const std::vector<int> refusedBefore = refusedHotKeys_;
  settingsOpen_ = true;
  ReleaseHotKeys();
  struct Closed {
    TMainForm& form;
    ~Closed() {
      form.AttachTrayMouseDown();
      form.settingsOpen_ = false;
      // Taken back as OK left them, or as they were; the system may refuse one that another
      // program took meanwhile, which is named as at start-up.
      const std::vector<TShortCut> keys = form.hotKeys_;
      form.RegisterHotKeys(keys[0], keys[1], keys[2]);
    }
  };
  {
    Closed closed{*this};
    if (SettingsDialog) SettingsDialog();
  }
  if (refusedHotKeys_ != refusedBefore && !refusedHotKeys_.empty())
    TrayIcon->ShowBalloon("Velmora", RefusedHotKeysText(), 1, 10);
  // Drawn anew whatever the dialog changed (colours, offsets), also after cancel.
  TrayIcon->SetTag(kNoPicture);
  SystemProbe->Refresh();
}

void TMainForm::M_AboutClick(TObject*) {
  if (AboutDialog) AboutDialog();
}
