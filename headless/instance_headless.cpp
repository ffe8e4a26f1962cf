// One copy per session, modelled in one test process: a name per session and user, held by
// the backend that claimed it; a hand-over is posted to that backend's message loop.
#include <map>
#include <string>

#include "headless/headless_backend.h"

namespace {
std::map<std::string, HeadlessBackend*>& ClaimedNames() {
  static std::map<std::string, HeadlessBackend*> names;
  return names;
}
}  // namespace

HeadlessBackend::~HeadlessBackend() {
  auto& names = ClaimedNames();
  auto it = names.find(InstanceName());
  if (it != names.end() && it->second == this) names.erase(it);
}

bool HeadlessBackend::ClaimInstance(std::function<void(const std::string& request)> onRequest) {
  auto [it, claimed] = ClaimedNames().emplace(InstanceName(), this);
  if (claimed) onInstanceRequest_ = std::move(onRequest);
  return claimed;
}

bool HeadlessBackend::HandToRunningInstance(const std::string& request) {
  auto& names = ClaimedNames();
  auto it = names.find(InstanceName());
  if (it == names.end() || it->second == this) return false;
  HeadlessBackend* running = it->second;
  handedOver.push_back(request);
  running->Post([running, request] {
    if (running->onInstanceRequest_) running->onInstanceRequest_(request);
  });
  return true;
}
