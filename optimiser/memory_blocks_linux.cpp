// Private anonymous mappings: the kernel backs a page with physical memory at its first write
// and takes it back at munmap.
#include <sys/mman.h>

#include "optimiser/memory_blocks.h"

namespace {

class LinuxMemoryBlocks final : public MemoryBlockSource {
 public:
  void* Commit(size_t bytes) override {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
  }
  void Release(void* block, size_t bytes) noexcept override { munmap(block, bytes); }
};

}  // namespace

MemoryBlockSource& DefaultMemoryBlockSource() {
  static LinuxMemoryBlocks source;
  return source;
}
