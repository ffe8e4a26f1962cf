// Stands in until the About window exists: the command returns at once, as a window closed
// straight away would.
#include "app/dialog_commands.h"

void ShowAboutDialog() {}
