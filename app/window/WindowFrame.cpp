// The self-drawn window frame: attaching the elements, the non-client
// messages, the sizing hit test and the system-menu popup.
#include "app/window/WindowFrame.h"
#include <cstring>
#include <new>
#include "app/AppConfig.h"
#include "app/HandlerSlots.h"
#include "app/MouseHookManager.h"
#include "app/SysUtil.h"
#include "app/window/FrameElements.h"
#include "app/window/Window.h"
#include "items/GItem.h"
#include "menuview/DrawStyle.h"
#include "menuview/PopupMenu.h"
#include "draw/DrawRoutines.h"

// The one copy of the system's frame sizes that CacheFrameMetrics refreshes.
FrameMetrics SharedFrameMetrics;

// Reads every size anew and overwrites what was there, including a captionHeight that
// AttachButtons has adjusted for a roll-up frame if it is this object. A captionHeight of 0 is
// what the WindowFrame constructor takes as not yet filled.
void FrameMetrics::Fill() {
  dialogFrameWidth = GetSystemMetrics(SM_CXDLGFRAME);
  dialogFrameHeight = GetSystemMetrics(SM_CYDLGFRAME);
  frameWidth = GetSystemMetrics(SM_CXFRAME);
  frameHeight = GetSystemMetrics(SM_CYFRAME);
  captionHeight = GetSystemMetrics(SM_CYCAPTION);
  buttonHeight = GetSystemMetrics(SM_CYSIZE);
  buttonWidth = GetSystemMetrics(SM_CXSIZE);
  borderWidth = GetSystemMetrics(SM_CXBORDER);
  borderHeight = GetSystemMetrics(SM_CYBORDER);
  menuHeight = GetSystemMetrics(SM_CYMENU);
}

// The sizes are renewed before the windows are refreshed, so that whatever the refresh recomputes
// can use the new values.
void CacheFrameMetrics() {
  SharedFrameMetrics.Fill();
  HookManager.RefreshAppWindows();
}

