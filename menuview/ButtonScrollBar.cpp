// The bottom bar of list windows with its button parts.
#include "menuview/ButtonScrollBar.h"
#include <new>
#include "app/Application.h"
#include "app/window/ToolTip.h"
#include "items/GItem.h"
#include "items/ItemAttributes.h"
#include "menuview/DrawStyle.h"
#include "menuview/ItemColumns.h"
#include "menuview/ItemListModel.h"
#include "menuview/ItemListWindow.h"
#include "menuview/LayoutStrip.h"
#include "menuview/ListModels.h"
#include "menuview/ListWindows.h"

namespace {

// The kinds that ButtonClicked switches on. They are separate from the part ids, which count up
// from ScrollFirstButton by position in the bar.
enum : int { kHeaderToggle = 3, kColumnsToggle = 1, kPlainButton = 2 };

// Unlike PtInRect, this counts the right and bottom edges as inside, so a point on the bar's last
// row or column still hits.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; }

int H() { return GetSystemMetrics(SM_CYHSCROLL); }
int X() { return GetSystemMetrics(SM_CXHSCROLL); }

}  // namespace

void ButtonBarClicked(ButtonScrollBar* bar, int part) {
  if (bar) bar->ButtonClicked(part);
}
void ButtonBarShowTip(ButtonScrollBar* bar, POINT point, int part) {
  if (bar) bar->ShowButtonTip(point, part);
}

ButtonScrollBar::ButtonScrollBar(ItemListWindow* list) : ScrollElement(), ListScrollBar(list) {}

ButtonScrollBar::~ButtonScrollBar() { DeleteButtons(); }

// ---- buttons ----

void ButtonScrollBar::SetButtons(PanelButton* const* buttons) {
  // The previous pointers are overwritten here, not deleted, which is why CreateButtons calls
  // DeleteButtons first.
  int n = 0;
  for (; buttons && buttons[n] && n < kMaxButtons; ++n) {
    buttons_[n] = buttons[n];
    buttons_[n]->Id = ScrollFirstButton + n;
  }
  // The rest of a longer list is not the bar's.
  for (int i = n; i <= kMaxButtons; ++i) buttons_[i] = nullptr;
}

int ButtonScrollBar::CountButtons() const {
  int n = 0;
  while (n < kMaxButtons && buttons_[n]) ++n;
  return n;
}

PanelButton* ButtonScrollBar::FindButton(int id) const {
  for (int i = 0; i < kMaxButtons && buttons_[i]; ++i)
    if (buttons_[i]->Id == id) return buttons_[i];
  return nullptr;
}

void ButtonScrollBar::DeleteButtons() {
  // The loop also covers the extra end slot, which holds null; deleting null does nothing. Setting
  // each slot to null lets the destructor and RebuildButtons call this repeatedly.
  for (PanelButton*& b : buttons_) {
    delete b;
    b = nullptr;
  }
}

int ButtonScrollBar::CreateButtons() {
  DeleteButtons();
  ItemListModel* model = List ? static_cast<ItemListModel*>(List->Model) : nullptr;
  // The old buttons are already gone at this point, so a list that is not hierarchical ends up
  // with none.
  if (!model || model->Kind != ModelKindHierList) return 1;
  // The header toggle is on exactly while the header shows.
  const bool headerShown = ListHeaderTopInset(List) > 0;
  bool defaultParts = false;
  if (model->Root && model->Root->SubItemFlags)
    defaultParts = model->Root->SubItemFlags->iShowItemParts < 3;
  PanelButton* made[3] = {
      new (std::nothrow) PanelButton(kHeaderToggle, PanelButton::Toggle | (headerShown ? PanelButton::On : 0u), ""),
      new (std::nothrow) PanelButton(kColumnsToggle, PanelButton::Toggle | (defaultParts ? PanelButton::On : 0u), ""),
      nullptr};
  // If either allocation failed, both are given up and the bar stays without buttons. Deleting the
  // null one is harmless.
  if (!made[0] || !made[1]) {
    delete made[0];
    delete made[1];
    return 1;
  }
  SetButtons(made);
  return 1;
}

