// The list window's non-client area: the room its self-drawn scroll bars
// and column header take inside the list box's window, their painting and
// hit tests, the mouse routed to them, the start of an item drag from a
// press on an entry, and keeping the bars in step with the list box.
#include <new>
#include "menuview/ListHeader.h"
#include "menuview/ButtonScrollBar.h"
#include "menuview/ItemListWindow.h"
#include "menuview/ListScrollBars.h"
#include "menuview/ListWindows.h"
#include "draw/GdiHandles.h"

namespace {

// The part code the column header holds the mouse with.
constexpr int kHeaderPart = HTLISTHEADER;

void (*g_dragStarter)(ItemListWindow*) = StartItemDrag;

}  // namespace

void SetItemDragStarter(void (*starter)(ItemListWindow*)) { g_dragStarter = starter ? starter : StartItemDrag; }

// ------------------------------------------------------------ the bars

int ItemListWindow::CreateScrollBars() {
  delete VertScrollBar;
  delete HorzScrollBar;
  VertScrollBar = new (std::nothrow) SelfVertScrollBar(this);
  ScrollTracking = ScrollTrackingState();
  HorzScrollBar = new (std::nothrow) ButtonScrollBar(this);
  return HorzScrollBar ? 1 : 0;
}

int ItemListWindow::SyncButtonBar() {
  if (!HorzScrollBar) return 0;
  HorzScrollBar->CreateButtons();
  HorzScrollBar->UpdateVisibility();
  // A bar that keeps its buttons is shown from the start.
  if (HorzScrollBar->CountButtons() > 0 && !HorzScrollBar->Shown) {
    HorzScrollBar->Shown = true;
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  return 1;
}

void ItemListWindow::SyncVertScrollBar() {
  if (VertScrollBar) VertScrollBar->SyncFromList();
}

namespace {

// The bar whose parts include the code, the vertical bar first.
ScrollElement* OwnerOf(ItemListWindow* list, int code) {
  if (code == 0) return nullptr;
  if (list->VertScrollBar && list->VertScrollBar->OwnsPart(code)) return list->VertScrollBar;
  if (list->HorzScrollBar && list->HorzScrollBar->OwnsPart(code)) return list->HorzScrollBar;
  return nullptr;
}

bool HeaderShown(ItemListWindow* list) { return list->Header && ListHeaderTopInset(list) > 0; }

}  // namespace

void ItemListWindow::EndLostHeaderPress() {
  if (ScrollTracking.PressedPart != kHeaderPart) return;
  // Still held and still captured: the press goes on.
  if (GetCapture() == hwnd && ScrollInputLeftButtonDown()) return;
  if (Header) Header->AbandonPress();
  else ScrollTracking.PressedPart = 0;
}

namespace {

POINT ClientToScreenPoint(HWND window, int x, int y) {
  POINT p = {x, y};
  ClientToScreen(window, &p);
  return p;
}

}  // namespace

// ------------------------------------------------------------ non-client area

LRESULT ItemListWindow::OnNcCalcSize(HWND h, int zero, RECT* rect) {
  const LRESULT result = DefaultProc(h, WM_NCCALCSIZE, static_cast<WPARAM>(zero), reinterpret_cast<LPARAM>(rect));
  if (!rect) return result;
  if (Header) rect->top += ListHeaderTopInset(this);
  if (VertScrollBar && VertScrollBar->UpdateVisibility()) rect->right -= GetSystemMetrics(SM_CXVSCROLL) + 1;
  if (HorzScrollBar && HorzScrollBar->UpdateVisibility()) rect->bottom -= GetSystemMetrics(SM_CYHSCROLL) + 1;
  return result;
}

LRESULT ItemListWindow::OnNcPaint(HWND h, HRGN region) {
  // A list without self-drawn elements (a dialog's item list) keeps the
  // system's frame and bars.
  if (!VertScrollBar && !HorzScrollBar && !Header)
    return DefaultProc(h, WM_NCPAINT, reinterpret_cast<WPARAM>(region), 0);
  WholeWindowDC dc(h);
  if (!dc) return 0;
  if (VertScrollBar) VertScrollBar->Paint(dc.get(), 0);
  if (HorzScrollBar) HorzScrollBar->Paint(dc.get(), 0);
  if (HeaderShown(this)) PaintListHeader(this, dc.get());
  return 0;
}

LRESULT ItemListWindow::OnNcHitTest(HWND h, int x, int y) {
  if (HeaderShown(this)) {
    RECT r;
    GetWindowRect(h, &r);
    r.left += 1, r.top += 1, r.right -= 1;
    r.bottom = r.top + ListHeaderTopInset(this);
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return kHeaderPart;
  }
  if (VertScrollBar)
    if (const int code = VertScrollBar->HitTest(x, y)) return code;
  if (HorzScrollBar)
    if (const int code = HorzScrollBar->HitTest(x, y)) return code;
  return DefaultProc(h, WM_NCHITTEST, 0, MAKELPARAM(x, y));
}

LRESULT ItemListWindow::OnNcMouseMove(HWND h, int x, int y, UINT hit) {
  EndLostHeaderPress();
  const int pressed = ScrollTracking.PressedPart;
  const POINT at = {x, y};
  if (HeaderShown(this) && (hit == kHeaderPart || pressed == kHeaderPart)) {
    ListHeaderMouse(this, WM_NCMOUSEMOVE, at);
    return 0;
  }
  if (pressed) {
    POINT cursor = at;
    if (ScrollElement* owner = OwnerOf(this, pressed)) owner->OnMouseMove(&cursor, pressed);
    return 0;
  }
  // Over a bar without a press: nothing to follow (a held button that
  // arrives from elsewhere neither starts a repeat nor presses a part).
  if (OwnerOf(this, static_cast<int>(hit))) return 0;
  return DefaultProc(h, WM_NCMOUSEMOVE, hit, MAKELPARAM(x, y));
}

LRESULT ItemListWindow::OnNcLButtonDown(HWND h, int dbl, int x, int y, UINT hit) {
  EndLostHeaderPress();
  const POINT at = {x, y};
  if (HeaderShown(this) && hit == kHeaderPart) {
    ListHeaderMouse(this, WM_NCLBUTTONDOWN, at);
    return 0;
  }
  // A double click on a part acts as a press.
  if (ScrollElement* owner = OwnerOf(this, static_cast<int>(hit))) {
    owner->OnButtonDown(at, static_cast<int>(hit));
    return 0;
  }
  return DefaultProc(h, dbl ? WM_NCLBUTTONDBLCLK : WM_NCLBUTTONDOWN, hit, MAKELPARAM(x, y));
}

LRESULT ItemListWindow::OnNcLButtonUp(HWND h, int x, int y, UINT hit) {
  const int pressed = ScrollTracking.PressedPart;
  const POINT at = {x, y};
  if (pressed) {
    if (pressed == kHeaderPart) {
      if (Header) ListHeaderMouse(this, WM_NCLBUTTONUP, at);
    } else if (ScrollElement* owner = OwnerOf(this, pressed)) {
      owner->OnButtonUp(at, pressed);
    }
    return 0;
  }
  if (HeaderShown(this) && hit == kHeaderPart) {
    ListHeaderMouse(this, WM_NCLBUTTONUP, at);
    return 0;
  }
  if (ScrollElement* owner = OwnerOf(this, static_cast<int>(hit))) {
    owner->OnButtonUp(at, static_cast<int>(hit));
    return 0;
  }
  return DefaultProc(h, WM_NCLBUTTONUP, hit, MAKELPARAM(x, y));
}

LRESULT ItemListWindow::OnNcRButtonDown(HWND h, int dbl, int x, int y, UINT hit) {
  const POINT at = {x, y};
  if (Header && (hit == kHeaderPart || ScrollTracking.PressedPart == kHeaderPart)) {
    ListHeaderMouse(this, WM_NCRBUTTONDOWN, at);
    return 0;
  }
  if (HorzScrollBar && HorzScrollBar->OwnsPart(static_cast<int>(hit)) &&
      !(VertScrollBar && VertScrollBar->OwnsPart(static_cast<int>(hit))))
    if (HorzScrollBar->ShowButtonTip(at, static_cast<int>(hit))) return 0;
  return DefaultProc(h, dbl ? WM_NCRBUTTONDBLCLK : WM_NCRBUTTONDOWN, hit, MAKELPARAM(x, y));
}

LRESULT ItemListWindow::OnSetCursor(HWND h, HWND under, UINT hit, UINT mouseMessage) {
  if (Header && (hit == kHeaderPart || ScrollTracking.PressedPart == kHeaderPart)) {
    POINT cursor;
    GetCursorPos(&cursor);
    if (ListHeaderMouse(this, WM_SETCURSOR, cursor)) return 1;
  }
  return DefaultProc(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(under), MAKELPARAM(hit, mouseMessage));
}

// ------------------------------------------------------------ client mouse

LRESULT ItemListWindow::OnLButtonUp(HWND h, int x, int y, UINT keys) {
  const int pressed = ScrollTracking.PressedPart;
  if (pressed) {
    const POINT at = ClientToScreenPoint(h, x, y);
    if (pressed == kHeaderPart) {
      if (HeaderShown(this)) ListHeaderMouse(this, WM_NCLBUTTONUP, at);
    } else if (ScrollElement* owner = OwnerOf(this, pressed)) {
      owner->OnButtonUp(at, pressed);
    }
    return 0;
  }
  if (GetCapture() == h) ReleaseCapture();
  ClickAnchor = -1;
  ListFlags &= static_cast<uint8_t>(~DragActive);
  return DefaultProc(h, WM_LBUTTONUP, keys, MAKELPARAM(x, y));
}

LRESULT ItemListWindow::OnMouseMove(HWND h, int x, int y, UINT keys) {
  EndLostHeaderPress();
  const int pressed = ScrollTracking.PressedPart;
  if (pressed) {
    const POINT at = ClientToScreenPoint(h, x, y);
    if (pressed == kHeaderPart) {
      if (HeaderShown(this)) ListHeaderMouse(this, WM_NCMOUSEMOVE, at);
    } else if (ScrollElement* owner = OwnerOf(this, pressed)) {
      POINT cursor = at;
      owner->OnMouseMove(&cursor, pressed);
    }
    return 0;
  }
  // No hover tracking: without the button the list box never follows.
  if (!ScrollInputLeftButtonDown()) return 0;
  const LPARAM at = MAKELPARAM(x, y);
  if (ListFlags & DragActive) {
    RECT client;
    GetClientRect(h, &client);
    const POINT p = {x, y};
    return PtInRect(&client, p) ? DefaultProc(h, WM_MOUSEMOVE, keys, at) : 0;
  }
  if (ClickAnchor == -1) return DefaultProc(h, WM_MOUSEMOVE, keys, at);
  RECT entry;
  if (SendMessageA(h, LB_GETITEMRECT, static_cast<WPARAM>(ClickAnchor), reinterpret_cast<LPARAM>(&entry)) == LB_ERR)
    return DefaultProc(h, WM_MOUSEMOVE, keys, at);
  // Half an entry above or below the pressed entry is not yet a drag.
  const int half = (entry.bottom - entry.top) / 2;
  entry.top -= half;
  entry.bottom += half;
  const POINT p = {x, y};
  if (PtInRect(&entry, p)) return 0;
  // The list box ends its selection tracking before the drag takes over.
  OnLButtonUp(h, x, y, keys);
  ListFlags |= DragActive;
  g_dragStarter(this);
  ListFlags &= static_cast<uint8_t>(~DragActive);
  ClickAnchor = -1;
  return 0;
}

// ------------------------------------------------------------ keeping in step

LRESULT ItemListWindow::OnWindowPosChanged(HWND h, WINDOWPOS* pos) {
  const LRESULT r = DefaultProc(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(pos));
  if (HorzScrollBar) HorzScrollBar->SyncPosition();
  return r;
}

LRESULT ItemListWindow::OnHScroll(HWND h, HWND bar, int code, int position) {
  const LRESULT r = DefaultProc(h, WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(position)),
                                reinterpret_cast<LPARAM>(bar));
  // With a bottom bar the header takes the bar's position; without one it
  // follows the message itself.
  if (HorzScrollBar) ButtonBarHeaderFollows(HorzScrollBar, SB_THUMBPOSITION, HorzScrollBar->ReadPosition());
  else if (Header) Header->OnHScroll(code, position);
  return r;
}

