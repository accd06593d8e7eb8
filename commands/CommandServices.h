// Services of the internal commands and other item kinds that the framework
// calls at start-up and shutdown.
#pragma once
#include <windows.h>

// Releases the list of items that the cut command recorded.
void ItemClipboardClear();
// Deletes the monitor item's shared clock font.
void ReleaseMonitorFont();

class TrayIcons {
public:
  void OnNotify(UINT mouseMessage, UINT iconId);
  int installed = 0;
};
extern TrayIcons Tray;
