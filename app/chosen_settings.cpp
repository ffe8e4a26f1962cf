// The settings dialog's OK: the running form takes every setting at once.
#include "app/main_form.h"
#include "framework/desktop.h"
#include "framework/platform.h"
#include "probe/system_probe.h"
#include "texts/texts.h"

int32_t TMainForm::TotalMemoryMB() const { return SystemProbe->Tag(); }

std::string TMainForm::SettingsPath() const { return settingsFile_; }

void TMainForm::ApplySettings(const TChosenSettings& s) {
  // A run waiting for the CPU to calm down, and a lock-out after an automatic run, both end.
  FDefragPending = false;
  if (FLockTimer) {
    FLockTimer->SetEnabled(false);
    delete FLockTimer;
    FLockTimer = nullptr;
  }
  M_SetValue->SetTag(s.defragMB);
  ShowSetValue(s.defragLabel);
  SystemProbe->SetRefreshInterval(s.refreshIntervalMs);
  // The three hotkeys are registered anew; the dialog names those the system refused.
  ReleaseHotKeys();
  RegisterHotKeys(s.defragHotKey, s.windowHotKey, s.switchHotKey);
  FAutoMemory = s.autoMemory;
  AutoTimer->SetEnabled(false);
  if (s.autoTimeMinutes >= 1) {
    AutoTimer->SetInterval(static_cast<uint32_t>(s.autoTimeMinutes) * 60000u);
    AutoTimer->SetEnabled(true);
  }
  FAutoCPUFlag = s.autoCPUFlag;
  FAutoCPU = s.autoCPU;
  FPosX = s.posX;
  FPosY = s.posY;
  SetChosenColors({s.trayFontColor, s.trayBackColor, s.windowFontColor, s.windowBackColor,
                   s.trayFollowsTaskbar});
  FTransparent = s.transparent;
  FResultFlag = s.resultFlag;
  SetHistoryGraph(s.historyGraph);
  ApplyLanguage(s.language);
}

namespace {
constexpr const char* kStartupEntryName = "Velmora";
}  // namespace

// The path this copy was started by: where winget linked it, the link, which its upgrades keep.
bool TMainForm::StartsWithWindows() const {
  return ::StartsWithWindows(kStartupEntryName, ExecutablePath());
}

void TMainForm::SetStartWithWindows(bool on) {
  ::SetStartWithWindows(kStartupEntryName, ExecutablePath(), on);
}

void TMainForm::FollowMovedStartupEntry() {
  ::FollowMovedStartupEntry(kStartupEntryName, ExecutablePath());
}
