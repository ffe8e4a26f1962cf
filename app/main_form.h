#pragma once
// The main form: the program's one long-lived window. It stays hidden (the pop-up meter is its
// only face), owns the probe, the optimiser, the tray menu and the timers, reads the settings at
// start and stores the chosen figure at exit.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "framework/form.h"
#include "framework/graphics.h"
#include "framework/hotkey.h"
#include "framework/thread.h"
#include "framework/label.h"
#include "framework/menus.h"
#include "framework/timer.h"
#include "framework/tray_icon.h"
#include "app/drawing_colors.h"
#include "app/figure_texts.h"
#include "probe/figure_history.h"
#include "probe/run_record.h"
#include "settings/settings_host.h"

#include "probe/sources/process_memory.h"
#include "probe/sources/sources.h"

// TrayIcon.Tag while nothing is known about the picture: the next drawing draws.
constexpr int32_t kNoPicture = -99999;
// TrayIcon.Tag while the application icon shows.
constexpr int32_t kApplicationIconShown = -10000;
// The most one run optimises, in MB: the optimiser's block table holds 1024 blocks of 1 MB.
constexpr int32_t kLargestRunMB = 1024;

class TSystemProbe;
class TMaxMem;
class MemoryBlockSource;

// Where the main form's probe and optimiser get their figures and memory: the platform's by
// default, fakes in tests.
struct TMainFormSystem {
  TProbeSources probe = DefaultProbeSources();
  MemoryBlockSource* blocks = nullptr;
  // The other programs' working sets and the file cache, read around every run.
  std::shared_ptr<ProcessMemorySource> processes = DefaultProcessMemorySource();
};

// The icon description every tray picture is made from.
struct TIconInfo {
  bool fIcon = true;
  int xHotspot = 0, yHotspot = 0;
  BitmapHandle hbmMask = 0;
  BitmapHandle hbmColor = 0;
};

class TMainForm : public TForm, public TSettingsHost {
 public:
  explicit TMainForm(TComponent* owner, TMainFormSystem system = {});
  ~TMainForm() override;

  // Components, in the order of the form file.
  TLabel* L_Meter;
  TLabel* L_MeterValue;
  TSystemProbe* SystemProbe;
  TMaxMem* MaxMem;
  TCoolTrayIcon* TrayIcon;
  TPopupMenu* TrayMenu;
  THookHotKey* HookHotKey;
  TTimer* AutoTimer;
  TTimer* Timer1;

  // Items of TrayMenu.
  TMenuItem *M_Sys, *M_User, *M_GDI, *M_CPU, *M_Mem, *M_Nothing, *N1, *M_Defrag, *N4, *M_set,
      *M_Help, *M_About, *N6, *M_Exit;
  TMenuItem *M_10, *M_20, *M_30, *M_40, *M_50, *M_60, *M_70, *M_80, *M_90, *M_100, *M_SetValue;
  // After the amounts, in the same submenu (the top-level items stay as they were: a stored
  // TrayInfo indexes them): the window of what the latest runs did.
  TMenuItem *N_LastRun, *M_LastRun;

  void FormCreate(TObject* sender);
  void FormDestroy(TObject* sender);
  void FormCloseQuery(TObject* sender, bool& canClose);
  void M_ExitClick(TObject* sender);
  void TrayChange(TObject* sender);
  // The check mark and the figure move on to the next of the six (hotkey 3); no refresh.
  void NextTrayInfo();
  void SystemProbeRefreshed(TObject* sender);
  void TrayIconMouseMove(TObject* sender, int x, int y);
  void MaxMemBeforeDefrag(TObject* sender);
  void MaxMemProgress(TObject* sender, int32_t progress);
  void MaxMemAfterDefrag(TObject* sender);
  void AutoTimerTimer(TObject* sender);
  void LockTimerTimer(TObject* sender);
  void MDefragClick(TObject* sender);
  void BannerDone(TObject* sender);
  // The display's resolution or metrics changed: the tray picture follows the small-icon size.
  void DisplayChanged(TObject* sender);
  // The system colours or the high-contrast setting changed: the tray figure and the meter are
  // drawn in the colours that now apply.
  void ColorsChanged(TObject* sender);

  // The tray menu and its commands.
  void TrayMenuPopup(TObject* sender);
  void TrayIconMouseDown(TObject* sender, TMouseButton button, int x, int y);
  void M_setClick(TObject* sender);
  void M_AboutClick(TObject* sender);
  // Where the settings and About commands open their dialogs (tests put their own here).
  std::function<void()> SettingsDialog;
  std::function<void()> AboutDialog;
  // What the latest runs did: which programs gave up memory, the cache, what came back
  // (app/run_records.cpp); the window that shows it, opened from the menu and the meter's line.
  const TRunRecords& RunRecords() const { return runRecords_; }
  void M_LastRunClick(TObject* sender);
  // Where the menu item and the meter's line open the window (tests put their own here).
  std::function<void()> LastRunDialog;
  // The window, modal; asked for while it is open, it comes to the front.
  void ShowLastRun();
  // The later reading of the latest run's programs is due.
  void LaterReadingTimer(TObject* sender);
  TTimer* LaterReading;
  // The line the result balloon adds: the largest giver, or that no program gave memory.
  std::string GiverLine() const;

