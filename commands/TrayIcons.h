// The icons of the "New UI's Taskbar" trigger menu in the taskbar's
// notification area: one icon per entry, numbered in order (inline heads
// get none). A click runs the entry; a press on a submenu's icon opens it
// as a popup beside the taskbar. Live entries keep their icons current.
#pragma once
#include <windows.h>

class GItem;

class TrayIcons {
public:
  // Adds the icons of the trigger menu when a shell with a notification
  // area runs and the trigger is on; Remove takes them away.
  void Install();
  void Remove();
  // Removes the icons and installs them again from the trigger menu.
  void Reload();
  // A mouse message of the shell on an icon.
  void OnNotify(UINT mouseMessage, UINT iconId);
  void OnTick();
  void OnPoll();
  void OnDesktopChanged();
  void OnWindowListChanged();

  GItem* menu = nullptr;        // the expanded copy of the trigger's item, or null
  int installed = 0;
  int pressedId = -1;           // the plain entry on which the left button went down
  int busy = 0;                 // set while installing: updates wait
  int updateFlags = 0;          // 1 desktop, 2 tick, 4 poll, 8 window list

  // Opens a submenu as the popup at a screen point with popup-menu flags:
  // the program stores both in its trigger window and posts WM_POPUPITEM.
  // Null: a submenu's icon opens nothing.
  void (*popupOpener)(GItem* item, POINT at, UINT alignment) = nullptr;
  // Finds the taskbar's window; null looks for the shell's own. A test
  // stands in for a shell with no taskbar.
  HWND (*taskbarFinder)() = nullptr;

  ~TrayIcons();
};
extern TrayIcons Tray;

// The icon of one entry (an owned handle, or null).
HICON RenderTrayIcon(GItem* item);
// Draws one entry's icon and tip afresh (not while installing).
void UpdateTrayIcon(GItem* item);
// Where a submenu's popup opens beside a taskbar of that rectangle on a
// screen of that size: the point in *at, the popup-menu flags as result.
UINT TrayPopupPlacement(const RECT& taskbar, POINT cursor, int screenWidth, int screenHeight, POINT* at);