namespace {

// The frame is recomputed (WM_NCCALCSIZE) and drawn again, visible or not.
void RecomputeFrame(HWND window) {
  // The zeros for position and size are ignored because of the flags. SWP_FRAMECHANGED is what
  // matters: Windows caches frame styles, and a change made through SetWindowLongPtr takes effect
  // only after such a call.
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  // Wine recomputes the frame but does not repaint it by itself.
  if (IsWindowVisible(window)) RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

// The sizing hit test on the window rectangle (every comparison inclusive).
int SizingHitCode(const RECT& w, POINT p, const FrameMetrics& m) {
  const int F = m.frameWidth, G = m.frameHeight, W = m.buttonWidth, H = m.buttonHeight;
  const int x = p.x, y = p.y;
  if (x >= w.left && x <= w.left + F && y >= w.top && y <= w.bottom) {
    if (y >= w.top + H && y <= w.bottom - H) return HTLEFT;
    // The middle stretch has been ruled out, so a point at or below top + H must lie in the bottom
    // corner.
    return y >= w.top + H ? HTBOTTOMLEFT : HTTOPLEFT;
  }
  if (x >= w.right - F && x <= w.right && y >= w.top && y <= w.bottom) {
    if (y >= w.top + H && y <= w.bottom - H) return HTRIGHT;
    return y >= w.top + H ? HTBOTTOMRIGHT : HTTOPRIGHT;
  }
  // The side bands were tested first, so only points further in than F get here. Near the ends
  // they still count as corners, up to W from the edge.
  if (x >= w.left && x <= w.right && y >= w.top && y <= w.top + G) {
    if (x >= w.left + W && x <= w.right - W) return HTTOP;
    return x < w.left + W ? HTTOPLEFT : HTTOPRIGHT;
  }
  if (x >= w.left && x <= w.right && y >= w.bottom - G && y <= w.bottom) {
    if (x >= w.left + W && x <= w.right - W) return HTBOTTOM;
    return x >= w.left + W ? HTBOTTOMRIGHT : HTBOTTOMLEFT;
  }
  return HTBORDER;
}

POINT PointOf(LPARAM lParam) {
  // Screen coordinates can be negative with several monitors. The short cast turns a word of
  // 0xFFFB into -5 rather than 65531.
  return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

}  // namespace

// ------------------------------------------------------------ life

WindowFrame::WindowFrame(HWND hwnd, WNDPROC proc, MenuDrawStyle** holder, GItem* menuItem)
    : window(hwnd), defaultProc(proc ? proc : DefWindowProcA), styleHolder(holder), systemMenuItem(menuItem) {
  // This reference is the frame's own and is given back in the destructor.
  if (systemMenuItem) systemMenuItem->AddRef();
  // No elements are attached by this constructor. The numbered variants attach them in theirs, and
  // a frame built without a window does so at its first message in HandleMessage.
  if (!metrics->captionHeight) metrics->Fill();
}

// Detects the death of a frame during a call that may run foreign code. Each watch lives on the
// stack and links itself at the head of the frame's list. The frame's destructor sets frame_ to
// null in all of them, so the caller can find out without touching the dead frame.
FrameWatch::FrameWatch(WindowFrame* frame) : frame_(frame) {
  if (!frame_) return;
  next_ = frame_->watches;
  frame_->watches = this;
}

FrameWatch::~FrameWatch() {
  // With frame_ null the list no longer exists, and there is nothing to unlink from.
  if (!frame_) return;
  for (FrameWatch** at = &frame_->watches; *at; at = &(*at)->next_) {
    if (*at == this) {
      *at = next_;
      break;
    }
  }
}

WindowFrame::~WindowFrame() {
  // Done before anything else is torn down, so that callers further up the stack learn of the
  // deletion even if the releases below run other code.
  for (FrameWatch* w = watches; w; w = w->next_) w->frame_ = nullptr;
  watches = nullptr;
  // A style of the frame's own goes with it; the current one (the
  // program's cell), marked installed or not, never does.
  if (styleHolder && styleHolder != &GlobalDrawStyle && *styleHolder && !(*styleHolder)->installed) {
    delete *styleHolder;
    *styleHolder = nullptr;
  }
  if (systemMenuItem) {
    // The field is emptied before the release, so code run by the release does not find an item
    // that is on its way out.
    GItem* item = systemMenuItem;
    systemMenuItem = nullptr;
    if (FrameworkSlots.releaseItem) FrameworkSlots.releaseItem(item);
  }
  DeleteElements();
}

void WindowFrame::DeleteElements() {
  for (FrameButton*& e : elements) {
    delete e;
    e = nullptr;
  }
  // The id would otherwise name an element that no longer exists, and mouse messages would go on
  // being treated as part of a press.
  pressedElement = 0;
}

// Takes the border, caption and system menu away from the system and builds the frame's own
// elements for them. savedStyle keeps the style as it was, and later size and hit calculations
// rely on it, not on the window's present style. The style is read from the window, so a repeated
// call must be preceded by putting the full style back, as SetWindowStyle does; otherwise the
// stripped style would be saved.
void WindowFrame::AttachButtons() {
  DeleteElements();
  if (!window) return;
  savedStyle = static_cast<uint32_t>(GetWindowLongPtrA(window, GWL_STYLE));
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits vanish from the window. The
  // tests below therefore look at savedStyle.
  SetWindowLongPtrA(window, GWL_STYLE,
                    static_cast<LONG_PTR>(savedStyle & ~static_cast<uint32_t>(WS_SYSMENU | WS_CAPTION | WS_THICKFRAME)));
  // The system may have been given the title before the frame saw it.
  if (text.IsEmpty()) {
    char title[260] = "";
    // Asks the default procedure directly, since the frame's own WM_GETTEXT answers from text,
    // which is still empty.
    defaultProc(window, WM_GETTEXT, sizeof title, reinterpret_cast<LPARAM>(title));
    if (title[0]) text = title;
  }
  // Each constructor puts itself into the list.
  if (savedStyle & WS_THICKFRAME)
    new (std::nothrow) FrameTracker(this);
  else if (savedStyle & WS_BORDER)
    new (std::nothrow) FrameOutline(this);
  // The order of construction is the order in the list. PaintElements draws in that order, and
  // HitTest stops at the first element containing the point. If an allocation fails, no
  // constructor runs and the frame simply lacks that element.
  if (savedStyle & (WS_BORDER | WS_DLGFRAME)) new (std::nothrow) CaptionArea(this, Config.FullDrag);
  if (savedStyle & WS_SYSMENU) {
    new (std::nothrow) SysMenuButton(this);
    // An item given to the constructor takes precedence. One fetched here is kept over later calls
    // and released by the destructor.
    if (!systemMenuItem && FrameworkSlots.systemMenuOf) systemMenuItem = FrameworkSlots.systemMenuOf(window);
  }
  if (savedStyle & WS_MINIMIZEBOX) new (std::nothrow) MinimizeButton(this);
  if (savedStyle & WS_MAXIMIZEBOX) new (std::nothrow) MaximizeButton(this);
  if (frameFlags & FlagCloseButton) new (std::nothrow) CloseButton(this);
  if (frameFlags & FlagRollUpButton) {
    new (std::nothrow) RollUpButton(this);
    metrics->captionHeight = GetCaptionHeight();
  }
  // The system's DrawMenuBar recomputes nothing for a window without a
  // menu bar: the frame has the non-client area computed anew itself.
  RecomputeFrame(window);
}

void WindowFrame::SetWindowStyle(LONG style) {
  if (!window || !IsWindow(window)) return;
  // The complete style goes to the window first because AttachButtons reads it back from there,
  // saves it and strips it again.
  SetWindowLongPtrA(window, GWL_STYLE, style);
  AttachButtons();
}

FrameButton* WindowFrame::FindButton(int id) {
  for (FrameButton* e : elements) {
    // AddButton fills the first free slot and DeleteElements empties them all, so the list has no
    // gaps and the first null marks its end.
    if (!e) break;
    if (e->id == id) return e;
  }
  return nullptr;
}

// Returns 1 when the element was stored, after which DeleteElements will delete it, and 0 when no
// slot is free.
int WindowFrame::AddButton(FrameButton* element) {
  for (FrameButton*& e : elements) {
    if (!e) {
      e = element;
      return 1;
    }
  }
  return 0;
}

int WindowFrame::RunElementAction(int elementId) {
  FrameButton* e = FindButton(elementId);
  if (!e) return 0;
  // The action may close the window and delete the frame, so nothing of either is used afterwards.
  e->Action();
  return 1;
}

// Thickness of the border alone, without the caption. A sizing border takes precedence over a thin
// one, the same order OnCalcSize uses.
SIZE WindowFrame::InnerOffset() const {
  if (savedStyle & WS_THICKFRAME) return SIZE{metrics->frameWidth, metrics->frameHeight};
  if (savedStyle & WS_BORDER) return SIZE{metrics->borderWidth, metrics->borderHeight};
  return SIZE{0, 0};
}

void WindowFrame::PaintElements() {
  if (!window) return;
  // A window DC covers the non-client area and has its origin at the window's top left corner,
  // which is the system HitTest uses for element rectangles too.
  HDC dc = GetWindowDC(window);
  if (!dc) return;
  for (FrameButton* e : elements) {
    if (!e) break;
    e->Paint(dc);
  }
  ReleaseDC(window, dc);
}

// ------------------------------------------------------------ messages

bool WindowFrame::TakesMessage(UINT message) const {
  if (!window) return true;
  // The messages of HandleMessage's cases below.
  switch (message) {
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETMINMAXINFO:
    case WM_NCCALCSIZE:
    case WM_NCHITTEST:
    case WM_NCPAINT:
    case WM_NCACTIVATE:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCRBUTTONUP:
    case WM_SYSCHAR:
    case WM_SYSCOMMAND:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      return true;
    default:
      return false;
  }
}

// The caller sets passOn to 1 and skipDefault to 0 beforehand. A case that clears passOn makes its
// return value the final answer, while one that leaves it set lets the window object handle the
// message as well. After any call that may run foreign code, alive must be checked before a member
// is written.
LRESULT WindowFrame::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!window) {
    window = hwnd;
    AttachButtons();
  }
  // The handlers below may run a modal popup or let other windows run.
  FrameWatch alive(this);
  switch (message) {
    case WM_SETTEXT: {
      const char* t = reinterpret_cast<const char*>(lParam);
      // A null or empty title clears the stored text, which the frame uses for WM_GETTEXT.
      if (t && *t) text = t;
      else text.Clear();
      const LRESULT r = defaultProc(hwnd, WM_SETTEXT, wParam, lParam);
      if (IsWindowVisible(hwnd) && !IsIconic(hwnd)) PaintElements();
      passOn = 0;
      return r;
    }
    case WM_GETTEXT:
      passOn = 0;
      return OnGetText(wParam, reinterpret_cast<char*>(lParam));
    case WM_GETMINMAXINFO:
      OnGetMinMaxInfo(hwnd, reinterpret_cast<MINMAXINFO*>(lParam));
      passOn = 0;
      return 0;
    case WM_NCCALCSIZE:
      passOn = 0;
      return OnCalcSize(hwnd, lParam);
    case WM_NCHITTEST: {
      bool consumed = false;
      const LRESULT code = HitTest(hwnd, lParam, &consumed);
      // A hit test the frame did not decide, as for a minimized window, stays open to the object.
      if (consumed) passOn = 0;
      return code;
    }
    case WM_NCPAINT:
      // A minimized window has no elements to draw, so the message is passed on.
      if (IsIconic(hwnd)) return 0;
      PaintElements();
      passOn = 0;
      return 0;
    case WM_NCACTIVATE:
      if (IsIconic(hwnd)) return 1;
      // The state is recorded even while the window is hidden, so that a later paint shows the
      // right one.
      if (wParam) state |= StateActive;
      else state &= ~static_cast<uint32_t>(StateActive);
      if (IsWindowVisible(hwnd)) PaintElements();
      passOn = 0;
      return 1;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: {
      state |= StateActive;
      // For non-client messages wParam is the hit code, and HitTest returns an element's id as
      // that code. The id therefore finds the element directly.
      FrameButton* e = FindButton(static_cast<int>(wParam));
      // A press where no element has that code counts as consumed, so it does not reach the
      // object.
      const int consumed = !e ? 1 : (message == WM_NCLBUTTONDOWN ? e->ButtonDown() : e->DoubleClick());
      if (alive.Gone()) return 0;
      if (consumed) passOn = 0;
      return 0;
    }
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONUP:
      if (pressedElement) PressedMouse(hwnd, message, PointOf(lParam), static_cast<int>(wParam));
      return 0;
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
      // The menu is opened first, and only then is it asked whether frame and window survived it.
      if (OpenSystemMenuAtCursor(hwnd) && !alive.Gone() && IsWindow(hwnd)) passOn = 0;
      return 0;
    case WM_NCRBUTTONUP:
      passOn = 0;
      skipDefault = 1;
      return 0;
    case WM_SYSCHAR:
      // Alt+Space arrives as this character and acts like a press on the system menu button.
      // Without such a button the message is passed on.
      if (wParam == ' ') {
        if (FrameButton* e = FindButton(kSysMenuButtonId)) {
          e->ButtonDown();
          if (!alive.Gone() && IsWindow(hwnd)) passOn = 0;
        }
      }
      return 0;
    case WM_SYSCOMMAND:
      return OnSysCommand(hwnd, wParam);
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
      // With nothing pressed these are ordinary client messages for the object.
      if (!pressedElement) return 0;
      POINT p;
      GetCursorPos(&p);
      bool ignored = false;
      // While the mouse is captured, the system sends client messages without a hit test. The code
      // is worked out here from the cursor position, so that PressedMouse gets the same input as
      // from WM_NCMOUSEMOVE and WM_NCLBUTTONUP. Whether the hit test counts as consumed does not
      // matter here.
      const int code = static_cast<int>(HitTest(hwnd, MAKELPARAM(p.x, p.y), &ignored));
      PressedMouse(hwnd, message == WM_MOUSEMOVE ? WM_NCMOUSEMOVE : WM_NCLBUTTONUP, p, code);
      if (message == WM_LBUTTONUP && !alive.Gone()) {
        ReleaseCapture();
        if (IsWindow(hwnd)) {
          pressedElement = 0;
          passOn = 0;
        }
      }
      return 0;
    }
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      // Releasing another button during a press cancels it: the capture and the pressed id are
      // dropped, and the element's ButtonUp is not called.
      if (pressedElement) {
        ReleaseCapture();
        pressedElement = 0;
        passOn = 0;
        if (message == WM_RBUTTONUP) skipDefault = 1;
      }
      return 0;
    default:
      return 0;
  }
}

