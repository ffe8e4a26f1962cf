#include "app/settings_file.h"

#include "framework/application.h"
#include "framework/ini_file.h"

std::string SettingsFilePath() { return SettingsPathFor(Application->Platform().ExecutablePath()); }
