#pragma once
// Writes zero to every byte of a block, first to last, with 32-bit stores. The stores go
// through a volatile pointer: the block is released right after, so the compiler would be
// free to drop plain stores, and the point is that every page gets physically backed.
#include <cstddef>
#include <cstdint>

inline void TouchBlock(void* block, size_t bytes) {
  volatile uint32_t* p = static_cast<volatile uint32_t*>(block);
  volatile uint32_t* const end = p + bytes / sizeof(uint32_t);
  // Unrolled by hand: the compiler does not unroll loops of volatile stores.
  for (; end - p >= 8; p += 8) {
    p[0] = 0;
    p[1] = 0;
    p[2] = 0;
    p[3] = 0;
    p[4] = 0;
    p[5] = 0;
    p[6] = 0;
    p[7] = 0;
  }
  while (p != end) *p++ = 0;
}
