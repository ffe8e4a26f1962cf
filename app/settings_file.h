#pragma once
// Where the settings live: beside the executable, with its name and the extension ".ini".
#include <string>

std::string SettingsFilePath();
