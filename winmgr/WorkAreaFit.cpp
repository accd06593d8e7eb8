// Keeping windows inside a changed work area while virtual desktops exist:
// each window is fitted as seen on its own desktop, so none changes its
// desktop.
#include "app/Application.h"
#include "base/ListNode.h"
#include "items/ItemAttributes.h"
#include "winmgr/Pager.h"
#include "winmgr/WindowList.h"
#include "winmgr/WindowListNode.h"

namespace {

// The rectangle moved by whole screens until its centre is on the screen
// (0..W and 0..H, both edges included).
RECT WrapOntoScreen(RECT r, int W, int H) {
  int cx = r.left + (r.right - r.left) / 2, cy = r.top + (r.bottom - r.top) / 2;
  int dx = 0, dy = 0;
  while (cx + dx > W) dx -= W;
  while (cx + dx < 0) dx += W;
  while (cy + dy > H) dy -= H;
  while (cy + dy < 0) dy += H;
  OffsetRect(&r, dx, dy);
  return r;
}

// Vertically inside the work area: a top above it comes down (the bottom
// with it while that stays inside), then a bottom below it comes up (the
// top with it while that stays inside); a taller window is cut to the area.
RECT ClampVertically(RECT r, const RECT& area) {
  if (r.top < area.top) {
    const LONG d = area.top - r.top;
    r.top = area.top;
    if (r.bottom + d <= area.bottom) r.bottom += d;
  }
  if (r.bottom > area.bottom) {
    const LONG d = r.bottom - area.bottom;
    r.bottom = area.bottom;
    if (r.top - d >= area.top) r.top -= d;
  }
  return r;
}

bool OnScreen(const RECT& r, int W, int H) {
  const int cx = r.left + (r.right - r.left) / 2, cy = r.top + (r.bottom - r.top) / 2;
  return cx >= 0 && cx <= W && cy >= 0 && cy <= H;
}

}  // namespace

void FitWindowsToWorkArea(DesktopPager*, const RECT& area) {
  const int W = GetSystemMetrics(SM_CXSCREEN), H = GetSystemMetrics(SM_CYSCREEN);
  ListNode* list = WindowList::BuildReversed();
  if (!list) return;
  const int saved = DesktopSwitching;
  DesktopSwitching = 1;
  SelectWindowsToFit(list);
  for (ListNode* n = list; n; n = n->next) {
    HWND w = static_cast<WindowListNode*>(n)->window;
    RECT real = {};
    if (!w || IsIconic(w) || !GetWindowRect(w, &real)) continue;
    const RECT wrapped = WrapOntoScreen(real, W, H);
    const bool sizing = (GetWindowStyleForPosition(w) & WS_THICKFRAME) != 0;
    const int fx = sizing ? GetSystemMetrics(SM_CXFRAME) : 1, fy = sizing ? GetSystemMetrics(SM_CYFRAME) : 1;
    // The positions are set with SetWindowPos (not activated, Z order
    // kept): a placement would pull a window on another desktop onto the
    // screen.
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (IsHungAppWindow(w)) flags |= SWP_ASYNCWINDOWPOS;
    if (IsZoomed(w)) {
      const LONG dx = area.left - fx - wrapped.left, dy = area.top - fy - wrapped.top;
      if (dx || dy) SetWindowPos(w, nullptr, real.left + dx, real.top + dy, 0, 0, flags | SWP_NOSIZE);
      // The restored rectangle only of a window on the screen.
      WINDOWPLACEMENT wp = {};
      wp.length = sizeof wp;
      if (OnScreen(real, W, H) && GetWindowPlacement(w, &wp)) {
        const RECT fitted = ClampVertically(wp.rcNormalPosition, area);
        if (!EqualRect(&fitted, &wp.rcNormalPosition)) {
          wp.rcNormalPosition = fitted;
          SetWindowPlacement(w, &wp);
        }
      }
      continue;
    }
    const RECT clamped = ClampVertically(wrapped, area);
    if (EqualRect(&clamped, &wrapped)) continue;
    const LONG top = real.top + (clamped.top - wrapped.top);
    const LONG bottom = real.bottom + (clamped.bottom - wrapped.bottom);
    SetWindowPos(w, nullptr, real.left, top, real.right - real.left, bottom - top, flags);
  }
  ListNode::FreeChain(list);
  DesktopSwitching = saved;
}
