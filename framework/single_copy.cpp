#include "framework/single_copy.h"

#include "framework/application.h"

std::optional<std::string> CheckedLaterStartRequest(std::string_view received) {
  if (received.size() > Backend::kLongestInstanceRequest) return std::nullopt;
  for (char c : received)
    if (c < 0x20 || c > 0x7E) return std::nullopt;
  return std::string(received);
}

namespace {
void ServeLaterStart(const std::string& received) {
  std::optional<std::string> request = CheckedLaterStartRequest(received);
  // Before the main form has taken requests, or while the program ends, they are dropped.
  if (!request || !Application || Application->Terminated()) return;
  Application->Guarded([&] {
    if (Application->OnLaterStart) Application->OnLaterStart(Application, *request);
  });
}
}  // namespace

CopyStart StartAsOnlyCopy(Backend& backend, const std::string& request, bool resident) {
  if (resident && backend.ClaimInstance(ServeLaterStart)) return CopyStart::RunHere;
  return backend.HandToRunningInstance(request) ? CopyStart::HandedOver : CopyStart::RunHere;
}
