// The virtual-desktop watcher (window changes reported to the main program)
// and the old menu mode (mouse moves over menus while a menu loop runs).
#define QLHC32_BUILD
#include "hooklib/SharedData.h"
#include "hooklib/qlhc32.h"

#include "hooklib/HookMessages.h"

namespace {

// Of the messages that get past the quiet time in _VWMHKSProc, only these are examined further;
// any other goes straight to the next hook.
bool IsWatchedMessage(UINT m) {
  switch (m) {
    case WM_CREATE: case WM_DESTROY: case WM_ACTIVATE: case WM_SETTEXT:
    case WM_ACTIVATEAPP: case WM_NCPAINT: case WM_NCACTIVATE: case WM_WINDOWPOSCHANGED:
      return true;
    default:
      return false;
  }
}

// Menus, tooltips and #32771 windows come and go as top-level windows without being part of a
// desktop's layout.
bool IsIgnoredWatcherClass(HWND window) {
  return HasClassName(window, "#32768", 49) || HasClassName(window, "tooltips_class32", 49) ||
         HasClassName(window, "#32771", 49);
}

LRESULT CALLBACK OldMenuCallWndProc(int code, WPARAM wParam, LPARAM lParam) {
  const CWPSTRUCT* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code >= 0 && cwp) {
    // A wParam of 0 means the loop was entered from a window's menu bar; a popup shown by
    // TrackPopupMenu gives a nonzero value and leaves the field alone. The end of either kind of
    // loop clears it.
    if (cwp->message == WM_ENTERMENULOOP && cwp->wParam == 0)
      Shared.menuBarLoopWindow = HandleValue(cwp->hwnd);
    else if (cwp->message == WM_EXITMENULOOP)
      Shared.menuBarLoopWindow = 0;
  }
  return CallNextHookEx(AsHook(Shared.oldMenuCallWndHook), code, wParam, lParam);
}

LRESULT CALLBACK OldMenuMouseHookProc(int code, WPARAM wParam, LPARAM lParam) {
  // Only plain moves count: with the left or right button held, the move goes on to the next hook.
  if (code >= 0 && (wParam & 0xFFFF) == WM_MOUSEMOVE && !(GetAsyncKeyState(VK_LBUTTON) & 0x8000) &&
      !(GetAsyncKeyState(VK_RBUTTON) & 0x8000)) {
    // While a menu-bar loop runs, moves are swallowed without a notice to the main program.
    if (Shared.menuBarLoopWindow) return 1;
    POINT pt;
    GetCursorPos(&pt);
    if (HasClassName(WindowFromPoint(pt), "#32768", 79)) {
      PostMessageA(AsWindow(Shared.messageWindow), WM_MENUHOVER, 0, 0);
      return 1;
    }
  }
  return CallNextHookEx(AsHook(Shared.oldMenuMouseHook), code, wParam, lParam);
}

}  // namespace

QLHC32_API HHOOK _StartVWMHKSProc(void) {
  // A second start replaces the first hook instead of leaving it orphaned.
  if (Shared.vwmHook) UnhookWindowsHookEx(AsHook(Shared.vwmHook));
  HHOOK hook = SetLibraryHook(WH_CALLWNDPROC, _VWMHKSProc, 0);
  Shared.vwmHook = HandleValue(hook);
  return hook;
}

QLHC32_API void _StopVWMHKSProc(void) {
  // The field keeps its value; only the hook goes.
  if (Shared.vwmHook) UnhookWindowsHookEx(AsHook(Shared.vwmHook));
}

// Both switches live in the shared record, so the hook procedure sees a change at once in
// whichever process it runs.
QLHC32_API int _SetVWMHSMessages(int postChange, int postWindowMsg) {
  Shared.vwmPostChange = postChange;
  Shared.vwmPostWindowMsg = postWindowMsg;
  return postChange;
}

QLHC32_API int _IsVScreenDirty(void) {
  // Reading and clearing are one atomic step, so a change marked by another process in between is
  // not lost.
  return static_cast<int>(InterlockedExchange(reinterpret_cast<volatile LONG*>(&Shared.vscreenDirty), 0));
}

