// The virtual desktops and their pager: a plane of Cols x Rows screen-sized
// desktops of which the current one is on the screen. A window is on the
// desktop that holds the centre of its rectangle; switching moves every
// window that takes part by whole screens.
#pragma once
#include <windows.h>
#include "app/window/Window.h"

// The pager window's private messages, for this program and others.
// WM_VDCOMMAND: wParam 1 switches to the desktop (LOWORD lParam = column,
// HIWORD lParam = row), 2 answers whether the pager is free (not busy),
// 3 and 4 stick and unstick the window in lParam, 5 switches to the desktop
// under the cursor; others, and any while a drag runs, answer 0.
constexpr UINT WM_VDCOMMAND = WM_USER + 35;
// WM_VDISSTICKY: wParam a window; -1 when it is sticky, else 0.
constexpr UINT WM_VDISSTICKY = WM_USER + 40;
// WM_VDFLASH: wParam 0 shows the pager for a moment (the pager posts the
// steps 1 and 2 that hide it again).
constexpr UINT WM_VDFLASH = WM_USER + 73;
// (WM_VWMCHANGE, the hook library's window notice that the message window
// forwards to the pager, is defined with the hook library's messages.)

// The pager: a small window of class "ZVWM" that shows the whole plane with
// a miniature of every window. Clicks switch desktops, drags move windows,
// and its private messages command the desktops for other programs.
class DesktopPager : public ZWindow {
public:
  // The desktop model alone, without a window: reads the grid from the
  // configuration; the current desktop is (1, 1).
  DesktopPager();
  // The pager with its window of the class; hwnd stays null when the window
  // could not be made. The object goes with its window.
  explicit DesktopPager(const char* windowClass);
  ~DesktopPager() override;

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

  // The window.
  int withCaption = 1;          // the window shows its caption
  POINT dragOffset = {};        // the pager's cursor offset, or the miniature's displacement
  POINT grabOffset = {};        // where the dragged miniature was grabbed
  int firstMove = 1;            // the next mouse move is the first of a drag
  // Switches the caption on or off (the height follows).
  void SetCaption(int on);
  // Writes WinPos, ExtWinPos and WithCaption to [VirtualDesktop]; 0 (and
  // a line to the debugger output) when the file refused a write.
  int SavePlacement();

  // The picture of the plane, kept between paints with WithBitmapCache.
  HBITMAP picture = nullptr;
  int pictureWidth = 0, pictureHeight = 0;
  void DropPicture();
  // The desktop's part of the picture stretched into a new bitmap of the
  // size, which the caller deletes; 0 (and no bitmap) without a picture.
  int GetDesktopBitmap(int column, int row, SIZE size, HBITMAP* bitmap);
  void DrawGrid(HDC dc);
  void DrawWindows(HDC dc);

  LRESULT OnWindowPosChanging(HWND hwnd, WINDOWPOS* pos) override;
  LRESULT OnClose(HWND hwnd) override;
  LRESULT OnPaint(HWND hwnd) override;
  LRESULT OnEraseBkgnd(HWND hwnd, HDC dc) override;
  LRESULT OnKey(HWND hwnd, UINT key, int down, int repeat, UINT flags) override;
  LRESULT OnMouseMove(HWND hwnd, int x, int y, UINT keys) override;
  LRESULT OnLButtonDown(HWND hwnd, int dbl, int x, int y, UINT keys) override;
  LRESULT OnLButtonUp(HWND hwnd, int x, int y, UINT keys) override;
  LRESULT OnRButtonDown(HWND hwnd, int dbl, int x, int y, UINT keys) override;
  LRESULT OnTimer(HWND hwnd, UINT_PTR id) override;
  LRESULT OnUserMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
  int following_ = 0;
  int ownWindow_ = 0;      // the window is this object's own (not a test's)
  int drawing_ = 0;        // the picture is being drawn
  int outlineShown_ = 0;   // the drag outlines are on the screen
  POINT outlineOffset_ = {};
  void RestorePlacement();
  void CorrectCaptionHeight();
  void SetStyle(LONG style);
  // Draws the plane into the picture, and copies it to target when given;
  // whether a picture was drawn.
  bool DrawPicture(HDC reference, HDC target);
  // Inverts the dragged miniature's outline in the pager and the window's
  // on the screen, displaced by offset.
  void InvertOutlines(POINT offset);
  void EndDragOutlines();
  void DropWindow(HWND window);
  LRESULT OnDoubleClick(HWND hwnd, POINT at);
  int SwitchUnderCursor();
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
