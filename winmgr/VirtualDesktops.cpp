// The virtual desktops: the coordinate rules, switching, gathering and moving
// single windows between desktops.
#include <new>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/WinUtil.h"
#include "base/ListNode.h"
#include "hooklib/qlhc32.h"
#include "menuview/ListWindows.h"
#include "winmgr/Pager.h"
#include "winmgr/WindowList.h"
#include "winmgr/WindowListNode.h"

// Imitates a grid of desktops on one screen by moving windows whole screen widths and heights; the
// current desktop is the one lying at the screen's origin. SwitchDesktop does the main work: it
// lists the windows, shifts them, and only then stores the new column and row, on which all the
// coordinate conversions depend. Pager coordinates show the whole grid scaled down, and a window
// belongs to the desktop that holds its centre. DesktopSwitching is 1 while windows are moved in
// bulk, and the pager's busy flag keeps FollowActiveWindow from reacting to a switch in progress.
int DesktopSwitching = 0;

namespace {

int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

POINT CentreOf(const RECT& r) { return POINT{r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2}; }

// Desktops count from 1 and 8 is the largest grid size, so the {-1, -1} of FindFreeDesktop fails
// this test.
bool IsValidDesktop(POINT d) { return d.x >= 1 && d.x <= 8 && d.y >= 1 && d.y <= 8; }

// A grid size from the configuration: 0 means 3; others are held to 1..8.
int GridSize(int configured) {
  if (configured == 0) return 3;
  return configured < 1 ? 1 : configured > 8 ? 8 : configured;
}

// Moves the window's top-left without sizing, activating or changing the Z
// order. A hung window's move is queued so that it cannot stop this thread.
BOOL PlaceWindow(HWND window, int x, int y, UINT extraFlags = 0) {
  UINT flags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | extraFlags;
  if (IsHungAppWindow(window)) flags |= SWP_ASYNCWINDOWPOS;
  return SetWindowPos(window, nullptr, x, y, 0, 0, flags);
}

bool IsMaximizedOrMinimized(HWND window) {
  WINDOWPLACEMENT wp = {};
  wp.length = sizeof wp;
  // When the placement cannot be read, the window's present state decides.
  if (!GetWindowPlacement(window, &wp)) return IsZoomed(window) || IsIconic(window);
  return wp.showCmd == SW_SHOWMAXIMIZED || wp.showCmd == SW_SHOWMINIMIZED || IsIconic(window);
}

// The guard of the flag that tells the window notices and the title-bar
// buttons that windows are being moved on purpose.
struct SwitchingScope {
  // Restoring the earlier value instead of 0 keeps the flag set when an inner scope ends within an
  // outer one.
  int saved = DesktopSwitching;
  SwitchingScope() { DesktopSwitching = 1; }
  ~SwitchingScope() { DesktopSwitching = saved; }
};

}  // namespace

DesktopPager::DesktopPager() : ZWindow(static_cast<ZWindow*>(nullptr)) {
  // The grid must be loaded first, because UpdateScale divides by cols and rows; GridSize keeps
  // both at 1 or more.
  LoadGrid();
  UpdateScale();
}

void DesktopPager::LoadGrid() {
  cols = GridSize(Config.Cols);
  rows = GridSize(Config.Rows);
}

void DesktopPager::UpdateScale() {
  RECT client = {};
  // Without a usable client area fixed values are set, so the conversions never divide by zero.
  if (!hwnd || !GetClientRect(hwnd, &client) || client.right <= 0 || client.bottom <= 0) {
    scaleX = scaleY = 1.0f;
    cellWidth = cellHeight = 100.0f;
    return;
  }
  const float w = static_cast<float>(client.right), h = static_cast<float>(client.bottom);
  // Screen pixels per pager pixel: a 1920-pixel screen with 3 columns in a client 300 wide gives
  // 1920 * 3 / 300 = 19.2, and cells 100 wide.
  scaleX = static_cast<float>(ScreenWidth()) * static_cast<float>(cols) / w;
  scaleY = static_cast<float>(ScreenHeight()) * static_cast<float>(rows) / h;
  cellWidth = w / static_cast<float>(cols);
  cellHeight = h / static_cast<float>(rows);
}

