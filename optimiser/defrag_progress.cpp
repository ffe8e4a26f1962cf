#include "optimiser/defrag_progress.h"

// Threads on Windows start with the x87 unit rounding every result to 53 bits, and a library
// may change the mode. The figures differ then (Defrag(20) would report 57 where 58 is right),
// so the two operations run under a control word of our own: 64-bit precision, round to
// nearest, the exception masks left as they were.
#if defined(__i386__) || defined(__x86_64__)
#define VELMORA_X87 1
#endif

int32_t DefragProgress(int32_t done, int32_t steps) {
  long double num = done;
  long double den = steps;
#ifdef VELMORA_X87
  uint16_t saved;
  __asm__ volatile("fnstcw %0" : "=m"(saved));
  const uint16_t extended = static_cast<uint16_t>((saved & ~0x0F00u) | 0x0300u);
  // The operands pass through the asm so that the arithmetic cannot move above it.
  __asm__ volatile("fldcw %2" : "+m"(num), "+m"(den) : "m"(extended));
#endif
  long double percent = num / den * 100.0L;
#ifdef VELMORA_X87
  __asm__ volatile("fldcw %1" : "+m"(percent) : "m"(saved));
#endif
  // Comparisons are exact whatever the precision mode; a subtraction would not be.
  int32_t whole = static_cast<int32_t>(percent);  // percent >= 0: truncation is floor
  const long double half = whole + 0.5L;
  if (percent > half || (percent == half && (whole & 1) != 0)) ++whole;
  return whole;
}
