// XMouse: the window under a resting mouse pointer is raised or activated.
#define QLHC32_BUILD
#include "hooklib/SharedData.h"
#include "hooklib/qlhc32.h"

namespace {

// Capacity of both window arrays in RaiseWindowKeepFocus. Visible windows beyond it are not
// collected, and a target among them is left where it is.
const int kMaxWindows = 1500;

struct WindowList {
  HWND* windows;
  int count;
};

// EnumWindows goes from the front of the Z order to the back, so an index in the list is the
// window's place among the visible ones. The limit is tested before storing, so the last index
// used is 1499.
BOOL CALLBACK CollectVisible(HWND window, LPARAM lParam) {
  WindowList* list = reinterpret_cast<WindowList*>(lParam);
  if (list->count >= kMaxWindows) return FALSE;
  if (IsWindowVisible(window)) list->windows[list->count++] = window;
  return TRUE;
}

void SetTopmost(HWND window, HWND after) {
  SetWindowPos(window, after, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOREDRAW);
}

// Brings the target above the windows in front of it without giving it the
// focus: those windows are made topmost for a moment and then released.
void RaiseWindowKeepFocus(HWND target) {
  HANDLE heap = GetProcessHeap();
  HWND* visible = static_cast<HWND*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, kMaxWindows * sizeof(HWND)));
  HWND* wasTopmost = static_cast<HWND*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, kMaxWindows * sizeof(HWND)));
  if (visible && wasTopmost) {
    WindowList list = {visible, 0};
    EnumWindows(CollectVisible, reinterpret_cast<LPARAM>(&list));
    // Stays -1 when the target is hidden, is not a top-level window or lies beyond the list's
    // capacity; then nothing is moved.
    int place = -1;
    for (int i = 0; i < list.count; ++i)
      if (visible[i] == target) {
        place = i;
        break;
      }
    if (place == 0) {
      SetWindowPos(target, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW);
    } else if (place > 0) {
      // States 0 and 2 make XMouseCallWndHookProc end WM_ICONERASEBKGND without calling the next
      // hook; state 1, set in the last loop, ends that.
      Shared.restackState = 0;
      int remembered = 0;
      // Goes from the window just above the target to the front. Each one lands on top of the
      // topmost windows, so their order survives: with A, B, C, target the place is 3, and C, B, A
      // are raised in turn, leaving A in front.
      for (int i = place - 1; i >= 0; --i) {
        if (GetWindowLongPtrA(visible[i], GWL_EXSTYLE) & WS_EX_TOPMOST) wasTopmost[remembered++] = visible[i];
        SetTopmost(visible[i], HWND_TOPMOST);
      }
      for (int i = remembered - 1; i >= 0; --i) SetTopmost(wasTopmost[i], HWND_TOPMOST);
      Shared.restackState = 2;
      SetWindowPos(target, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW);
      Shared.restackState = 0;
      for (int i = place - 1; i >= 0; --i) {
        // Windows that were topmost beforehand keep that style; only the ones made topmost here
        // lose it.
        bool keep = false;
        for (int k = 0; k < remembered; ++k)
          if (wasTopmost[k] == visible[i]) keep = true;
        if (!keep) SetTopmost(visible[i], HWND_NOTOPMOST);
        Shared.restackState = 1;
      }
    }
  }
  // Either allocation may have failed alone, so each block is tested separately.
  if (visible) HeapFree(heap, 0, visible);
  if (wasTopmost) HeapFree(heap, 0, wasTopmost);
}

int IsXMouseExcluded(HWND window) {
  static const char* const kClasses[] = {"Shell_TrayWnd", "ZToolTip", "ZPanel", "tooltips_class32", "#32771", "#32768"};
  for (const char* name : kClasses)
    if (HasClassName(window, name, 256)) return 1;
  // Progman counts as the desktop only when its first child is the icon view; another window of
  // that class is treated normally.
  if (HasClassName(window, "Progman", 256) && HasClassName(GetWindow(window, GW_CHILD), "SHELLDLL_DefView", 256))
    return 1;
  return 0;
}

void Activate(HWND window) {
  SetForegroundWindow(window);
  SetActiveWindow(window);
}

void CALLBACK XMouseTimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  // SetTimer timers repeat, so the timer is removed on its first tick.
  KillTimer(nullptr, id);
  if (Shared.xmouseFlags) {
    POINT pt;
    GetCursorPos(&pt);
    // The pointer may rest on a child of the window that was handled, so
    // both sides are compared as top-level windows.
    HWND handled = AsWindow(Shared.xmouseWindow);
    HWND under = WindowFromPoint(pt);
    // Activates only if the pointer is still over the same top-level window after the delay. The
    // handled window is read now, not when the timer started, so a window entered meanwhile is the
    // one that counts.
    if (handled && under && TopLevelAncestor(under) == TopLevelAncestor(handled)) Activate(TopLevelAncestor(handled));
  }
  Shared.xmouseTimerPending = 0;
}

void StartXMouseTimer() {
  // One timer at a time: further windows entered during the wait do not restart the delay.
  if (Shared.xmouseTimerPending) return;
  Shared.xmouseTimerPending = 1;
  SetTimer(nullptr, 0, static_cast<UINT>(Shared.xmouseDelay), XMouseTimerProc);
}

