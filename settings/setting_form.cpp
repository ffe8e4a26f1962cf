#include "settings/setting_form.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "framework/conversions.h"
#include "framework/platform.h"

namespace {
// Where a page's group box shows: the page set lies at -1, -1 with its pages inset by the
// sheet border (4) and each group box at 133, 0 on its page. The rest of a page is empty and
// lies under the tree, and the tab strip falls outside the window, so a page is made only of
// the part that shows.
constexpr int kSheetInset = 4;
// The dialog is 32 wider than the classic 373 and its group boxes 32 wider than 235: a spin
// edit that holds five digits leaves its text room on the same line, and a hotkey field holds a
// key with all three modifiers.
// 28 taller than the classic 113 for the row of the language on the last page; the dialog and
// everything under the pages move down by as much.
constexpr int kTaller = 28;
constexpr TBounds kGroupBox{-1 + kSheetInset + 133, -1 + kSheetInset + 0, 267, 113 + kTaller};

// Track bars: slider 20 long, arrow-key step 1, page step 2, ticks at the two ends.
constexpr int kThumbLength = 20;
constexpr int kPageSize = 2;
// Spin edits are 21 high, 49 wide for three characters and 65 for five: the widest digits of
// the Japanese Gothic faces take 8 pixels each at 12 pixels (96 DPI).
constexpr int kSpinHeight = 21;

// A control of a row as the layout places it, at the row's height.
TBounds At(const LayoutRow& row, size_t index, int top, int height) {
  return {row[index].left, top, row[index].width, height};
}
}  // namespace

std::vector<std::string> LanguageItems() {
  std::vector<std::string> items{TextOf(TextId::LanguageAutomatic)};
  for (const LanguageInfo& info : kLanguageList) items.push_back(LanguageItemName(info));
  return items;
}

std::string PathToShow(const std::string& path) {
  // What the path label holds: 42 of the dialog font's ASCII characters, a wide (non-ASCII)
  // character counting as two.
  constexpr int kRoom = 42;
  constexpr std::string_view kGap = "…";
  auto room = [](std::string_view text) {
    int units = 0;
    for (unsigned char c : text)
      if (c < 0x80) units += 1;
      else if ((c & 0xC0) != 0x80) units += 2;  // a character's first byte
    return units;
  };
  if (room(path) <= kRoom || path.size() <= 3) return path;
  // The drive, then as much of the end as fits: the file's name and its folders matter most.
  const std::string head = path.substr(0, 3);
  int used = room(head) + 2;
  size_t start = path.size();
  while (start > head.size()) {
    size_t previous = start - 1;
    while (previous > head.size() && (static_cast<unsigned char>(path[previous]) & 0xC0) == 0x80) --previous;
    const int units = room(std::string_view(path).substr(previous, start - previous));
    if (used + units > kRoom) break;
    used += units;
    start = previous;
  }
  return head + std::string(kGap) + path.substr(start);
}

std::vector<LayoutRow*> SettingFormLayout::Rows() {
  return {&autoMemory,     &autoTime,      &autoCpu,     &autoCpuSecond, &hotkeyOptimise, &hotkeyWindow,
          &hotkeySwitch,   &hotkeyHint,    &design,      &trayTaskbar,   &transparent,   &historyGraph,   &result,
          &trayX,          &trayY,         &startWithWindows, &language};
}

