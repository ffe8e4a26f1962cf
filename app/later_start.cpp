// Requests that later starts of the program hand to this running copy.
#include "app/main_form.h"
#include "framework/application.h"
#include "framework/conversions.h"
#include "optimiser/max_mem.h"

bool TMainForm::TakesLaterStart(const std::string& request) const {
  // A start-up that failed before the tray picture existed has nothing to draw progress on.
  if (!FTrayBitmap) return false;
  int32_t amount;
  // An amount during a run is taken: that run is freeing the memory already (see below).
  return request.empty() || TryStrToInt(request, amount);
}

void TMainForm::LaterStart(const std::string& request) {
  // A start-up that failed before the tray picture existed has nothing to draw progress on.
  if (!FTrayBitmap) return;
  if (request.empty()) {
    ShowMeterAtPointer();
    return;
  }
  int32_t amount;
  if (!TryStrToInt(request, amount)) return;
  // Dropped while a run goes on: that run is freeing the memory already, and a run queued
  // behind it would only take the machine again for what was just done, as a hotkey or a
  // menu choice cannot start one during a run either.
  if (FDefragging) return;
  // An amount above what one run takes is said in the run's balloon, not in a box: nobody
  // asked this copy to wait, a box would show behind the user's window (a later start hands
  // over no right to the foreground), and a scheduled start would nest one more at every hour.
  runNote_ = AmountAboveLargestText(amount);
  struct Noted {
    std::string& note;
    ~Noted() { note.clear(); }
  } noted{runNote_};
  MaxMem->Defrag(amount);
}

void TMainForm::ShowMeterAtPointer() {
  ShowMeterValues(CurrentFigures());
  PlaceMeterAtPointer();
  // Shown on top without the foreground: the meter takes no keys, the user's window keeps them.
  SetVisible(true);
}
