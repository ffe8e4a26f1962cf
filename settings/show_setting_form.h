#pragma once

// Shows the settings dialog modally; returns when it has closed (OK or cancel).
void ShowSettingsDialog();
