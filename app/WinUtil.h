// Free functions on windows shared by many parts of the program: position
// tests, frame refresh, colours, fonts and icons of windows, centring in the
// work area, bringing a window to the front and finding a program's window.
// They hold no state; they read the application object's desktop list view,
// operating-system kind and Windows 4.x flag.
#pragma once
#include <windows.h>

class GItem;

// 1 when less than a margin (the sizing frame + 2) of the window lies on the
// screen on some side.
int IsWindowOffScreen(HWND window);
// Recomputes and redraws the non-client frame of an existing, visible window
// that is on the screen; the SetWindowPos result, else 0.
BOOL RefreshWindowFrame(HWND window);
// Sets the text colour of a window device context; the previous colour.
COLORREF SetWindowDCTextColor(HWND window, COLORREF colour);
// Gives the window's class a new solid background brush and deletes the
// brush it replaced; 0.
int SetClassBackgroundColor(HWND window, COLORREF colour);
// Gives the window a new font made from the record, with redraw. A font that
// an earlier call made for the window is deleted; fonts the window had from
// elsewhere (a dialog's shared font, a stock font) are left alone. The result
// of deleting the earlier font, else that of WM_SETFONT.
LRESULT SetWindowFontIndirect(HWND window, const LOGFONTA* font);
// The icon of a menu item (its icon location, not selected), or 0. The
// caller owns the icon.
HICON LoadItemIcon(GItem* item);
// Gives a window the item's icon: through its window object when the window
// has one, else as its class icon; then redraws the frame.
void SetWindowIconFromItem(HWND window, GItem* item);
// The second half of SetWindowIconFromItem, for an icon already loaded.
void ApplyWindowIcon(HWND window, HICON icon);
// Centres the window in the work area (the screen when the desktop list view
// is not known) and brings it to the front.
void CenterInWorkArea(HWND window, BOOL repaint);
// Width and height of the work area (the screen when the desktop list view is
// not known); returns size.
SIZE* GetWorkAreaSize(SIZE* size);
// On Windows 4.x sets the window's big icon; before, nothing and 0.
LRESULT SendSetIcon(HWND window, HICON icon);
// Any window's icon: its drag icon, else (Windows 4.x) its big icon, else the
// class icon; 0 when the window does not exist.
HICON GetWindowIcon(HWND window);
// The outermost parent of a window (the window itself when it has none).
HWND GetTopLevelParent(HWND window);
// The window the user works in: the foreground window on Windows 95 and NT,
// else the active window.
HWND GetActiveOrForegroundWindow();
// 1 when the window's class is "tty" (ignoring case).
int IsDosBoxWindow(HWND window);
// Restores and activates the window, or its last active popup; the result of
// SetForegroundWindow, 0 when the window does not exist.
BOOL BringWindowToFront(HWND window);
// The first visible top-level window of a module instance, or 0.
HWND FindVisibleWindowOfInstance(HINSTANCE instance);

// The same operations on a window object (a ZWindow or a derived class):
// they act on the object's window handle.
template <class Object>
COLORREF SetWindowDCTextColor(Object* object, COLORREF colour) {
  return SetWindowDCTextColor(object ? object->hwnd : HWND(nullptr), colour);
}
template <class Object>
int SetClassBackgroundColor(Object* object, COLORREF colour) {
  return object ? SetClassBackgroundColor(object->hwnd, colour) : 0;
}
template <class Object>
LRESULT SetWindowFontIndirect(Object* object, const LOGFONTA* font) {
  return object ? SetWindowFontIndirect(object->hwnd, font) : 0;
}

// The wait cursor for the life of the object, the cursor before it back
// at the end.
class WaitCursor {
public:
  WaitCursor() : old_(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(old_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

private:
  HCURSOR old_;
};
