// The pager, deskbar and title-bar buttons as the framework sees them.
#pragma once
#include <windows.h>

class DesktopPager {
public:
  HWND hwnd = nullptr;
  int exitFlag = 0;     // set before WM_CLOSE: close for good instead of hiding
  int busy = 0;         // set while it switches desktops
  void UpdateScale();
};
extern DesktopPager* Pager;        // null while virtual desktops are off
extern int DesktopSwitching;       // a desktop switch is under way

class TitleBarButtons {
public:
  void Paint(HWND window, UINT message);
  int immediateRepaint = 0;
};
extern TitleBarButtons TitleButtons;

int CreateDeskBar();
void CloseDeskBar();
void RestartDeskBar();
