#pragma once
// Where the settings live. Beside the executable, with its name and the extension ".ini", when
// that file can be written there (a portable copy in a folder of its own). Otherwise, as for a
// program installed where users may not write, the user's own
// <application data>\Velmora\Velmora.ini, made on first use as a copy of the file beside the
// executable when there is one (so defaults an administrator left there carry over). When
// neither place can be written, the file beside the executable: reads work, and a write
// reports that it cannot be made.
#include <string>

std::string SettingsFilePath();
