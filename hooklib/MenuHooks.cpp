// Hooks around one popup menu: swallowing left-button releases inside a
// rectangle, placing the next menu beside a rectangle, and cancelling a
// tooltip when the user does something else.
#define QLHC32_BUILD
#include "hooklib/SharedData.h"
#include "hooklib/qlhc32.h"

namespace {

const char kMenuClass[] = "#32768";

LRESULT CALLBACK LButtonUpRectHookProc(int code, WPARAM wParam, LPARAM lParam) {
  HHOOK hook = AsHook(Shared.lButtonUpHook);
  if (code >= 0 && (wParam & 0xFFFF) == WM_LBUTTONUP) {
    POINT pt;
    GetCursorPos(&pt);
    RECT r = Shared.lButtonUpRect;
    if (PtInRect(&r, pt) && !HasClassName(WindowFromPoint(pt), kMenuClass, 256)) {
      if (Shared.lButtonUpOneShot) UnhookField(&Shared.lButtonUpHook);
      return 1;
    }
  }
  return CallNextHookEx(hook, code, wParam, lParam);
}

// Where the menu whose rectangle is m goes; false when it stays.
bool PlaceMenu(const RECT& m, POINT* out) {
  const RECT r = Shared.menuPlacementRect;
  const UINT flags = Shared.menuPlacementFlags;
  const int w = m.right - m.left, h = m.bottom - m.top;
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  if (flags & 0x20) {
    int y = r.top - h, x = m.left;
    if (y < 0) {
      y = 0;
      if (r.right != -1) x = sw < r.right + w ? m.left - w : r.right;
    }
    *out = {x, y};
    return true;
  }
  if (flags & 0x08) return false;
  if (flags & 0x40) {
    if (sh >= r.bottom + h) return false;
    *out = {sw < r.right + w ? r.left - w : r.right, m.top};
    return true;
  }
  if (sw < r.right + w) {
    int x = r.left - w;
    if (x >= 0) {
      *out = {x, m.top};
      return true;
    }
  }
  return false;
}

// Whether PlaceMenu can move any menu for this rectangle and these flags.
// Without 0x20, 0x08 and 0x40 a menu only moves to the rectangle's left when
// it is wider than the screen right of the rectangle (w > screen - right) and
// still fits left of it (w <= left): never when left + right stays within the
// screen width, so never for an anchor point (right -1) on the screen.
bool PlacementMayMove(const RECT& r, UINT flags) {
  if (flags & 0x20) return true;
  if (flags & 0x08) return false;
  if (flags & 0x40) return true;
  return r.left + r.right > GetSystemMetrics(SM_CXSCREEN);
}

// Acts on the first showing of a menu window. The menu is placed on
// WM_SHOWWINDOW; where the system shows menus through SetWindowPos without
// that message (Wine does), it is moved right after that showing, before
// it is painted.
LRESULT CALLBACK MenuPlacementHookProc(int code, WPARAM wParam, LPARAM lParam) {
  HHOOK hook = AsHook(Shared.menuPlacementHook);
  const CWPSTRUCT* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code < 0 || !cwp || !hook) return CallNextHookEx(hook, code, wParam, lParam);
  if (cwp->message == WM_SHOWWINDOW && cwp->wParam && HasClassName(cwp->hwnd, kMenuClass, 128)) {
    RECT m;
    POINT to;
    if (GetWindowRect(cwp->hwnd, &m) && PlaceMenu(m, &to))
      MoveWindow(cwp->hwnd, to.x, to.y, m.right - m.left, m.bottom - m.top, FALSE);
    LRESULT result = CallNextHookEx(hook, code, wParam, lParam);
    UnhookField(&Shared.menuPlacementHook);
    return result;
  }
  if (cwp->message == WM_WINDOWPOSCHANGED && HasClassName(cwp->hwnd, kMenuClass, 128)) {
    const WINDOWPOS* wp = reinterpret_cast<const WINDOWPOS*>(cwp->lParam);
    if (wp && (wp->flags & SWP_SHOWWINDOW)) {
      LRESULT result = CallNextHookEx(hook, code, wParam, lParam);
      RECT m;
      POINT to;
      if (GetWindowRect(cwp->hwnd, &m) && PlaceMenu(m, &to))
        MoveWindow(cwp->hwnd, to.x, to.y, m.right - m.left, m.bottom - m.top, FALSE);
      UnhookField(&Shared.menuPlacementHook);
      return result;
    }
  }
  return CallNextHookEx(hook, code, wParam, lParam);
}

