// OK in the settings dialog: the nineteen keys are stored in one replace of the file, then the
// log-on entry; only when both are stored does the running program take every setting.
#include <algorithm>

#include "framework/ini_file.h"
#include "settings/setting_form.h"

namespace {
// A rule's amount with its on/off state in the sign.
int32_t Signed(bool on, int16_t amount) { return on ? amount : -amount; }
}  // namespace

// B_OKClick takes this snapshot once and gives it to both WriteSettings and ApplySettings, so the
// file and the running program get the same values.
TChosenSettings TSettingForm::Chosen() const {
  TChosenSettings s;
  s.defragMB = Track_DefragValue->Position();
  // The text goes along as shown, for ApplySettings; WriteSettings stores only the number.
  s.defragLabel = L_DefragValue->Caption();
  s.refreshIntervalMs = Track_RefreshInterval->Position();
  s.defragHotKey = HK_Defrag->HotKey();
  s.windowHotKey = HK_Window->HotKey();
  s.switchHotKey = HK_Switch->HotKey();
  // Unchecked with 256 gives -256, which LoadSettings turns back into a cleared box and 256. The
  // spin edit's minimum of 1 matters: a zero has no sign and would load as checked.
  s.autoMemory = Signed(Chk_AutoMemory->Checked(), E_AutoMemory->Position());
  s.autoTimeMinutes = Signed(Chk_AutoTime->Checked(), E_AutoTime->Position());
  s.autoCPUFlag = Chk_AutoCPU->Checked();
  // Needs no sign, since autoCPUFlag keeps the on/off state under its own key.
  s.autoCPU = E_AutoCPU->Position();
  s.posX = E_PosX->Position();
  s.posY = E_PosY->Position();
  // Read from the slots, not from CB, which shows just the slot picked in the combo.
  s.trayFontColor = FTrayFontColor;
  s.trayBackColor = FTrayBackColor;
  s.windowFontColor = FWindowFontColor;
  s.windowBackColor = FWindowBackColor;
  s.trayFollowsTaskbar = Chk_TrayTaskbar->Checked();
  s.transparent = Chk_Transparent->Checked();
  s.resultFlag = Chk_Result->Checked();
  s.historyGraph = Chk_HistoryGraph->Checked();
  // With no item selected the negative index becomes 0, the automatic choice.
  s.language = std::max(ComboBox_Language->ItemIndex(), 0);
  return s;
}

void TSettingForm::WriteSettings(const TChosenSettings& s) {
  TIniFile ini(settingsFile_);
  // Sections and keys must match those LoadSettings reads, or a stored choice comes back as its
  // default.
  ini.WriteEntries({
      {"Defrag", "Value", IntToStr(s.defragMB)},
      {"TrayIcon", "RefreshInterval", IntToStr(s.refreshIntervalMs)},
      {"HotKey", "HK_Defrag", ShortCutToText(s.defragHotKey)},
      {"HotKey", "HK_Window", ShortCutToText(s.windowHotKey)},
      {"HotKey", "HK_Switch", ShortCutToText(s.switchHotKey)},
      {"Defrag", "AutoMemory", IntToStr(s.autoMemory)},
      {"Defrag", "AutoTime", IntToStr(s.autoTimeMinutes)},
      {"Defrag", "AutoCPUFlag", s.autoCPUFlag ? "1" : "0"},
      {"Defrag", "AutoCPU", IntToStr(s.autoCPU)},
      {"TrayIcon", "PosX", IntToStr(s.posX)},
      {"TrayIcon", "PosY", IntToStr(s.posY)},
      {"TrayIcon", "FontColor", ColorToString(s.trayFontColor)},
      {"TrayIcon", "BackColor", ColorToString(s.trayBackColor)},
      {"TrayIcon", "ResultFlag", s.resultFlag ? "1" : "0"},
      {"TrayIcon", "FollowTaskbar", s.trayFollowsTaskbar ? "1" : "0"},
      {"Window", "FontColor", ColorToString(s.windowFontColor)},
      {"Window", "BackColor", ColorToString(s.windowBackColor)},
      {"Window", "HistoryGraph", s.historyGraph ? "1" : "0"},
      {"Window", "Transparent", s.transparent ? "1" : "0"},
      {"Etc", "Language", IntToStr(s.language)},
  });
}
