// Window utilities: position tests, frames, colours, fonts, icons, centring,
// activation and window search.
#include "app/WinUtil.h"
#include "app/Application.h"
#include "app/CallServer.h"
#include "app/window/Window.h"
#include "items/GItem.h"
#include "app/HandlerSlots.h"

namespace {
// Windows of other programs may hang; the program's one user-interface
// thread must not hang with them.
const UINT kQueryTimeout = 500;

// The window property that marks the font SetWindowFontIndirect made.
const char kOwnFontProp[] = "QlmxOwnFont";

LRESULT QueryWindow(HWND window, UINT msg, WPARAM wParam) {
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutA(window, msg, wParam, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG, kQueryTimeout, &answer)) return 0;
  return static_cast<LRESULT>(answer);
}

// The work area when the desktop list view is known and the system gives
// one, else the whole screen.
RECT WorkAreaOrScreen() {
  RECT area;
  if (App.hDesktopListView && SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0)) return area;
  area.left = 0;
  area.top = 0;
  area.right = GetSystemMetrics(SM_CXSCREEN);
  area.bottom = GetSystemMetrics(SM_CYSCREEN);
  return area;
}

struct InstanceSearch {
  HINSTANCE instance;
  HWND found;
};

BOOL CALLBACK FindInstanceWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<InstanceSearch*>(param);
  if (IsWindowVisible(window) &&
      reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE)) == search->instance) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}
}  // namespace

int IsWindowOffScreen(HWND window) {
  RECT r;
  if (!GetWindowRect(window, &r)) return 0;
  int m = GetSystemMetrics(SM_CYFRAME) + 2;
  int width = GetSystemMetrics(SM_CXSCREEN);
  int height = GetSystemMetrics(SM_CYSCREEN);
  return (r.right < m || r.bottom < m || r.left > width - m || r.top > height - m) ? 1 : 0;
}

BOOL RefreshWindowFrame(HWND window) {
  if (!IsWindow(window) || !IsWindowVisible(window) || IsWindowOffScreen(window)) return 0;
  const BOOL result = SetWindowPos(window, nullptr, 0, 0, 0, 0,
                                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  // Wine recomputes the frame but does not repaint it by itself.
  RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  return result;
}

COLORREF SetWindowDCTextColor(HWND window, COLORREF colour) {
  HDC dc = GetWindowDC(window);
  if (!dc) return CLR_INVALID;
  COLORREF previous = SetTextColor(dc, colour);
  ReleaseDC(window, dc);
  return previous;
}

int SetClassBackgroundColor(HWND window, COLORREF colour) {
  if (!IsWindow(window)) return 0;
  HBRUSH brush = CreateSolidBrush(colour);
  if (!brush) return 0;
  HBRUSH old = reinterpret_cast<HBRUSH>(SetClassLongPtrA(window, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(brush)));
  // A system colour index (COLOR_* + 1) is no brush; DeleteObject refuses it.
  if (old) DeleteObject(old);
  return 0;
}

LRESULT SetWindowFontIndirect(HWND window, const LOGFONTA* font) {
  if (!font || !IsWindow(window)) return 0;
  HFONT created = CreateFontIndirectA(font);
  if (!created) return 0;
  HFONT old = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
  LRESULT result = SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(created), MAKELPARAM(1, 0));
  // Only the font made by the previous call belongs to the window; a font it
  // got elsewhere (a dialog's font is shared by all its controls) stays.
  HFONT own = reinterpret_cast<HFONT>(GetPropA(window, kOwnFontProp));
  SetPropA(window, kOwnFontProp, created);
  if (old && old == own) return DeleteObject(old);
  return result;
}

HICON LoadItemIcon(GItem* item) {
  if (!item) return nullptr;
  char path[260];
  path[0] = 0;
  int index = 0;
  item->GetIconLocation(path, &index, 0);
  path[sizeof path - 1] = 0;
  if (!path[0]) return nullptr;
  return FrameworkSlots.loadFileIcon ? FrameworkSlots.loadFileIcon(path, index) : nullptr;
}

void ApplyWindowIcon(HWND window, HICON icon) {
  if (!window || !icon) return;
  // The window map keys on the low 16 bits of the handle: the object found
  // must be bound to this very window.
  ZWindow* object = WindowObjectOf(window);
  if (object && object->hwnd == window)
    object->SetIcon(icon, 2);
  else
    SetClassLongPtrA(window, GCLP_HICON, reinterpret_cast<LONG_PTR>(icon));
  // A hidden window draws its whole frame, icon included, when it is shown;
  // only a visible one needs its frame recomputed and repainted now.
  if (!IsWindowVisible(window)) return;
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void SetWindowIconFromItem(HWND window, GItem* item) {
  if (!window || !item) return;
  ApplyWindowIcon(window, LoadItemIcon(item));
}

void CenterInWorkArea(HWND window, BOOL repaint) {
  RECT w;
  if (!GetWindowRect(window, &w)) return;
  int width = w.right - w.left;
  int height = w.bottom - w.top;
  RECT a = WorkAreaOrScreen();
  int x = a.left + ((a.right - a.left) / 2 - width / 2);
  int y = a.top + ((a.bottom - a.top) / 2 - height / 2);
  MoveWindow(window, x, y, width, height, repaint);
  BringWindowToFront(window);
}

SIZE* GetWorkAreaSize(SIZE* size) {
  if (!size) return size;
  RECT a = WorkAreaOrScreen();
  size->cx = a.right - a.left;
  size->cy = a.bottom - a.top;
  return size;
}

LRESULT SendSetIcon(HWND window, HICON icon) {
  if (!App.isWindows4) return 0;
  return SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
}

HICON GetWindowIcon(HWND window) {
  if (!IsWindow(window)) return nullptr;
  HICON icon = reinterpret_cast<HICON>(QueryWindow(window, WM_QUERYDRAGICON, 0));
  if (!icon && App.isWindows4) icon = reinterpret_cast<HICON>(QueryWindow(window, WM_GETICON, ICON_BIG));
  if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrA(window, GCLP_HICON));
  return icon;
}

HWND GetTopLevelParent(HWND window) {
  while (HWND parent = GetParent(window)) window = parent;
  return window;
}

HWND GetActiveOrForegroundWindow() {
  return (App.osKind == 1 || App.osKind == 2) ? GetForegroundWindow() : GetActiveWindow();
}

int IsDosBoxWindow(HWND window) {
  char name[260];
  if (!GetClassNameA(window, name, sizeof name)) return 0;
  return lstrcmpiA(name, "tty") == 0 ? 1 : 0;
}

BOOL BringWindowToFront(HWND window) {
  if (!IsWindow(window)) return 0;
  if (IsIconic(window) && IsDosBoxWindow(window)) PostMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
  HWND target = GetLastActivePopup(window);
  if (!target) target = window;
  // The companion program activates it first, where the system lets it do
  // what this program may not; the program's own call follows in any case.
  HelperActivateWindow(target);
  return SetForegroundWindow(target);
}

HWND FindVisibleWindowOfInstance(HINSTANCE instance) {
  InstanceSearch search{instance, nullptr};
  EnumWindows(FindInstanceWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}