  // Hotkeys, clicks on the tray icon and the pop-up meter window.
  void HookHotKeyHotKey(TObject* sender, int32_t index);
  void TrayIconClick(TObject* sender);
  void TrayIconDblClick(TObject* sender);
  // Space or Enter on the tray icon: the meter shows at once at (x, y), the icon's corner.
  void TrayIconKeySelect(TObject* sender, int x, int y);
  void Timer1Timer(TObject* sender);
  void FormMouseDown(TObject* sender, TMouseButton button, int x, int y);

  // Whether LaterStart serves this request now: what a later start hears as the answer.
  bool TakesLaterStart(const std::string& request) const;
  // A later start of the program handed this over (app/later_start.cpp): "" shows the meter
  // at the pointer, an amount in decimal optimises it as the menu does; anything else, and an
  // amount while a run goes on, is dropped.
  void LaterStart(const std::string& request);
  // The pop-up meter shown at the pointer (and kept there if it was shown already).
  void ShowMeterAtPointer();

  // One frame of a banner (run on the user-interface thread for TrayThread).
  void DrawBannerFrame(const std::string& text, int left);
  // The figures of the latest refresh.
  Figures CurrentFigures() const;

  // What the settings dialog reads and what its OK hands over.
  int32_t TotalMemoryMB() const override;
  int32_t LargestAmountMB() const override;
  std::string SettingsPath() const override;
  void ApplySettings(const TChosenSettings& settings) override;
  std::vector<int> RefusedHotKeys() const override { return refusedHotKeys_; }
  bool StartsWithWindows() const override;
  void SetStartWithWindows(bool on) override;
  // An upgrade that moved the program left the user's start-up entry naming a file that is
  // gone: the entry follows this copy (framework/desktop.h says which entries).
  void FollowMovedStartupEntry();
  // The lines that name the refused hotkeys for the user ("" when none was refused).
  std::string RefusedHotKeysText() const;

  // Free memory and CPU usage of the last hour and the optimisations in it, which the meter's
  // graph shows (app/meter_graph.cpp); the graph on or off, and the meter's size with it.
  const TFigureHistory& History() const { return history_; }
  bool HistoryGraph() const { return historyGraph_; }
  void SetHistoryGraph(bool on);
  // Shows every text from now on in the language of this choice (a LanguageChoice).
  void ApplyLanguage(int32_t choice);

  // Read-only views of the private state, for tests.
  int32_t TrayInfo() const { return FTrayInfo; }
  int32_t AutoMemory() const { return FAutoMemory; }
  bool Transparent() const { return FTransparent; }
  bool TrayUpdate() const { return FTrayUpdate; }
  bool ResultFlag() const { return FResultFlag; }
  int32_t AutoCPU() const { return FAutoCPU; }
  bool AutoCPUFlag() const { return FAutoCPUFlag; }
  bool DefragPending() const { return FDefragPending; }
  int32_t PosX() const { return FPosX; }
  int32_t PosY() const { return FPosY; }
  bool Defragging() const { return FDefragging; }
  bool DblClicked() const { return FDblClicked; }
  TBitmap* TrayBitmap() const { return FTrayBitmap.get(); }
  TBitmap* MaskBitmap() const { return FMaskBitmap.get(); }
  const TIconInfo& IconInfo() const { return FIconInfo; }
  TTimer* LockTimer() const { return FLockTimer; }

 protected:
  bool WndProc(TMessage& message) override;
  // The history graph and its line, under the five figures.
  void AddDrawing(std::vector<WindowFill>& fills, std::vector<WindowText>& texts) override;

