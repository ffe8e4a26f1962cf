// What the main form does around an optimisation, and when optimisations start by themselves.
#include "app/main_form.h"

#include <utility>

#include "framework/conversions.h"
#include "framework/desktop.h"
#include "optimiser/max_mem.h"
#include "probe/system_probe.h"
#include "texts/texts.h"

namespace {
constexpr uint32_t kLockOutMs = 60000;
// The figures, under them what the run was asked that it could not do, then what the other
// programs gave, each when there is one.
std::string BalloonText(const std::string& figures, const std::string& note, const std::string& givers) {
  std::string text = figures;
  for (const std::string* line : {&note, &givers})
    if (!line->empty()) text += "\r\n" + *line;
  return text;
}
}  // namespace

void TMainForm::MDefragClick(TObject* sender) {
  MaxMem->Defrag(static_cast<TComponent*>(sender)->Tag());
}

void TMainForm::MaxMemBeforeDefrag(TObject*) {
  SystemProbe->SetAutoRefresh(false);
  FDefragging = true;
  MaxMem->SetTag(FreeMB());
  MarkRunStart();
}

void TMainForm::MaxMemProgress(TObject*, int32_t progress) {
  // The tray counts to 100 while memory is taken, then keeps its last value.
  if (progress <= 50) DrawTrayNumber(progress * 2);
  Application->ProcessMessages();
}

void TMainForm::MaxMemAfterDefrag(TObject*) {
  FDefragging = false;
  const std::string note = std::exchange(runNote_, std::string());
  FTrayUpdate = false;
  try {
    SystemProbe->Refresh();
  } catch (...) {
    // No figures, no result to show; but the tray and the periodic refresh must not stay
    // frozen after the error has been shown.
    FTrayUpdate = true;
    MarkRunEnd(std::nullopt);
    TrayIcon->SetTag(kNoPicture);
    SystemProbe->SetAutoRefresh(true);
    throw;
  }
  FTrayUpdate = true;
  MarkRunEnd(FreeMB());
  // An automatic run's result does not interrupt a full-screen program or a presentation: the
  // figures are in the tooltip as after any run.
  if (FResultFlag && !(automaticRun_ && FullScreenOrPresenting())) {
    const std::string result = Text(TextId::ResultFigures, {MaxMem->Tag(), FreeMB()});
    TrayIcon->ShowBalloon(TextOf(TextId::ResultTitle), BalloonText(result, note, GiverLine()), 1, 10);
    StartBanner(result);
  } else {
    BannerDone(this);
    // Without the result the note still reaches the user, who asked for the run.
    if (!note.empty()) TrayIcon->ShowBalloon("Velmora", note, 1, 10);
  }
}

bool TMainForm::AutomaticRunsHeldBack() const {
  // High CPU usage, when the rule says so; a full-screen program or a presentation in front,
  // always: a run would take the machine from them.
  return (FAutoCPUFlag && SystemProbe->Kernel().CPUUsage >= FAutoCPU) || FullScreenOrPresenting();
}

void TMainForm::AutoTimerTimer(TObject* sender) {
  if (!AutomaticRunsHeldBack()) {
    RunAutoDefrag();
  } else if (sender == AutoTimer) {
    FDefragPending = true;  // the refresh handler starts it once nothing holds it back
  }
}

void TMainForm::RunAutoDefrag() {
  if (FLockTimer) return;
  FDefragPending = false;
  // Locked out while the run goes as well: the refresh at its end still sees low memory and
  // would start the next run inside this one, and so on without end.
  FLockTimer = new TTimer(this);
  FLockTimer->SetEnabled(false);
  // The minute counts from the end of the run, also of one that failed. One lock-out at a
  // time: the settings dialog may have ended this one and a later request made another.
  auto startLockOut = [this] {
    delete FLockTimer;
    FLockTimer = new TTimer(this);
    FLockTimer->SetInterval(kLockOutMs);
    FLockTimer->SetOnTimer([this](TObject* s) { LockTimerTimer(s); });
  };
  const bool outerRun = automaticRun_;
  automaticRun_ = true;
  try {
    M_SetValue->Click();
  } catch (...) {
    automaticRun_ = outerRun;
    startLockOut();
    throw;
  }
  automaticRun_ = outerRun;
  startLockOut();
}

void TMainForm::LockTimerTimer(TObject*) {
  delete FLockTimer;
  FLockTimer = nullptr;
}
