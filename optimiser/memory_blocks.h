#pragma once
// Where the optimiser gets its memory: blocks of private memory that the system backs with
// physical pages once they are written, and the machine's memory figures.
#include <cstddef>

#include "system/memory_status.h"

class MemoryBlockSource {
 public:
  virtual ~MemoryBlockSource() = default;

  // A new block of `bytes` bytes, readable and writable; nullptr when the system refuses it.
  virtual void* Commit(size_t bytes) = 0;
  // Gives a block from Commit back to the system; `bytes` is the size it was committed with.
  virtual void Release(void* block, size_t bytes) noexcept = 0;
  // Sources for tests script these figures.
  virtual SystemMemoryStatus MemoryStatus() { return QuerySystemMemoryStatus(); }
};

// The platform's source (VirtualAlloc on Windows, mmap on Linux). It holds no state.
MemoryBlockSource& DefaultMemoryBlockSource();
