// The column browser's scroll bar: a system scroll bar window whose
// painting and mouse are the program's self-drawn bar, its range the
// column numbers, its two toggles acting on every column.
#include "shell/BrowserScrollBar.h"
#include <new>
#include "app/Application.h"
#include "draw/DrawRoutines.h"
#include "items/GItem.h"
#include "items/ItemAttributes.h"
#include "menuview/DrawStyle.h"
#include "menuview/ItemColumns.h"
#include "menuview/ItemListWindow.h"
#include "menuview/LayoutStrip.h"
#include "menuview/MenuWindows.h"
#include "shell/BrowserColumns.h"

namespace {

// The kinds of the two toggles (the button pictures).
enum : int { kHeaderKind = 3, kColumnsKind = 1, kPlainKind = 2 };

// Counts the right and bottom edges as inside, unlike PtInRect.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; }

// Mouse messages carry client coordinates, while the bar's hit test and tracking take screen ones.
POINT ScreenPoint(HWND window, int x, int y) {
  POINT p = {x, y};
  ClientToScreen(window, &p);
  return p;
}

}  // namespace

// ---- the self-drawn bar ----

BrowserBarElement::BrowserBarElement(BrowserScrollBar* bar) : ScrollElement(), ButtonScrollBar(nullptr), Bar(bar) {}

// The whole window moved to the origin; without a window the rectangle is empty.
void BrowserBarElement::BarRect(RECT* rect) {
  RECT w = {};
  if (OwnerWindow) GetWindowRect(OwnerWindow, &w);
  *rect = {0, 0, w.right - w.left, w.bottom - w.top};
}

int BrowserBarElement::HitTest(int screenX, int screenY) {
  const POINT p = WindowRelative(POINT{screenX, screenY});
  RECT bar;
  BarRect(&bar);
  if (!Inside(bar, p)) return 0;
  // Buttons are tried before the range check, so they can be clicked even when there is nothing to
  // scroll. The search ends at the first id without a rectangle.
  for (int id = ScrollFirstButton; id <= ScrollLastButton; ++id) {
    RECT r;
    if (!ButtonRect(id, &r)) break;
    if (Inside(r, p)) return id;
  }
  if (Minimum == Maximum) return 0;
  return GeometryHitTest(screenX, screenY, false);
}

void BrowserBarElement::Paint(HDC dc, int part) {
  if (!PaintingAllowed || !dc) return;
  MenuDrawStyle* style = Style();
  if (!style) return;
  RECT bar;
  BarRect(&bar);
  const bool buttonPart = part == 0 || (part >= ScrollFirstButton && part <= ScrollLastButton);
  if (Minimum == Maximum) {
    // Nothing to scroll: an empty raised panel with the buttons.
    if (part == 0) {
      RECT panel = bar;
      if (style->Caption.scroll.activeBrush) FillRect(dc, &panel, style->Caption.scroll.activeBrush);
      Frame3D(dc, panel, true);
    }
  } else {
    PaintArrowsAndThumb(dc, style, bar, part, false);
  }
  // Drawn after the panel or track, which would otherwise cover the buttons.
  if (buttonPart) PaintButtons(dc, bar, part);
}

void BrowserBarElement::SendScroll(HWND window, int vertical, int code, int position) {
  if (!window) return;
  // The parent gets the message with the bar as its control, like one from a system scroll bar.
  // The position is cut to 16 bits, ample for column numbers.
  SendMessageA(GetParent(window), vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(position)),
               reinterpret_cast<LPARAM>(window));
}

int BrowserBarElement::CreateButtons() { return Bar ? Bar->CreateButtons() : 1; }

bool BrowserBarElement::ButtonClicked(int id) { return Bar && Bar->OnButtonClick(id) != 0; }

// ---- the bar window ----

