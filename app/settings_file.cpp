#include "app/settings_file.h"

#include "framework/ini_file.h"
#include "framework/platform.h"

std::string SettingsFilePath() { return SettingsPathFor(ExecutablePath()); }
