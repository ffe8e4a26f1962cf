#include "app/figure_texts.h"

#include "framework/conversions.h"

std::string SummaryText(const Figures& f) {
  return "CPU " + IntToStr(f.cpu) + "% \r\nSYS " + IntToStr(f.system) + "% \r\nUSR " +
         IntToStr(f.user) + "% \r\nGDI " + IntToStr(f.gdi) + "% \r\nMEM " + IntToStr(f.freeMB) + "MB";
}

std::string MeterValuesText(const Figures& f) {
  return IntToStr(f.cpu) + "%\r\n" + IntToStr(f.system) + "%\r\n" + IntToStr(f.user) + "%\r\n" +
         IntToStr(f.gdi) + "%\r\n" + IntToStr(f.freeMB) + "M";
}