bool ButtonScrollBar::ButtonClicked(int id) {
  PanelButton* button = FindButton(id);
  if (!button) return false;
  button->Action(OwnerWindow);
  // The flag is read after Action, so it is the state the click leaves the button in, and the list
  // is brought in line with that.
  const bool on = (button->ButtonFlags & PanelButton::On) != 0;
  ItemListModel* model = List ? static_cast<ItemListModel*>(List->Model) : nullptr;
  switch (button->Kind) {
    case kColumnsToggle:
      if (model && model->Root && model->Root->SubItemFlags) {
        GItem* root = model->Root;
        // An on button asks for the default parts with 0, an off button with 1. UpdateColumns must
        // follow so that the model takes up the changed parts.
        root->SubItemFlags->iShowItemParts = DefaultShowItemParts(root, on ? 0 : 1);
        model->UpdateColumns(root);
      }
      return true;
    case kPlainButton:
      return false;
    case kHeaderToggle:
      if (List) List->ShowColumnHeader(on ? 1 : 0);
      return true;
    default:
      return true;
  }
}

bool ButtonScrollBar::ButtonRect(int id, RECT* rect) {
  if (!rect) return false;
  RECT bar;
  BarRect(&bar);
  // Where the buttons are painted: each H + 1 wide, H + 2 apart.
  int edge = bar.right;
  // Buttons run from the right end leftwards. With H() = 17 and bar.right = 299 the first spans
  // 281 to 299 and the second 262 to 280. HitTest and PaintButtons repeat this arithmetic, so a
  // change here has to be made there too.
  for (int i = 0; i < kMaxButtons && buttons_[i]; ++i, edge -= H() + 2) {
    if (buttons_[i]->Id != id) continue;
    *rect = {edge - (H() + 1), bar.top, edge, bar.bottom};
    return true;
  }
  return false;
}

bool ButtonScrollBar::ShowButtonTip(POINT, int id) {
  PanelButton* button = FindButton(id);
  if (!button) return false;
  char text[260];
  button->GetTooltip(text, sizeof text);
  RECT r;
  if (!ButtonRect(id, &r)) return false;
  RECT w = {};
  if (OwnerWindow) GetWindowRect(OwnerWindow, &w);
  // ButtonRect answers window-relative coordinates; adding the window's screen origin turns them
  // into the screen coordinates of the tooltip.
  OffsetRect(&r, w.left, w.top);
  const POINT anchor = {r.left, r.bottom};
  _PopupToolTip(OwnerWindow, &anchor, &r, text);
  return true;
}

// ---- visibility and position ----

int ButtonScrollBar::ClientWidth() const {
  RECT client = {};
  if (OwnerWindow) GetClientRect(OwnerWindow, &client);
  return client.right;
}

// A position other than 0 counts as wider even when the content now fits, so that a list scrolled
// sideways keeps the means to scroll back.
bool ButtonScrollBar::ContentWider() { return Position != 0 || ClientWidth() < Maximum; }

bool ButtonScrollBar::UpdateVisibility() {
  // A bar with buttons is visible without regard to Shown, and the flag is left as it is. The code
  // below decides by content alone.
  if (CountButtons() > 0) return true;
  if (ContentWider()) {
    if (!Shown) SetShown(true);
    return true;
  }
  if (Shown) SetShown(false);
  return false;
}

void ButtonScrollBar::SetShown(bool shown) {
  if (Shown == shown) return;
  RECT bar;
  BarRect(&bar);
  Shown = shown;
  if (!OwnerWindow) return;
  // Neither size nor position changes here; SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE, so
  // the client area is worked out anew. Shown is set beforehand because that message is handled
  // before the call returns.
  SetWindowPos(OwnerWindow, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  if (!shown) {
    InvalidateRect(OwnerWindow, &bar, TRUE);
    UpdateWindow(OwnerWindow);
  }
}

int ButtonScrollBar::PositionFromList(bool* known) const {
  *known = false;
  if (!List || !OwnerWindow) return Position;
  RECT first;
  // An empty list box has no first entry and answers LB_ERR. The stored position then stands and
  // *known stays false.
  if (SendMessageA(OwnerWindow, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first)) == LB_ERR) return Position;
  *known = true;
  // The first entry's right edge moves left as the list scrolls sideways.
  return first.right - ClientWidth();
}

