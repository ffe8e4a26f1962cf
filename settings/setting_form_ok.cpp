// OK in the settings dialog: the running main form takes every setting at once, without
// yielding to other messages, and then the seventeen keys are written.
#include "app/main_form.h"
#include "app/settings_file.h"
#include "framework/ini_file.h"
#include "probe/system_probe.h"
#include "settings/hotkey_registration.h"
#include "settings/setting_form.h"

namespace {
// A rule's amount with its on/off state in the sign.
int32_t Signed(bool on, int16_t amount) { return on ? amount : -amount; }
}  // namespace

void TSettingForm::ApplyToMainForm() {
  TMainForm& m = *main_;
  // A run waiting for the CPU to calm down, and a lock-out after an automatic run, both end.
  m.FDefragPending = false;
  if (m.FLockTimer) {
    m.FLockTimer->SetEnabled(false);
    delete m.FLockTimer;
    m.FLockTimer = nullptr;
  }
  m.M_SetValue->Caption = "設定値(" + L_DefragValue->Caption() + ")";
  m.M_SetValue->SetTag(Track_DefragValue->Position());
  m.SystemProbe->SetRefreshInterval(Track_RefreshInterval->Position());
  ReRegisterHotKeys(m, HK_Defrag->HotKey(), HK_Window->HotKey(), HK_Switch->HotKey());
  m.FAutoMemory = Signed(Chk_AutoMemory->Checked(), E_AutoMemory->Position());
  m.AutoTimer->SetEnabled(false);
  const int32_t period = Signed(Chk_AutoTime->Checked(), E_AutoTime->Position());
  if (period >= 1) {
    m.AutoTimer->SetInterval(static_cast<uint32_t>(period) * 60000u);
    m.AutoTimer->SetEnabled(true);
  }
  m.FAutoCPUFlag = Chk_AutoCPU->Checked();
  m.FAutoCPU = E_AutoCPU->Position();
  m.FPosX = E_PosX->Position();
  m.FPosY = E_PosY->Position();
  m.FTrayBitmap->Canvas().Font.Color = FTrayFontColor;
  m.FTrayBitmap->Canvas().Brush.SetColor(FTrayBackColor);
  m.SetColor(FWindowBackColor);  // repaints the window
  m.L_Meter->Font.Color = FWindowFontColor;
  m.L_MeterValue->Font.Color = FWindowFontColor;
  m.FTransparent = Chk_Transparent->Checked();
  m.FResultFlag = Chk_Result->Checked();
}

void TSettingForm::WriteSettings() {
  TIniFile ini(SettingsFilePath());
  ini.WriteInteger("Defrag", "Value", Track_DefragValue->Position());
  ini.WriteInteger("TrayIcon", "RefreshInterval", Track_RefreshInterval->Position());
  ini.WriteString("HotKey", "HK_Defrag", ShortCutToText(HK_Defrag->HotKey()));
  ini.WriteString("HotKey", "HK_Window", ShortCutToText(HK_Window->HotKey()));
  ini.WriteString("HotKey", "HK_Switch", ShortCutToText(HK_Switch->HotKey()));
  ini.WriteInteger("Defrag", "AutoMemory", main_->FAutoMemory);
  ini.WriteInteger("Defrag", "AutoTime", Signed(Chk_AutoTime->Checked(), E_AutoTime->Position()));
  ini.WriteBool("Defrag", "AutoCPUFlag", Chk_AutoCPU->Checked());
  ini.WriteInteger("Defrag", "AutoCPU", E_AutoCPU->Position());
  ini.WriteInteger("TrayIcon", "PosX", E_PosX->Position());
  ini.WriteInteger("TrayIcon", "PosY", E_PosY->Position());
  ini.WriteString("TrayIcon", "FontColor", ColorToString(FTrayFontColor));
  ini.WriteString("TrayIcon", "BackColor", ColorToString(FTrayBackColor));
  ini.WriteBool("TrayIcon", "ResultFlag", Chk_Result->Checked());
  ini.WriteString("Window", "FontColor", ColorToString(FWindowFontColor));
  ini.WriteString("Window", "BackColor", ColorToString(FWindowBackColor));
  ini.WriteBool("Window", "Transparent", Chk_Transparent->Checked());
}
