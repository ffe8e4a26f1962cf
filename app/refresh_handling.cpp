// What every refresh does, and the choice of the figure the tray shows.
#include "app/main_form.h"
#include "probe/system_probe.h"

void TMainForm::SystemProbeRefreshed(TObject*) {
  const Figures f = CurrentFigures();
  KeepFigures(f);
  // While the window is hidden its values are left alone; showing it brings them up to date.
  if (Visible()) {
    ShowMeterValues(f);
    Invalidate();
  }

  int32_t figure;
  switch (FTrayInfo) {
    case 0: figure = f.system; break;
    case 1: figure = f.user; break;
    case 2: figure = f.gdi; break;
    case 3: figure = f.cpu; break;
    case 4: figure = f.freeMB; break;
    default: figure = kApplicationIconShown; break;
  }
  if (FTrayUpdate) DrawTrayNumber(figure);

  if (f.freeMB <= FAutoMemory) AutoTimerTimer(this);
  if (FDefragPending && !AutomaticRunsHeldBack()) RunAutoDefrag();
}

void TMainForm::TrayIconMouseMove(TObject*, int, int) {
  // Comes at every move of the pointer over the icon; the figures change only at refreshes.
  const std::string summary = SummaryText(CurrentFigures());
  if (summary != TrayIcon->Hint()) TrayIcon->SetHint(summary);
}

void TMainForm::TrayChange(TObject* sender) {
  TMenuItem& top = TrayMenu->Items();
  top.Items(FTrayInfo)->Checked = false;
  auto* item = static_cast<TMenuItem*>(sender);
  item->Checked = !item->Checked;
  FTrayInfo = top.IndexOf(item);
  SystemProbe->Refresh();
}

void TMainForm::NextTrayInfo() {
  TMenuItem& top = TrayMenu->Items();
  top.Items(FTrayInfo)->Checked = false;
  FTrayInfo = (FTrayInfo + 1) % 6;
  TMenuItem* next = top.Items(FTrayInfo);
  next->Checked = !next->Checked;
}