// Hands a move or release to the pressed element, wherever the pointer is now; point and code tell
// the element whether it is still over itself. A consumed event clears passOn.
void WindowFrame::PressedMouse(HWND hwnd, UINT message, POINT point, int code) {
  FrameButton* e = FindButton(pressedElement);
  if (!e) return;
  FrameWatch alive(this);
  if (message == WM_NCMOUSEMOVE) {
    if (e->MouseMove(point, code) && !alive.Gone()) passOn = 0;
    return;
  }
  // The capture is given up before ButtonUp, so a popup or window opened by it starts with the
  // mouse free. pressedElement stays set until ButtonUp has returned.
  ReleaseCapture();
  const int consumed = e->ButtonUp(point, code);
  if (alive.Gone()) return;
  pressedElement = 0;
  if (consumed && IsWindow(hwnd)) passOn = 0;
}

LRESULT WindowFrame::OnGetText(WPARAM size, char* buffer) {
  // A size of 0 must stop here, because size - 1 below is unsigned and would wrap to a huge count.
  if (!size || !buffer) return 0;
  const char* t = text.c_str();
  const size_t length = std::strlen(t);
  // The size includes the terminator. "Window" with a size of 5 copies 4 characters, ends with the
  // null and returns 4.
  const size_t n = length < size - 1 ? length : size - 1;
  std::memcpy(buffer, t, n);
  buffer[n] = 0;
  return static_cast<LRESULT>(n);
}

