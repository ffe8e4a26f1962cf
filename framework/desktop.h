#pragma once
// What the program needs of the user's desktop beyond its own windows: the work area of a
// monitor, whether the screen is taken by a full-screen program, the high-contrast colours, the
// user's data folder, and starting with Windows.
#include <optional>
#include <string>
#include <string_view>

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

// The path a file is reached by once every link on the way is followed (a program that winget
// linked into its Links folder is found where winget unpacked it), in the usual drive or
// network form; the path as given when the system cannot follow it.
std::string FinalPathOf(const std::string& path);
// A final path as the system gives it ("\\?\C:\...", "\\?\UNC\server\share\...") in the
// form a user and every other call know ("C:\...", "\\server\share\...").
std::string WithoutLongPathPrefix(std::string_view path);

// A start-up command line split into its program and what follows it. The program is the
// quoted text when the line starts with a quote; otherwise the text up to ".exe" where a space
// or the end follows, or up to the first space.
struct TStartupCommand {
  std::string program;
  std::string arguments;  // with the space before them, as stored
};
TStartupCommand SplitStartupCommand(std::string_view command);

// Whether the user's log-on starts the program (the given path, run with no arguments) under
// the name: the stored entry names that file, by the same path (ASCII letters in either case,
// quotes optional) or by one that leads to the same file.
bool StartsWithWindows(const std::string& name, const std::string& program);
// Stores ("program" quoted) or removes the entry; raises ERegistryException with the message
// for the user when the system refuses.
void SetStartWithWindows(const std::string& name, const std::string& program, bool on);
// An entry under the name that runs a program of this file name (or "Velmora.exe") from a path
// where no file stands any more (an upgrade moved it) is pointed at this program, its
// arguments kept. Any other entry (another copy that exists, a path with variables or none at
// all, another program) is left as it is. Quiet: a refusal leaves the entry as it was.
void FollowMovedStartupEntry(const std::string& name, const std::string& program);
