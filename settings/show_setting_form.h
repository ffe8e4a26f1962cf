#pragma once
class TSettingsHost;

// Shows the settings dialog modally for the running program; returns when it has closed (OK or
// cancel).
void ShowSettingsDialog(TSettingsHost& host);
