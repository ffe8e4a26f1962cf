#include "probe/system_probe.h"

#include "framework/platform.h"

TSystemProbe::TSystemProbe(TComponent* owner, TProbeSources sources) : TComponent(owner) {
  FDialUp = std::make_unique<TDialUp>(sources.dynData);
  FResources = std::make_unique<TResources>(sources.family, sources.kernel16);
  FMemory = std::make_unique<TMemory>(sources.memory);
  // May raise; the records made so far go with the members.
  FKernel = std::make_unique<TKernel>(sources.family, sources.cpu, sources.dynData);
  FRefreshTime = -1;
  FRefreshTimer = new TTimer(this);
  FRefreshTimer->SetEnabled(false);  // enabled only through AutoRefresh below
  FRefreshTimer->SetOnTimer([this](TObject*) { Refresh(); });
  FRefreshInterval = 5000;
  FRefreshTimer->SetInterval(5000);
  SetAutoRefresh(true);
}

TSystemProbe::~TSystemProbe() {
  // The timer first, so that no tick arrives while the records go.
  delete FRefreshTimer;
  FRefreshTimer = nullptr;
  FResources.reset();
  FMemory.reset();
  FKernel.reset();
  FDialUp.reset();
}

void TSystemProbe::Loaded() {
  TComponent::Loaded();
  if (FAutoRefresh) Refresh();
}

void TSystemProbe::SetRefreshInterval(int32_t value) {
  if (value == FRefreshInterval) return;
  FRefreshInterval = value;
  // A negative interval stops the periodic refresh as 0 does, rather than wrap to 49 days.
  FRefreshTimer->SetInterval(value > 0 ? static_cast<uint32_t>(value) : 0u);
}

void TSystemProbe::SetAutoRefresh(bool value) {
  if (value == FAutoRefresh) return;
  FAutoRefresh = value;
  FRefreshTimer->SetEnabled(value);
}

void TSystemProbe::Refresh() {
  FStatus = "Refreshing...";
  const uint32_t t0 = TickCount();
  FResources->Update();
  FMemory->Update();
  FKernel->Update();
  FDialUp->Update();
  if (FRefreshTime == -1) {
    const uint32_t t1 = TickCount();
    FRefreshTime = static_cast<int32_t>(t1 - t0);  // 32-bit difference: the tick count wraps
    if (FSmartRefresh)
      SetRefreshInterval(static_cast<int32_t>(5u * static_cast<uint32_t>(FRefreshTime)));
  }
  FStatus = "Ready";
  if (OnRefreshed) OnRefreshed(this);
}