int ButtonScrollBar::SyncPosition() {
  // While painting is held back, neither the position nor the visibility is touched, since both
  // updates can redraw.
  if (!PaintingAllowed) return Position;
  bool known = false;
  const int now = PositionFromList(&known);
  if (!known) return Position;
  if (now != Position) SetPos(now);
  UpdateVisibility();
  return Position;
}

int ButtonScrollBar::ReadPosition() {
  bool known = false;
  const int now = PositionFromList(&known);
  if (known) Position = now;
  return Position;
}

// ---- geometry ----

void ButtonScrollBar::BarRect(RECT* rect) {
  RECT w = {};
  if (OwnerWindow) GetWindowRect(OwnerWindow, &w);
  *rect = {0, 0, w.right - w.left, w.bottom - w.top};
  // The bar is the lowest H() rows of the window, less one pixel on each side. A window 200 wide
  // and 300 high with H() = 17 gives 1, 284, 199, 299. Buttons keep the full width: the corner is
  // left out just when there are none and the vertical bar is visible.
  rect->top = rect->bottom - H();
  if (List && List->VertScrollBar && CountButtons() == 0 && List->VertScrollBar->UpdateVisibility())
    rect->right -= X();  // the corner under the vertical bar stays uncovered
  InflateRect(rect, -1, -1);
}

void ButtonScrollBar::TrackRect(RECT* rect) {
  // The rectangle must hold the bar's on entry. When nothing scrolls, it shrinks to zero width at
  // the left end, which leaves the rest of the bar to HitTest's button search.
  if (!ContentWider()) {
    rect->right = rect->left;
    return;
  }
  ScrollGeometry::TrackRect(rect);
}

int ButtonScrollBar::ThumbSize() {
  const int look = Look();
  // Look 1 has a thumb of fixed length, three times the vertical arrow height, and look 0 one as
  // long as an arrow is wide. The other looks size it in proportion below.
  if (look == 1) return static_cast<int>(GetSystemMetrics(SM_CYVSCROLL) * 3.0);
  const int x = X();
  if (look == 0) return x;
  RECT track;
  BarRect(&track);
  TrackRect(&track);
  const int length = track.right - track.left;
  // The thumb takes the share of the track that the track has of the range, less the button room.
  // A track of 200, a range of 800, two buttons and x = 17 give d = 766 and a thumb of 52. A range
  // without room is caught before the division, and half an arrow width is the least size.
  const int d = (Maximum - Minimum) - CountButtons() * x;
  if (Maximum == Minimum || d <= 0) return x / 2;
  const int size = static_cast<int>(length * (static_cast<double>(length) / d));
  return size < x / 2 ? x / 2 : size;
}

void ButtonScrollBar::ThumbRect(RECT* rect) {
  RECT track;
  BarRect(&track);
  TrackRect(&track);
  const int size = ThumbSize();
  // The divisor is how far the list can scroll. With a range of 800, a client width of 300 and
  // Position 250 it is 500, so the thumb sits halfway along its travel. A divisor below 1 puts it
  // at the start.
  const int divisor = (Maximum - Minimum) - ClientWidth();
  const double fraction = divisor < 1 ? 0.0 : static_cast<double>(Position) / divisor;
  const int offset = static_cast<int>((track.right - track.left - size) * fraction);
  // Only the horizontal edges are written; top and bottom stay as the caller passed them.
  rect->left = track.left + offset;
  rect->right = rect->left + size - 2;
}

int ButtonScrollBar::PosFromPoint(POINT screen) {
  const int clientWidth = ClientWidth();
  if (clientWidth == 0) return 0;
  RECT track;
  BarRect(&track);
  TrackRect(&track);
  const int size = ThumbSize();
  const int usable = (track.right - track.left) - size;
  // The thumb's travel maps onto the scrollable width; the button area is
  // already outside the track.
  const double scale = usable > 0 ? static_cast<double>((Maximum - Minimum) - clientWidth) / usable : 1.0;
  // Taking off the grab offset and half the thumb turns the pointer position into the distance the
  // thumb has travelled. With 125 pixels of travel for 500 units the scale is 4, so x = 50 answers
  // 200.
  const int x = WindowRelative(screen).x - ScrollTracking.GrabOffset - track.left - size / 2;
  int position = static_cast<int>(x * scale);
  // The upper limit is applied first and Minimum last, so content narrower than the client area
  // ends at Minimum and not at a smaller value.
  if (position > Maximum - clientWidth) position = Maximum - clientWidth;
  if (position < Minimum) position = Minimum;
  return position;
}