// With scale 19.2, cells of 100 and column 2 current, a centre at x = 960 becomes 50, then 0.5 + 2
// truncated, column 2. A centre at 2880 becomes 150 and gives column 3.
POINT DesktopPager::DesktopOfWindow(HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  const POINT c = CentreOf(r);
  // The pager's picture of the centre, measured from the current desktop.
  const int px = static_cast<int>(static_cast<float>(c.x) / scaleX);
  const int py = static_cast<int>(static_cast<float>(c.y) / scaleY);
  return RelativePointToDesktop(POINT{px, py});
}

// Screen coordinates count from the current desktop, pager coordinates from the first, so the
// current cell's origin is added. In the example of scale 19.2 and column 2, screen x 960 becomes
// 50 + 100 = 150.
RECT DesktopPager::ScreenToPagerRect(const RECT& s) {
  const float ox = static_cast<float>(currentColumn - 1) * cellWidth;
  const float oy = static_cast<float>(currentRow - 1) * cellHeight;
  auto x = [&](LONG v) { return static_cast<LONG>(static_cast<float>(v) / scaleX + ox); };
  auto y = [&](LONG v) { return static_cast<LONG>(static_cast<float>(v) / scaleY + oy); };
  return RECT{x(s.left), y(s.top), x(s.right), y(s.bottom)};
}

// The inverse of ScreenToPagerRect apart from rounding: pager x 150 at scale 19.2 in column 2
// gives 2880 - 1920 = 960.
POINT DesktopPager::PagerToScreenPoint(POINT p) {
  return POINT{static_cast<LONG>(static_cast<float>(p.x) * scaleX - static_cast<float>(ScreenWidth() * (currentColumn - 1))),
               static_cast<LONG>(static_cast<float>(p.y) * scaleY - static_cast<float>(ScreenHeight() * (currentRow - 1)))};
}

// The 1 is added before truncation because desktops count from 1: with cells of 100, x = 99 is
// column 1 and x = 100 is column 2.
POINT DesktopPager::PagerPointToDesktop(POINT p) {
  return POINT{static_cast<LONG>(static_cast<float>(p.x) / cellWidth + 1.0f),
               static_cast<LONG>(static_cast<float>(p.y) / cellHeight + 1.0f)};
}

POINT DesktopPager::RelativePointToDesktop(POINT p) {
  // Truncation toward zero, as the rule has it: a point up to one desktop
  // left of or above the plane still counts as its first column or row.
  return POINT{static_cast<LONG>(static_cast<float>(p.x) / cellWidth + static_cast<float>(currentColumn)),
               static_cast<LONG>(static_cast<float>(p.y) / cellHeight + static_cast<float>(currentRow))};
}

RECT DesktopPager::DesktopCellRect(int column, int row) {
  RECT r;
  const float left = static_cast<float>(column - 1) * cellWidth;
  const float top = static_cast<float>(row - 1) * cellHeight;
  r.left = static_cast<LONG>(left);
  // Measured from the already truncated left edge, so the cell's width does not depend on the
  // fraction lost there.
  r.right = static_cast<LONG>(static_cast<float>(r.left) + cellWidth);
  r.top = static_cast<LONG>(top);
  r.bottom = static_cast<LONG>(static_cast<float>(r.top) + cellHeight);
  return r;
}

// The whole grid in screen coordinates as seen from the current desktop. With a 1920-pixel screen,
// 3 columns, column 2 current and a 4-pixel frame, it runs from -1925 to 3845. The margin of frame
// plus one leaves room for maximized windows, whose frames hang over the screen's edges.
RECT DesktopPager::GetPlaneRect() {
  const int W = ScreenWidth(), H = ScreenHeight();
  const int fx = GetSystemMetrics(SM_CXFRAME) + 1, fy = GetSystemMetrics(SM_CYFRAME) + 1;
  return RECT{-(W * (currentColumn - 1) + fx), -(H * (currentRow - 1) + fy), W * (cols - (currentColumn - 1)) + fx,
              H * (rows - (currentRow - 1)) + fy};
}

