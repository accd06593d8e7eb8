// The deskbar of the window manager.
#pragma once

int CreateDeskBar();
void CloseDeskBar();
// Closes the deskbar and makes it again (after a display change).
void RestartDeskBar();
// Closes, creates or updates the deskbar after a configuration change.
void ApplyDeskBarSettings();
// Whether a deskbar exists and hides the desktop's icons (its task menu
// then offers no arranging of icons).
int DeskBarHidesDesktopIcons();