 private:
  void BuildTrayMenu();
  // The menu's captions in the current language (those with figures are set as it opens).
  void ShowMenuTexts();
  // The set amount's menu caption, with the amount as the settings give it ("256MB").
  void ShowSetValue(const std::string& label);
  bool CreateTrayBitmaps();
  void UpdateDefragMenu();
  // The amount a run of this many MB really takes: one run takes at most kLargestRunMB.
  static int32_t RunAmount(int64_t amountMB);
  // An amount above what one run takes, named with what ran instead; "" for any other amount.
  static std::string AmountAboveLargestText(int32_t asked);
  // After a run of a start that only optimises and ends: the same in a box, which closes by
  // itself (that start is unattended), so that such starts cannot pile up.
  void NoteAmountAboveLargest(int32_t asked);
  void ApplyStartupSettings(class TIniFile& ini);
  // Steps of the start-up after the tray picture exists, up to periodic refreshing.
  void StartUp();
  // The amount of a start that only optimises and ends, if the command line gives one.
  std::optional<int32_t> CommandLineAmount() const;
  void RunCommandLine(int32_t amount);
  void StoreTrayInfo();
  // Timers, hotkeys, tray events, a run in progress and banners: nothing calls the form after.
  void StopEverythingThatCallsBack();
  void DrawTrayNumber(int32_t number);
  // Draws a placed text as the tray picture (and its mask) and hands the icon to the shell.
  void DrawTrayText(const struct TrayText& text);
  void RunAutoDefrag();
  // Whether an automatic run waits: CPU usage at or above the rule's limit, or a full-screen
  // program or a presentation in front.
  bool AutomaticRunsHeldBack() const;
  // Starts a banner; returns its end signal, which outlives the self-freeing thread, so that a
  // waiter can hold it.
  std::shared_ptr<const TThreadEnd> StartBanner(const std::string& text);
  void RegisterStartupHotKeys(class TIniFile& ini);
  void AttachTrayMouseDown();
  // The pop-up meter window: placed at the pointer before it shows; its background.
  void PlaceMeterAtPointer();
  void PlaceMeterAt(ScreenPoint point);
  bool EraseMeterBackground(TMessage& message);
  void MeterMoved();
  void MeterDpiChanged(const TMessage& message);
  // The values column shows these figures, in a size in which it clears the names column.
  void ShowMeterValues(const Figures& figures);
  void FitMeterColumns();
  int32_t FreeMB() const;
  // The colours the settings chose; what is drawn follows them or a high-contrast theme.
  void SetChosenColors(const TDrawingColors& colors);
  void ApplyDrawingColors();
  // The meter's background is the wallpaper: chosen, and no high-contrast theme on.
  bool MeterOnWallpaper() const;
  // The history's clock, and what a refresh and the start and end of a run leave in it.
  int64_t HistoryNow();
  void KeepFigures(const Figures& figures);
  void MarkRunStart();
  void MarkRunEnd(std::optional<int32_t> afterMB);
  // The other programs and the cache, read as a run starts and ends.
  void RecordRunStart();
  void RecordRunEnd(std::optional<int32_t> afterMB);
  // A left press on the meter's line under the graph.
  bool OnHistoryLine(int x, int y) const;

  // Private state, in declared order.
  std::unique_ptr<TBitmap> FTrayBitmap;
  TIconInfo FIconInfo;
  std::unique_ptr<TBitmap> FMaskBitmap;
  int32_t FTrayInfo = 0;
  int32_t FAutoMemory = -1;
  TTimer* FLockTimer = nullptr;
  bool FDblClicked = false;
  bool FTransparent = false;
  bool FTrayUpdate = true;
  bool FResultFlag = false;
  int32_t FAutoCPU = 0;
  bool FAutoCPUFlag = false;
  bool FDefragPending = false;
  int32_t FPosX = 0;
  int32_t FPosY = 0;
  bool FDefragging = false;

  // Running banners: their ends, and the flag that stops them all when the form goes.
  std::vector<std::shared_ptr<const TThreadEnd>> banners_;
  std::shared_ptr<std::atomic<bool>> bannerStop_ = std::make_shared<std::atomic<bool>>(false);

  // Registers the three hotkeys under their indexes, remembering those the system refuses:
  // held by another program, or given to an earlier index as well (shared).
  void RegisterHotKeys(TShortCut defrag, TShortCut window, TShortCut next);
  // Every registration of the three indexes ends.
  void ReleaseHotKeys();
  // While the settings dialog is open the hotkeys stay free for its fields: a registration
  // only finds out which keys the system refuses, then ends.
  bool settingsOpen_ = false;
  std::vector<int> refusedHotKeys_;
  std::vector<int> sharedHotKeys_;
  std::vector<TShortCut> hotKeys_ = {0, 0, 0};

  // The settings file of this run, chosen once at start-up (app/settings_file.h).
  std::string settingsFile_;
  TDrawingColors chosenColors_;
  bool highContrast_ = false;
  bool trayOnTaskbar_ = false;  // the tray figure has no background: the taskbar shows through
  // An automatic run is going on: its result waits for no one while a full-screen program or a
  // presentation has the screen.
  bool automaticRun_ = false;
  // What the run going on adds to its balloon (a later start's amount above what one run
  // takes): a handed-over request waits for no click.
  std::string runNote_;
  TFigureHistory history_;
  std::shared_ptr<ProcessMemorySource> processes_;
  TRunRecords runRecords_;
  class TDialogForm* lastRunForm_ = nullptr;
  TTickClock historyClock_;
  bool historyGraph_ = true;
  // When Space or Enter on the icon was last reported (app/hotkey_actions.cpp).
  std::optional<uint32_t> lastKeySelect_;
  // The banner of the figure hotkey plays, and the hotkey's handler waits for it.
  bool figureBannerPlaying_ = false;
  std::string setValueLabel_;  // the amount in the set amount's caption

  bool trayInfoRead_ = false;
  std::optional<int32_t> storedTrayInfo_;
  // Whether the store at the session's end query went through (else it is tried again).
  bool storedAtSessionQuery_ = true;  // the figure the last store wrote, or tried to
};

extern TMainForm* MainForm;
