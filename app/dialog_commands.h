#pragma once
// The dialogs that the tray menu opens.

// Shows the settings dialog modally; returns when it has closed (OK or cancel).
void ShowSettingsDialog();
// Shows the About window modally; returns when it has closed.
void ShowAboutDialog();