// The type behind structure depends on the message: CWPSTRUCT for WM_SETCURSOR, MOUSEHOOKSTRUCT
// for the two move messages. Holding Shift suspends the whole function.
void OnWindowUnderCursor(UINT message, const void* structure) {
  if (!Shared.xmouseFlags || !structure || (GetAsyncKeyState(VK_SHIFT) & 0x8000)) return;
  HWND window;
  if (message == WM_SETCURSOR) {
    if (IsBadReadPtr(structure, sizeof(CWPSTRUCT))) {
      OutputDebugStringA("HookedMSG is bad!\n");
      return;
    }
    window = static_cast<const CWPSTRUCT*>(structure)->hwnd;
  } else if (message == WM_NCMOUSEMOVE || message == WM_MOUSEMOVE) {
    if (IsBadReadPtr(structure, sizeof(MOUSEHOOKSTRUCT))) return;
    window = static_cast<const MOUSEHOOKSTRUCT*>(structure)->hwnd;
  } else {
    OutputDebugStringA("unknown message type\n");
    return;
  }
  if (!window || !IsWindow(window)) return;
  HWND last = AsWindow(Shared.xmouseWindow);
  if (last && !IsWindow(last)) {
    // The last window is gone (closed): forget it and go on, so that the
    // window now under the pointer is handled at once.
    Shared.xmouseWindow = 0;
    last = nullptr;
  }
  if (window == last || IsMenu(reinterpret_cast<HMENU>(window)) || window == GetDesktopWindow()) return;
  int flags = Shared.xmouseFlags;
  // Without bit 2 the top-level window stands for all its children, so moving between children of
  // one window does nothing more. With bit 2 the window under the pointer is used itself.
  if (!(flags & 2)) {
    window = TopLevelAncestor(window);
    if (HandleValue(window) == Shared.xmouseTopLevel) return;
    Shared.xmouseTopLevel = HandleValue(window);
  }
  if (window == last || IsXMouseExcluded(window)) return;
  // Bit 4 chooses activation instead of raising. Flags 4 activate the top-level window after the
  // delay, flags 6 activate the window itself at once, and flags 1 raise the top-level window.
  if (!(flags & 4)) RaiseWindowKeepFocus(window);
  else if (flags & 2) Activate(window);
  else StartXMouseTimer();
  Shared.xmouseWindow = HandleValue(window);
}

LRESULT CALLBACK XMouseMouseHookProc(int code, WPARAM wParam, LPARAM lParam) {
  const MOUSEHOOKSTRUCT* mhs = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
  if (code >= 0 && mhs) {
    UINT message = static_cast<UINT>(wParam & 0xFFFF);
    if ((message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE) && HandleValue(mhs->hwnd) != Shared.xmouseWindow) {
      OnWindowUnderCursor(message, mhs);
      // Replaces the top-level window that OnWindowUnderCursor may have stored by the one the
      // mouse message named, so further moves over the same child stop at the test above.
      Shared.xmouseWindow = HandleValue(mhs->hwnd);
    } else if (!(Shared.xmouseFlags & 4) && message == WM_NCLBUTTONDOWN &&
               (IsIconic(mhs->hwnd) || IsZoomed(mhs->hwnd))) {
      // When windows are raised rather than activated, a press on the non-client area of a
      // minimized or maximized window also brings it to the front.
      BringWindowToTop(mhs->hwnd);
    }
  }
  return CallNextHookEx(AsHook(Shared.xmouseMouseHook), code, wParam, lParam);
}

LRESULT CALLBACK XMouseCallWndHookProc(int code, WPARAM wParam, LPARAM lParam) {
  const CWPSTRUCT* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code >= 0 && cwp) {
    if (cwp->message == WM_SETCURSOR && HandleValue(cwp->hwnd) != Shared.xmouseWindow) {
      OnWindowUnderCursor(WM_SETCURSOR, cwp);
      Shared.xmouseWindow = HandleValue(cwp->hwnd);
    } else if (cwp->message == WM_ICONERASEBKGND && (Shared.restackState == 0 || Shared.restackState == 2)) {
      return 0;
    }
  }
  return CallNextHookEx(AsHook(Shared.xmouseCallWndHook), code, wParam, lParam);
}

}  // namespace

QLHC32_API int _SetXMouse(int flags, int delay) {
  int before = Shared.xmouseFlags;
  // Stored before any hook is touched, so hooks already set take up the new delay and flags
  // without being set again.
  Shared.xmouseDelay = delay;
  Shared.xmouseFlags = flags;
  if (!flags) {
    if (before && Shared.xmouseMouseHook) {
      UnhookField(&Shared.xmouseMouseHook);
      UnhookField(&Shared.xmouseCallWndHook);
    }
    return 1;
  }
  if (before || Shared.xmouseMouseHook) return 1;
  Shared.xmouseMouseHook = HandleValue(SetLibraryHook(WH_MOUSE, XMouseMouseHookProc, 0));
  Shared.xmouseCallWndHook = HandleValue(SetLibraryHook(WH_CALLWNDPROC, XMouseCallWndHookProc, 0));
  if (!Shared.xmouseMouseHook) OutputDebugStringA("Set hXMouseHook failed\n");
  // The answer follows the mouse hook; turning XMouse off, or changing settings while it is on,
  // has already returned 1 above.
  return Shared.xmouseMouseHook ? 1 : 0;
}
