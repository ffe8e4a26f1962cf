/*
 * Fills the figures into two text templates, both taking them in the same order, megabytes last.
 */
#include "app/figure_texts.h"

#include "framework/conversions.h"
#include "texts/texts.h"

std::string SummaryText(const Figures& f) {
  return Text(TextId::TooltipFigures, {f.cpu, f.system, f.user, f.gdi, f.freeMB});
}

std::string MeterValuesText(const Figures& f) {
  return Text(TextId::MeterValues, {f.cpu, f.system, f.user, f.gdi, f.freeMB});
}