void WindowFrame::OnGetMinMaxInfo(HWND hwnd, MINMAXINFO* info) {
  defaultProc(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(info));
  // Only a sizing frame needs its maximized size corrected; for others the default values stand.
  if (!info || !(savedStyle & WS_THICKFRAME)) return;
  RECT area;
  if (FrameworkSlots.workArea) FrameworkSlots.workArea(&area);
  else SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  const int F = metrics->frameWidth, G = metrics->frameHeight;
  // The maximized window is larger than the work area by the border on each side, which puts the
  // borders just outside it. A work area of 1920 by 1040 at 0,0 with borders of 4 gives 1928 by
  // 1048 at -4,-4.
  info->ptMaxSize = POINT{area.right - area.left + 2 * F, area.bottom - area.top + 2 * G};
  info->ptMaxPosition = POINT{area.left - F, area.top - G};
}

// The default procedure works with the stripped style, so the space for border and caption is
// taken off here. With borders of 4 and a captionHeight of 19, a rectangle of 0,0 to 300,200 that
// it left unchanged becomes 4,22 to 296,196.
LRESULT WindowFrame::OnCalcSize(HWND hwnd, LPARAM lParam) {
  const LRESULT r = defaultProc(hwnd, WM_NCCALCSIZE, 0, lParam);
  RECT* rect = reinterpret_cast<RECT*>(lParam);
  if (!rect) return r;
  if (savedStyle & WS_THICKFRAME)
    InflateRect(rect, -metrics->frameWidth, -metrics->frameHeight);
  else if (savedStyle & WS_BORDER)
    InflateRect(rect, -metrics->borderWidth, -metrics->borderHeight);
  if (savedStyle & (WS_BORDER | WS_DLGFRAME)) rect->top += metrics->captionHeight - 1;
  if (frameFlags & (FlagCloseButton | FlagRollUpButton))
    rect->top += metrics->captionHeight - GetSystemMetrics(SM_CYCAPTION);
  if (frameFlags & FlagRollUpButton) rect->top -= 1;
  return r;
}

