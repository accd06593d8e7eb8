#include "winmgr/WinMgrServices.h"
DesktopPager* Pager = nullptr;
int DesktopSwitching = 0;
TitleBarButtons TitleButtons;
void DesktopPager::UpdateScale() {}
void TitleBarButtons::Paint(HWND, UINT) {}
int CreateDeskBar() { return 0; }
void CloseDeskBar() {}
void RestartDeskBar() { CloseDeskBar(); CreateDeskBar(); }
POINT DesktopPager::DesktopOfWindow(HWND) { return POINT{1, 1}; }
POINT DesktopPager::FindFreeDesktop() { return POINT{-1, -1}; }
int DesktopPager::IsSticky(HWND) { return 0; }
BOOL DesktopPager::MoveWindowToDesktop(HWND, int, int) { return TRUE; }
BOOL DesktopPager::StickWindow(HWND) { return TRUE; }
void TitleBarButtons::Reload() {}
