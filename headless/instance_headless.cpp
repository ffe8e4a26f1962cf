// One copy per session, modelled in one test process: a name per session and user, held by
// the backend that claimed it. A hand-over is answered by that backend at once, as a sent
// message is, and served right after, as the Win32 side serves it after replying.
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

bool HeadlessBackend::ClaimInstance(std::function<InstanceAnswer(const std::string& request)> takes,
                                    std::function<void(const std::string& request)> serve) {
  auto [it, claimed] = ClaimedNames().emplace(InstanceName(), this);
  if (claimed) {
    takesRequest_ = std::move(takes);
    serveRequest_ = std::move(serve);
  }
  return claimed;
}

Backend::HandOver HeadlessBackend::HandToRunningInstance(const std::string& request,
                                                         uint32_t waitMs) {
  auto answer = [this](HandOver a) {
    handOverAnswers.push_back(a);
    return a;
  };
  auto& names = ClaimedNames();
  auto it = names.find(InstanceName());
  if (it == names.end() || it->second == this) return answer(HandOver::NoCopy);
  HeadlessBackend* running = it->second;
  // A copy below this one's integrity level might be any program that took the name.
  if (running->integrity_ < integrity_) return answer(HandOver::NoAnswer);
  switch (running->instanceWindow_) {
    case InstanceWindow::Missing:
      return answer(HandOver::NoAnswer);
    case InstanceWindow::Hung:
      Spend(waitMs);
      return answer(HandOver::NoAnswer);
    case InstanceWindow::Answers:
      break;
  }
  const InstanceAnswer taken = running->takesRequest_ ? running->takesRequest_(request) : InstanceAnswer::NotTaken;
  if (taken == InstanceAnswer::NotTaken) return answer(HandOver::NotTaken);
  handedOver.push_back(request);
  if (running->serveRequest_) running->serveRequest_(request);
  return answer(taken == InstanceAnswer::GivesWay ? HandOver::GivenWay : HandOver::Taken);
}

void HeadlessBackend::PauseBeforeRetry(uint32_t ms) {
  Spend(ms);
  paused_ += ms;
  if (whilePausing) whilePausing(paused_);
}
