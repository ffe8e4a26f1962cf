// OK in the settings dialog: the running program takes every setting at once, and then the
// eighteen keys are written (Window/Transparent last).
#include "framework/ini_file.h"
#include "settings/setting_form.h"

namespace {
// A rule's amount with its on/off state in the sign.
int32_t Signed(bool on, int16_t amount) { return on ? amount : -amount; }
}  // namespace

TChosenSettings TSettingForm::Chosen() const {
  TChosenSettings s;
  s.defragMB = Track_DefragValue->Position();
  s.defragLabel = L_DefragValue->Caption();
  s.refreshIntervalMs = Track_RefreshInterval->Position();
  s.defragHotKey = HK_Defrag->HotKey();
  s.windowHotKey = HK_Window->HotKey();
  s.switchHotKey = HK_Switch->HotKey();
  s.autoMemory = Signed(Chk_AutoMemory->Checked(), E_AutoMemory->Position());
  s.autoTimeMinutes = Signed(Chk_AutoTime->Checked(), E_AutoTime->Position());
  s.autoCPUFlag = Chk_AutoCPU->Checked();
  s.autoCPU = E_AutoCPU->Position();
  s.posX = E_PosX->Position();
  s.posY = E_PosY->Position();
  s.trayFontColor = FTrayFontColor;
  s.trayBackColor = FTrayBackColor;
  s.windowFontColor = FWindowFontColor;
  s.windowBackColor = FWindowBackColor;
  s.transparent = Chk_Transparent->Checked();
  s.resultFlag = Chk_Result->Checked();
  s.historyGraph = Chk_HistoryGraph->Checked();
  return s;
}

void TSettingForm::WriteSettings(const TChosenSettings& s) {
  TIniFile ini(host_.SettingsPath());
  ini.WriteInteger("Defrag", "Value", s.defragMB);
  ini.WriteInteger("TrayIcon", "RefreshInterval", s.refreshIntervalMs);
  ini.WriteString("HotKey", "HK_Defrag", ShortCutToText(s.defragHotKey));
  ini.WriteString("HotKey", "HK_Window", ShortCutToText(s.windowHotKey));
  ini.WriteString("HotKey", "HK_Switch", ShortCutToText(s.switchHotKey));
  ini.WriteInteger("Defrag", "AutoMemory", s.autoMemory);
  ini.WriteInteger("Defrag", "AutoTime", s.autoTimeMinutes);
  ini.WriteBool("Defrag", "AutoCPUFlag", s.autoCPUFlag);
  ini.WriteInteger("Defrag", "AutoCPU", s.autoCPU);
  ini.WriteInteger("TrayIcon", "PosX", s.posX);
  ini.WriteInteger("TrayIcon", "PosY", s.posY);
  ini.WriteString("TrayIcon", "FontColor", ColorToString(s.trayFontColor));
  ini.WriteString("TrayIcon", "BackColor", ColorToString(s.trayBackColor));
  ini.WriteBool("TrayIcon", "ResultFlag", s.resultFlag);
  ini.WriteString("Window", "FontColor", ColorToString(s.windowFontColor));
  ini.WriteString("Window", "BackColor", ColorToString(s.windowBackColor));
  ini.WriteBool("Window", "HistoryGraph", s.historyGraph);
  ini.WriteBool("Window", "Transparent", s.transparent);
}
