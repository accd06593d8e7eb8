// The icons of the "New UI's Taskbar" trigger menu in the taskbar's
// notification area.
#pragma once
#include <windows.h>

class GItem;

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
  GItem* menu = nullptr;        // the "New UI's Taskbar" menu, or null
  void OnTick();
  void OnPoll();
  void OnDesktopChanged();
  void OnWindowListChanged();
};
extern TrayIcons Tray;
