#include "winmgr/WinMgrServices.h"
int DesktopSwitching = 0;
TitleBarButtons TitleButtons;
void DesktopPager::UpdateScale() {}
void TitleBarButtons::Paint(HWND, UINT) {}
int CreateDeskBar() { return 0; }
void CloseDeskBar() {}
void RestartDeskBar() { CloseDeskBar(); CreateDeskBar(); }
void GetWorkArea(RECT* rect) {
  if (rect && !SystemParametersInfoA(SPI_GETWORKAREA, 0, rect, 0))
    SetRect(rect, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}
POINT DesktopPager::DesktopOfWindow(HWND) { return POINT{1, 1}; }
POINT DesktopPager::FindFreeDesktop() { return POINT{-1, -1}; }
int DesktopPager::IsSticky(HWND) { return 0; }
BOOL DesktopPager::MoveWindowToDesktop(HWND, int, int) { return TRUE; }
BOOL DesktopPager::StickWindow(HWND) { return TRUE; }
void TitleBarButtons::OnTick() {}
void TitleBarButtons::OnPoll() {}
void TitleBarButtons::OnDesktopChanged() {}
void TitleBarButtons::OnWindowListChanged() {}
// The title-bar buttons come with the window manager: until then Install
// makes no buttons and registers no callback.
void TitleBarButtons::Install() {}
void TitleBarButtons::Remove() {
  installed = 0;
  ClearCurrentItem();
}
void TitleBarButtons::Reload() {
  Remove();
  Install();
}
// The pager comes with the window manager; without it no pager is made and
// virtual-desktop settings have nothing to act on.
DesktopPager* CreateDesktopPager() { return nullptr; }
void DesktopPager::ApplySettings() {}
void ApplyDeskBarSettings() {}
// The extended system menu comes with the window manager.
GItem* StandardSystemMenu(HWND) { return nullptr; }

#include <new>
#include <vector>
#include "app/base/ListNode.h"
#include "winmgr/WindowListNode.h"
static BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}
ListNode* WindowList::BuildReversed() {
  std::vector<HWND> windows;
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
  ListNode* head = nullptr;
  ListNode* tail = nullptr;
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    auto* node = new (std::nothrow) WindowListNode;
    if (!node) break;
    node->window = *it;
    node->previous = tail;
    if (tail) tail->next = node; else head = node;
    tail = node;
  }
  return head;
}
