// The work area given to maximized windows and the place of minimized ones,
// the virtual screen rectangle, and the deskbar's auto-hide.
#define QLHC32_BUILD
#include "hooklib/SharedData.h"
#include "hooklib/qlhc32.h"

namespace {

// A maximized window of this process is being dragged (WM_ENTERSIZEMOVE
// seen); its next position change is undone.
int g_maximizedMoving = 0;
// Where that window stood, and whether its change still has to be undone
// after the fact (see below).
HWND g_movingWindow = nullptr;
RECT g_movingRect = {0, 0, 0, 0};
int g_undoPending = 0;

// Some systems (Wine) hand a call-window hook a copy of the message's data,
// so changing MINMAXINFO or WINDOWPOS there has no effect. The hook then
// corrects the window after the change, in the window's own thread, before
// anything was painted; where the data could be changed nothing is left to do.
void PlaceWindow(HWND w, const RECT& r) {
  RECT now;
  if (GetWindowRect(w, &now) && !EqualRect(&now, &r))
    SetWindowPos(w, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The maximized rectangle of a window: the work area, grown by the sizing
// frame for a window that has one.
RECT MaximizedRect(HWND w) {
  RECT a = Shared.workArea;
  if (GetWindowLongPtrA(w, GWL_STYLE) & WS_THICKFRAME)
    InflateRect(&a, GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME));
  return a;
}

LRESULT CALLBACK DesktopRectHookProc(int code, WPARAM wParam, LPARAM lParam) {
  HHOOK hook = AsHook(Shared.desktopRectHook);
  const CWPSTRUCT* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code < 0 || !cwp) return CallNextHookEx(hook, code, wParam, lParam);
  HWND w = cwp->hwnd;
  if ((GetWindowLongPtrA(w, GWL_STYLE) & WS_CHILD) || HandleValue(w) == Shared.deskBarWindow)
    return CallNextHookEx(hook, code, wParam, lParam);
  switch (cwp->message) {
    case WM_GETMINMAXINFO: {
      LRESULT result = CallNextHookEx(hook, code, wParam, lParam);
      MINMAXINFO* mmi = reinterpret_cast<MINMAXINFO*>(cwp->lParam);
      // Only a minimized position was ever given: maximizing stays the
      // system's, rather than making the window 0 by 0.
      if (mmi && !IsRectEmpty(&Shared.workArea)) {
        RECT a = MaximizedRect(w);
        mmi->ptMaxPosition = {a.left, a.top};
        mmi->ptMaxSize = {a.right - a.left, a.bottom - a.top};
      }
      return result;
    }
    case WM_SIZE: {
      LRESULT result = CallNextHookEx(hook, code, wParam, lParam);
      POINT p = Shared.minimizedPos;
      RECT r;
      if (cwp->wParam == SIZE_MINIMIZED && p.x && p.y && GetWindowRect(w, &r)) {
        MoveWindow(w, p.x, p.y, r.right - r.left, r.bottom - r.top, FALSE);
      } else if (cwp->wParam == SIZE_MAXIMIZED && !IsRectEmpty(&Shared.workArea)) {
        PlaceWindow(w, MaximizedRect(w));
      }
      return result;
    }
    case WM_ENTERSIZEMOVE:
      if (IsZoomed(w)) {
        g_maximizedMoving = 1;
        g_movingWindow = w;
        GetWindowRect(w, &g_movingRect);
      }
      break;
    case WM_WINDOWPOSCHANGING:
      if (g_maximizedMoving) {
        WINDOWPOS* wp = reinterpret_cast<WINDOWPOS*>(cwp->lParam);
        RECT r;
        if (wp && GetWindowRect(w, &r)) {
          wp->x = r.left;
          wp->y = r.top;
          wp->cx = r.right - r.left;
          wp->cy = r.bottom - r.top;
        }
        g_maximizedMoving = 0;
        g_undoPending = w == g_movingWindow;
      }
      break;
    case WM_WINDOWPOSCHANGED: {
      if (!g_undoPending || w != g_movingWindow) break;
      g_undoPending = 0;
      LRESULT result = CallNextHookEx(hook, code, wParam, lParam);
      PlaceWindow(w, g_movingRect);
      return result;
    }
    default:
      break;
  }
  return CallNextHookEx(hook, code, wParam, lParam);
}

bool MouseButtonDown() {
  return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) || (GetAsyncKeyState(VK_RBUTTON) & 0x8000) ||
         (GetAsyncKeyState(VK_MBUTTON) & 0x8000);
}

