/*
 * Fills the dial-up figures by binding each counter's value name to its field by reference, so
 * ReadPerfCounters writes straight into the record, −1 for a missing value.
 */
#include "probe/perf_stats.h"
#include "probe/records.h"

TDialUp::TDialUp(std::shared_ptr<DynDataSource> dynData) : dynData_(std::move(dynData)) {}

void TDialUp::Update() {
  ReadPerfCounters(*dynData_, {{"Dial-Up Adapter\\ConnectSpeed", ConnectSpeed},
                               {"Dial-Up Adapter\\BytesRecvd", BytesRecvd},
                               {"Dial-Up Adapter\\BytesXmit", BytesXmit},
                               {"Dial-Up Adapter\\TotalBytesRecvd", TotalBytesRecvd},
                               {"Dial-Up Adapter\\TotalBytesXmit", TotalBytesXmit}});
}
