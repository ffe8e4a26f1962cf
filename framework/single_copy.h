#pragma once
// One copy of the program per user session. A start that finds a copy running hands its
// request to it and ends; the running copy gets the request as TApplication::OnLaterStart.
// What crosses between copies is outside input: a request of any other form is refused.
//
// The running copy answers "taken" only for a request it serves: not before its main form
// takes requests (TApplication::TakesLaterStart), nor once it is ending. A later start that
// hears "not taken" tries again, within one bounded wait: claim the name, hand over, claim
// again.
//
// A plain start says which version it is. A running copy of an older version then ends as the
// Exit command ends it (its settings stored) and the later start takes its place once the name
// is free, within a wait of its own; the same version, or an older one, gets the running copy's
// meter. A copy from before versions were sent takes only the plain request: a start that
// hears "not taken" to its version sends that too.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/backend.h"

enum class CopyStart {
  RunHere,     // no copy could be handed the request: this one runs (holding the name if resident)
  HandedOver,  // the running copy took the request: this start ends
  // A resident start whose running copy holds the name but never answered within the wait:
  // it runs all the same, without the name, and says so.
  RunBeside,
  // A resident start whose running copy answered, but did not take it, until the wait ended
  // (it is starting or ending): a second copy would only stand beside it, so this start ends.
  GiveUp,
};
// The longest a newer version waits for the copy that gives way to it to end.
constexpr uint32_t kGiveWayWaitMs = 10000;

// The longest a start waits for the running copy, in all, and the pause between its tries.
constexpr uint32_t kReachWaitMs = 5000;
constexpr uint32_t kRetryPauseMs = 100;

// Called before the application object exists. A resident start claims the session's name and,
// when a copy holds it already, hands that copy its version (the request is then "show the
// meter"). A start that only does a task
// and ends claims nothing: it hands the request over when a copy takes it, else does it itself.
CopyStart StartAsOnlyCopy(Backend& backend, const std::string& request, bool resident);

// The request as it arrived, if it has the form a start sends: at most
// Backend::kLongestInstanceRequest bytes of printable ASCII (empty included).
std::optional<std::string> CheckedLaterStartRequest(std::string_view received);

// What a plain start of this version sends: "version 1.5.0.0" (the version's four parts).
std::string VersionRequest(uint64_t version);
// The version a request names, if it is one in exactly that form (each part 0 to 65535).
std::optional<uint64_t> VersionOfRequest(std::string_view request);
