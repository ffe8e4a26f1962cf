// The settings dialog's events: loading at creation, page choice, bar labels, colour slots,
// and the two buttons.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "framework/application.h"
#include "framework/ini_file.h"
#include "framework/platform.h"
#include "settings/setting_form.h"
#include "texts/texts.h"

namespace {
// A spin edit holds 16 bits: a larger stored value stands at the nearer end of that first.
int16_t ClampToInt16(int64_t value) { return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX)); }
}  // namespace

void TSettingForm::FormCreate(TObject*) {
  const int32_t totalMB = host_.TotalMemoryMB();
  // The bar offers only what a run does.
  Track_DefragValue->SetMax(host_.LargestAmountMB());
  // Beyond 32767 MB the spin edit's 16 bits would wrap to a maximum below its minimum.
  E_AutoMemory->SetMax(ClampToInt16(totalMB));
  TreeView->Expand(treeRoot_);
  TreeView->Select(firstPageNode_);
  startedWithWindows_ = host_.StartsWithWindows();
  Chk_StartWithWindows->SetChecked(startedWithWindows_);
  LoadSettings();
}

void TSettingForm::LoadSettings() {
  TIniFile ini(settingsFile_);
  const int32_t totalMB = host_.TotalMemoryMB();
  Track_DefragValue->SetPosition(ini.ReadInteger("Defrag", "Value", std::min(totalMB / 4, host_.LargestAmountMB())));
  L_DefragValue->SetCaption(std::to_string(Track_DefragValue->Position()) + "MB");
  Track_RefreshInterval->SetPosition(ini.ReadInteger("TrayIcon", "RefreshInterval", 2000));
  L_RefreshInterval->SetCaption(std::to_string(Track_RefreshInterval->Position()) + "ms");
  HK_Defrag->SetHotKey(TextToShortCut(ini.ReadString("HotKey", "HK_Defrag", "")));
  HK_Window->SetHotKey(TextToShortCut(ini.ReadString("HotKey", "HK_Window", "")));
  HK_Switch->SetHotKey(TextToShortCut(ini.ReadString("HotKey", "HK_Switch", "")));

  // Signed on/off keys: the sign is the check box, the magnitude the spin edit.
  const int32_t autoMemory = ini.ReadInteger("Defrag", "AutoMemory", -(totalMB / 8));
  Chk_AutoMemory->SetChecked(autoMemory >= 0);
  E_AutoMemory->SetPosition(ClampToInt16(autoMemory >= 0 ? autoMemory : -static_cast<int64_t>(autoMemory)));
  const int32_t autoTime = ini.ReadInteger("Defrag", "AutoTime", -20);
  Chk_AutoTime->SetChecked(autoTime >= 1);
  E_AutoTime->SetPosition(ClampToInt16(autoTime >= 1 ? autoTime : -static_cast<int64_t>(autoTime)));
  Chk_AutoCPU->SetChecked(ini.ReadInteger("Defrag", "AutoCPUFlag", 0) != 0);
  E_AutoCPU->SetPosition(ClampToInt16(ini.ReadInteger("Defrag", "AutoCPU", 80)));
  E_PosX->SetPosition(ClampToInt16(ini.ReadInteger("TrayIcon", "PosX", 0)));
  E_PosY->SetPosition(ClampToInt16(ini.ReadInteger("TrayIcon", "PosY", 0)));

  FTrayFontColor = StringToColor(ini.ReadString("TrayIcon", "FontColor", "clBlack"));
  FTrayBackColor = StringToColor(ini.ReadString("TrayIcon", "BackColor", "clSilver"));
  FWindowFontColor = StringToColor(ini.ReadString("Window", "FontColor", "clBlack"));
  FWindowBackColor = StringToColor(ini.ReadString("Window", "BackColor", "$00FF8000"));
  ComboBox_Design->SetItemIndex(0);
  CB->SetColor(FTrayFontColor);
  Chk_TrayTaskbar->SetChecked(ini.ReadInteger("TrayIcon", "FollowTaskbar", 0) != 0);
  Chk_Transparent->SetChecked(ini.ReadInteger("Window", "Transparent", 0) != 0);
  Chk_HistoryGraph->SetChecked(ini.ReadInteger("Window", "HistoryGraph", 1) != 0);
  Chk_Result->SetChecked(ini.ReadInteger("TrayIcon", "ResultFlag", 1) != 0);
  // An unknown choice is automatic, as at start-up.
  const int32_t language = ini.ReadInteger("Etc", "Language", static_cast<int32_t>(LanguageChoice::Automatic));
  ComboBox_Language->SetItemIndex(language >= 0 && static_cast<size_t>(language) <= std::size(kLanguageList) ? language : 0);
}

