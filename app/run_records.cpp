// What a run did to the other programs and to the file cache: read just before and just after
// every run (however it started, and also when cancelled), and once more a few minutes after
// it, to see how much of what the programs gave they have taken back.
#include <memory>
#include <utility>

#include "app/history_graph.h"
#include "app/last_run_form.h"
#include "app/last_run_text.h"
#include "app/main_form.h"
#include "optimiser/max_mem.h"

void TMainForm::RecordRunStart() {
  // A later reading still due belongs to the run before, which this one now disturbs.
  LaterReading->SetEnabled(false);
  if (!processes_) return;
  ProcessTable programs = processes_->ReadProcesses();
  const std::optional<uint64_t> cache = processes_->SystemCacheBytes();
  runRecords_.Start(HistoryNow(), MaxMem->Amount(), FreeMB(), std::move(programs), cache);
}

void TMainForm::RecordRunEnd(std::optional<int32_t> afterMB) {
  if (!processes_) return;
  const ProcessTable programs = processes_->ReadProcesses();
  const std::optional<uint64_t> cache = processes_->SystemCacheBytes();
  runRecords_.End(HistoryNow(), MaxMem->Cancelled(), afterMB, programs, cache);
  if (runRecords_.AwaitsLater()) LaterReading->SetEnabled(true);  // the period starts now
}

void TMainForm::LaterReadingTimer(TObject*) {
  LaterReading->SetEnabled(false);
  if (processes_) runRecords_.Later(HistoryNow(), processes_->ReadProcesses());
}

std::string TMainForm::GiverLine() const { return BalloonGiverLine(runRecords_.Latest()); }

void TMainForm::M_LastRunClick(TObject*) {
  if (LastRunDialog) LastRunDialog();
}

bool TMainForm::OnHistoryLine(int, int y) const {
  return historyGraph_ && y >= Scale(kGraphTextTop);
}

void TMainForm::ShowLastRun() {
  // Not while a run goes on (the meter's line can be clicked then): its modal loop would keep
  // the run, and the memory it holds, waiting until the window closed.
  if (FDefragging) return;
  if (lastRunForm_) {
    lastRunForm_->SetForeground();
    return;
  }
  auto form = std::make_unique<TLastRunForm>(Application, LastRunViewOf(runRecords_.Latest(), HistoryNow()));
  lastRunForm_ = form.get();
  struct Forget {
    TDialogForm*& form;
    ~Forget() { form = nullptr; }
  } forget{lastRunForm_};
  form->ShowModal();
}
