#pragma once
// The texts in which the figures are shown.
#include <cstdint>
#include <string>

struct Figures {
  int32_t cpu = 0;     // percent
  int32_t system = 0;  // free system resources, percent
  int32_t user = 0;    // free User resources, percent
  int32_t gdi = 0;     // free GDI resources, percent
  int32_t freeMB = 0;  // free physical memory
};

// Tooltip and start-up balloon: "CPU 30% \r\nSYS 46% \r\n…MEM 3MB".
std::string SummaryText(const Figures& f);
// The values column of the pop-up window: "30%\r\n46%\r\n…3M".
std::string MeterValuesText(const Figures& f);