// The answer is settled in stages: the default code, then the sizing band, then any element under
// the point, and last the draw style's mapping. An element's id is returned as it is, without the
// mapping.
LRESULT WindowFrame::HitTest(HWND hwnd, LPARAM lParam, bool* consumed) {
  *consumed = false;
  if (!IsWindow(hwnd)) return 0;
  LRESULT code = defaultProc(hwnd, WM_NCHITTEST, 0, lParam);
  if (IsIconic(hwnd)) return code;
  *consumed = true;
  const POINT p = PointOf(lParam);
  RECT w;
  GetWindowRect(hwnd, &w);
  if (savedStyle & WS_THICKFRAME) {
    RECT inner = w;
    InflateRect(&inner, -metrics->frameWidth, -metrics->frameHeight);
    // Only points between the outer and the inner rectangle are tested for sizing; inside, the
    // default code remains.
    if (PtInRect(&w, p) && !PtInRect(&inner, p)) code = SizingHitCode(w, p, *metrics);
  }
  // Element rectangles are relative to the window. With the window's left edge at 100, a screen x
  // of 110 becomes 10.
  const POINT local = {p.x - w.left, p.y - w.top};
  for (FrameButton* e : elements) {
    if (!e) break;
    RECT r;
    e->GetRect(&r);
    if (PtInRect(&r, local)) return e->id;
  }
  MenuDrawStyle* style = Style();
  return style ? style->MapHitTest(static_cast<int>(code)) : code;
}

