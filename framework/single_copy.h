#pragma once
// One copy of the program per user session. A start that finds a copy running hands its
// request to it and ends; the running copy gets the request as TApplication::OnLaterStart.
// What crosses between copies is outside input: a request of any other form is dropped.
#include <optional>
#include <string>
#include <string_view>

#include "framework/backend.h"

enum class CopyStart { RunHere, HandedOver };

// Called before the application object exists. A resident start claims the session's name and,
// when a copy holds it already, hands the request to that copy. A start that only does a task
// and ends claims nothing: it hands the request over when a copy runs, else does it itself. A
// running copy that cannot be reached leaves the start to run here.
CopyStart StartAsOnlyCopy(Backend& backend, const std::string& request, bool resident);

// The request as it arrived, if it has the form a start sends: at most
// Backend::kLongestInstanceRequest bytes of printable ASCII (empty included).
std::optional<std::string> CheckedLaterStartRequest(std::string_view received);
