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
  // Adds the icons of the "New UI's Taskbar" trigger menu; Remove takes
  // them away.
  void Install();
  void Remove();
  // Removes the icons and installs them again from the "New UI's Taskbar" trigger menu.
  void Reload();
  int installed = 0;
  int updateFlags = 0;          // 1 desktop, 2 tick, 4 poll, 8 window list
  class GItem* menu = nullptr;  // the "New UI's Taskbar" menu, or null
  void OnTick();
  void OnPoll();
  void OnDesktopChanged();
  void OnWindowListChanged();
};
extern TrayIcons Tray;

class GItem;
// The internal command item of a menu-file record whose Cmd contains
// "MNU_", holding one reference for the caller, or null.
GItem* CreateCommandItem(int N, const char* file, GItem* owner);
// A new internal command submenu item (InternalMNUSubItem) with the command,
// its parameter and the label, holding one reference for the caller, or null.
GItem* CreateInternalSubItem(const char* command, const char* params, const char* label);
