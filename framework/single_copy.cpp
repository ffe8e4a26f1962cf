#include "framework/single_copy.h"

#include "framework/application.h"

std::optional<std::string> CheckedLaterStartRequest(std::string_view received) {
  if (received.size() > Backend::kLongestInstanceRequest) return std::nullopt;
  for (char c : received)
    if (c < 0x20 || c > 0x7E) return std::nullopt;
  return std::string(received);
}

namespace {
constexpr std::string_view kVersionWord = "version ";
}  // namespace

std::string VersionRequest(uint64_t version) {
  std::string text(kVersionWord);
  for (int shift = 48; shift >= 0; shift -= 16) {
    text += std::to_string((version >> shift) & 0xFFFF);
    if (shift > 0) text += '.';
  }
  return text;
}

std::optional<uint64_t> VersionOfRequest(std::string_view request) {
  if (request.substr(0, kVersionWord.size()) != kVersionWord) return std::nullopt;
  request.remove_prefix(kVersionWord.size());
  uint64_t version = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (request.empty() || request.front() != '.') return std::nullopt;
      request.remove_prefix(1);
    }
    size_t digits = 0;
    uint32_t value = 0;
    while (digits < request.size() && request[digits] >= '0' && request[digits] <= '9' && digits < 5)
      value = value * 10 + static_cast<uint32_t>(request[digits++] - '0');
    if (digits == 0 || value > 0xFFFF) return std::nullopt;
    request.remove_prefix(digits);
    version = version << 16 | value;
  }
  if (!request.empty()) return std::nullopt;
  return version;
}

namespace {
// Asked at once, while the later start waits for the answer.
Backend::InstanceAnswer TakesLaterStart(const std::string& received) {
  using Answer = Backend::InstanceAnswer;
  if (!CheckedLaterStartRequest(received)) return Answer::NotTaken;
  // Before the main form has taken requests, and once the program ends, nobody would serve it.
  if (!Application || Application->Terminated() || Application->ShuttingDown()) return Answer::NotTaken;
  if (!Application->OnLaterStart || !Application->TakesLaterStart) return Answer::NotTaken;
  const std::optional<uint64_t> version = VersionOfRequest(received);
  if (!version && received.rfind(kVersionWord, 0) == 0) return Answer::NotTaken;  // a broken one
  // A plain start of any version is served as one: it shows the meter, or this copy gives way.
  bool takes = false;
  Application->Guarded([&] { takes = Application->TakesLaterStart(version ? "" : received); });
  if (!takes) return Answer::NotTaken;
  return version && *version > Application->Platform().ProgramVersion() ? Answer::GivesWay : Answer::Taken;
}

void ServeLaterStart(const std::string& request) {
  if (!Application) return;
  const std::optional<uint64_t> version = VersionOfRequest(request);
  if (version && *version > Application->Platform().ProgramVersion()) {
    // As the Exit command ends it: what is kept at exit is stored on the way out.
    Application->Terminate();
    return;
  }
  Application->Guarded([&] {
    if (Application->OnLaterStart) Application->OnLaterStart(Application, version ? "" : request);
  });
}

// The copy that gives way ends: this start claims the name as soon as it is free.
CopyStart TakePlaceOfEndingCopy(Backend& backend) {
  const uint32_t start = backend.TickCount();
  for (;;) {
    if (backend.ClaimInstance(TakesLaterStart, ServeLaterStart)) return CopyStart::RunHere;
    // It gave way but has not ended: this start runs beside it, as beside one that never answers.
    if (backend.TickCount() - start >= kGiveWayWaitMs) return CopyStart::RunBeside;
    backend.PauseBeforeRetry(kRetryPauseMs);
  }
}
}  // namespace

CopyStart StartAsOnlyCopy(Backend& backend, const std::string& request, bool resident) {
  const uint32_t start = backend.TickCount();
  auto spent = [&] { return backend.TickCount() - start; };
  auto left = [&] { return spent() < kReachWaitMs ? kReachWaitMs - spent() : 0; };
  const std::string versioned = VersionRequest(backend.ProgramVersion());
  bool answered = false;
  for (;;) {
    if (resident && backend.ClaimInstance(TakesLaterStart, ServeLaterStart)) return CopyStart::RunHere;
    Backend::HandOver handOver = backend.HandToRunningInstance(resident ? versioned : request, left());
    // A copy from before versions were sent refuses one: it is handed the plain request.
    if (resident && handOver == Backend::HandOver::NotTaken)
      handOver = backend.HandToRunningInstance(request, left());
    switch (handOver) {
      case Backend::HandOver::Taken:
        return CopyStart::HandedOver;
      case Backend::HandOver::GivenWay:
        return TakePlaceOfEndingCopy(backend);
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
