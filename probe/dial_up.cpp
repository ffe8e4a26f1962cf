#include "probe/perf_stats.h"
#include "probe/records.h"

TDialUp::TDialUp(std::shared_ptr<DynDataSource> dynData) : dynData_(std::move(dynData)) {}

void TDialUp::Update() {
  std::unique_ptr<RegistryReader> reader = dynData_->NewReader();
  if (!reader->OpenKey(kPerfStatsData)) return;
  ReadPerfCounter(*reader, "Dial-Up Adapter\\ConnectSpeed", ConnectSpeed);
  ReadPerfCounter(*reader, "Dial-Up Adapter\\BytesRecvd", BytesRecvd);
  ReadPerfCounter(*reader, "Dial-Up Adapter\\BytesXmit", BytesXmit);
  ReadPerfCounter(*reader, "Dial-Up Adapter\\TotalBytesRecvd", TotalBytesRecvd);
  ReadPerfCounter(*reader, "Dial-Up Adapter\\TotalBytesXmit", TotalBytesXmit);
  reader->CloseKey();
}