SettingFormLayout PlanSettingFormLayout(const TextMeasure& measure, const std::string& widestHotKey) {
  auto text = [](TextId id, int left, int width, int extra = 0) {
    return LayoutPiece{{TextOf(id)}, left, width, extra};
  };
  auto fixed = [](int left, int width) { return LayoutPiece{{}, left, width, 0}; };
  auto items = [](const auto& ids, int left, int width) {
    LayoutPiece piece{{}, left, width, kDropDownRoom};
    for (TextId id : ids) piece.texts.push_back(TextOf(id));
    return piece;
  };
  SettingFormLayout l;
  // The two spin edits that take five digits are 65 wide, and the texts after them start
  // further right by as much; the period rule's check box is 21 wide rather than 25, so that
  // its empty right part does not cover the spin edit's edge.
  l.autoMemory = {text(TextId::AutoMemoryCheck, 8, 84, kCheckBoxRoom), fixed(93, 65), text(TextId::AutoMemoryAfter, 161, 88)};
  l.autoTime = {text(TextId::AutoTimeCheck, 8, 21, kCheckBoxRoom), fixed(29, 65), text(TextId::AutoTimeAfter, 102, 147)};
  l.autoCpu = {text(TextId::AutoCpuCheck, 8, 92, kCheckBoxRoom), fixed(101, 49), text(TextId::AutoCpuAfter, 155, 78)};
  l.autoCpuSecond = {text(TextId::AutoCpuSecondLine, 28, 150)};
  // The fields reach to the group box's edge, for a key with all three modifiers.
  const LayoutPiece field{{widestHotKey}, 143, 121, kHotKeyRoom};
  l.hotkeyOptimise = {text(TextId::HotkeyOptimise, 4, 138), field};
  l.hotkeyWindow = {text(TextId::HotkeyWindow, 4, 138), field};
  l.hotkeySwitch = {text(TextId::HotkeySwitch, 4, 138), field};
  l.hotkeyHint = {text(TextId::HotkeyHint, 4, 260)};
  l.design = {items(kDesignItemTexts, 8, 169), fixed(182, 43)};
  l.trayTaskbar = {text(TextId::TrayTaskbarCheck, 8, 250, kCheckBoxRoom)};
  l.transparent = {text(TextId::TransparentCheck, 8, 220, kCheckBoxRoom)};
  l.historyGraph = {text(TextId::HistoryGraphCheck, 8, 250, kCheckBoxRoom)};
  l.result = {text(TextId::ResultCheck, 16, 212, kCheckBoxRoom)};
  // From 5 rather than 7 and 6, so that the whole text ends before its spin edit.
  l.trayX = {text(TextId::TrayTextX, 5, 162), fixed(168, 49)};
  l.trayY = {text(TextId::TrayTextY, 5, 162), fixed(168, 49)};
  l.startWithWindows = {text(TextId::StartWithWindowsCheck, 16, 240, kCheckBoxRoom)};
  LayoutPiece languages{LanguageItems(), 112, 152, kDropDownRoom};
  l.language = {text(TextId::LanguageLabel, 16, 92), languages};

  // The rows' right edges stay 3 inside the group box, as the classic fields do.
  constexpr int kInside = 3;
  const std::vector<LayoutRow*> rows = l.Rows();
  int right = FitRows(rows, measure);
  // The three hotkey fields stand in one column, right of the widest label.
  LayoutRow* hotkeys[] = {&l.hotkeyOptimise, &l.hotkeyWindow, &l.hotkeySwitch};
  int column = 0;
  for (LayoutRow* row : hotkeys) column = std::max(column, (*row)[1].left);
  for (LayoutRow* row : hotkeys) {
    (*row)[0].width += column - (*row)[1].left;
    right = std::max(right, column + (*row)[1].width);
    (*row)[1].left = column;
  }
  l.groupWidth = std::max(SettingFormLayout::kClassicGroup, right + kInside);
  KeepInside(rows, measure, l.groupWidth - kInside);
  // The tree: the root, and the pages one level in, each level indented by 19.
  constexpr int kIndent = 19, kTreeEdges = 4;
  int tree = kIndent + measure(TextOf(TextId::SettingsCaption));
  for (TextId page : kPageNodeTexts) tree = std::max(tree, 2 * kIndent + measure(TextOf(page)));
  l.treeWidth = std::max(SettingFormLayout::kClassicTree, tree + kTreeEdges);
  l.fileLabelWidth = std::max(l.fileLabelWidth, measure(TextOf(TextId::SettingsFileLabel)) + kGrowGap);
  return l;
}

TSettingForm::TSettingForm(TComponent* owner, TSettingsHost& host)
    : TSettingForm(owner, host,
                   PlanSettingFormLayout([](const std::string& text) { return DialogTextWidth(text); },
                                         WidestHotKeyText())) {}

