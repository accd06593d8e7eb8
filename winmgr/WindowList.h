// The top-level windows of the desktop, the windows the user made sticky, and
// the rules that say which windows the virtual desktops move.
#pragma once
#include <windows.h>

struct ListNode;
class DesktopPager;

// The desktop work area: on Windows 4.x the system's; before, the screen
// less a docked deskbar's strip.
void GetWorkArea(RECT* rect);

// Snapshots of the top-level windows: a ListNode chain of WindowListNode,
// taken for one operation and freed with ListNode::FreeChain. A window whose
// node cannot be allocated is left out.
struct WindowList {
  // Topmost first, in the order the system enumerates them.
  static ListNode* Build();
  // Bottom-most first.
  static ListNode* BuildReversed();
  // The first node of the chain that holds the window, or null.
  static ListNode* Find(ListNode* head, HWND window);
};

// Whether the desktop of the system shell is there: its icon list view was
// found, or the shell's taskbar ("Shell_TrayWnd") exists.
bool HasShellDesktop();
// Whether the window takes part in the virtual desktops (the pager's picture,
// finding a free desktop, following the active window).
int IsDesktopManagedWindow(DesktopPager* pager, HWND window);
// Whether the window is the system's title of a minimized window ("#32772").
int IsIconTitleWindow(HWND window);
// Whether the window belongs to the thread of the program's hidden trigger
// window, or to that of the desktop's icon list view.
int IsShellThreadWindow(HWND window);
// Clears the handle of every node whose window a desktop switch leaves in
// place (hidden, the pager, sticky, icons that stay, the shell's desktop) and
// counts the others.
int SelectWindowsToMove(DesktopPager* pager, ListNode* list);
// The same for keeping windows inside the work area.
int SelectWindowsToFit(ListNode* list);