BOOL MoveWindowInsideBounds(HWND window, RECT r, const RECT* bounds) {
  // Maximized and minimized windows are moved without being held to the bounds.
  if (bounds && !IsMaximizedOrMinimized(window)) {
    if (r.right > bounds->right) OffsetRect(&r, bounds->right - r.right, 0);
    // The left and top are corrected last, so a window larger than the bounds ends with its
    // top-left corner inside them.
    if (r.left < bounds->left) OffsetRect(&r, bounds->left - r.left, 0);
    if (r.bottom > bounds->bottom) OffsetRect(&r, 0, bounds->bottom - r.bottom);
    if (r.top < bounds->top) OffsetRect(&r, 0, bounds->top - r.top);
  }
  PlaceWindow(window, r.left, r.top);
  return TRUE;
}

BOOL MoveWindowWithIconTitle(HWND window, POINT topLeft, BOOL redraw) {
  const UINT flags = redraw ? 0 : SWP_NOREDRAW;
  if (IsIconic(window)) {
    // An icon's title is a window of its own, looked for directly above the icon in the Z order.
    // It is shifted by the same distance as the icon, so the two stay together.
    HWND above = GetWindow(window, GW_HWNDPREV);
    if (above && IsIconTitleWindow(above)) {
      RECT w = {}, t = {};
      GetWindowRect(window, &w);
      GetWindowRect(above, &t);
      PlaceWindow(above, t.left + topLeft.x - w.left, t.top + topLeft.y - w.top, flags);
    }
  }
  PlaceWindow(window, topLeft.x, topLeft.y, flags);
  return TRUE;
}

// A column or row outside 1..8 means gathering all windows on the first desktop. The result is 1
// after a switch and 0 without a pager or window list; a gathering passes on the result of
// GatherWindows, which is 0 when it ran through the list.
int SwitchDesktop(DesktopPager* pager, int column, int row) {
  if (!pager) return 0;
  pager->busy = 1;
  if (column == 0) column = -1;
  if (row == 0) row = -1;
  if ((column == -1 && row == -1) || column < 1 || column > 8 || row < 1 || row > 8) {
    // GatherWindows measures its offsets from desktop 1, 1, so that one has to be current first.
    // The inner call clears busy when it ends, which is why busy is set again below.
    if (pager->currentColumn != 1 || pager->currentRow != 1) SwitchDesktop(pager, 1, 1);
    pager->busy = 1;
    const int result = GatherWindows(pager);
    pager->busy = 0;
    return result;
  }
  if (column > pager->cols || row > pager->rows) {
    column = pager->cols;
    row = pager->rows;
  }
  const int W = ScreenWidth(), H = ScreenHeight();
  const int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
  // Windows move against the direction of the switch: going from column 1 to 2 on a 1920-pixel
  // screen shifts them by -1920.
  const int dx = (pager->currentColumn - column) * W, dy = (pager->currentRow - row) * H;
  // The plane as it will lie after the switch, computed from the target because the pager still
  // holds the old position. It matches what GetPlaneRect returns once column and row are stored.
  const RECT bounds = {-(fx + (column - 1) * W + 1), -(fy + (row - 1) * H + 1), fx + (pager->cols + 1 - column) * W + 1,
                       fy + (pager->rows + 1 - row) * H + 1};
  ListNode* list = WindowList::Build();
  // Leaving here changes nothing: no window has moved and the hook library still has its old
  // rectangle.
  if (!list) {
    pager->busy = 0;
    return 0;
  }
  {
    SwitchingScope switching;
    _QLMXSetVCDesktopRect(nullptr);
    if (SelectWindowsToMove(pager, list) > 0) {
      // Maximized windows first, then all others.
      for (int pass = 0; pass < 2; ++pass) {
        for (ListNode* n = list; n; n = n->next) {
          auto* node = static_cast<WindowListNode*>(n);
          // Nodes without a window are passed over, in both passes.
          if (!node->window || (pass == 0 && !IsZoomed(node->window))) continue;
          RECT r = {};
          if (GetWindowRect(node->window, &r)) {
            OffsetRect(&r, dx, dy);
            MoveWindowInsideBounds(node->window, r, &bounds);
          }
          // Clears the node so that the second pass does not shift a maximized window again.
          node->window = nullptr;
        }
      }
    }
    ListNode::FreeChain(list);
    // Stored only after the moves, since dx and dy came from the old position, and before the
    // topmost window is looked up, since that search uses the current cell.
    pager->currentColumn = column;
    pager->currentRow = row;
    if (pager->hwnd) InvalidateRect(pager->hwnd, nullptr, FALSE);
    // Done while busy is still set, so a FollowActiveWindow call arising from this activation
    // returns at once.
    if (HWND top = pager->TopmostWindowOnCurrentDesktop()) BringWindowToFront(top);
    pager->busy = 0;
    if (pager->hwnd) PostMessageA(pager->hwnd, WM_PAINT, 0, 0);
  }
  // Must follow the new column and row, from which the rectangle is computed.
  RECT plane = pager->GetPlaneRect();
  _QLMXSetVCDesktopRect(&plane);
  return 1;
}

