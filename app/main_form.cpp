#include "app/main_form.h"

#include <algorithm>

#include "app/megabytes.h"
#include "app/settings_file.h"
#include "app/tray_geometry.h"
#include "controls/show_about_form.h"
#include "framework/conversions.h"
#include "framework/dpi.h"
#include "framework/exceptions.h"
#include "framework/ini_file.h"
#include "framework/platform.h"
#include "optimiser/max_mem.h"
#include "probe/main_form_values.h"
#include "probe/system_probe.h"
#include "settings/show_setting_form.h"
#include "texts/texts.h"

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(TComponent* owner, TMainFormSystem system) : TForm(owner) {
  SetName("MainForm");
  SetColor(static_cast<int32_t>(0x00FF8000));
  SetBounds(0, 0, Scale(80), Scale(75));

  L_Meter = new TLabel(this);
  L_Meter->SetName("L_Meter");
  L_Meter->Left = 6;
  L_Meter->Top = 5;
  L_Meter->Caption = "CPU";
  L_Meter->Font.Size = 9;  // height −12 pixels at 96 dots per inch
  L_Meter->Transparent = true;

  L_MeterValue = new TLabel(this);
  L_MeterValue->SetName("L_MeterValue");
  L_MeterValue->Left = 42;
  L_MeterValue->Top = 5;
  L_MeterValue->Width = 26;
  L_MeterValue->RightAligned = true;
  L_MeterValue->Caption = "100%";
  L_MeterValue->Font.Size = 9;
  L_MeterValue->Transparent = true;
  auto mouseDown = [this](TObject* s, TMouseButton b, int x, int y) { FormMouseDown(s, b, x, y); };
  L_Meter->OnMouseDown = mouseDown;
  L_MeterValue->OnMouseDown = mouseDown;

  processes_ = std::move(system.processes);
  SystemProbe = new TSystemProbe(this, std::move(system.probe));
  SystemProbe->SetName("SystemProbe");
  ApplyMainFormStoredValues(*SystemProbe);
  SystemProbe->OnRefreshed = [this](TObject* s) { SystemProbeRefreshed(s); };

  MaxMem = new TMaxMem(this, system.blocks);
  MaxMem->SetName("MaxMem");
  MaxMem->OnBeforeDefrag = [this](TObject* s) { MaxMemBeforeDefrag(s); };
  MaxMem->OnProgress = [this](TObject* s, int32_t p) { MaxMemProgress(s, p); };
  MaxMem->OnAfterDefrag = [this](TObject* s) { MaxMemAfterDefrag(s); };

  TrayIcon = new TCoolTrayIcon(this);
  TrayIcon->SetName("TrayIcon");
  TrayIcon->SetTag(kNoPicture);
  TrayIcon->OnMouseMove = [this](TObject* s, int x, int y) { TrayIconMouseMove(s, x, y); };
  TrayIcon->OnClick = [this](TObject* s) { TrayIconClick(s); };
  TrayIcon->OnDblClick = [this](TObject* s) { TrayIconDblClick(s); };
  TrayIcon->OnKeySelect = [this](TObject* s, int x, int y) { TrayIconKeySelect(s, x, y); };
  AttachTrayMouseDown();

  TrayMenu = new TPopupMenu(this);
  TrayMenu->SetName("TrayMenu");
  BuildTrayMenu();
  TrayMenu->OnPopup = [this](TObject* s) { TrayMenuPopup(s); };

  HookHotKey = new THookHotKey(this);
  HookHotKey->SetName("HookHotKey");
  HookHotKey->OnHotKey = [this](TObject* s, int32_t index) { HookHotKeyHotKey(s, index); };
  // A hotkey acts in the background: the user's window keeps the foreground and every key typed
  // after the press (the meter shows without taking it).
  HookHotKey->Activate = false;

  AutoTimer = new TTimer(this);
  AutoTimer->SetName("AutoTimer");
  AutoTimer->SetEnabled(false);
  AutoTimer->SetOnTimer([this](TObject* s) { AutoTimerTimer(s); });

  Timer1 = new TTimer(this);
  Timer1->SetName("Timer1");
  Timer1->SetEnabled(false);
  Timer1->SetOnTimer([this](TObject* s) { Timer1Timer(s); });

  LaterReading = new TTimer(this);
  LaterReading->SetName("LaterReading");
  LaterReading->SetEnabled(false);
  LaterReading->SetInterval(static_cast<uint32_t>(TRunRecords::kLaterReadingMs));
  LaterReading->SetOnTimer([this](TObject* s) { LaterReadingTimer(s); });

  SettingsDialog = [this] { ShowSettingsDialog(*this); };
  AboutDialog = ShowAboutDialog;
  LastRunDialog = [this] { ShowLastRun(); };

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
  OnCloseQuery = [this](TObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
  OnMouseDown = mouseDown;
  if (!MainForm) MainForm = this;  // only once complete: a failed construction leaves none
}

TMainForm::~TMainForm() {
  DoDestroy();
  if (MainForm == this) MainForm = nullptr;
}

void TMainForm::BuildTrayMenu() {
  auto add = [this](TMenuItem& parent, const char* name, const std::string& caption, TNotifyEvent onClick,
                    int32_t tag = 0) {
    auto* item = new TMenuItem(this);
    item->SetName(name);
    item->Caption = caption;
    item->SetTag(tag);
    item->OnClick = std::move(onClick);
    parent.Add(item);
    return item;
  };
  TMenuItem& top = TrayMenu->Items();
  auto change = [this](TObject* s) { TrayChange(s); };
  M_Sys = add(top, "M_Sys", "", change);
  M_User = add(top, "M_User", "", change);
  M_GDI = add(top, "M_GDI", "", change);
  M_CPU = add(top, "M_CPU", "", change);
  M_Mem = add(top, "M_Mem", "", change);
  M_Nothing = add(top, "M_Nothing", "", change);
  N1 = add(top, "N1", "-", nullptr);
  M_Defrag = add(top, "M_Defrag", "", nullptr);
  N4 = add(top, "N4", "-", nullptr);
  M_set = add(top, "M_set", "", [this](TObject* s) { M_setClick(s); });
  M_Help = add(top, "M_Help", "", nullptr);
  M_Help->Visible = false;
  M_About = add(top, "M_About", "", [this](TObject* s) { M_AboutClick(s); });
  N6 = add(top, "N6", "-", nullptr);
  M_Exit = add(top, "M_Exit", "", [this](TObject* s) { M_ExitClick(s); });

  auto defrag = [this](TObject* s) { MDefragClick(s); };
  TMenuItem** percent[] = {&M_10, &M_20, &M_30, &M_40, &M_50, &M_60, &M_70, &M_80, &M_90, &M_100};
  for (int i = 1; i <= 10; ++i) {
    std::string name = "M_" + std::to_string(i * 10);
    std::string caption = std::to_string(i * 10) + "%";
    *percent[i - 1] = add(*M_Defrag, name.c_str(), caption, defrag, i * 10);
  }
  M_SetValue = add(*M_Defrag, "M_SetValue", "", defrag);
  N_LastRun = add(*M_Defrag, "N_LastRun", "-", nullptr);
  M_LastRun = add(*M_Defrag, "M_LastRun", "", [this](TObject* s) { M_LastRunClick(s); });
  ShowMenuTexts();
}

void TMainForm::ShowMenuTexts() {
  const std::pair<TMenuItem*, TextId> captions[] = {
      {M_Sys, TextId::MenuSystem},     {M_User, TextId::MenuUser},       {M_GDI, TextId::MenuGdi},
      {M_CPU, TextId::MenuCpu},        {M_Mem, TextId::MenuFreeMemory},  {M_Nothing, TextId::MenuNone},
      {M_Defrag, TextId::MenuOptimise}, {M_set, TextId::MenuSettings},   {M_Help, TextId::MenuHelp},
      {M_About, TextId::MenuAbout},    {M_Exit, TextId::MenuExit},      {M_LastRun, TextId::MenuLastRun}};
  for (const auto& [item, id] : captions) item->Caption = TextOf(id);
  ShowSetValue(setValueLabel_);
}

void TMainForm::ShowSetValue(const std::string& label) {
  setValueLabel_ = label;
  if (label.empty()) {
    M_SetValue->Caption = TextOf(TextId::MenuSetAmount);
    return;
  }
  // Japanese names the amount as the settings dialog's label shows it ("256MB", or "256M" once
  // its bar moved); English as the rest of its menu does.
  const std::string amount =
      CurrentLanguage() == Language::Japanese ? label : IntToStr(M_SetValue->Tag()) + " MB";
  M_SetValue->Caption = Text(TextId::MenuSetAmountFigure, {amount});
}

void TMainForm::ApplyLanguage(int32_t choice) {
  ChooseLanguage(choice);
  ShowMenuTexts();
  UpdateDefragMenu();
  L_Meter->Caption = TextOf(TextId::MeterNames);
  if (Visible()) {
    ShowMeterValues(CurrentFigures());
    Invalidate();  // the history line under the graph too
  }
}

int32_t TMainForm::FreeMB() const { return BytesToMB(SystemProbe->Memory().PhysicalFree); }

Figures TMainForm::CurrentFigures() const {
  const TResources& r = SystemProbe->Resources();
  return Figures{SystemProbe->Kernel().CPUUsage, r.SystemResources, r.UserResources,
                 r.GDIResources, FreeMB()};
}

void TMainForm::FormCreate(TObject*) {
  FDefragging = false;
  FAutoMemory = -1;
  FTrayUpdate = true;
  FDefragPending = false;
  const std::optional<int32_t> amount = CommandLineAmount();
  // A start that only optimises and ends may run with nobody there (a scheduled task runs also
  // while nobody is logged on): none of its boxes may wait for ever, and whatever its start-up
  // meets, it runs its amount and ends rather than stay behind as a resident copy.
  if (amount) Application->SetUnattended(true);
  if (!CreateTrayBitmaps()) return;
  Application->OnDisplayChange = [this](TObject* s) { DisplayChanged(s); };
  Application->OnColorChange = [this](TObject* s) { ColorsChanged(s); };
  if (!amount) {
    StartUp();
    return;
  }
  Application->Guarded([this] { StartUp(); });
  RunCommandLine(*amount);
}

void TMainForm::StartUp() {
  FollowMovedStartupEntry();
  settingsFile_ = ChooseSettingsFile();
  RestoreCutShortWrite(settingsFile_);
  {
    TIniFile ini(settingsFile_);
    try {
      ApplyStartupSettings(ini);
    } catch (...) {
      // The clean-up runs also when a step fails; the error then ends the start-up.
      TrayIcon->SetIconVisible(true);
      throw;
    }
    TrayIcon->SetIconVisible(true);
  }

  TrayChange(TrayMenu->Items().Items(FTrayInfo));
  // Hotkeys that another program holds are named under the figures.
  std::string balloon = SummaryText(CurrentFigures());
  if (const std::string refused = RefusedHotKeysText(); !refused.empty()) balloon += "\r\n" + refused;
  if (Application->BesideUnansweringCopy())
    balloon += std::string("\r\n") + TextOf(TextId::StartedBesideUnansweringCopy);
  TrayIcon->ShowBalloon("Velmora", balloon, 1, 10);
  L_Meter->Caption = TextOf(TextId::MeterNames);
  SetHistoryGraph(historyGraph_);  // the meter's size
  // Replaces the whole extended style: a tool window has no taskbar button.
  MakeApplicationToolWindow();
  MakeTopmost(Handle());
  SystemProbe->SetAutoRefresh(true);
}

namespace {
// A setting as read, or, when its text is no value of its kind (or a figure past the menu),
// its default: the error is shown as the application shows errors and the start-up goes on.
// The file keeps the text as the user wrote it.
template <class T, class Read>
T OrDefault(Read read, T fallback) {
  try {
    return read();
  } catch (const EConvertError& error) {
    Application->ShowException(error);
  } catch (const EListError& error) {
    Application->ShowException(error);
  }
  return fallback;
}
}  // namespace

void TMainForm::ApplyStartupSettings(TIniFile& ini) {
  auto color = [&ini](const char* section, const char* key, const char* fallback) {
    return OrDefault([&] { return StringToColor(ini.ReadString(section, key, fallback)); },
                     StringToColor(fallback));
  };
  auto integer = [&ini](const char* section, const char* key, int32_t fallback) {
    return OrDefault([&] { return ini.ReadInteger(section, key, fallback); }, fallback);
  };
  // First, so that a box about a later key speaks the user's language (and one about this key
  // the display language).
  constexpr auto kAutomatic = static_cast<int32_t>(LanguageChoice::Automatic);
  ChooseLanguage(kAutomatic);
  ApplyLanguage(integer("Etc", "Language", kAutomatic));
  TDrawingColors colors;
  colors.trayFont = color("TrayIcon", "FontColor", "clBlack");
  colors.trayBack = color("TrayIcon", "BackColor", "clSilver");
  colors.meterBack = color("Window", "BackColor", "$00FF8000");
  colors.meterFont = color("Window", "FontColor", "clBlack");
  colors.trayOnTaskbar = integer("TrayIcon", "FollowTaskbar", 0) != 0;
  SetChosenColors(colors);

  SystemProbe->Refresh();
  UpdateDefragMenu();
  const int32_t totalMB = BytesToMB(SystemProbe->Memory().PhysicalTotal);
  SystemProbe->SetTag(totalMB);

  constexpr int32_t kNoFigure = 5;
  bool trayInfoUsable = true;
  FTrayInfo = OrDefault(
      [&] {
        trayInfoUsable = false;
        const int32_t figure = ini.ReadInteger("TrayIcon", "TrayInfo", kNoFigure);
        TrayMenu->Items().Items(figure);  // an index of the menu's top-level items
        trayInfoUsable = true;
        return figure;
      },
      kNoFigure);
  trayInfoRead_ = true;
  // The exit then stores only a figure the user chose, never the default over their text.
  if (!trayInfoUsable) storedTrayInfo_ = FTrayInfo;
  // A larger stored amount stays in the file; the item runs, and names, what one run takes.
  const int32_t value = RunAmount(integer("Defrag", "Value", RunAmount(totalMB / 4)));
  M_SetValue->SetTag(value);
  ShowSetValue(IntToStr(value) + "MB");
  SystemProbe->SetRefreshInterval(integer("TrayIcon", "RefreshInterval", 2000));

  RegisterStartupHotKeys(ini);

  FAutoMemory = integer("Defrag", "AutoMemory", -(totalMB / 8));
  const int32_t autoTime = integer("Defrag", "AutoTime", -20);
  if (autoTime >= 1) {
    // Periods beyond the system timer's longest (about 24.8 days) are held at that.
    constexpr uint64_t kLongestTimerMs = 0x7FFFFFFF;
    AutoTimer->SetInterval(static_cast<uint32_t>(
        std::min<uint64_t>(static_cast<uint64_t>(autoTime) * 60000u, kLongestTimerMs)));
    AutoTimer->SetEnabled(true);
  }
  FAutoCPUFlag = integer("Defrag", "AutoCPUFlag", 0) != 0;
  FAutoCPU = integer("Defrag", "AutoCPU", 80);
  FPosX = integer("TrayIcon", "PosX", 0);
  FPosY = integer("TrayIcon", "PosY", 0);
  FTransparent = integer("Window", "Transparent", 0) != 0;
  historyGraph_ = integer("Window", "HistoryGraph", 1) != 0;
  FResultFlag = integer("TrayIcon", "ResultFlag", 1) != 0;
}

bool TMainForm::CreateTrayBitmaps() {
  TrayIcon->Icon().SetHandle(ApplicationIconCopy());
  try {
    const TrayGeometry geometry(SmallIconSize());  // 16 × 16 at 96 DPI
    const int size = geometry.PictureSize();
    FTrayBitmap = std::make_unique<TBitmap>(size, size);
    // The figure is drawn in the program's own glyphs (app/tray_glyphs.h): of the canvas's
    // font only the colour counts.
    FTrayBitmap->Canvas().Brush.SetStyle(TBrushStyle::Clear);

    FMaskBitmap = std::make_unique<TBitmap>(size, size);
    FMaskBitmap->Canvas().Brush.SetColor(clBlack);
    FMaskBitmap->Canvas().FillRect(0, 0, size, size);

    FIconInfo = TIconInfo{true, 0, 0, FMaskBitmap->Handle(), FTrayBitmap->Handle()};
    return true;
  } catch (const std::exception&) {
    ShowMessageBox(Handle(), TextOf(TextId::TrayIconFailed), TextOf(TextId::ErrorCaption),
                   MB_OK_FLAG | MB_ICONWARNING_FLAG);
    FTrayBitmap.reset();
    FMaskBitmap.reset();
    FIconInfo = TIconInfo{};
    Application->Terminate();
    return false;
  }
}

void TMainForm::UpdateDefragMenu() {
  const int64_t totalMB = BytesToMB(SystemProbe->Memory().PhysicalTotal);
  // Each item shows what it runs, and no two run the same: a share beyond what one run takes
  // runs that most, named as such, and an item that would run the amount of the one before it
  // is left out.
  std::optional<int32_t> previous;
  for (int i = 1; i <= 10; ++i) {
    auto* item = dynamic_cast<TMenuItem*>(FindComponent("M_" + std::to_string(i * 10)));
    if (!item) continue;
    const int64_t share = totalMB * i * 10 / 100;
    const int32_t amount = RunAmount(share);
    item->SetTag(amount);
    item->Caption = share > kLargestRunMB ? Text(TextId::MenuLargestAmount, {amount})
                                          : Text(TextId::MenuPercentAmount, {i * 10, amount});
    item->Visible = amount != previous;
    previous = amount;
  }
}

int32_t TMainForm::RunAmount(int64_t amountMB) {
  return static_cast<int32_t>(std::min<int64_t>(amountMB, kLargestRunMB));
}

int32_t TMainForm::LargestAmountMB() const { return std::min(TotalMemoryMB(), kLargestRunMB); }

std::string TMainForm::AmountAboveLargestText(int32_t asked) {
  if (asked <= kLargestRunMB) return "";
  return Text(TextId::AmountAboveLargest, {kLargestRunMB, asked, kLargestRunMB});
}

void TMainForm::NoteAmountAboveLargest(int32_t asked) {
  const std::string note = AmountAboveLargestText(asked);
  if (note.empty()) return;
  ShowMessageBox(Handle(), note, Application->Title(), MB_OK_FLAG | MB_ICONWARNING_FLAG);
}

std::optional<int32_t> TMainForm::CommandLineAmount() const {
  int32_t amount;
  if (!TryStrToInt(Application->ParamStr(1), amount)) return std::nullopt;
  return amount;
}

void TMainForm::RunCommandLine(int32_t amount) {
  MaxMem->OnAfterDefrag = nullptr;
  // Ends also when the run fails.
  struct Ends {
    ~Ends() { Application->Terminate(); }
  } ends;
  MaxMem->Defrag(amount);
  NoteAmountAboveLargest(amount);
}

void TMainForm::M_ExitClick(TObject*) { Application->Terminate(); }

void TMainForm::FormCloseQuery(TObject*, bool& canClose) {
  Hide();
  canClose = false;
}

bool TMainForm::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_QUERYENDSESSION_MSG:
      // The session may end, but another program or the user may still cancel it: the program
      // goes on until WM_ENDSESSION says. The figure is stored now, while there is time (a
      // refused write is reported, and the answer stays yes).
      message.Result = 1;
      storedAtSessionQuery_ = false;
      StoreTrayInfo();
      storedAtSessionQuery_ = true;
      return true;
    case WM_ERASEBKGND_MSG:
      return EraseMeterBackground(message);
    case WM_MOVE_MSG:
      MeterMoved();
      return false;  // moved as usual; the repaint comes on top
    case WM_DPICHANGED_MSG:
      MeterDpiChanged(message);
      return true;
    case WM_ENDSESSION_MSG:
      // TRUE: the session ends, and the system may end the process as soon as this returns, so
      // the figure is stored now (tried again if the store at the query was refused). FALSE:
      // the shutdown was cancelled; the program runs on, and a refused store is tried again at
      // its exit.
      if (!storedAtSessionQuery_) storedTrayInfo_.reset();
      storedAtSessionQuery_ = true;
      if (message.WParam) {
        Application->Terminate();
        StoreTrayInfo();
      }
      message.Result = 0;
      return true;
    default:
      return TForm::WndProc(message);
  }
}