void TSettingForm::FormShow(TObject*) { TreeView->SetFocus(); }

void TSettingForm::TreeViewChange(TObject*) {
  const TreeItem selected = TreeView->Selected();
  for (size_t i = 0; i < pages_.size(); ++i)
    if (selected == pageNodes_[i]) ShowPage(pages_[i]);
}

void TSettingForm::Track_DefragValueChange(TObject*) {
  L_DefragValue->SetCaption(std::to_string(Track_DefragValue->Position()) + "M");
}

void TSettingForm::Track_RefreshIntervalChange(TObject*) {
  L_RefreshInterval->SetCaption(std::to_string(Track_RefreshInterval->Position()) + "ms");
}

TColor* TSettingForm::SlotOfCombo() {
  TColor* slots[] = {&FTrayFontColor, &FTrayBackColor, &FWindowFontColor, &FWindowBackColor};
  const int index = ComboBox_Design->ItemIndex();
  return index >= 0 && index < 4 ? slots[index] : nullptr;
}

void TSettingForm::ComboBox_DesignChange(TObject*) {
  if (TColor* slot = SlotOfCombo()) CB->SetColor(*slot);
}

void TSettingForm::CBClick(TObject*) {
  if (TColor* slot = SlotOfCombo()) *slot = CB->Color();
}

void TSettingForm::B_OKClick(TObject*) {
  // The system takes one key only once: a key in two fields is named before anything is stored
  // or applied.
  if (NameSharedHotKey()) return;
  const TChosenSettings chosen = Chosen();
  // Stored first, then taken: a refused write raises (its box names what was refused), nothing
  // takes effect, and the dialog stays open.
  WriteSettings(chosen);
  if (Chk_StartWithWindows->Checked() != startedWithWindows_) {
    host_.SetStartWithWindows(Chk_StartWithWindows->Checked());
    startedWithWindows_ = Chk_StartWithWindows->Checked();
  }
  host_.ApplySettings(chosen);
  // What was chosen has taken effect and is stored; a key another program holds is named, and
  // the dialog stays open at its field so that another can be chosen.
  if (NameRefusedHotKey()) return;
  ModalResult = mrOk;
}

bool TSettingForm::NameSharedHotKey() {
  THotKey* fields[] = {HK_Defrag, HK_Window, HK_Switch};
  for (size_t later = 1; later < std::size(fields); ++later) {
    const TShortCut key = fields[later]->HotKey();
    if (key == 0) continue;
    int uses = 0;
    for (THotKey* field : fields) uses += field->HotKey() == key;
    if (uses == 1) continue;
    ShowMessageBox(Handle(), Text(TextId::HotkeySharedBox, {ShortCutToText(key), uses}),
                   Application->Title(), MB_OK_FLAG | MB_ICONWARNING_FLAG);
    ShowHotkeyField(fields[later]);
    return true;
  }
  return false;
}

void TSettingForm::ShowHotkeyField(THotKey* field) {
  TreeView->Select(pageNodes_[3]);  // ホットキー
  ShowPage(Tab_Hotkey);
  field->SetFocus();
}

bool TSettingForm::NameRefusedHotKey() {
  const std::vector<int> refused = host_.RefusedHotKeys();
  if (refused.empty()) return false;
  THotKey* fields[] = {HK_Defrag, HK_Window, HK_Switch};
  THotKey* field = fields[refused.front() - 1];
  ShowMessageBox(Handle(),
                 Text(TextId::HotkeyRefusedBox, {ShortCutToText(field->HotKey())}),
                 Application->Title(), MB_OK_FLAG | MB_ICONWARNING_FLAG);
  ShowHotkeyField(field);
  return true;
}

void TSettingForm::B_CancelClick(TObject*) { ModalResult = mrCancel; }
