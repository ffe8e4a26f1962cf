// The pop-up meter's history: every refresh leaves its figures in it, every optimisation its
// start and end, and the meter draws the last minutes of it under the five figures.
#include <algorithm>

#include "app/history_graph.h"
#include "app/main_form.h"
#include "app/megabytes.h"
#include "framework/platform.h"
#include "optimiser/max_mem.h"
#include "probe/system_probe.h"
#include "texts/texts.h"

namespace {
// The line under the graph is drawn in the figures' 9 points, smaller when it would not fit.
constexpr int kTextPoints = 9;
constexpr int kSmallestTextPoints = 6;
constexpr char kJapaneseLineFace[] = "ＭＳ Ｐゴシック";
}  // namespace

int64_t TMainForm::HistoryNow() { return historyClock_.Now(TickCount()); }

void TMainForm::KeepFigures(const Figures& figures) {
  history_.Keep(HistoryNow(), figures.freeMB, figures.cpu);
}

void TMainForm::MarkRunStart() {
  history_.StartRun(HistoryNow(), FreeMB());
  RecordRunStart();
  if (Visible()) Invalidate();
}

void TMainForm::MarkRunEnd(std::optional<int32_t> afterMB) {
  history_.EndRun(HistoryNow(), afterMB, MaxMem->Cancelled());
  RecordRunEnd(afterMB);
  if (Visible()) Invalidate();
}

void TMainForm::SetHistoryGraph(bool on) {
  historyGraph_ = on;
  const MeterSize96 size = MeterSize(on);
  SetBounds(Left(), Top(), Scale(size.width), Scale(size.height));
  Invalidate();
}

void TMainForm::AddDrawing(std::vector<WindowFill>& fills, std::vector<WindowText>& texts) {
  if (!historyGraph_) return;
  const int64_t now = HistoryNow();
  const GraphBox box{Scale(kGraphLeft), Scale(kGraphTop), Scale(kGraphLeft + kGraphWidth),
                     Scale(kGraphTop + kGraphHeight)};
  GraphLook look;
  look.lineColor = L_Meter->Font.Color;
  // On the wallpaper no one colour lies behind the marks: they stand out from the line.
  const std::optional<int32_t> back =
      MeterOnWallpaper() ? std::nullopt : std::optional<int32_t>(RgbOf(Color()));
  look.bandColor = BandColor(RgbOf(look.lineColor), back);
  look.lineWidth = Scale(1);
  look.dash = Scale(3);
  look.narrowestBand = Scale(3);
  const std::vector<WindowFill> graph =
      HistoryGraphFills(history_, now, BytesToMB(SystemProbe->Memory().PhysicalTotal), box, look);
  fills.insert(fills.end(), graph.begin(), graph.end());

  TLabel line(nullptr);
  line.Caption = LastRunText(history_, now);
  line.Font = L_Meter->Font;
  // The line is words, in Japanese too: a Japanese face then, as the dialogs have (the
  // figures' face may have no Japanese).
  if (CurrentLanguage() == Language::Japanese) line.Font.Name = kJapaneseLineFace;
  line.Left = kGraphLeft;
  line.Top = kGraphTextTop;
  WindowText text;
  for (int points = kTextPoints; points >= kSmallestTextPoints; --points) {
    line.Font.Size = points;
    text = LabelText(line);
    if (text.right <= box.right) break;
  }
  texts.push_back(text);
}
