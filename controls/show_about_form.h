#pragma once
// Shows the About window modally; returns when it has closed.
void ShowAboutDialog();
