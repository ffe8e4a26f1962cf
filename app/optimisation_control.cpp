// What the main form does around an optimisation, and when optimisations start by themselves.
#include "app/main_form.h"
#include "framework/conversions.h"
#include "optimiser/max_mem.h"
#include "probe/system_probe.h"

namespace {
constexpr uint32_t kLockOutMs = 60000;
}

void TMainForm::MDefragClick(TObject* sender) {
  MaxMem->Defrag(static_cast<TComponent*>(sender)->Tag());
}

void TMainForm::MaxMemBeforeDefrag(TObject*) {
  SystemProbe->SetAutoRefresh(false);
  FDefragging = true;
  MaxMem->SetTag(FreeMB());
}

void TMainForm::MaxMemProgress(TObject*, int32_t progress) {
  // The tray counts to 100 while memory is taken, then keeps its last value.
  if (progress <= 50) DrawTrayNumber(progress * 2);
  Application->ProcessMessages();
}

void TMainForm::MaxMemAfterDefrag(TObject*) {
  FDefragging = false;
  FTrayUpdate = false;
  SystemProbe->Refresh();
  FTrayUpdate = true;
  if (FResultFlag) {
    const std::string result = IntToStr(MaxMem->Tag()) + "M → " + IntToStr(FreeMB()) + "M";
    TrayIcon->ShowBalloon("空きメモリの量", result, 1, 10);
    StartBanner(result);
  } else {
    BannerDone(this);
  }
}

void TMainForm::AutoTimerTimer(TObject* sender) {
  if (!FAutoCPUFlag || SystemProbe->Kernel().CPUUsage < FAutoCPU) {
    RunAutoDefrag();
  } else if (sender == AutoTimer) {
    FDefragPending = true;  // the refresh handler starts it once CPU usage has fallen
  }
}

void TMainForm::RunAutoDefrag() {
  if (FLockTimer) return;
  FDefragPending = false;
  M_SetValue->Click();
  // A run started from inside this one (AutoTimer firing while it ran) may have left a
  // lock-out of its own: one lock-out at a time, counted from the end of the latest run.
  delete FLockTimer;
  FLockTimer = new TTimer(this);
  FLockTimer->SetInterval(kLockOutMs);
  FLockTimer->SetOnTimer([this](TObject* s) { LockTimerTimer(s); });
}

void TMainForm::LockTimerTimer(TObject*) {
  delete FLockTimer;
  FLockTimer = nullptr;
}