BrowserScrollBar::BrowserScrollBar(MenuWindow* browser)
    : ZWindow(App.hInstance ? App.hInstance : GetModuleHandleA(nullptr), "SCROLLBAR",
              browser ? browser->hwnd : nullptr, 0, nullptr, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS),
      Browser(browser),
      Element(this) {
  parentObject = browser;
  // Equal limits mean nothing to scroll, so the bar shows an empty panel until SetRange gives it a
  // real span.
  Element.Position = 1;
  Element.Minimum = 1;
  Element.Maximum = 1;
  Element.Page = 1;
  CreateButtons();
  WindowCreationBlock.style = WS_CHILD | WS_VISIBLE | SBS_HORZ;
  WindowCreationBlock.title = "";
  WindowCreationBlock.parent = browser ? browser->hwnd : nullptr;
  ZWindow::Create();
  // Possible only after Create; until then BarRect has no window to measure.
  Element.OwnerWindow = hwnd;
  if (hwnd) {
    SetScrollRange(hwnd, SB_CTL, 1, 1, FALSE);
    SetScrollPos(hwnd, SB_CTL, 1, FALSE);
  }
}

BrowserScrollBar::~BrowserScrollBar() { Element.OwnerWindow = nullptr; }

LRESULT BrowserScrollBar::OnPaint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (dc) Element.Paint(dc, 0);
  EndPaint(h, &ps);
  return 0;
}

LRESULT BrowserScrollBar::OnLButtonDown(HWND h, int, int x, int y, UINT) {
  const POINT p = ScreenPoint(h, x, y);
  // The part found here is kept for the following move and release, which do not test again what
  // was pressed.
  ScrollTracking.PressedPart = Element.HitTest(p.x, p.y);
  Element.OnButtonDown(p, ScrollTracking.PressedPart);
  return 0;
}

LRESULT BrowserScrollBar::OnMouseMove(HWND, int, int, UINT) {
  if (!Element.Tracking || !ScrollTracking.PressedPart) return 0;
  POINT cursor;
  Element.OnMouseMove(&cursor, ScrollTracking.PressedPart);
  return 0;
}

LRESULT BrowserScrollBar::OnLButtonUp(HWND h, int x, int y, UINT) {
  if (!Element.Tracking) return 0;
  Element.OnButtonUp(ScreenPoint(h, x, y), ScrollTracking.PressedPart);
  return 0;
}

LRESULT BrowserScrollBar::OnRButtonDown(HWND h, int, int x, int y, UINT) {
  const POINT p = ScreenPoint(h, x, y);
  ScrollTracking.PressedPart = Element.HitTest(p.x, p.y);
  Element.ShowPartTip(p, ScrollTracking.PressedPart);
  // A right click only shows a tip, so the pressed part is forgotten at once and starts no
  // tracking.
  ScrollTracking.PressedPart = 0;
  return 0;
}

// ---- range and position ----

void BrowserScrollBar::SetRange(int minimum, int maximum) {
  // The control keeps the same range, so that it can hold the position.
  if (hwnd) SetScrollRange(hwnd, SB_CTL, minimum, maximum, FALSE);
  Element.SetRange(minimum, maximum);
  // Reads the position back from the element after its range has changed, so that the control and
  // the element agree.
  if (hwnd) SetScrollPos(hwnd, SB_CTL, Element.Position, FALSE);
}

void BrowserScrollBar::GetRange(int* minimum, int* maximum) const {
  if (minimum) *minimum = Element.Minimum;
  if (maximum) *maximum = Element.Maximum;
}

int BrowserScrollBar::SetPos(int position, int repaint) {
  // Limits are applied only to a changed position: in a range of 1 to 4, asking for 9 gives 4. The
  // repaint below happens even if nothing changed.
  if (position != Element.Position) {
    if (position < Element.Minimum) position = Element.Minimum;
    if (position > Element.Maximum) position = Element.Maximum;
    Element.Position = position;
    if (hwnd) SetScrollPos(hwnd, SB_CTL, position, FALSE);
  }
  if (repaint) Element.Redraw(0);
  return Element.Position;
}

