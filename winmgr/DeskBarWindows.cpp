// What the deskbar does to other windows in its own mode: keeping them out
// of its strip, and moving minimized windows out of view and back.
#include <windows.h>
#include "app/AppConfig.h"
#include "base/ListNode.h"
#include "items/ItemAttributes.h"
#include "winmgr/DeskBar.h"
#include "winmgr/Pager.h"
#include "winmgr/WindowList.h"
#include "winmgr/WindowListNode.h"

namespace {

// A window the deskbar moves: visible, not the bar itself, and answering
// (a hung program does not stop this one).
bool Movable(HWND w) {
  return w && IsWindow(w) && IsWindowVisible(w) && !IsDeskBarWindow(w) && !IsHungAppWindow(w);
}

}  // namespace

void FitWindowsIntoWorkArea(const RECT& area) {
  if (Pager) {
    FitWindowsToWorkArea(Pager, area);
    return;
  }
  const int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
  ListNode* list = WindowList::Build();
  for (ListNode* n = list; n; n = n->next) {
    HWND w = static_cast<WindowListNode*>(n)->window;
    if (!Movable(w)) continue;
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof wp;
    if (!GetWindowPlacement(w, &wp)) continue;
    RECT& r = wp.rcNormalPosition;
    if (GetWindowStyleForPosition(w) & WS_THICKFRAME) {
      wp.ptMaxPosition = {area.left - fx, area.top - fy};
      if (r.top < area.top) r.top = area.top;
      if (r.bottom > area.bottom) r.bottom = area.bottom;
    } else {
      if (r.top < area.top) OffsetRect(&r, 0, area.top - r.top);
      if (r.bottom > area.bottom) OffsetRect(&r, 0, area.bottom - r.bottom);
    }
    // The placement is set without changing how the window is shown.
    wp.showCmd = IsZoomed(w) ? SW_SHOWMAXIMIZED : IsIconic(w) ? SW_SHOWMINNOACTIVE : SW_SHOWNOACTIVATE;
    SetWindowPlacement(w, &wp);
    if (IsZoomed(w)) {
      RECT now;
      GetWindowRect(w, &now);
      MoveWindow(w, now.left, area.top - fy, now.right - now.left, area.bottom - area.top + 2 * fy, TRUE);
    } else if (!IsIconic(w)) {
      MoveWindow(w, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    }
  }
  ListNode::FreeChain(list);
}

void HideIconicWindows() {
  POINT place = {-200, -200};
  if (Pager)
    place = {-(GetSystemMetrics(SM_CXSCREEN) * Pager->cols), -(GetSystemMetrics(SM_CYSCREEN) * Pager->rows)};
  ListNode* list = WindowList::Build();
  for (ListNode* n = list; n; n = n->next) {
    HWND w = static_cast<WindowListNode*>(n)->window;
    if (!Movable(w) || !IsIconic(w)) continue;
    HWND title = GetWindow(w, GW_HWNDPREV);
    if (title && IsIconTitleWindow(title)) ShowWindow(title, SW_HIDE);
    MoveWindowWithIconTitle(w, place, TRUE);
  }
  ListNode::FreeChain(list);
}

void RestoreIconPositions() {
  ArrangeIconicWindows(GetDesktopWindow());
  RECT area;
  GetWorkArea(&area);
  const int step = 50, rowHeight = GetSystemMetrics(SM_CYMINIMIZED);
  const int width = area.right - area.left;
  int x = 20, y = area.bottom - rowHeight;
  ListNode* list = WindowList::Build();
  for (ListNode* n = list; n; n = n->next) {
    HWND w = static_cast<WindowListNode*>(n)->window;
    if (!Movable(w)) continue;
    if (x + step > width) {
      x = 20;
      y -= rowHeight;
    }
    const POINT at = {area.left + x, y};
    if (IsIconic(w)) {
      // A minimized window still out of view comes back into the row.
      RECT r;
      GetWindowRect(w, &r);
      if (r.right <= 0 || r.bottom <= 0) MoveWindowWithIconTitle(w, at, TRUE);
    } else {
      WINDOWPLACEMENT wp = {};
      wp.length = sizeof wp;
      if (!GetWindowPlacement(w, &wp)) continue;
      wp.flags |= WPF_SETMINPOSITION;
      wp.ptMinPosition = at;
      wp.showCmd = IsZoomed(w) ? SW_SHOWMAXIMIZED : SW_SHOWNOACTIVATE;
      SetWindowPlacement(w, &wp);
    }
    x += step;
  }
  ListNode::FreeChain(list);
}
