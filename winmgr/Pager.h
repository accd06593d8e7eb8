// The virtual desktops and their pager: a plane of Cols x Rows screen-sized
// desktops of which the current one is on the screen. A window is on the
// desktop that holds the centre of its rectangle; switching moves every
// window that takes part by whole screens.
#pragma once
#include <windows.h>

class DesktopPager {
public:
  // Reads the grid from the configuration; the current desktop is (1, 1).
  DesktopPager();

  HWND hwnd = nullptr;
  int exitFlag = 0;     // set before WM_CLOSE: close for good instead of hiding
  int busy = 0;         // set while it switches desktops (and a while after)
  int dirty = 0;        // the pager's picture must be repainted
  HWND draggedWindow = nullptr;  // the window dragged in the pager, or null
  int cols = 2, rows = 2;        // the grid, each 1..8
  int currentColumn = 1, currentRow = 1;
  float scaleX = 1.0f, scaleY = 1.0f;          // screen pixels per pager pixel
  float cellWidth = 100.0f, cellHeight = 100.0f;  // pager pixels per desktop

  // Takes Cols and Rows from the configuration: 0 becomes 3, other values
  // outside 1..8 are clamped.
  void LoadGrid();
  void UpdateScale();

  // The coordinate rules between the screen, the plane and the pager.
  // The desktop (column, row), counted from 1, that holds the window's centre.
  POINT DesktopOfWindow(HWND window);
  RECT ScreenToPagerRect(const RECT& screen);
  POINT PagerToScreenPoint(POINT pager);
  POINT PagerPointToDesktop(POINT pager);
  POINT RelativePointToDesktop(POINT pager);
  RECT DesktopCellRect(int column, int row);
  // The whole plane, in screen coordinates of the current desktop, grown by
  // the sizing frame.
  RECT GetPlaneRect();

  // The first desktop in grid order with no managed window, or (-1, -1).
  POINT FindFreeDesktop();
  // Moves the window onto the desktop (clamped to the grid), keeping its
  // place within its desktop. 1.
  BOOL MoveWindowToDesktop(HWND window, int column, int row);
  // The window commands one desktop left, right, up, down (0xFF11..0xFF14)
  // and to a free desktop (0xFF15). 1.
  BOOL MoveWindowCommand(HWND window, UINT command);
  // Switches to the desktop the active window is on, when it is set so.
  void FollowActiveWindow(int notice, HWND window);
  // Brings the window to the front and switches to its desktop; 0 for the
  // pager itself, an untitled window or a failed switch.
  int ShowWindowDesktop(HWND window);
  // The first managed window, topmost first, whose centre is on the current
  // desktop, or null.
  HWND TopmostWindowOnCurrentDesktop();
  HWND WindowAtPagerPoint(POINT pager);

  // The sticky windows stay on the screen through every switch.
  // -1 when the window is sticky, else 0.
  int IsSticky(HWND window);
  BOOL StickWindow(HWND window);
  BOOL UnstickWindow(HWND window);

  // Takes the changed pager settings after the configuration dialog.
  void ApplySettings();

private:
  int following_ = 0;
};

// Switches to the desktop (column, row): 1 after a switch, 0 when no window
// list could be built. A coordinate outside 1..8 (or 0, 0) gathers every
// window onto (1, 1) and answers what GatherWindows does.
int SwitchDesktop(DesktopPager* pager, int column, int row);
// Brings every window that a switch moves onto desktop (1, 1), keeping its
// place within its desktop: 1 when no window list could be built, else 0.
int GatherWindows(DesktopPager* pager);
// Moves the window (position only, Z order kept, not activated) to the
// rectangle's top-left, after shifting the rectangle inside the bounds
// unless the window is maximized or minimized or no bounds are given.
BOOL MoveWindowInsideBounds(HWND window, RECT rect, const RECT* bounds);
// Moves the window to the top-left; a minimized window takes its icon title
// along.
BOOL MoveWindowWithIconTitle(HWND window, POINT topLeft, BOOL redraw);
// At start: every visible, not minimized top-level window whose centre is
// off the screen, but less than eight screens from it, comes back by whole
// screens (what a run that did not end in order left on other desktops).
// The number of windows moved.
int BringBackOffScreenWindows();
// Keeps every window vertically inside the work area as seen on its own
// desktop (a maximized one at the area's corner less its frame); minimized
// windows stay. No window changes its desktop.
void FitWindowsToWorkArea(DesktopPager* pager, const RECT& area);

// A new pager for the virtual desktops (it registers itself in Pager), or
// null when none can be made.
DesktopPager* CreateDesktopPager();
extern DesktopPager* Pager;        // null while virtual desktops are off
extern int DesktopSwitching;       // windows are being moved by a switch, a gather or a fitting