TSettingForm::TSettingForm(TComponent* owner, TSettingsHost& host, SettingFormLayout layout)
    : TDialogForm(owner, TextOf(TextId::SettingsCaption), SettingFormLayout::kClassicWidth + layout.Wider(),
                  178 + kTaller),
      host_(host),
      settingsFile_(host.SettingsPath()),
      layout_(std::move(layout)) {
  const int wider = layout_.Wider();
  // Creation order is the tab order: the pages, the tree, OK, キャンセル.
  BuildPages();
  TreeView = new TTreeView(this, Handle(), {8, 9, layout_.treeWidth, 107 + kTaller});
  B_OK = new TButton(this, Handle(), {232 + wider, 128 + kTaller, 75, 25}, TextOf(TextId::ButtonOk));
  B_Cancel = new TButton(this, Handle(), {320 + wider, 128 + kTaller, 75, 25}, TextOf(TextId::ButtonCancel));
  const int fileLabel = layout_.fileLabelWidth;
  new TStaticLabel(this, Handle(), {8, 160 + kTaller, fileLabel, 13}, TextOf(TextId::SettingsFileLabel));
  L_SettingsPath = new TStaticLabel(this, Handle(), {8 + fileLabel, 160 + kTaller, 317 + 72 - fileLabel + wider, 13},
                                    PathToShow(settingsFile_));
  // As in any dialog: Enter presses OK from a control that has no use for it (the tree has the
  // focus from the start), Esc presses キャンセル.
  B_OK->Default = true;
  B_Cancel->Cancel = true;

  treeRoot_ = TreeView->AddChild(0, TextOf(TextId::SettingsCaption));
  for (size_t i = 0; i < pageNodes_.size(); ++i)
    pageNodes_[i] = TreeView->AddChild(treeRoot_, TextOf(kPageNodeTexts[i]));
  firstPageNode_ = pageNodes_[0];
  for (TextId item : kDesignItemTexts) ComboBox_Design->AddItem(TextOf(item));
  for (const std::string& item : LanguageItems()) ComboBox_Language->AddItem(item);

  TreeView->OnChange = [this](TObject* s) { TreeViewChange(s); };
  Track_DefragValue->OnChange = [this](TObject* s) { Track_DefragValueChange(s); };
  Track_RefreshInterval->OnChange = [this](TObject* s) { Track_RefreshIntervalChange(s); };
  ComboBox_Design->OnChange = [this](TObject* s) { ComboBox_DesignChange(s); };
  CB->OnClick = [this](TObject* s) { CBClick(s); };
  B_OK->OnClick = [this](TObject* s) { B_OKClick(s); };
  B_Cancel->OnClick = [this](TObject* s) { B_CancelClick(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };

  // The form's own values, which stand where loading stops early.
  Track_RefreshInterval->SetMax(5000);
  Track_RefreshInterval->SetPosition(2000);
  L_RefreshInterval->SetCaption("2000ms");
  L_DefragValue->SetCaption("0M");
  struct SpinStart {
    TEditUpDown* edit;
    int16_t min, max, position;
  };
  for (SpinStart s : {SpinStart{E_AutoMemory, 1, 100, 10}, SpinStart{E_AutoTime, 1, 10000, 20},
                      SpinStart{E_AutoCPU, 1, 100, 1}, SpinStart{E_PosX, -16, 16, 0}, SpinStart{E_PosY, -16, 16, 0}}) {
    s.edit->SetMax(s.max);
    s.edit->SetMin(s.min);
    s.edit->SetPosition(s.position);
  }
  ShowPage(Tab_Defrag);
}

TPanel* TSettingForm::AddPage() {
  // Right of the tree, which may be wider than the classic one for the language's texts.
  const int wider = layout_.treeWidth - SettingFormLayout::kClassicTree;
  return new TPanel(this, Handle(), {kGroupBox.left + wider, kGroupBox.top, layout_.groupWidth, kGroupBox.height}, false);
}

void TSettingForm::FrameControls(TPanel* page, TextId groupCaption) {
  // Made after the controls it frames, so that it lies below them: siblings clip each other
  // and the one made first is on top.
  new TGroupBox(this, page->Handle(), {0, 0, layout_.groupWidth, kGroupBox.height}, TextOf(groupCaption));
}

void TSettingForm::BuildPages() {
  Tab_Defrag = AddPage();
  WindowHandle p = Tab_Defrag->Handle();
  // The bar is 10 narrower and its label starts closer to it than the classic 150 and 177, so
  // that the label holds six digits and "MB" (a 128 GB machine) inside the group box.
  Track_DefragValue = new TTrackBar(this, p, {16, 40, 140, 41}, kThumbLength, kPageSize);
  L_DefragValue = new TStaticLabel(this, p, {158, 46, 75, 13}, "");

  FrameControls(Tab_Defrag, TextId::GroupOptimisation);

  const SettingFormLayout& l = layout_;
  Tab_AutoDefrag = AddPage();
  p = Tab_AutoDefrag->Handle();
  Chk_AutoMemory = new TCheckBox(this, p, At(l.autoMemory, 0, 24, 17), TextOf(TextId::AutoMemoryCheck));
  E_AutoMemory = new TEditUpDown(this, p, At(l.autoMemory, 1, 23, kSpinHeight));
  new TStaticLabel(this, p, At(l.autoMemory, 2, 28, 13), TextOf(TextId::AutoMemoryAfter));
  Chk_AutoTime = new TCheckBox(this, p, At(l.autoTime, 0, 48, 17), TextOf(TextId::AutoTimeCheck));
  E_AutoTime = new TEditUpDown(this, p, At(l.autoTime, 1, 47, kSpinHeight));
  new TStaticLabel(this, p, At(l.autoTime, 2, 52, 13), TextOf(TextId::AutoTimeAfter));
  Chk_AutoCPU = new TCheckBox(this, p, At(l.autoCpu, 0, 74, 17), TextOf(TextId::AutoCpuCheck));
  E_AutoCPU = new TEditUpDown(this, p, At(l.autoCpu, 1, 71, kSpinHeight));
  new TStaticLabel(this, p, At(l.autoCpu, 2, 76, 13), TextOf(TextId::AutoCpuAfter));
  new TStaticLabel(this, p, At(l.autoCpuSecond, 0, 95, 13), TextOf(TextId::AutoCpuSecondLine));

  FrameControls(Tab_AutoDefrag, TextId::GroupAutomatic);

  Tab_UpDateTime = AddPage();
  p = Tab_UpDateTime->Handle();
  Track_RefreshInterval = new TTrackBar(this, p, {19, 38, 150, 45}, kThumbLength, kPageSize);
  L_RefreshInterval = new TStaticLabel(this, p, {171, 46, 62, 13}, "");

  FrameControls(Tab_UpDateTime, TextId::GroupRefresh);

  Tab_Hotkey = AddPage();
  p = Tab_Hotkey->Handle();
  new TStaticLabel(this, p, At(l.hotkeyOptimise, 0, 28, 13), TextOf(TextId::HotkeyOptimise));
  HK_Defrag = new THotKey(this, p, At(l.hotkeyOptimise, 1, 25, 18));
  new TStaticLabel(this, p, At(l.hotkeyWindow, 0, 50, 13), TextOf(TextId::HotkeyWindow));
  HK_Window = new THotKey(this, p, At(l.hotkeyWindow, 1, 47, 18));
  new TStaticLabel(this, p, At(l.hotkeySwitch, 0, 73, 13), TextOf(TextId::HotkeySwitch));
  HK_Switch = new THotKey(this, p, At(l.hotkeySwitch, 1, 70, 18));
  // A key without Ctrl or Alt clears a field (the fields take none such): the one that says so.
  L_HotkeyHint = new TStaticLabel(this, p, At(l.hotkeyHint, 0, 94, 13), TextOf(TextId::HotkeyHint));

  FrameControls(Tab_Hotkey, TextId::GroupHotkeys);

  Tab_Desine = AddPage();
  p = Tab_Desine->Handle();
  ComboBox_Design = new TComboBox(this, p, At(l.design, 0, 32, 20));
  CB = new TSelectColorButton(this, p, At(l.design, 1, 30, 25));
  Chk_Transparent = new TCheckBox(this, p, At(l.transparent, 0, 64, 17), TextOf(TextId::TransparentCheck));
  Chk_HistoryGraph = new TCheckBox(this, p, At(l.historyGraph, 0, 86, 17), TextOf(TextId::HistoryGraphCheck));
  Chk_TrayTaskbar = new TCheckBox(this, p, At(l.trayTaskbar, 0, 108, 17), TextOf(TextId::TrayTaskbarCheck));

  FrameControls(Tab_Desine, TextId::GroupDesign);

  Tab_ETC = AddPage();
  p = Tab_ETC->Handle();
  Chk_Result = new TCheckBox(this, p, At(l.result, 0, 16, 17), TextOf(TextId::ResultCheck));
  new TStaticLabel(this, p, At(l.trayX, 0, 44, 13), TextOf(TextId::TrayTextX));
  E_PosX = new TEditUpDown(this, p, At(l.trayX, 1, 40, kSpinHeight));
  new TStaticLabel(this, p, At(l.trayY, 0, 71, 13), TextOf(TextId::TrayTextY));
  E_PosY = new TEditUpDown(this, p, At(l.trayY, 1, 67, kSpinHeight));
  Chk_StartWithWindows = new TCheckBox(this, p, At(l.startWithWindows, 0, 92, 17), TextOf(TextId::StartWithWindowsCheck));
  // Clear of the check box above and of the group box's edges.
  new TStaticLabel(this, p, At(l.language, 0, 118, 13), TextOf(TextId::LanguageLabel));
  ComboBox_Language = new TComboBox(this, p, At(l.language, 1, 114, 20));

  FrameControls(Tab_ETC, TextId::GroupOther);

  pages_ = {Tab_Defrag, Tab_AutoDefrag, Tab_UpDateTime, Tab_Hotkey, Tab_Desine, Tab_ETC};
}

void TSettingForm::ShowPage(TPanel* page) {
  if (page == activePage_) return;
  if (activePage_) activePage_->SetVisible(false);
  activePage_ = page;
  page->SetVisible(true);
}
