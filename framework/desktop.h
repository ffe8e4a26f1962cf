#pragma once
// What the program needs of the user's desktop beyond its own windows: the work area of a
// monitor, whether the screen is taken by a full-screen program, the high-contrast colours, the
// user's data folder, and starting with Windows.
#include <optional>
#include <string>

#include "framework/backend.h"

using TScreenRect = Backend::ScreenRect;

// The work area of the monitor that holds the point (or of the nearest one).
TScreenRect WorkAreaAt(ScreenPoint point);

// While a full-screen program, a full-screen game or a presentation has the screen (as the
// shell tells it), what the program would show unasked waits.
bool FullScreenOrPresenting();

// The colours to draw in while a high-contrast theme is on: its window text and window colours;
// nothing while none is on. Application->OnColorChange tells when to ask again.
std::optional<HighContrastTheme> HighContrastColors();

// Whether the taskbar is light, so that a figure on it is drawn black (else white).
// Application->OnColorChange tells when to ask again.
bool TaskbarIsLight();
// The same, decided from what the system says of its taskbar.
bool TaskbarIsLight(const TaskbarLook& look);

// The user's roaming application-data folder; "" when the system names none.
std::string UserDataFolder();

// Whether the user's log-on starts the given command line under the name: the stored entry
// names it (letters compared without regard to ASCII case, the quotes around the program
// optional).
bool StartsWithWindows(const std::string& name, const std::string& command);
// Stores or removes the entry; raises ERegistryException with the message for the user when
// the system refuses.
void SetStartWithWindows(const std::string& name, const std::string& command, bool on);
