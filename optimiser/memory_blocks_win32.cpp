// Committed private memory, uncached, released as a whole.
#include <windows.h>

#include "optimiser/memory_blocks.h"

namespace {

// Stateless, so the one shared instance can serve every caller.
class Win32MemoryBlocks final : public MemoryBlockSource {
 public:
  void* Commit(size_t bytes) override {
    return VirtualAlloc(nullptr, bytes, MEM_COMMIT, PAGE_READWRITE | PAGE_NOCACHE);
  }
  // MEM_RELEASE requires a size of 0; passing the block's size would make VirtualFree fail and
  // leave the block allocated.
  void Release(void* block, size_t) noexcept override { VirtualFree(block, 0, MEM_RELEASE); }
};

}  // namespace

MemoryBlockSource& DefaultMemoryBlockSource() {
  static Win32MemoryBlocks source;
  return source;
}
