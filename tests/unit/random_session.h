#pragma once
// Random sessions: a seeded player of what users and the system do to a running program (tray
// clicks, menu items, hotkeys, dialogs left open or opened again, the clock moving on, refused
// writes and system calls, a shell restart, the end of the session), on the headless backend,
// whose boxes and dialogs run loops of their own in which the player acts again. After the
// session the program is ended and what it left is checked.
#include <cstdint>
#include <string>
#include <vector>

struct SessionOutcome {
  std::vector<std::string> actions;  // what was played, in order, indented by loop depth
  std::vector<std::string> faults;   // what went wrong; none for a sound session
};

// Plays one session of `steps` actions from the seed, with its settings file in a folder of its
// own under workDir (removed afterwards).
SessionOutcome PlayRandomSession(uint64_t seed, int steps, const std::string& workDir);

// The session as a text for a failure report: seed, faults, then the actions.
std::string DescribeSession(uint64_t seed, const SessionOutcome& outcome);
