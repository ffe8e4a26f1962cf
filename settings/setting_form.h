#pragma once
// The settings dialog: a tree of six pages that edits every setting. It loads the settings file
// when it is made; OK stores them all and then applies every setting to the running main form
// at once; キャンセル or the close box discards every edit.
#include <array>
#include <string>

#include "controls/edit_up_down.h"
#include "controls/select_color_button.h"
#include "framework/dialog_form.h"
#include "settings/setting_layout.h"
#include "settings/settings_host.h"
#include "texts/texts.h"

// Node texts of the tree under its root, in the order of the pages.
inline constexpr TextId kPageNodeTexts[6] = {TextId::PageOptimisation, TextId::PageAutomatic,
                                             TextId::PageRefresh,      TextId::PageHotkeys,
                                             TextId::PageDesign,       TextId::PageOther};
// Items of the design combo, in the order of the colour slots.
inline constexpr TextId kDesignItemTexts[4] = {TextId::DesignTrayText, TextId::DesignTrayBack,
                                               TextId::DesignMeterText, TextId::DesignMeterBack};
// Items of the language combo, in the order of the settings file's choices: automatic, then
// every language of the list.
std::vector<std::string> LanguageItems();

// The settings file's path as the dialog shows it: whole when it fits its label, else its first
// three characters (the drive) and its end, with "…" between.
std::string PathToShow(const std::string& path);

// The dialog's layout for the texts of the language shown, worked out before its window is
// made: the classic one (405 wide, the tree 123, the group boxes 267) where the texts fit.
struct SettingFormLayout {
  static constexpr int kClassicTree = 123, kClassicGroup = 267, kClassicWidth = 405;
  int treeWidth = kClassicTree, groupWidth = kClassicGroup;
  int fileLabelWidth = 72;  // "設定ファイル:", with the path after it
  LayoutRow autoMemory, autoTime, autoCpu, autoCpuSecond, hotkeyOptimise, hotkeyWindow, hotkeySwitch,
      hotkeyHint, design, trayTaskbar, transparent, historyGraph, result, trayX, trayY, startWithWindows, language;
  // How much wider than the classic dialog.
  int Wider() const { return treeWidth - kClassicTree + groupWidth - kClassicGroup; }
  std::vector<LayoutRow*> Rows();
};
// widestHotKey: what a hotkey field shows for a key with all three modifiers.
SettingFormLayout PlanSettingFormLayout(const TextMeasure& measure, const std::string& widestHotKey);

class TSettingForm : public TDialogForm {
 public:
  // host: the running program, which OK hands the settings to.
  TSettingForm(TComponent* owner, TSettingsHost& host);

  TTreeView* TreeView;
  TButton* B_OK;
  TButton* B_Cancel;
  // The pages, in the order of the tree; one shows at a time.
  TPanel *Tab_Defrag, *Tab_AutoDefrag, *Tab_UpDateTime, *Tab_Hotkey, *Tab_Desine, *Tab_ETC;

  TTrackBar* Track_DefragValue;
  TStaticLabel* L_DefragValue;
  TCheckBox *Chk_AutoMemory, *Chk_AutoTime, *Chk_AutoCPU;
  TEditUpDown *E_AutoMemory, *E_AutoTime, *E_AutoCPU;
  TTrackBar* Track_RefreshInterval;
  TStaticLabel* L_RefreshInterval;
  TStaticLabel* L_HotkeyHint;  // how a hotkey field is cleared
  THotKey *HK_Defrag, *HK_Window, *HK_Switch;
  TComboBox* ComboBox_Design;
  TSelectColorButton* CB;
  // The tray figure follows the taskbar: white on a dark one, black on a light one, no square.
  TCheckBox* Chk_TrayTaskbar;
  TCheckBox* Chk_Transparent;
  TCheckBox* Chk_HistoryGraph;
  TCheckBox* Chk_Result;
  TEditUpDown *E_PosX, *E_PosY;
  TCheckBox* Chk_StartWithWindows;
  TComboBox* ComboBox_Language;  // automatic, Japanese, English
  // Under the pages: the settings file in use, so that hand edits go to the right one.
  TStaticLabel* L_SettingsPath;

  // The page showing now.
  TPanel* ActivePage() const { return activePage_; }
  // The four colour slots, in the order of the combo's items.
  TColor FTrayFontColor = 0, FTrayBackColor = 0, FWindowFontColor = 0, FWindowBackColor = 0;

  void FormCreate(TObject* sender);
  void FormShow(TObject* sender);
  void TreeViewChange(TObject* sender);
  void Track_DefragValueChange(TObject* sender);
  void Track_RefreshIntervalChange(TObject* sender);
  void ComboBox_DesignChange(TObject* sender);
  void CBClick(TObject* sender);
  void B_OKClick(TObject* sender);
  void B_CancelClick(TObject* sender);

 private:
  TSettingForm(TComponent* owner, TSettingsHost& host, SettingFormLayout layout);
  void BuildPages();
  TPanel* AddPage();
  void FrameControls(TPanel* page, TextId groupCaption);
  void ShowPage(TPanel* page);
  void LoadSettings();
  // The settings as the controls hold them now.
  TChosenSettings Chosen() const;
  void WriteSettings(const TChosenSettings& settings);
  // The slot the combo's current text names, or nullptr.
  TColor* SlotOfCombo();

  TSettingsHost& host_;
  // The file the label names, the load reads and OK writes: the one this run uses.
  const std::string settingsFile_;
  // Whether the program started with Windows when the dialog opened: OK changes the system's
  // entry only when the box was changed, so an entry of another copy stays untouched.
  bool startedWithWindows_ = false;
  // Before OK takes anything: names a key given to two fields and puts the focus on the later
  // field; false when every key is a field's own.
  bool NameSharedHotKey();
  // The hotkey page with the focus in the field.
  void ShowHotkeyField(THotKey* field);
  // After OK: names a hotkey the system refused and puts the focus on its field; false when
  // every key was taken.
  bool NameRefusedHotKey();
  SettingFormLayout layout_;
  TreeItem treeRoot_ = 0;
  TreeItem firstPageNode_ = 0;
  std::array<TreeItem, 6> pageNodes_{};  // the tree's node of each page
  TPanel* activePage_ = nullptr;
  std::array<TPanel*, 6> pages_{};
};