// Brings each selected window back by whole screens, keeping its place within its desktop: one on
// column 3 of a 1920-pixel screen moves by -3840. This holds only while desktop 1, 1 is current.
// Returns 0 after going through the list, 1 when there is none.
int GatherWindows(DesktopPager* pager) {
  ListNode* list = WindowList::BuildReversed();
  if (!list) return 1;
  SwitchingScope switching;
  const int W = ScreenWidth(), H = ScreenHeight();
  const int cols = pager ? pager->cols : 8, rows = pager ? pager->rows : 8;
  const int fx = GetSystemMetrics(SM_CXFRAME) + 1, fy = GetSystemMetrics(SM_CYFRAME) + 1;
  const RECT bounds = {-fx, -fy, cols * W + fx, rows * H + fy};
  SelectWindowsToMove(pager, list);
  for (ListNode* n = list; n; n = n->next) {
    HWND w = static_cast<WindowListNode*>(n)->window;
    RECT r = {};
    if (!w || !GetWindowRect(w, &r)) continue;
    // Without a pager the offset is zero, and windows are only held inside the bounds of an 8 by 8
    // plane.
    const POINT d = pager ? pager->DesktopOfWindow(w) : POINT{1, 1};
    OffsetRect(&r, -(d.x - 1) * W, -(d.y - 1) * H);
    MoveWindowInsideBounds(w, r, &bounds);
  }
  ListNode::FreeChain(list);
  return 0;
}

// Holds the target to the grid, then moves by the difference in desktops: a window at x = 100 on
// column 1 sent to column 3 of a 1920-pixel screen lands at 3940. The result is TRUE even when the
// window's rectangle could not be read.
BOOL DesktopPager::MoveWindowToDesktop(HWND window, int column, int row) {
  column = column > cols ? cols : column < 1 ? 1 : column;
  row = row > rows ? rows : row < 1 ? 1 : row;
  const POINT d = DesktopOfWindow(window);
  RECT r = {};
  if (!GetWindowRect(window, &r)) return TRUE;
  PlaceWindow(window, r.left + (column - d.x) * ScreenWidth(), r.top + (row - d.y) * ScreenHeight());
  return TRUE;
}

BOOL DesktopPager::MoveWindowCommand(HWND window, UINT command) {
  const POINT d = DesktopOfWindow(window);
  if (!IsValidDesktop(d)) return TRUE;
  switch (command) {
    // The first four commands move one desktop left, right, up or down and do nothing at the
    // grid's edge; the fifth looks for a free desktop.
    case 0xFF11: if (d.x != 1) MoveWindowToDesktop(window, d.x - 1, d.y); break;
    case 0xFF12: if (d.x + 1 <= cols) MoveWindowToDesktop(window, d.x + 1, d.y); break;
    case 0xFF13: if (d.y != 1) MoveWindowToDesktop(window, d.x, d.y - 1); break;
    case 0xFF14: if (d.y + 1 <= rows) MoveWindowToDesktop(window, d.x, d.y + 1); break;
    case 0xFF15: {
      const POINT free = FindFreeDesktop();
      if (IsValidDesktop(free)) MoveWindowToDesktop(window, free.x, free.y);
      break;
    }
    default: break;
  }
  return TRUE;
}

