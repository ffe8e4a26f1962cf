#include "probe/records.h"

TMemory::TMemory(std::shared_ptr<MemorySource> source) : source_(std::move(source)) {}

void TMemory::Update() {
  const SystemMemoryStatus status = source_->Query();
  MemoryLoad = static_cast<uint8_t>(status.memoryLoad);
  PhysicalTotal = static_cast<int64_t>(status.totalPhys);
  PhysicalFree = static_cast<int64_t>(status.availPhys);
  VirtualTotal = static_cast<int64_t>(status.totalVirtual);
  VirtualFree = static_cast<int64_t>(status.availVirtual);
  PageFileTotal = static_cast<int64_t>(status.totalPageFile);
  PageFileFree = static_cast<int64_t>(status.availPageFile);
  // Unsigned and wrapping, so more free than total reads back as the negative difference.
  SwapFileSize = static_cast<int64_t>(status.totalPageFile - status.availPageFile);
  if (status.totalPageFile == 0) {
    SwapUsage = 0;  // no paging file: nothing of it is in use
    return;
  }
  long double freeShare = static_cast<long double>(status.availPageFile) /
                          static_cast<long double>(status.totalPageFile) * 100.0L;
  // Far more free than total (a broken count) must not overflow the conversion.
  if (freeShare > 1e9L) freeShare = 1e9L;
  SwapUsage = 100 - static_cast<int32_t>(freeShare);
}
