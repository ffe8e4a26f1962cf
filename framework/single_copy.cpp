#include "framework/single_copy.h"

#include "framework/application.h"

std::optional<std::string> CheckedLaterStartRequest(std::string_view received) {
  if (received.size() > Backend::kLongestInstanceRequest) return std::nullopt;
  for (char c : received)
    if (c < 0x20 || c > 0x7E) return std::nullopt;
  return std::string(received);
}

namespace {
// Asked at once, while the later start waits for the answer.
bool TakesLaterStart(const std::string& received) {
  if (!CheckedLaterStartRequest(received)) return false;
  // Before the main form has taken requests, and once the program ends, nobody would serve it.
  if (!Application || Application->Terminated() || Application->ShuttingDown()) return false;
  if (!Application->OnLaterStart || !Application->TakesLaterStart) return false;
  bool takes = false;
  Application->Guarded([&] { takes = Application->TakesLaterStart(received); });
  return takes;
}

void ServeLaterStart(const std::string& request) {
  if (!Application) return;
  Application->Guarded([&] {
    if (Application->OnLaterStart) Application->OnLaterStart(Application, request);
  });
}
}  // namespace

CopyStart StartAsOnlyCopy(Backend& backend, const std::string& request, bool resident) {
  const uint32_t start = backend.TickCount();
  auto spent = [&] { return backend.TickCount() - start; };
  bool answered = false;
  for (;;) {
    if (resident && backend.ClaimInstance(TakesLaterStart, ServeLaterStart)) return CopyStart::RunHere;
    const uint32_t left = spent() < kReachWaitMs ? kReachWaitMs - spent() : 0;
    switch (backend.HandToRunningInstance(request, left)) {
      case Backend::HandOver::Taken:
        return CopyStart::HandedOver;
      case Backend::HandOver::NoCopy:
        // The copy ended meanwhile: a task does itself; a resident start claims the name again.
        if (!resident) return CopyStart::RunHere;
        break;
      case Backend::HandOver::NotTaken:
        answered = true;
        break;
      case Backend::HandOver::NoAnswer:
        break;
    }
    if (spent() >= kReachWaitMs) break;
    backend.PauseBeforeRetry(kRetryPauseMs);
  }
  if (!resident) return CopyStart::RunHere;
  return answered ? CopyStart::GiveUp : CopyStart::RunBeside;
}