QLHC32_API LRESULT CALLBACK _VWMHKSProc(int code, WPARAM wParam, LPARAM lParam) {
  HHOOK hook = AsHook(Shared.vwmHook);
  const CWPSTRUCT* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code < 0 || !cwp) return CallNextHookEx(hook, code, wParam, lParam);
  UINT m = cwp->message;
  HWND w = cwp->hwnd;
  // A move or size loop that moved nothing (a plain click on a caption)
  // ends without WM_WINDOWPOSCHANGED: its end ends the quiet time too.
  if (m == WM_EXITSIZEMOVE) Shared.vwmMoving = 0;
  // The flag is shared, so the quiet time covers messages of all windows, not just the one being
  // moved.
  if (Shared.vwmMoving && m != WM_WINDOWPOSCHANGED) return CallNextHookEx(hook, code, wParam, lParam);
  if (m == WM_WINDOWPOSCHANGING || m == WM_ENTERSIZEMOVE) {
    Shared.vwmMoving = 1;
    return CallNextHookEx(hook, code, wParam, lParam);
  }
  if (m == WM_WINDOWPOSCHANGED) {
    Shared.vwmMoving = 0;
    const WINDOWPOS* wp = reinterpret_cast<const WINDOWPOS*>(cwp->lParam);
    const UINT quiet = SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOZORDER;
    // Dropped when all three flags are set (0x16) and the window belongs to another thread than
    // the message window. A pure resize with flags 0x16 is dropped; a pure move with 0x15 leaves
    // 0x14 after the mask and goes on.
    if (wp && (wp->flags & quiet) == quiet &&
        GetWindowThreadProcessId(w, nullptr) != GetWindowThreadProcessId(AsWindow(Shared.messageWindow), nullptr))
      return CallNextHookEx(hook, code, wParam, lParam);
  }
  if (!IsWatchedMessage(m)) return CallNextHookEx(hook, code, wParam, lParam);
  if (!Shared.vwmPostWindowMsg && m != WM_ACTIVATEAPP && m != WM_WINDOWPOSCHANGED && cwp->wParam)
    return CallNextHookEx(hook, code, wParam, lParam);
  // GetParent also returns the owner of a popup window, so owned dialogs are skipped like child
  // windows.
  if (GetParent(w) || IsIgnoredWatcherClass(w)) return CallNextHookEx(hook, code, wParam, lParam);
  // The next hook runs before the flag is set and the notices are posted; its result is kept for
  // the return.
  LRESULT result = CallNextHookEx(hook, code, wParam, lParam);
  if (m == WM_CREATE || m == WM_DESTROY || m == WM_ACTIVATEAPP || m == WM_WINDOWPOSCHANGED) Shared.vscreenDirty = 1;
  HWND target = AsWindow(Shared.messageWindow);
  LPARAM window = reinterpret_cast<LPARAM>(w);
  // WM_ACTIVATEAPP is reported here only for the side being activated (nonzero wParam). With both
  // switches on, one WM_WINDOWPOSCHANGED posts two notices.
  if ((m == WM_WINDOWPOSCHANGED || (m == WM_ACTIVATEAPP && cwp->wParam)) && Shared.vwmPostChange)
    PostMessageA(target, WM_VWMCHANGE, m, window);
  if (Shared.vwmPostWindowMsg) PostMessageA(target, WM_VWMWINDOWMSG, m, window);
  return result;
}

QLHC32_API int _START_OLDMENUMENUHANDLER(int first, int second) {
  Shared.oldMenuArg1 = first;
  Shared.oldMenuArg2 = second;
  Shared.oldMenuNoArg1 = first == 0 ? 1 : 0;
  // A window left from an earlier run would make the mouse hook swallow plain moves, so it is
  // cleared before the hooks are set.
  Shared.menuBarLoopWindow = 0;
  UnhookField(&Shared.oldMenuMouseHook);
  UnhookField(&Shared.oldMenuCallWndHook);
  HHOOK mouse = SetLibraryHook(WH_MOUSE, OldMenuMouseHookProc, 0);
  Shared.oldMenuMouseHook = HandleValue(mouse);
  if (!mouse) return 0;
  Shared.oldMenuCallWndHook = HandleValue(SetLibraryHook(WH_CALLWNDPROC, OldMenuCallWndProc, 0));
  return 1;
}

QLHC32_API int _STOP_OLDMENUMODEHANDLER(void) {
  UnhookField(&Shared.oldMenuMouseHook);
  UnhookField(&Shared.oldMenuCallWndHook);
  // With the hooks gone nothing would see WM_EXITMENULOOP, so the field is cleared here.
  Shared.menuBarLoopWindow = 0;
  return 1;
}
