// The tray menu: its live captions, how it opens from the tray icon, and the settings and
// About commands.
#include "app/main_form.h"
#include "framework/conversions.h"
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
  SetForeground();
  Application->ProcessMessages();
  TrayMenu->Popup(x, y);
}

void TMainForm::AttachTrayMouseDown() {
  TrayIcon->OnMouseDown = [this](TObject* s, TMouseButton b, int x, int y) {
    TrayIconMouseDown(s, b, x, y);
  };
}

void TMainForm::M_setClick(TObject*) {
  // While the dialog is open, buttons on the tray icon neither open the menu nor cancel.
  TrayIcon->OnMouseDown = nullptr;
  try {
    if (SettingsDialog) SettingsDialog();
  } catch (...) {
    AttachTrayMouseDown();
    throw;
  }
  AttachTrayMouseDown();
  // Drawn anew whatever the dialog changed (colours, offsets), also after cancel.
  TrayIcon->SetTag(kNoPicture);
  SystemProbe->Refresh();
}

void TMainForm::M_AboutClick(TObject*) {
  if (AboutDialog) AboutDialog();
}