LRESULT ItemListWindow::OnVScroll(HWND h, HWND bar, int code, int position) {
  // Wine's list box takes a thumb-track position from its own scroll bar's
  // tracking state, which a self-drawn bar (sending with the list box as
  // the bar) never sets: the position in the message goes to the top index
  // directly.
  const LRESULT r = code == SB_THUMBTRACK && (!bar || bar == h)
                        ? DefaultProc(h, LB_SETTOPINDEX, static_cast<WPARAM>(position & 0xFFFF), 0)
                        : DefaultProc(h, WM_VSCROLL, MAKEWPARAM(code, static_cast<WORD>(position)),
                                      reinterpret_cast<LPARAM>(bar));
  if (VertScrollBar) VertScrollBar->SyncFromList();
  return r;
}

LRESULT ItemListWindow::OnUserMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LB_SETHORIZONTALEXTENT:
      if (HorzScrollBar) HorzScrollBar->SetRange(0, static_cast<int>(wParam));
      return DefaultProc(h, message, wParam, lParam);
    case LB_SETSEL:
    case LB_SETCURSEL: {
      const LRESULT r = DefaultProc(h, message, wParam, lParam);
      SyncVertScrollBar();
      return r;
    }
    default:
      return DefaultProc(h, message, wParam, lParam);
  }
}