// Every 200 ms in the thread that started the auto-hide: hides the bar when
// the cursor went away from it, shows it when the cursor rests at its edge.
void CALLBACK DeskBarTimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  // Stopped from another process, which could not kill this thread's timer.
  if (Shared.deskBarTimer != id) {
    KillTimer(nullptr, id);
    return;
  }
  if (MouseButtonDown()) {
    Shared.lastMouseTime = GetTickCount();
    return;
  }
  HWND bar = AsWindow(Shared.deskBarWindow);
  if (!IsWindow(bar)) return;
  POINT pt;
  RECT b;
  if (!GetCursorPos(&pt) || !GetWindowRect(bar, &b)) return;
  int edge = Shared.deskBarEdge;
  if (IsWindowVisible(bar)) {
    if ((edge == 0 && pt.y < b.top - 20) || (edge == 1 && pt.y > b.bottom + 20)) ShowWindow(bar, SW_HIDE);
    return;
  }
  if (GetTickCount() - Shared.lastMouseTime < 200) return;
  if ((edge == 0 && pt.y > b.bottom - 5) || (edge == 1 && pt.y < b.top + 5))
    SetWindowPos(bar, HWND_TOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
}

LRESULT CALLBACK DeskBarMouseHookProc(int code, WPARAM wParam, LPARAM lParam) {
  HHOOK hook = AsHook(Shared.deskBarHook);
  if (code >= 0) {
    if (!IsWindow(AsWindow(Shared.deskBarWindow))) {
      LRESULT result = CallNextHookEx(hook, code, wParam, lParam);
      _STOP_DESKBARMHOOK();
      return result;
    }
    Shared.lastMouseTime = GetTickCount();
  }
  return CallNextHookEx(hook, code, wParam, lParam);
}

}  // namespace

QLHC32_API int _QLMXSetDesktopRect(const RECT* workArea, const POINT* minimizedPos) {
  if (!workArea && !minimizedPos) {
    UnhookField(&Shared.desktopRectHook);
    SetRectEmpty(&Shared.workArea);
    Shared.minimizedPos = {0, 0};
    return 1;
  }
  // Whichever is not given keeps its last value.
  if (workArea) Shared.workArea = *workArea;
  if (minimizedPos) Shared.minimizedPos = *minimizedPos;
  if (!Shared.desktopRectHook)
    Shared.desktopRectHook = HandleValue(SetLibraryHook(WH_CALLWNDPROC, DesktopRectHookProc, 0));
  return Shared.desktopRectHook ? 1 : 0;
}

QLHC32_API BOOL _QLMXSetVCDesktopRect(const RECT* rect) {
  if (rect) return CopyRect(&Shared.vcDesktopRect, rect);
  return SetRect(&Shared.vcDesktopRect, 0, 0, 0, 0);
}

QLHC32_API uintptr_t _START_DESKBARMHOOK(HWND bar, int edge) {
  Shared.deskBarWindow = HandleValue(bar);
  Shared.deskBarEdge = edge;
  if (Shared.deskBarHook) return reinterpret_cast<uintptr_t>(bar);
  Shared.deskBarHook = HandleValue(SetLibraryHook(WH_MOUSE, DeskBarMouseHookProc, 0));
  Shared.deskBarTimer = SetTimer(nullptr, 0, 200, DeskBarTimerProc);
  DWORD now = GetTickCount();
  Shared.lastMouseTime = now;
  return now;
}

QLHC32_API BOOL _STOP_DESKBARMHOOK(void) {
  UnhookField(&Shared.deskBarHook);
  uint64_t timer = Shared.deskBarTimer;
  Shared.deskBarTimer = 0;
  return timer ? KillTimer(nullptr, static_cast<UINT_PTR>(timer)) : FALSE;
}
