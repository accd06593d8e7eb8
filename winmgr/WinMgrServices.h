// The pager, deskbar and title-bar buttons as the framework sees them.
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
  // Takes the changed pager settings after the configuration dialog.
  void ApplySettings();
};
// A new pager for the virtual desktops (it registers itself in Pager), or
// null when none can be made.
DesktopPager* CreateDesktopPager();
extern DesktopPager* Pager;        // null while virtual desktops are off
extern int DesktopSwitching;       // a desktop switch is under way

class TitleBarButtons {
public:
  // Builds the buttons from the "Title Bar" trigger menu and registers
  // their mouse callback; Remove takes both away again.
  void Install();
  void Remove();
  void Paint(HWND window, UINT message);
  // Rebuilds the buttons from the "Title Bar" trigger menu.
  void Reload();
  int immediateRepaint = 0;
  int installed = 0;
  int updateFlags = 0;          // 1 desktop, 2 tick, 4 poll, 8 window list
  class GItem* menu = nullptr;  // the "Title Bar" menu, or null
  class GItem* currentItem = nullptr;  // the button whose menu is open, or null
  int pressed = 0;                     // that button is drawn pressed
  // Forgets the button whose menu was open.
  void ClearCurrentItem() {
    currentItem = nullptr;
    pressed = 0;
  }
  void OnTick();
  void OnPoll();
  void OnDesktopChanged();
  void OnWindowListChanged();
};
extern TitleBarButtons TitleButtons;

int CreateDeskBar();
void CloseDeskBar();
void RestartDeskBar();
// Closes, creates or updates the deskbar after a configuration change.
void ApplyDeskBarSettings();

class GItem;
// The extended system menu item of another program's window, holding one
// reference for the caller, or null.
GItem* StandardSystemMenu(HWND window);

// The desktop work area.
void GetWorkArea(RECT* rect);

struct ListNode;
// The top-level windows, bottom-most first: a ListNode chain of
// WindowListNode, freed with ListNode::FreeChain.
struct WindowList {
  static ListNode* BuildReversed();
};