LRESULT WindowFrame::OnSysCommand(HWND hwnd, WPARAM command) {
  const UINT c = static_cast<UINT>(command);
  // The system uses the low four bits of the command for itself, so they are masked off: 0xF012
  // becomes 0xF010, which is SC_MOVE. Moving a maximized window is swallowed here.
  if ((c & 0xFFF0) == SC_MOVE && IsZoomed(hwnd)) {
    passOn = 0;
    skipDefault = 1;
    return 0;
  }
  FrameWatch alive(this);
  // These commands are compared in full, without the mask. Both run the roll-up element's action
  // and are consumed even if the frame has no such element.
  if (c == 0xFF05 || c == 0xFF06) {
    CloseMenus();
    if (FrameButton* e = FindButton(kRollUpButtonId)) e->Action();
    if (!alive.Gone() && IsWindow(hwnd)) passOn = 0;
    return 0;
  }
  if (c == 0xFF07) {
    CloseMenus();
    ZWindow* object = WindowObjectOf(hwnd);
    // Without an object or a handler nothing is arranged, but the command still counts as handled.
    if (object && FrameworkSlots.arrangeWindows) FrameworkSlots.arrangeWindows(hwnd, object->windowKindFlags);
    if (!alive.Gone()) passOn = 0;
    return 0;
  }
  return 0;
}

// Returns true only if a popup was shown. The WM_NCRBUTTONDOWN case passes the click on otherwise.
bool WindowFrame::OpenSystemMenuAtCursor(HWND hwnd) {
  CloseMenus();
  // A popup still current after CloseMenus means the menus did not all close, and no second one is
  // started on top.
  if (CurrentPopup) return false;
  ZWindow* object = WindowObjectOf(hwnd);
  if (!object) return false;
  // The frame's own item is cloned, so the release below gives up the clone and leaves
  // systemMenuItem intact.
  GItem* item = systemMenuItem           ? systemMenuItem->Clone()
                 : FrameworkSlots.systemMenuOf ? FrameworkSlots.systemMenuOf(hwnd)
                                               : nullptr;
  // Without the window manager's extended system menu there is nothing to
  // show, and the click goes on.
  if (!item) return false;
  PopupMenuModel* popup = FrameworkSlots.createPopup ? FrameworkSlots.createPopup(item, nullptr) : nullptr;
  // Released whether or not a popup was created, before the early return can skip it.
  if (FrameworkSlots.releaseItem) FrameworkSlots.releaseItem(item);
  if (!popup) return false;
  // Set before the tracking starts, because the frame may no longer exist when TrackPopupAtCursor
  // returns. No member is touched after that call.
  systemMenuOpen = 1;
  object->TrackPopupAtCursor(popup, TPM_RIGHTBUTTON | TPM_CENTERALIGN);
  return true;
}

// ------------------------------------------------------------ variants

WindowFrame1::WindowFrame1(HWND w, WNDPROC proc, MenuDrawStyle** holder, GItem* item)
    : WindowFrame(w, proc, holder, item) {
  // Without a window there is nothing to attach to yet; the first message supplies the handle and
  // attaches the elements then.
  if (window) AttachButtons();
}
WindowFrame1::~WindowFrame1() = default;
void WindowFrame1::AttachButtons() { WindowFrame::AttachButtons(); }

WindowFrame2::WindowFrame2(HWND w, WNDPROC proc, MenuDrawStyle** holder, GItem* item)
    : WindowFrame(w, proc, holder, item) {
  if (window) AttachButtons();
}
WindowFrame2::~WindowFrame2() = default;
void WindowFrame2::AttachButtons() { WindowFrame::AttachButtons(); }

// The WindowFrame2 constructor has already attached the elements. Attaching again here would read
// the stripped style and lose the saved one.
WindowFrame3::WindowFrame3(HWND w, WNDPROC proc, MenuDrawStyle** holder, GItem* item)
    : WindowFrame2(w, proc, holder, item) {}
WindowFrame3::~WindowFrame3() = default;

// Returns null when memory runs out. Any DrawStyle other than 1, 2 or 3 gives the plain frame,
// whose constructor does not attach elements even when it is given a window.
WindowFrame* CreateWindowFrame(HWND window, WNDPROC proc, MenuDrawStyle** holder, GItem* item) {
  switch (Config.DrawStyle) {
    case 1: return new (std::nothrow) WindowFrame1(window, proc, holder, item);
    case 2: return new (std::nothrow) WindowFrame2(window, proc, holder, item);
    case 3: return new (std::nothrow) WindowFrame3(window, proc, holder, item);
    default: return new (std::nothrow) WindowFrame(window, proc, holder, item);
  }
}
