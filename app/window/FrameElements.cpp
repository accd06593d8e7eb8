// The frame elements: geometry, painting and mouse handling of the caption
// buttons, the caption area with full-window dragging, and the sizing
// trackers.
#include "app/window/FrameElements.h"
#include <algorithm>
#include <new>
#include "app/AppConfig.h"
#include "app/HandlerSlots.h"
#include "app/HookCallbacks.h"
#include "app/MouseHookManager.h"
#include "app/SysUtil.h"
#include "app/window/Window.h"
#include "app/window/WindowFrame.h"
#include "hooklib/qlhc32.h"
#include "items/GItem.h"
#include "menuview/DrawStyle.h"
#include "menuview/PopupMenu.h"
#include "draw/GdiHandles.h"

namespace {

// One system-menu popup, one drag and one sizing at a time.
int g_menuOpen = 0;        // a system-menu popup opened from a button is shown
// Cleared by the next press that finds no popup open, so repeated double clicks before that post a
// single WM_CLOSE.
int g_closePosted = 0;     // the button's double click posted WM_CLOSE
HWND g_dragWindow = nullptr;
// Unregistering passes this same pointer again, so it must stay unchanged while the hook is
// registered.
void* g_dragObject = nullptr;  // the caption area that registered the drag hook
// The cursor position already applied to the window; each move adds only the difference from it.
POINT g_dragPoint = {0, 0};
// Where the band is drawn now: needed to erase it exactly, and the rectangle the window takes at
// the release.
RECT g_trackRect = {0, 0, 0, 0};
POINT g_minTrack = {0, 0};

// The window's rectangle moved to the origin, so right and bottom are its width and height:
// (100,50)-(500,350) becomes (0,0)-(400,300). It is empty when the window cannot be measured.
RECT WholeWindow(HWND window) {
  RECT r = {0, 0, 0, 0};
  if (GetWindowRect(window, &r)) OffsetRect(&r, -r.left, -r.top);
  return r;
}

// Relies on the eight sizing hit codes being consecutive, 10 to 17.
bool IsSizingCode(int code) { return code >= HTLEFT && code <= HTBOTTOMRIGHT; }
bool IsCornerCode(int code) {
  return code == HTTOPLEFT || code == HTTOPRIGHT || code == HTBOTTOMLEFT || code == HTBOTTOMRIGHT;
}

// The rubber band of a sizing: the rectangle inset by 2, drawn inverted on
// the screen; drawing it twice removes it.
void DrawBand(const RECT& r, int width) {
  HDC dc = GetDC(nullptr);
  if (!dc) return;
  // R2_NOT inverts the pixels already on the screen and ignores the pen's colour, which is why a
  // second identical drawing restores them.
  const int oldRop = SetROP2(dc, R2_NOT);
  HPEN pen = GdiPen(PS_SOLID, width > 0 ? width : 1, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  const POINT p[5] = {{r.left + 2, r.top + 2}, {r.right - 2, r.top + 2}, {r.right - 2, r.bottom - 2},
                      {r.left + 2, r.bottom - 2}, {r.left + 2, r.top + 2}};
  Polyline(dc, p, 5);
  // The old objects go back into the context first, because a pen that is still selected cannot be
  // deleted.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  GdiDelete(pen);
  SetROP2(dc, oldRop);
  ReleaseDC(nullptr, dc);
}

// The smallest size the window may be given (its WM_GETMINMAXINFO answer).
POINT MinimumTrackSize(HWND window) {
  MINMAXINFO info = {};
  // The system's own limits are filled in before asking, so a window that leaves the message
  // unanswered still yields usable values.
  info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  info.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  info.ptMaxSize = POINT{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SendMessageA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  // Negative answers become 0; SizedRect needs this to keep left from passing right and top from
  // passing bottom.
  return POINT{std::max<LONG>(info.ptMinTrackSize.x, 0), std::max<LONG>(info.ptMinTrackSize.y, 0)};
}

// The window rectangle with the edges of the code moved to the point,
// never smaller than the minimum size and never turned inside out.
RECT SizedRect(const RECT& from, int code, POINT p, POINT minimum) {
  // Each corner code passes one horizontal and one vertical test, so it moves two edges, while the
  // opposite edges stay fixed. With left 100, right 500 and a minimum width of 120, dragging the
  // left edge to 450 gives min(450, 380) = 380.
  RECT r = from;
  if (code == HTLEFT || code == HTTOPLEFT || code == HTBOTTOMLEFT) r.left = std::min<LONG>(p.x, r.right - minimum.x);
  if (code == HTRIGHT || code == HTTOPRIGHT || code == HTBOTTOMRIGHT)
    r.right = std::max<LONG>(p.x, r.left + minimum.x);
  if (code == HTTOP || code == HTTOPLEFT || code == HTTOPRIGHT) r.top = std::min<LONG>(p.y, r.bottom - minimum.y);
  if (code == HTBOTTOM || code == HTBOTTOMLEFT || code == HTBOTTOMRIGHT)
    r.bottom = std::max<LONG>(p.y, r.top + minimum.y);
  return r;
}

void MoveTo(HWND window, const RECT& r) {
  MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

// Must repeat the arguments used at registration, so the pointer is cleared only after the call.
void EndFullDrag() {
  UnregisterHookCallback(kHookTypeMouse, nullptr, 0, FullDragHook, g_dragObject);
  g_dragWindow = nullptr;
  g_dragObject = nullptr;
}

}  // namespace

// ------------------------------------------------------------ the root

FrameButton::FrameButton(WindowFrame* owner, int elementId) : frame(owner), id(elementId) {
  // The frame and id are already set here, but the object is still only a FrameButton: a virtual
  // call made while adding it would not reach a derived override.
  if (frame) frame->AddButton(this);
}

MenuDrawStyle* FrameButton::Style() const { return frame ? frame->Style() : nullptr; }
HWND FrameButton::Window() const { return frame ? frame->window : nullptr; }

int FrameButton::ButtonDown() {
  frame->pressedElement = id;
  SetCapture(Window());
  pressed = 1;
  Repaint();
  return 0;
}

int FrameButton::ButtonUp(POINT, int) {
  frame->pressedElement = 0;
  pressed = 0;
  Repaint();
  return 0;
}

int FrameButton::MouseMove(POINT, int) { return 0; }
int FrameButton::DoubleClick() { return 0; }

void FrameButton::Paint(HDC dc) {
  // This default draws the minimize button, and MinimizeButton relies on it by having no Paint of
  // its own.
  RECT r;
  GetRect(&r);
  if (MenuDrawStyle* style = Style()) style->PaintMinimizeButton(dc, &r, pressed);
}

// The outline and the trackers keep this empty rectangle; they paint from the whole window's
// rectangle instead.
void FrameButton::GetRect(RECT* rect) { SetRectEmpty(rect); }
void FrameButton::Action() {}

void FrameButton::Repaint() {
  HWND window = Window();
  if (!window || !IsWindow(window)) return;
  // A window context covers the non-client area and has its origin at the window's corner, the
  // same coordinates that GetRect gives.
  if (HDC dc = GetWindowDC(window)) {
    Paint(dc);
    ReleaseDC(window, dc);
  }
}

// ------------------------------------------------------------ push buttons

int FramePushButton::ButtonDown() {
  // With the capture, moves and the release still arrive after the cursor has left the window.
  SetCapture(Window());
  frame->pressedElement = id;
  pressed = 1;
  Repaint();
  return 0;
}

int FramePushButton::MouseMove(POINT, int code) {
  // Acts only when the pressed look no longer agrees with the cursor: leaving the button lifts it,
  // returning while held presses it again, and other moves cause no repaint.
  if ((code == id) != (pressed != 0)) {
    pressed = code == id ? 1 : 0;
    Repaint();
  }
  return 0;
}

int FramePushButton::ButtonUp(POINT, int code) {
  ReleaseCapture();
  // Both tests matter: the press must have started here and the release must be over the button.
  // Closing, minimizing and maximizing are posted, not sent, so the element still exists for the
  // lines below.
  if (pressed && code == id) Action();
  pressed = 0;
  Repaint();
  return 0;
}

// Windows sends the second press of a double click as a message of its own, so it counts as a full
// click here. The release that follows finds pressed at 0 and does not act again.
int FramePushButton::DoubleClick() {
  Action();
  return 0;
}

void MinimizeButton::GetRect(RECT* rect) {
  const SIZE o = frame->InnerOffset();
  const int w = WholeWindow(Window()).right;
  const int bw = frame->metrics->buttonWidth, bh = frame->metrics->buttonHeight;
  // With a width of 400, an inner offset of 4 and buttons 18 wide, right is 395. A maximize box
  // takes 19 of that, so this button spans 358 to 376 and leaves one pixel before the maximize
  // button at 377.
  int right = w - o.cx - 1;
  if (frame->savedStyle & WS_MAXIMIZEBOX) right -= bw + 1;
  SetRect(rect, right - bw, o.cy, right, o.cy + bh);
}

void MinimizeButton::Action() { PostMessageA(Window(), WM_SYSCOMMAND, SC_MINIMIZE, 0); }

void MaximizeButton::GetRect(RECT* rect) {
  const SIZE o = frame->InnerOffset();
  const int w = WholeWindow(Window()).right;
  const int bw = frame->metrics->buttonWidth, bh = frame->metrics->buttonHeight;
  int right = w - o.cx;
  if (frame->savedStyle & WS_THICKFRAME) right -= 1;
  SetRect(rect, right - bw, o.cy, right, o.cy + bh);
}

void MaximizeButton::Paint(HDC dc) {
  MenuDrawStyle* style = Style();
  if (!style) return;
  RECT r;
  GetRect(&r);
  // The zoom state is read at each painting, so the face follows changes made without this button.
  if (IsZoomed(Window())) style->PaintRestoreButton(dc, &r, pressed);
  else style->PaintMaximizeButton(dc, &r, pressed);
}

void MaximizeButton::Action() {
  HWND window = Window();
  PostMessageA(window, WM_SYSCOMMAND, IsZoomed(window) ? SC_RESTORE : SC_MAXIMIZE, 0);
}

void CloseButton::GetRect(RECT* rect) {
  const SIZE o = frame->InnerOffset();
  int top = 0;
  if (frame->savedStyle & WS_THICKFRAME) top = o.cy;
  else if (frame->savedStyle & WS_BORDER) top = o.cy - 1;
  SetRect(rect, 0, top, frame->metrics->buttonWidth, top + frame->metrics->buttonHeight);
}

void CloseButton::Paint(HDC dc) {
  RECT r;
  GetRect(&r);
  if (MenuDrawStyle* style = Style()) style->PaintCloseButton(dc, &r, count, pressed, nullptr);
}

void CloseButton::Action() {
  // The first two clicks only raise the count to 1 and 2; the third posts WM_CLOSE. The count then
  // stays at 2, so if the window refuses to close, each further click asks again.
  if (count < 2) {
    ++count;
    return;
  }
  PostMessageA(Window(), WM_CLOSE, 0, 0);
}

void RollUpButton::GetRect(RECT* rect) {
  const SIZE o = frame->InnerOffset();
  const int right = WholeWindow(Window()).right - o.cx - 1;
  SetRect(rect, right - frame->metrics->buttonWidth, o.cy, right, o.cy + frame->metrics->buttonHeight);
}

void RollUpButton::Paint(HDC dc) {
  RECT r;
  GetRect(&r);
  if (MenuDrawStyle* style = Style())
    style->DrawRollUpButton(dc, &r, pressed, (frame->frameFlags & WindowFrame::FlagRolledUp) ? 1 : 0);
}

void RollUpButton::Action() {
  HWND window = Window();
  RECT r;
  if (!GetWindowRect(window, &r)) return;
  // SWP_NOMOVE makes the zero position in both calls below irrelevant.
  const UINT how = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
  if (!(frame->frameFlags & WindowFrame::FlagRolledUp)) {
    // The height is kept and the flag set before resizing, because SetWindowPos sends messages to
    // the window before it returns, and their handlers should see the new state. The width is read
    // afresh each time, so a change made while rolled up survives.
    frame->keptHeight = r.bottom - r.top;
    frame->frameFlags |= WindowFrame::FlagRolledUp;
    SetWindowPos(window, nullptr, 0, 0, r.right - r.left, frame->metrics->captionHeight, how);
  } else {
    frame->frameFlags &= ~static_cast<uint32_t>(WindowFrame::FlagRolledUp);
    SetWindowPos(window, nullptr, 0, 0, r.right - r.left, frame->keptHeight, how);
  }
  Repaint();
}

// ------------------------------------------------------------ system-menu button

void SysMenuButton::GetRect(RECT* rect) {
  const SIZE o = frame->InnerOffset();
  SetRect(rect, o.cx, o.cy, o.cx + frame->metrics->buttonWidth, o.cy + frame->metrics->buttonHeight);
}

void SysMenuButton::Paint(HDC dc) {
  RECT r;
  GetRect(&r);
  if (MenuDrawStyle* style = Style()) style->PaintSysMenuButton(dc, Window(), &r, pressed);
}

// Common end of a press: lifts the button, gives up the pressed mark only if it is still this
// element's, and reports the message as consumed.
int SysMenuButton::Release() {
  pressed = 0;
  if (frame->pressedElement == id) frame->pressedElement = 0;
  Repaint();
  return 1;
}

int SysMenuButton::ButtonDown() {
  frame->pressedElement = id;
  pressed = 1;
  Repaint();
  // While another popup is up, the press only shows the button down; ButtonUp lifts it later.
  if (CurrentPopup) return 1;
  g_closePosted = 0;
  HWND window = Window();
  ZWindow* object = WindowObjectOf(window);
  if (!frame->systemMenuItem || !object || g_menuOpen) return Release();
  g_menuOpen = 1;
  GItem* clone = frame->systemMenuItem->Clone();
  RECT button, w;
  GetRect(&button);
  GetWindowRect(window, &w);
  // Window coordinates become screen coordinates here. For a window at (200,100) and a button
  // (4,4)-(22,22), the menu opens at (204,122) and the click rectangle is (204,104)-(222,122).
  const POINT at = {w.left + button.left, w.top + button.bottom};
  const RECT clickRect = {w.left + button.left, w.top + button.top, w.left + button.right, w.top + button.bottom};
  frame->systemMenuOpen = 1;
  PopupMenuModel* popup =
      clone && FrameworkSlots.createPopup ? FrameworkSlots.createPopup(clone, &clickRect) : nullptr;
  // Runs whether or not a popup was made, so the clone is given up on the failure path too.
  if (clone && FrameworkSlots.releaseItem) FrameworkSlots.releaseItem(clone);
  if (!popup) {
    g_menuOpen = 0;
    return Release();
  }
  // Must be set up before the menu runs, while the frame surely exists; afterwards it is the only
  // way to tell whether members may still be touched.
  FrameWatch alive(frame);
  object->TrackPopup(popup, at, TPM_VERTICAL);
  // A global, so it can be reset before knowing whether this element survived.
  g_menuOpen = 0;
  // The window may have been closed from its own menu: then neither the
  // frame nor this element exists any more.
  if (alive.Gone()) return 1;
  return Release();
}

int SysMenuButton::ButtonUp(POINT, int) {
  pressed = 0;
  Repaint();
  return 1;
}

int SysMenuButton::MouseMove(POINT, int) { return 1; }

int SysMenuButton::DoubleClick() {
  // The first click of the pair may have opened the menu, so it is closed before the window is
  // asked to close.
  if (g_menuOpen) CloseMenus();
  if (!g_closePosted) {
    PostMessageA(Window(), WM_CLOSE, 0, 0);
    g_closePosted = 1;
  }
  g_menuOpen = 0;
  return 1;
}

// ------------------------------------------------------------ outline and caption

void FrameOutline::Paint(HDC dc) {
  RECT whole = WholeWindow(Window());
  if (MenuDrawStyle* style = Style()) style->PaintBorder(dc, &whole, frame->IsActive());
}

void CaptionArea::GetRect(RECT* rect) {
  const FrameMetrics& m = *frame->metrics;
  RECT r = WholeWindow(Window());
  const uint32_t s = frame->savedStyle;
  // Example with a sizing frame, width 400, frame width 4, buttons 18 wide, a system menu and both
  // boxes: the sides start at 5 and 395, the menu moves left to 23, and two buttons move right to
  // 359.
  if (s & WS_THICKFRAME) {
    r.left += m.frameWidth + 1;
    r.right -= m.frameWidth + 1;
    r.top += m.frameHeight;
  } else if (s & WS_BORDER) {
    r.right -= m.borderWidth;
    r.top += m.borderHeight;
  }
  if (s & WS_SYSMENU) r.left += m.buttonWidth;
  int counted = 0;
  if (s & WS_MINIMIZEBOX) ++counted;
  if (s & WS_MAXIMIZEBOX) ++counted;
  if (frame->frameFlags & WindowFrame::FlagRollUpButton) ++counted;
  r.right -= counted * m.buttonWidth;
  if (frame->frameFlags & WindowFrame::FlagCloseButton) r.left += m.buttonWidth;
  // Two buttons have a one-pixel gap between them, so the caption gives up one more: 359 becomes
  // 358 in the example above. With no buttons it takes one pixel back.
  if (counted >= 2) r.right -= 1;
  else if (counted == 0) r.right += 1;
  r.bottom = r.top + m.captionHeight;
  *rect = r;
}

void CaptionArea::Paint(HDC dc) {
  MenuDrawStyle* style = Style();
  if (!style) return;
  RECT r;
  GetRect(&r);
  char title[260] = "";
  GetWindowTextA(Window(), title, 260);
  style->PaintCaptionText(dc, &r, title, pressed, frame->IsActive(),
                          (frame->frameFlags & WindowFrame::FlagRollUpButton) ? 1 : 0);
}

int CaptionArea::ButtonDown() {
  // Under the other id the press is reported as not consumed, which leaves the move to the system.
  if (id != kCaptionDragId) return 0;
  // A maximized window stays where it is, as the system's own caption
  // handling leaves it.
  if (IsZoomed(Window())) return 0;
  g_dragWindow = Window();
  GetCursorPos(&g_dragPoint);
  g_dragObject = this;
  // Without the hook no release would ever end the drag.
  if (!RegisterHookCallback(kHookTypeMouse, nullptr, 0, FullDragHook, this, 0)) {
    g_dragWindow = nullptr;
    g_dragObject = nullptr;
    return 0;
  }
  // Consumed, so that the system does not start a move of its own beside this one.
  return 1;
}

int CaptionArea::ButtonUp(POINT, int) {
  // A second way to end the drag; the test on the window keeps the hook from being unregistered
  // twice if it has already ended itself.
  if (id == kCaptionDragId && g_dragWindow) EndFullDrag();
  return 0;
}

int FullDragRunning() { return g_dragWindow != nullptr; }

uint32_t FullDragHook(uint32_t, uintptr_t, HookEvent* event, uintptr_t) {
  const UINT message = event ? event->mouse.message & 0xFFFF : 0;
  // GetAsyncKeyState reports physical buttons, so with swapped buttons the primary one is the
  // right.
  const int leftButton = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  // A release that never reached the hook must not leave the window
  // following the pointer: a button found up ends the drag as well.
  if (message == WM_LBUTTONUP || message == WM_NCLBUTTONUP || !(GetAsyncKeyState(leftButton) & 0x8000)) {
    EndFullDrag();
    return 1;
  }
  if ((message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE) && g_dragWindow) {
    const POINT p = {event->mouse.x, event->mouse.y};
    RECT r;
    if (GetWindowRect(g_dragWindow, &r)) {
      // Moving by the difference keeps the grabbed spot under the cursor. From (300,200) to
      // (310,195) the window shifts by 10 and -5, and the new point becomes the base for the next
      // step.
      OffsetRect(&r, p.x - g_dragPoint.x, p.y - g_dragPoint.y);
      MoveTo(g_dragWindow, r);
    }
    g_dragPoint = p;
  }
  return 1;
}

// ------------------------------------------------------------ sizing trackers

FrameTracker::FrameTracker(WindowFrame* owner) : FrameButton(owner, kFrameTrackerId) {
  // The results are not kept because each tracker enters the frame's list from its base
  // constructor. EdgeTracker uses the protected constructor, which creates no trackers, so this
  // loop does not repeat itself for every edge.
  for (int code : {HTTOP, HTBOTTOM, HTLEFT, HTRIGHT, HTTOPLEFT, HTTOPRIGHT, HTBOTTOMLEFT, HTBOTTOMRIGHT})
    new (std::nothrow) EdgeTracker(owner, code);
}

void FrameTracker::Paint(HDC dc) {
  RECT whole = WholeWindow(Window());
  if (MenuDrawStyle* style = Style()) style->PaintFrame(dc, &whole, frame->IsActive());
}

int FrameTracker::ButtonDown() {
  HWND window = Window();
  // For an edge tracker the id is its hit code, and MouseMove and ButtonUp read it back to know
  // which edges to move.
  frame->pressedElement = id;
  SetCapture(window);
  pressed = 1;
  Repaint();
  // Asked once per press; every move of this sizing uses the same answer.
  g_minTrack = MinimumTrackSize(window);
  if (Config.FullDrag) return 1;
  GetWindowRect(window, &g_trackRect);
  // The band starts on the window's own rectangle, so a release without a move leaves the size
  // unchanged.
  DrawBand(g_trackRect, frame->metrics->frameHeight);
  return 1;
}

int FrameTracker::MouseMove(POINT point, int) {
  HWND window = Window();
  RECT current;
  if (!GetWindowRect(window, &current)) return 1;
  // Starts from the window's real rectangle, not the last band. In band mode the window stands
  // still, so the edges not being dragged cannot drift.
  const RECT next = SizedRect(current, frame->pressedElement, point, g_minTrack);
  if (Config.FullDrag) {
    MoveTo(window, next);
    return 1;
  }
  // Redrawing an unchanged band would only flicker. Otherwise the old one is erased first, with
  // the same rectangle and width it was drawn with.
  if (!EqualRect(&next, &g_trackRect)) {
    DrawBand(g_trackRect, frame->metrics->frameHeight);
    DrawBand(next, frame->metrics->frameHeight);
    g_trackRect = next;
  }
  return 1;
}

int FrameTracker::ButtonUp(POINT, int) {
  HWND window = Window();
  if (IsSizingCode(frame->pressedElement) && !Config.FullDrag) {
    // The second drawing removes the band before the window moves; once the pixels below had
    // changed, inverting them would leave traces.
    DrawBand(g_trackRect, frame->metrics->frameHeight);
    MoveTo(window, g_trackRect);
  }
  ReleaseCapture();
  frame->pressedElement = 0;
  pressed = 0;
  Repaint();
  return 1;
}

// Asked again for each mouse message. Without a style, or when the style leaves this kind of edge
// to the system, the handlers return 0 and do nothing themselves.
bool EdgeTracker::OwnSizing() const {
  MenuDrawStyle* style = Style();
  if (!style) return false;
  return IsCornerCode(id) ? style->CornerSizing != 0 : style->EdgeSizing != 0;
}

int EdgeTracker::ButtonDown() { return OwnSizing() ? FrameTracker::ButtonDown() : 0; }
int EdgeTracker::ButtonUp(POINT point, int code) { return OwnSizing() ? FrameTracker::ButtonUp(point, code) : 0; }
int EdgeTracker::MouseMove(POINT point, int code) { return OwnSizing() ? FrameTracker::MouseMove(point, code) : 0; }
int EdgeTracker::DoubleClick() { return 0; }

void EdgeTracker::Paint(HDC dc) {
  // The style gets the whole window rectangle together with the id, which tells it which edge or
  // corner to draw.
  RECT whole = WholeWindow(Window());
  if (MenuDrawStyle* style = Style()) style->PaintFrameEdge(dc, &whole, id, frame->IsActive(), pressed);
}