POINT DesktopPager::FindFreeDesktop() {
  ListNode* list = WindowList::BuildReversed();
  if (!list) return POINT{-1, -1};
  // Sized for the largest grid GridSize allows, and indexed by row first.
  bool occupied[8][8] = {};
  for (ListNode* n = list; n; n = n->next) {
    HWND w = static_cast<WindowListNode*>(n)->window;
    // The pager's own window and minimized windows do not make a desktop occupied.
    if (!IsDesktopManagedWindow(this, w) || w == hwnd || IsIconic(w)) continue;
    const POINT d = DesktopOfWindow(w);
    if (d.x >= 1 && d.x <= cols && d.y >= 1 && d.y <= rows) occupied[d.y - 1][d.x - 1] = true;
  }
  ListNode::FreeChain(list);
  // Searches row by row, so on a 3 by 3 grid with only 1, 1 occupied the answer is column 2, row
  // 1.
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= cols; ++c)
      if (!occupied[r - 1][c - 1]) return POINT{c, r};
  return POINT{-1, -1};
}

void DesktopPager::FollowActiveWindow(int, HWND window) {
  // following_ stops a nested call, which the message pumping below could otherwise bring about.
  if (!Config.SwitchToActiveWindow || busy || draggedWindow || following_) return;
  struct Guard {
    int& flag;
    explicit Guard(int& f) : flag(f) { flag = 1; }
    ~Guard() { flag = 0; }
  } guard(following_);
  if (window != GetActiveOrForegroundWindow() || !IsDesktopManagedWindow(this, window)) return;
  const bool shell = HasShellDesktop();
  if (shell && IsIconic(window)) return;
  PumpMessages(&App, 50);
  // Messages handled in the meantime may have destroyed or minimized the window, so it is tested
  // again.
  if (!IsWindow(window) || (shell && IsIconic(window))) return;
  const POINT d = DesktopOfWindow(window);
  if (!IsValidDesktop(d) || d.x > cols || d.y > rows) return;
  if (d.x == currentColumn && d.y == currentRow) return;
  SwitchDesktop(this, d.x, d.y);
  // SwitchDesktop leaves busy at 0; setting it again holds off further following until the timer
  // has run.
  busy = 1;
  if (hwnd) SetTimer(hwnd, 3, 500, nullptr);
  else busy = 0;  // no window whose timer would clear it
}

// A result of 0 tells ShowWindowOnItsDesktop to bring the window to the front itself; this is the
// case for the pager's own window and for windows without a title.
int DesktopPager::ShowWindowDesktop(HWND window) {
  if (window == hwnd) return 0;
  if (IsIconic(window)) return 1;
  char title[80] = "";
  if (GetWindowTextA(window, title, sizeof title) <= 0) return 0;
  RECT r = {};
  GetWindowRect(window, &r);
  const POINT c = CentreOf(r);
  const RECT p = ScreenToPagerRect(RECT{c.x, c.y, c.x, c.y});
  // The desktop is numbered from the grid's first cell, so it stays right if the message pumping
  // below switches desktops. The comparison then finds the desktop current already and no second
  // switch follows.
  const POINT d = PagerPointToDesktop(POINT{p.left, p.top});
  BringWindowToFront(window);
  if (App.isWindows4) PumpMessages(&App, 200);
  if (d.x != currentColumn || d.y != currentRow) return SwitchDesktop(this, d.x, d.y) ? 1 : 0;
  return 1;
}

HWND DesktopPager::TopmostWindowOnCurrentDesktop() {
  ListNode* list = WindowList::Build();
  const RECT cell = DesktopCellRect(currentColumn, currentRow);
  HWND found = nullptr;
  for (ListNode* n = list; n && !found; n = n->next) {
    HWND w = static_cast<WindowListNode*>(n)->window;
    if (!IsDesktopManagedWindow(this, w)) continue;
    RECT r = {};
    GetWindowRect(w, &r);
    const POINT c = CentreOf(ScreenToPagerRect(r));
    // Left and top edges count as inside, right and bottom do not, so a centre on a border between
    // cells belongs to one desktop only.
    if (c.x >= cell.left && c.x < cell.right && c.y >= cell.top && c.y < cell.bottom) found = w;
  }
  ListNode::FreeChain(list);
  return found;
}