LRESULT CALLBACK ToolTipHookProc(int code, WPARAM wParam, LPARAM lParam) {
  const CWPSTRUCT* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code >= 0 && cwp) {
    bool cancel = false;
    switch (cwp->message) {
      case WM_SETCURSOR:
      case WM_NCMOUSEMOVE:
      case WM_MOUSEMOVE: {
        POINT pt;
        RECT r = Shared.toolTipRect;
        cancel = GetCursorPos(&pt) && !PtInRect(&r, pt);
        break;
      }
      case WM_CANCELMODE: case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN: case WM_NCMBUTTONDOWN:
      case WM_KEYDOWN: case WM_SYSKEYDOWN: case WM_COMMAND: case WM_SYSCOMMAND:
      case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
        cancel = true;
        break;
      default:
        break;
    }
    if (cancel) PostMessageA(AsWindow(Shared.toolTipWindow), WM_CANCELMODE, 0, 0);
  }
  return CallNextHookEx(AsHook(Shared.toolTipHook), code, wParam, lParam);
}

}  // namespace

QLHC32_API HHOOK _START_SMBA_SETLBUTTONUPHOOKRECT(const RECT* rect, int oneShot) {
  // A missing rectangle is taken as an empty one.
  if (rect) Shared.lButtonUpRect = *rect;
  else SetRectEmpty(&Shared.lButtonUpRect);
  Shared.lButtonUpOneShot = oneShot;
  RECT r = Shared.lButtonUpRect;
  if (IsRectEmpty(&r)) return reinterpret_cast<HHOOK>(static_cast<uintptr_t>(1));
  UnhookField(&Shared.lButtonUpHook);
  HHOOK hook = SetLibraryHook(WH_MOUSE, LButtonUpRectHookProc, 0);
  Shared.lButtonUpHook = HandleValue(hook);
  return hook;
}

QLHC32_API void _STOP_SMBA_SETLBUTTONUPHOOKRECT(void) {
  SetRectEmpty(&Shared.lButtonUpRect);
  UnhookField(&Shared.lButtonUpHook);
}

QLHC32_API void _START_SMBAHOOK(const RECT* rect, UINT flags) {
  if (!rect) return;
  Shared.menuPlacementFlags = flags;
  Shared.menuPlacementRect = *rect;
  UnhookField(&Shared.menuPlacementHook);
  // A global call-window hook makes every message sent anywhere pass through
  // the hook chain until the menu shows (under Wine a trip to the server
  // each), so it is set only when it can move the menu.
  if (!PlacementMayMove(*rect, flags)) return;
  Shared.menuPlacementHook = HandleValue(SetLibraryHook(WH_CALLWNDPROC, MenuPlacementHookProc, 0));
}

QLHC32_API void _STOP_SMBAHOOK(void) { UnhookField(&Shared.menuPlacementHook); }

QLHC32_API HHOOK _START_TOOLTIPHOOK(HWND toolTip, const RECT* rect) {
  if (rect) Shared.toolTipRect = *rect;
  else SetRectEmpty(&Shared.toolTipRect);
  Shared.toolTipWindow = HandleValue(toolTip);
  UnhookField(&Shared.toolTipHook);
  HHOOK hook = SetLibraryHook(WH_CALLWNDPROC, ToolTipHookProc, 0);
  Shared.toolTipHook = HandleValue(hook);
  return hook;
}

QLHC32_API void _STOP_TOOLTIPHOOK(void) { UnhookField(&Shared.toolTipHook); }