int ButtonScrollBar::HitTest(int screenX, int screenY) {
  // This call can also show or hide the bar, so it has to come before the rectangles are taken.
  if (!UpdateVisibility()) return 0;
  const POINT p = WindowRelative(POINT{screenX, screenY});
  RECT bar;
  BarRect(&bar);
  if (!Inside(bar, p)) return 0;
  const bool wider = ContentWider();
  RECT track = bar;
  TrackRect(&track);
  if (wider && track.right > track.left && Inside(track, p)) return GeometryHitTest(screenX, screenY, false);
  // Buttons are searched before the right arrow, since both lie to the right of the track.
  if (p.x > track.right || !wider) {
    int edge = bar.right;
    for (int i = 0; i < kMaxButtons && buttons_[i]; ++i, edge -= H() + 2)
      if (p.x >= edge - (H() + 1) && p.x <= edge) return buttons_[i]->Id;  // frame lines included
  }
  // On a bar that shows as a plain panel, a point beside the buttons hits nothing. On a scrolling
  // bar, what is left over belongs to the arrow on that side of the track.
  if (!wider) return 0;
  const bool look1 = Look() == 1;
  if (p.x > track.right) return look1 ? ScrollRightEnd : ScrollRightArrow;
  return look1 ? ScrollLeftEnd : ScrollLeftArrow;
}

// ---- painting ----

void ButtonScrollBar::PaintButtons(HDC dc, const RECT& bar, int part) {
  MenuDrawStyle* style = Style();
  if (!style) return;
  const int current = ScrollTracking.CurrentPart;
  int edge = bar.right;
  for (int i = 0; i < kMaxButtons && buttons_[i]; ++i, edge -= H() + 2) {
    PanelButton* b = buttons_[i];
    RECT r = {edge - (H() + 1), bar.top, edge, bar.bottom};
    // A button looks pressed when its toggle is on, or when it is the part being painted and the
    // tracked pointer is on it. Painting the whole bar with part 0 therefore sinks just the
    // toggles.
    const bool sunken = (b->ButtonFlags & PanelButton::On) || (part != 0 && part == b->Id && current == b->Id);
    if (style->Caption.buttonFace.activeBrush) FillRect(dc, &r, style->Caption.buttonFace.activeBrush);
    b->Paint(dc, &r, sunken ? 1 : 0, style->Caption.smallCaption);
    Frame3D(dc, r, !sunken);
  }
}

void ButtonScrollBar::Paint(HDC dc, int part) {
  if (!PaintingAllowed || !UpdateVisibility()) return;
  MenuDrawStyle* style = Style();
  if (!style || !dc) return;
  RECT bar;
  BarRect(&bar);
  // Part 0 stands for the whole bar; any other part outside the button ids leaves the buttons
  // unpainted.
  const bool buttonPart = part == 0 || (part >= ScrollFirstButton && part <= ScrollLastButton);
  if (!ContentWider()) {
    RECT panel = bar;
    InflateRect(&panel, -1, -1);
    if (style->Caption.scroll.activeBrush) FillRect(dc, &panel, style->Caption.scroll.activeBrush);
    Frame3D(dc, panel, true);
    if (buttonPart) PaintButtons(dc, bar, part);
    return;
  }
  PaintArrowsAndThumb(dc, style, bar, part, false);
  if (buttonPart) PaintButtons(dc, bar, part);
}

void ButtonScrollBar::SendScroll(HWND window, int vertical, int code, int position) {
  // Older systems take a thumb position as a percentage of the scrollable
  // width.
  if (!App.isWindows4 && code == SB_THUMBPOSITION) {
    // For example, position 200 of 500 scrollable units is sent as 40. Without scrollable width
    // the position goes out unchanged, which avoids dividing by zero.
    const int divisor = (Maximum - Minimum) - ClientWidth();
    if (divisor != 0) position = position * 100 / divisor;
  }
  ScrollElement::SendScroll(window, vertical, code, position);
}
