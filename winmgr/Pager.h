// The pager of the virtual desktops: a grid of desktops, each window on one
// of them (or fixed on all).
#pragma once
#include <windows.h>

class DesktopPager {
public:
  HWND hwnd = nullptr;
  int exitFlag = 0;     // set before WM_CLOSE: close for good instead of hiding
  int busy = 0;         // set while it switches desktops
  void UpdateScale();
  // The desktop cell (column, row), counted from 1, that holds the window's centre.
  POINT DesktopOfWindow(HWND window);
  // The first cell in grid order with no managed window, or (-1, -1).
  POINT FindFreeDesktop();
  // -1 when the window is fixed on all desktops, else 0.
  int IsSticky(HWND window);
  BOOL MoveWindowToDesktop(HWND window, int column, int row);
  BOOL StickWindow(HWND window);
  // Switches to the desktop that holds the window, then restores and
  // activates it.
  void ShowWindowDesktop(HWND window);
  // Takes the changed pager settings after the configuration dialog.
  void ApplySettings();
};
// A new pager for the virtual desktops (it registers itself in Pager), or
// null when none can be made.
DesktopPager* CreateDesktopPager();
extern DesktopPager* Pager;        // null while virtual desktops are off
extern int DesktopSwitching;       // a desktop switch is under way
