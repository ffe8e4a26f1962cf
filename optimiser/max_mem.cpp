#include "optimiser/max_mem.h"

#include <array>
#include <exception>

#include "optimiser/block_touch.h"
#include "optimiser/defrag_progress.h"

namespace {

// The block table of one run. Entries [first, end) are held; whatever way the run leaves,
// they are released in table order.
class BlockTable {
 public:
  explicit BlockTable(MemoryBlockSource& source) : source_(source) {}
  BlockTable(const BlockTable&) = delete;
  BlockTable& operator=(const BlockTable&) = delete;
  ~BlockTable() {
    while (first_ < end_) ReleaseNext();
  }

  void Add(void* block) { entries_[static_cast<size_t>(end_++)] = block; }
  void ReleaseNext() {
    source_.Release(entries_[static_cast<size_t>(first_++)], TMaxMem::kBlockSize);
  }

 private:
  MemoryBlockSource& source_;
  std::array<void*, TMaxMem::kMaxBlocks> entries_{};
  int32_t first_ = 0;
  int32_t end_ = 0;
};

}  // namespace

TMaxMem::TMaxMem(TComponent* owner, MemoryBlockSource* source)
    : TComponent(owner),
      source_(source ? *source : DefaultMemoryBlockSource()),
      totalMemory_(static_cast<int64_t>(source_.MemoryStatus().totalPhys)) {}

TMaxMem::~TMaxMem() = default;

int64_t TMaxMem::FreeMemory() const {
  return static_cast<int64_t>(source_.MemoryStatus().availPhys);
}

void TMaxMem::Defrag(int32_t amount) {
  cancel_ = false;  // also on a call turned away just below
  if (busy_) return;
  busy_ = true;
  cancelled_ = false;
  const int32_t count = amount > kMaxBlocks ? kMaxBlocks : amount;
  amount_ = count > 0 ? count : 0;

  std::exception_ptr failure;
  try {
    if (OnBeforeDefrag) OnBeforeDefrag(this);
    Run(count);
  } catch (...) {
    failure = std::current_exception();
  }
  busy_ = false;
  if (!failure) {
    if (OnAfterDefrag) OnAfterDefrag(this);
    return;
  }
  try {
    if (OnAfterDefrag) OnAfterDefrag(this);
  } catch (...) {
    // The handler's error is a consequence of the first one; that one is reported.
  }
  std::rethrow_exception(failure);
}

// Kept apart from Defrag so that the table is gone before OnAfterDefrag, which may start the
// next run.
void TMaxMem::Run(int32_t count) {
  if (count <= 0) return;
  BlockTable table(source_);
  const int32_t steps = 2 * count;  // one to commit and one to release each block
  int32_t done = 0;

  for (int32_t i = 0; i < count; ++i) {
    void* block = source_.Commit(kBlockSize);
    if (!block) return;  // never written; the table releases what it holds
    table.Add(block);
    TouchBlock(block, kBlockSize);
    ++done;
    if (OnProgress) OnProgress(this, DefragProgress(done, steps));
    if (cancel_) {
      cancelled_ = true;
      return;
    }
  }

  for (int32_t k = 0; k < count; ++k) {
    table.ReleaseNext();
    ++done;
    if (OnProgress) OnProgress(this, DefragProgress(done, steps));
    if (cancel_) {
      cancelled_ = k + 1 < count;  // after the last block the run is whole
      return;
    }
  }
}