void TMainForm::FormDestroy(TObject*) {
  // Storing the figure may show a box about a failed write, and a box runs a loop of its own
  // in which timers, hotkeys, tray clicks and banners go on: everything that would call back
  // into this form stops first, the settings are stored while all is still alive, then it goes.
  StopEverythingThatCallsBack();
  StoreTrayInfo();
  delete TrayIcon;  // its icon leaves the notification area
  TrayIcon = nullptr;
  FTrayBitmap.reset();
  FMaskBitmap.reset();
}

void TMainForm::StopEverythingThatCallsBack() {
  Application->OnDisplayChange = nullptr;
  Application->OnColorChange = nullptr;
  SystemProbe->SetAutoRefresh(false);
  AutoTimer->SetEnabled(false);
  Timer1->SetEnabled(false);
  LaterReading->SetEnabled(false);
  delete FLockTimer;
  FLockTimer = nullptr;
  ReleaseHotKeys();
  HookHotKey->OnHotKey = nullptr;
  TrayIcon->OnMouseDown = nullptr;
  TrayIcon->OnMouseMove = nullptr;
  TrayIcon->OnClick = nullptr;
  TrayIcon->OnDblClick = nullptr;
  TrayIcon->OnKeySelect = nullptr;
  MaxMem->Cancel();  // a run in progress ends at its next block
  // Banners stop at their next frame, before the picture they draw on goes.
  *bannerStop_ = true;
  for (const auto& end : banners_) TThread::WaitForEnd(end);
  banners_.clear();
}

void TMainForm::StoreTrayInfo() {
  // A start-up that failed before reading the figure would otherwise overwrite the stored
  // choice with a figure the user never chose.
  // Stored once per figure: the end of the session and the exit after it write once, but a
  // figure changed in between (a box's loop still serves hotkeys) is not lost.
  // Only a write that succeeded counts: a refused one is tried again at the next store.
  if (!trayInfoRead_ || storedTrayInfo_ == FTrayInfo) return;
  const int32_t figure = FTrayInfo;
  TIniFile ini(settingsFile_);
  ini.WriteInteger("TrayIcon", "TrayInfo", figure);
  storedTrayInfo_ = figure;
}