HWND DesktopPager::WindowAtPagerPoint(POINT p) {
  const POINT s = PagerToScreenPoint(p);
  // The system's hit test comes first because it respects what is really visible at the point. If
  // it gives no managed window, the first one in the list whose pager rectangle holds the point is
  // taken.
  if (HWND under = WindowFromPoint(s)) {
    HWND top = GetTopLevelParent(under);
    if (IsDesktopManagedWindow(this, top)) return top;
  }
  ListNode* list = WindowList::Build();
  HWND found = nullptr;
  for (ListNode* n = list; n && !found; n = n->next) {
    HWND w = static_cast<WindowListNode*>(n)->window;
    if (!IsDesktopManagedWindow(this, w)) continue;
    RECT r = {};
    GetWindowRect(w, &r);
    const RECT pr = ScreenToPagerRect(r);
    if (PtInRect(&pr, p)) found = w;
  }
  ListNode::FreeChain(list);
  return found;
}

void DesktopPager::ApplySettings() {
  if (cols == GridSize(Config.Cols) && rows == GridSize(Config.Rows)) return;
  // Every window comes onto the first desktop before the grid changes, so
  // that none is left outside the new plane.
  SwitchDesktop(this, 1, 1);
  DropPicture();
  LoadGrid();
  busy = 0;
  UpdateScale();
  if (ownWindow_) {
    // The window takes the new plane's shape (its size limits).
    CorrectCaptionHeight();
    DefaultProc(hwnd, WM_SIZE, 0, 0);
    // The size correction may have changed the client area, so the scale is computed again.
    UpdateScale();
  }
  // The first desktop is already current, so the windows are shifted by zero, but they are held to
  // the new grid's bounds and the hook library gets the new plane.
  SwitchDesktop(this, 1, 1);
}

int BringBackOffScreenWindows() {
  const int W = ScreenWidth(), H = ScreenHeight();
  ListNode* list = WindowList::BuildReversed();
  int moved = 0;
  for (ListNode* n = list; n; n = n->next) {
    HWND w = static_cast<WindowListNode*>(n)->window;
    RECT r = {};
    if (!IsWindowVisible(w) || IsIconic(w) || !GetWindowRect(w, &r)) continue;
    // Whole screens that bring the centre onto the screen (0..W and 0..H,
    // both edges included), as far as the largest plane reaches.
    const POINT c = CentreOf(r);
    // On a 1920-pixel screen a centre at 2000 gives -(1999 / 1920) = -1 and moves to 80, while a
    // centre at -1 gives 1920 / 1920 = 1 and moves to 1919.
    int sx = 0, sy = 0;
    if (c.x > W) sx = -((c.x - 1) / W);
    else if (c.x < 0) sx = (-c.x + W - 1) / W;
    if (c.y > H) sy = -((c.y - 1) / H);
    else if (c.y < 0) sy = (-c.y + H - 1) / H;
    // Seven screens is the longest way across a grid of 8; windows farther out stay where they
    // are.
    if ((sx == 0 && sy == 0) || sx > 7 || sx < -7 || sy > 7 || sy < -7) continue;
    PlaceWindow(w, r.left + sx * W, r.top + sy * H);
    ++moved;
  }
  ListNode::FreeChain(list);
  return moved;
}

void SetPagerRepaintPending() {
  if (DesktopPager* pager = Pager) pager->dirty = 1;
}

void ShowWindowOnItsDesktop(HWND window) {
  if (DesktopPager* pager = Pager) {
    // Restoring must come first: ShowWindowDesktop returns 1 for a minimized window without
    // showing it.
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    if (pager->ShowWindowDesktop(window)) return;
  }
  BringWindowToFront(window);
}
