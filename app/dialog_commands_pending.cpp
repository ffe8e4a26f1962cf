// Stand-ins until the settings dialog and the About window exist: the commands return at once,
// as a dialog closed straight away would.
#include "app/dialog_commands.h"

void ShowSettingsDialog() {}
void ShowAboutDialog() {}
