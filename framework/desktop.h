#pragma once
// What the program needs of the user's desktop beyond its own windows: the work area of a
// monitor, the user's data folder, and starting with Windows.
#include <string>

#include "framework/backend.h"

using TScreenRect = Backend::ScreenRect;

// The work area of the monitor that holds the point (or of the nearest one).
TScreenRect WorkAreaAt(ScreenPoint point);

// The user's roaming application-data folder; "" when the system names none.
std::string UserDataFolder();

// Whether the user's log-on starts the given command line under the name: the stored entry
// names it (letters compared without regard to ASCII case, the quotes around the program
// optional).
bool StartsWithWindows(const std::string& name, const std::string& command);
// Stores or removes the entry; raises ERegistryException with the message for the user when
// the system refuses.
void SetStartWithWindows(const std::string& name, const std::string& command, bool on);
