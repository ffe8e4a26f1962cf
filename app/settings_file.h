#pragma once
// Where the settings live. Beside the executable, with its name and the extension ".ini", when
// that file can be written there (a portable copy in a folder of its own). Otherwise, as for a
// program installed where users may not write, the user's own
// <application data>\Velmora\Velmora.ini, made on first use as a copy of the file beside the
// executable when there is one (so defaults an administrator left there carry over). When
// neither place can be written, the file beside the executable: reads work, and a write
// reports that it cannot be made. An exe that winget installed lives in a folder that winget
// replaces at each upgrade: its settings go to the user's own file from the start. The exe is
// the file itself, every link to it followed (winget may start it through one).
//
// The choice is made once, when the program starts, and every read and write of that run uses
// it: a file held for a moment by a backup or sync program then makes one write fail (and say
// so) rather than send that write to another file that later starts never read.
#include <string>

std::string ChooseSettingsFile();
// Whether the exe lies in a folder that winget replaces at each upgrade (a package folder, the
// user's or the machine's).
bool InWingetPackageFolder(const std::string& exePath);