// Line steps at either end do nothing, while page and thumb moves are clamped and repaint in any
// case. With limits 1 and 4, position 3 and page 2, a page left goes to 1 and a page right to 4.
// Other codes, such as SB_ENDSCROLL, are ignored.
void BrowserScrollBar::OnHScroll(int code, int thumbPosition) {
  const int pos = Element.Position, min = Element.Minimum, max = Element.Maximum, page = Element.Page;
  switch (code) {
    case SB_LINELEFT:
      if (pos - 1 >= min) SetPos(pos - 1, 1);
      break;
    case SB_LINERIGHT:
      if (pos + 1 <= max) SetPos(pos + 1, 1);
      break;
    case SB_PAGELEFT:
      SetPos(pos - page < min ? min : pos - page, 1);
      break;
    case SB_PAGERIGHT:
      SetPos(pos + page > max ? max : pos + page, 1);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      SetPos(thumbPosition < min ? min : (thumbPosition > max ? max : thumbPosition), 1);
      break;
    case SB_TOP:
      if (pos != min) SetPos(min, 1);
      break;
    case SB_BOTTOM:
      SetPos(max, 1);
      break;
    default:
      break;
  }
}

// ---- buttons ----

int BrowserScrollBar::CreateButtons() {
  GItem* root = Browser ? Browser->GetItemAt(-1, 0) : nullptr;
  const SubItemFlags* settings = root ? root->SubItemFlags : nullptr;
  const bool header = settings && settings->WithListHeader != 0;
  // A value of 0 or 1 shows the toggle pressed; without settings both toggles start released.
  const bool columns = settings && settings->iShowItemParts <= 1;
  // The null in the third place ends the list for SetButtons.
  PanelButton* made[3] = {
      new (std::nothrow) PanelButton(kHeaderKind, PanelButton::Toggle | (header ? PanelButton::On : 0u), ""),
      new (std::nothrow) PanelButton(kColumnsKind, PanelButton::Toggle | (columns ? PanelButton::On : 0u), ""),
      nullptr};
  Element.DeleteButtons();
  // Either both buttons are handed over or neither is. After a failure the old ones are gone too,
  // and the bar works without buttons.
  if (made[0] && made[1]) {
    Element.SetButtons(made);
  } else {
    delete made[0];
    delete made[1];
  }
  // Skipped during construction, when the buttons are made before the window.
  if (hwnd) {
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
  }
  return 1;
}

int BrowserScrollBar::OnButtonClick(int buttonId) {
  PanelButton* button = Element.FindButton(buttonId);
  ItemListWindow* first = Browser ? Browser->List : nullptr;
  if (!button || !first || !first->Model) return 0;
  button->Action(hwnd);
  // Read after Action, which has just switched the toggle, so this is the new state.
  const bool on = (button->ButtonFlags & PanelButton::On) != 0;
  for (ListItemModel* pane = first->Model; pane;) {
    if (button->Kind == kColumnsKind) {
      GItem* root = pane->Root;
      if (root && root->SubItemFlags) {
        // A pressed toggle passes 0 and a released one 1; the columns are then rebuilt from the
        // value stored here. Panes whose root has no settings are passed over.
        root->SubItemFlags->iShowItemParts = DefaultShowItemParts(root, on ? 0 : 1);
        pane->UpdateColumns(root);
      }
    } else if (button->Kind == kHeaderKind) {
      if (pane->ListWindow) pane->ListWindow->ShowColumnHeader(on ? 1 : 0);
    }
    // The first column's model has the general type, so each step checks the kind before following
    // Next; a model of another kind ends the walk.
    BrowserPaneModel* browserPane = AsBrowserPane(pane);
    pane = browserPane ? browserPane->Next : nullptr;
  }
  return 1;
}
