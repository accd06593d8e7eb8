#include "winmgr/WinMgrServices.h"
DesktopPager* Pager = nullptr;
int DesktopSwitching = 0;
TitleBarButtons TitleButtons;
void DesktopPager::UpdateScale() {}
void TitleBarButtons::Paint(HWND, UINT) {}
int CreateDeskBar() { return 0; }
void CloseDeskBar() {}
void RestartDeskBar() { CloseDeskBar(); CreateDeskBar(); }
