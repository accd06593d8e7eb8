// The windowless scroll bar element: range and position, hit tests, the
// shared geometry, and the press / auto-repeat / drag / release cycle.
#include "menuview/ScrollElement.h"
#include <cstdlib>
#include <cstring>
#include "menuview/ButtonScrollBar.h"
#include "menuview/DrawStyle.h"
#include "draw/GdiHandles.h"

// Tracks and paints a scroll bar that has no window of its own and draws into its owner window.
// Screen points become part codes by hit test, a press on a part becomes WM_VSCROLL or WM_HSCROLL
// messages to the owner, and positions become thumb rectangles. OnButtonDown opens a press, mouse
// moves and the repeat timer carry it on, and OnButtonUp closes it. The state of the press lives
// in this one shared record, so a single press is tracked at a time, whichever bar it belongs to.
// The geometry works by narrowing: a bar rectangle is cut down to its track, and the track to its
// thumb.
ScrollTrackingState ScrollTracking;

namespace {

// While set, its functions replace the system's button and cursor queries. Each one may be null on
// its own and then falls back to the system. Only the pointer is kept, so the probe must outlive
// its use here.
const ScrollInputProbe* g_probe = nullptr;

bool LeftButtonDown() {
  if (g_probe && g_probe->LeftButtonDown) return g_probe->LeftButtonDown();
  // GetAsyncKeyState reports the physical buttons, so with swapped buttons the logical left one is
  // VK_RBUTTON. The 0x8000 bit means down at this moment.
  return (GetAsyncKeyState(GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON) & 0x8000) != 0;
}

POINT CursorPos() {
  POINT p = {0, 0};
  if (g_probe && g_probe->CursorPos)
    g_probe->CursorPos(&p);
  else
    GetCursorPos(&p);
  return p;
}

// Right and bottom edges count as inside, unlike with PtInRect. Adjoining rectangles therefore
// share an edge, and the order of the tests decides who gets it: GeometryHitTest asks the track
// before the arrows.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; }

// Parts that send a step at the press and again at each timer tick while the pointer stays on
// them.
bool IsRepeatingPart(int part) {
  switch (part) {
    case ScrollUpArrow: case ScrollDownArrow: case ScrollPageUp: case ScrollPageDown:
    case ScrollLeftArrow: case ScrollRightArrow: case ScrollPageLeft: case ScrollPageRight:
      return true;
    default:
      return false;
  }
}

// Parts that act once, at the release, and only if the pointer is still on them then. Until that
// point a press changes just their drawing.
bool IsHoldingPart(int part) {
  return part == ScrollTopEnd || part == ScrollBottomEnd || part == ScrollLeftEnd || part == ScrollRightEnd ||
         (part >= ScrollFirstButton && part <= ScrollLastButton);
}

}  // namespace

void SetScrollInputProbe(const ScrollInputProbe* probe) { g_probe = probe; }
bool ScrollInputLeftButtonDown() { return LeftButtonDown(); }
POINT ScrollInputCursor() { return CursorPos(); }

int ScrollArrowLength(int look, bool vertical) {
  // Look 1 has short ends in both directions: an SM_CYVSCROLL of 17 gives 8 pixels.
  if (look == 1) return GetSystemMetrics(SM_CYVSCROLL) / 2;
  return vertical ? GetSystemMetrics(SM_CYVSCROLL) : GetSystemMetrics(SM_CXHSCROLL);
}

// ---- ScrollElement ----

ScrollElement::ScrollElement() : StyleRef(&GlobalDrawStyle) {
  // This record is shared, so a new bar also ends another bar's repeat. A timer still running for
  // that one kills itself at its next tick, when ScrollRepeatTimerProc finds no element.
  ScrollTracking.Repeating = nullptr;
  ScrollTracking.GrabOffset = 0;
  ScrollTracking.DragDepth = 0;
}

ScrollElement::~ScrollElement() {
  // A bar that goes while it repeats must not leave its timer ticking.
  if (ScrollTracking.Repeating == this) {
    if (OwnerWindow) KillTimer(OwnerWindow, ScrollTracking.PressedPart);
    // KillTimer does not take back a WM_TIMER already posted, and the timer procedure calls
    // through this pointer, so it must not keep pointing at a destroyed bar.
    ScrollTracking.Repeating = nullptr;
  }
}

int ScrollElement::Look() const {
  MenuDrawStyle* style = Style();
  return style ? style->Look() : 0;
}

// Neutral defaults for bars that do not override them; a hit test of 0 means no part.
void ScrollElement::Paint(HDC, int) {}
int ScrollElement::HitTest(int, int) { return 0; }
int ScrollElement::PosFromPoint(POINT) { return 0; }
bool ScrollElement::OwnsPart(int) { return false; }
bool ScrollElement::UpdateVisibility() { return Shown; }
SelfVertScrollBar* ScrollElement::AsVertBar() { return nullptr; }
ButtonScrollBar* ScrollElement::AsButtonBar() { return nullptr; }

void ScrollElement::Redraw(int part) {
  // A hidden owner shows nothing; painting into its window DC is wasted.
  if (!PaintingAllowed || !OwnerWindow || !IsWindowVisible(OwnerWindow)) return;
  // Painting goes straight to the window DC instead of invalidating, so a changed bar shows at
  // once, even in the middle of a drag. Part 0 stands for the whole bar.
  WholeWindowDC dc(OwnerWindow);
  if (!dc) return;
  Paint(dc.get(), part);
}

void ScrollElement::SetRange(int minimum, int maximum) {
  if (minimum == Minimum && maximum == Maximum) return;
  // The limits are stored before the position is corrected, because SetPos repaints with them.
  // Going from 0..100 to 0..50 at position 80 calls SetPos(50). The owner gets no scroll message
  // for this.
  Minimum = minimum;
  Maximum = maximum;
  if (Position < minimum) SetPos(minimum);
  if (Position > maximum) SetPos(maximum);
  // Needed even when the position stayed, since the same position has another place on the track
  // in a new range.
  if (OwnerWindow && IsWindowVisible(OwnerWindow)) Redraw(0);
}

int ScrollElement::SetPos(int position) {
  // Neither clamps nor notifies the owner. While updates are blocked the call changes nothing, and
  // the result is the old position, so callers can see what is in force.
  if (position != Position && PositionUpdatesAllowed) {
    Position = position;
    // Blocks a nested SetPos during the repaint. The flag is true again afterwards, so a caller
    // that wants updates off must clear it after this call, not before.
    PositionUpdatesAllowed = false;
    Redraw(0);
    PositionUpdatesAllowed = true;
  }
  return Position;
}

void ScrollElement::SendScroll(HWND window, int vertical, int code, int position) {
  if (!window) return;
  // The send is synchronous: the owner has scrolled, and may have changed Position, by the time it
  // returns. The message has 16 bits for the position, so 70000 arrives as 4464.
  SendMessageA(window, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(position)),
               reinterpret_cast<LPARAM>(window));
}

POINT ScrollElement::WindowRelative(POINT screen) const {
  // Relative to the window's outer corner, not its client area, to match the whole-window DC the
  // bar is painted in. Without an owner the point stays in screen coordinates.
  RECT w = {};
  if (OwnerWindow) GetWindowRect(OwnerWindow, &w);
  return POINT{screen.x - w.left, screen.y - w.top};
}

void ScrollElement::CurrentThumbRect(RECT* rect) {
  // Each call narrows the rectangle left by the one before, so the order is fixed.
  BarRect(rect);
  TrackRect(rect);
  ThumbRect(rect);
}

int ScrollElement::GeometryHitTest(int screenX, int screenY, bool vertical) {
  // Returns 0 for a hidden bar or a point outside it. The track is tested first; what remains of
  // the bar lies before or after it.
  if (!UpdateVisibility()) return 0;
  POINT p = WindowRelative(POINT{screenX, screenY});
  RECT bar;
  BarRect(&bar);
  if (!Inside(bar, p)) return 0;
  const bool look1 = Look() == 1;
  const int along = vertical ? p.y : p.x;
  RECT track = bar;
  TrackRect(&track);
  if (Inside(track, p)) {
    RECT thumb = track;
    ThumbRect(&thumb);
    const int start = vertical ? thumb.top : thumb.left;
    if (Inside(thumb, p)) {
      if (!look1) return vertical ? ScrollVertThumb : ScrollHorzThumb;
      // In look 1 the line arrows are the outer thirds of the thumb. A thumb from 40 to 91 has
      // thirds of 17: up to 56 is the first arrow, 57 to 73 drags, and 74 onwards is the second
      // arrow.
      const int third = ((vertical ? thumb.bottom : thumb.right) - start) / 3;
      if (along < start + third) return vertical ? ScrollUpArrow : ScrollLeftArrow;
      if (along < start + 2 * third) return vertical ? ScrollVertThumb : ScrollHorzThumb;
      return vertical ? ScrollDownArrow : ScrollRightArrow;
    }
    if (along < start) return vertical ? ScrollPageUp : ScrollPageLeft;
    return vertical ? ScrollPageDown : ScrollPageRight;
  }
  const int trackEnd = vertical ? track.bottom : track.right;
  if (along > trackEnd) {
    // With the arrows on the thumb, look 1 uses the ends of the bar for jumps to the first and
    // last position.
    if (look1) return vertical ? ScrollBottomEnd : ScrollRightEnd;
    return vertical ? ScrollDownArrow : ScrollRightArrow;
  }
  if (look1) return vertical ? ScrollTopEnd : ScrollLeftEnd;
  return vertical ? ScrollUpArrow : ScrollLeftArrow;
}

void ScrollElement::HeaderFollows(int code, int position) {
  if (ButtonScrollBar* bar = AsButtonBar()) ButtonBarHeaderFollows(bar, code, position);
}

int ScrollElement::ShowPartTip(POINT point, int part) {
  if (part >= ScrollFirstButton && part <= ScrollLastButton)
    if (ButtonScrollBar* bar = AsButtonBar()) ButtonBarShowTip(bar, point, part);
  return 0;
}

// ---- press ----

int ScrollElement::OnButtonDown(POINT screen, int part) {
  Tracking = true;
  if (IsRepeatingPart(part)) {
    // The record is filled before the first step, because StepRepeat sends messages and repaints,
    // and the painter shows an arrow pressed only with Repeating and CurrentPart set.
    ScrollTracking.PressedPart = part;
    ScrollTracking.CurrentPart = part;
    ScrollTracking.Repeating = this;
    // The press itself makes the first step, even when a quick click's
    // button is up again by the time its press is handled; the release,
    // or the first tick that finds the button up, ends it.
    if (HitTest(screen.x, screen.y) == part) StepRepeat(OwnerWindow, part);
    // The first step runs the owner's handler, which may have ended the press. Starting the timer
    // or taking the capture then would leave them with no release to end them.
    if (ScrollTracking.Repeating == this) {
      // The part code doubles as the timer id: the timer procedure gets it back as id, and the
      // release kills the timer by it.
      if (OwnerWindow) SetTimer(OwnerWindow, part, kScrollRepeatMs, ScrollRepeatTimerProc);
      if (OwnerWindow) SetCapture(OwnerWindow);
      Redraw(part);
    }
  } else if (part == ScrollVertThumb || part == ScrollHorzThumb) {
    ScrollTracking.CurrentPart = part;
    RECT thumb;
    CurrentThumbRect(&thumb);
    POINT p = WindowRelative(screen);
    // The distance from the thumb's centre to the pointer, taken off again during the drag so that
    // the thumb does not jump. A thumb from 40 to 60 pressed at 57 gives 7.
    ScrollTracking.GrabOffset = part == ScrollVertThumb ? p.y - (thumb.top + (thumb.bottom - thumb.top) / 2)
                                                        : p.x - (thumb.left + (thumb.right - thumb.left) / 2);
    ScrollTracking.PressedPart = part;
    // A value no real coordinate has, so the first move of the drag is sure to paint.
    ScrollTracking.LastDragCoordinate = INT32_MIN;
    if (OwnerWindow) SetCapture(OwnerWindow);
    Redraw(part);
  } else if (IsHoldingPart(part)) {
    ScrollTracking.PressedPart = part;
    ScrollTracking.CurrentPart = part;
    // With the capture, moves and the release reach the owner even when the pointer has left its
    // window.
    if (OwnerWindow) SetCapture(OwnerWindow);
    Redraw(part);
  }
  return ScrollTracking.PressedPart;
}

// ---- auto-repeat ----

void CALLBACK ScrollRepeatTimerProc(HWND window, UINT, UINT_PTR id, DWORD) {
  // A timer procedure gets no object, so the bar is found through the shared record. If none
  // repeats, the timer is a leftover and removes itself.
  ScrollElement* element = ScrollTracking.Repeating;
  if (!element) {
    if (window) KillTimer(window, id);
    return;
  }
  POINT cursor = CursorPos();
  // A release that never reached the owner (another window took the
  // capture) must not leave the bar scrolling with no button held.
  if (!LeftButtonDown()) {
    element->OnButtonUp(cursor, ScrollTracking.PressedPart);
    return;
  }
  // Off the pressed part the tick does nothing. This also stops paging once the thumb has come
  // under the pointer, as the hit is then the thumb and no longer the page area.
  if (element->HitTest(cursor.x, cursor.y) != static_cast<int>(id)) return;
  element->StepRepeat(window, static_cast<int>(id));
}

void ScrollElement::StepRepeat(HWND window, int part) {
  // A step does not move the bar itself; it asks the owner to scroll. Outside look 1's arrows a
  // bar already at its limit sends nothing and is not repainted.
  const int position = Position, minimum = Minimum, maximum = Maximum;
  const bool look1 = Look() == 1;
  // Look 1 keeps the pointer on the thumb's line third it pressed.
  auto pointerToThumb = [&](bool vertical, bool first) {
    // The step may have moved the thumb, and the next tick hits the same arrow only if the pointer
    // moves along. It is put half the thumb's thickness from the end: for a thumb 16 wide from 40
    // to 91, at 48 or 83, which lie in the first and last thirds.
    RECT thumb;
    CurrentThumbRect(&thumb);
    RECT w = {};
    if (OwnerWindow) GetWindowRect(OwnerWindow, &w);
    int x, y;
    if (vertical) {
      const int half = (thumb.right - thumb.left) / 2;
      x = thumb.left + half;
      y = first ? thumb.top + half : thumb.bottom - half;
    } else {
      const int half = (thumb.bottom - thumb.top) / 2;
      x = first ? thumb.left + half : thumb.right - half;
      y = thumb.top + half;
    }
    SetCursorPos(x + w.left, y + w.top);
  };
  switch (part) {
    case ScrollUpArrow:
      if (look1) {
        SendScroll(window, 1, SB_LINEUP, 0);
        pointerToThumb(true, true);
      } else {
        if (position <= minimum) return;
        SendScroll(window, 1, SB_LINEUP, 0);
      }
      break;
    case ScrollDownArrow:
      if (look1) {
        SendScroll(window, 1, SB_LINEDOWN, 0);
        pointerToThumb(true, false);
      } else {
        if (position >= maximum) return;
        SendScroll(window, 1, SB_LINEDOWN, 0);
      }
      break;
    case ScrollPageUp:
      if (position <= minimum) return;
      SendScroll(window, 1, SB_PAGEUP, 0);
      break;
    case ScrollPageDown:
      if (position >= maximum) return;
      SendScroll(window, 1, SB_PAGEDOWN, 0);
      break;
    case ScrollLeftArrow:
      if (!look1 && position <= minimum) return;
      SendScroll(window, 0, SB_LINELEFT, 0);
      // Reads the member, not the copy taken on entry, because the owner's handler may have just
      // changed it.
      HeaderFollows(SB_LINELEFT, Position);
      if (look1) pointerToThumb(false, true);
      break;
    case ScrollRightArrow:
      if (!look1 && position >= maximum) return;
      SendScroll(window, 0, SB_LINERIGHT, 0);
      HeaderFollows(SB_LINERIGHT, Position);
      if (look1) pointerToThumb(false, false);
      break;
    case ScrollPageLeft:
      if (position <= minimum) return;
      SendScroll(window, 0, SB_PAGELEFT, 0);
      HeaderFollows(SB_PAGELEFT, Position);
      break;
    case ScrollPageRight:
      if (position >= maximum) return;
      SendScroll(window, 0, SB_PAGERIGHT, 0);
      HeaderFollows(SB_PAGERIGHT, Position);
      break;
    default:
      return;
  }
  Redraw(0);
}

// ---- move ----

int ScrollElement::OnMouseMove(POINT* point, int pressed) {
  // The live cursor is used, not the caller's point, and is handed back through point. The result
  // is 0 when the button turns out to be up and 1 otherwise.
  POINT cursor = CursorPos();
  if (!LeftButtonDown()) {
    // The release was lost: end the press where the pointer is.
    if (ScrollTracking.PressedPart) OnButtonUp(cursor, pressed);
    return 0;
  }
  if (point) *point = cursor;
  const int hit = HitTest(cursor.x, cursor.y);
  const bool look1 = Look() == 1;
  if (IsRepeatingPart(pressed)) {
    // Leaving the part pauses the repeat and coming back resumes it, while PressedPart keeps the
    // press alive. Coming back makes no step at once; the next one waits for the timer.
    if (hit != pressed && ScrollTracking.Repeating) {
      if (OwnerWindow) KillTimer(OwnerWindow, pressed);
      ScrollTracking.Repeating = nullptr;
      ScrollTracking.CurrentPart = 0;
      // In look 1 the arrows are drawn as part of the thumb, and repainting an arrow part alone
      // would only draw the bar's end, so the whole bar is repainted.
      Redraw(look1 ? 0 : pressed);
    } else if (hit == pressed && !ScrollTracking.Repeating) {
      ScrollTracking.Repeating = this;
      if (OwnerWindow) SetTimer(OwnerWindow, pressed, kScrollRepeatMs, ScrollRepeatTimerProc);
      ScrollTracking.CurrentPart = pressed;
      Redraw(look1 ? 0 : pressed);
    }
  } else if (IsHoldingPart(pressed)) {
    // CurrentPart switches between the part and 0 as the pointer crosses its edge, so each
    // crossing repaints once.
    if (hit != pressed && ScrollTracking.CurrentPart == pressed) {
      ScrollTracking.CurrentPart = 0;
      Redraw(pressed);
    } else if (hit == pressed && ScrollTracking.CurrentPart != pressed) {
      ScrollTracking.CurrentPart = pressed;
      Redraw(pressed);
    }
  } else if (pressed == ScrollHorzThumb) {
    // The thumb follows the pointer at every pixel, while messages go out only when the position
    // changes.
    DragThumbPaint(cursor.x, cursor.y);
    const int now = PosFromPoint(cursor);
    if (now != Position) {
      ++ScrollTracking.DragDepth;
      // Keeps SetPos and the owner's handler from redrawing the thumb at its computed place over
      // the one just drawn under the pointer.
      PaintingAllowed = false;
      SetPos(now);
      // Cleared only now because SetPos leaves it true. A SetPos from the owner's handler is then
      // ignored and cannot disturb the drag.
      PositionUpdatesAllowed = false;
      SendScroll(OwnerWindow, 0, SB_THUMBPOSITION, now);
      HeaderFollows(SB_THUMBPOSITION, now);
      PaintingAllowed = true;
      PositionUpdatesAllowed = true;
      --ScrollTracking.DragDepth;
    }
  } else if (pressed == ScrollVertThumb) {
    DragThumbPaint(cursor.x, cursor.y);
    const int now = PosFromPoint(cursor);
    const int old = Position;
    if (now != old) {
      ++ScrollTracking.DragDepth;
      PaintingAllowed = false;
      SetPos(now);
      char cls[16] = "";
      if (OwnerWindow) GetClassNameA(OwnerWindow, cls, sizeof cls);
      // With a Page of 10, a move from 20 to 24 is 4, less than 9, and goes out as four
      // SB_LINEDOWN; a move of 9 or more goes out as one SB_THUMBTRACK.
      if (std::strcmp(cls, "ListBox") == 0 && std::abs(now - old) < Page - 1) {
        // Small moves as line steps: the list box scrolls its contents
        // instead of repainting them.
        PositionUpdatesAllowed = false;
        const int step = now > old ? 1 : -1;
        // A send can lead back into this method. The inner call then counts DragDepth 2 and sends
        // no line steps of its own.
        for (int counter = old; counter != now && ScrollTracking.DragDepth < 2;) {
          counter += step;
          SendScroll(OwnerWindow, 1, step > 0 ? SB_LINEDOWN : SB_LINEUP, counter);
        }
        PositionUpdatesAllowed = true;
      } else {
        SendScroll(OwnerWindow, 1, SB_THUMBTRACK, now);
      }
      PaintingAllowed = true;
      --ScrollTracking.DragDepth;
    }
  }
  return 1;
}

void ScrollElement::DragThumbPaint(int screenX, int screenY) {
  if (!OwnerWindow) return;
  POINT client = {screenX, screenY};
  ScreenToClient(OwnerWindow, &client);
  // The direction is read from the parts the bar owns: one that has an up arrow is vertical.
  const bool vertical = OwnsPart(ScrollUpArrow);
  RECT bar;
  BarRect(&bar);
  const int c = vertical ? client.y - ScrollTracking.GrabOffset + bar.top
                         : client.x - ScrollTracking.GrabOffset + bar.left;
  // Moves across the bar's direction give the same coordinate and need no repaint.
  if (c == ScrollTracking.LastDragCoordinate) return;
  ScrollTracking.LastDragCoordinate = c;
  MenuDrawStyle* style = Style();
  if (!style) return;
  WholeWindowDC dc(OwnerWindow);
  if (!dc) return;
  RECT track = bar;
  TrackRect(&track);
  // The track goes first, to wipe out the thumb's previous place.
  style->ScrollTrack(dc.get(), &track, vertical ? 4 : 0);
  RECT thumb = track;
  // Only the thumb's length is taken from here; its place comes from the pointer below.
  ThumbRect(&thumb);
  const int length = vertical ? thumb.bottom - thumb.top : thumb.right - thumb.left;
  const int trackStart = vertical ? track.top : track.left;
  const int trackEnd = vertical ? track.bottom : track.right;
  int start = c - length / 2, end = c + length / 2;
  // The thumb is pushed back into the track at full length: with a track starting at 16, a length
  // of 20 and a centre of 20, the span 10..30 becomes 16..36.
  if (start < trackStart) {
    start = trackStart;
    end = start + length;
  }
  if (end > trackEnd) {
    end = trackEnd;
    start = end - length;
  }
  thumb = track;
  if (vertical) {
    thumb.top = start;
    thumb.bottom = end;
  } else {
    thumb.left = start;
    thumb.right = end;
  }
  const int current = ScrollTracking.CurrentPart;
  const int flags = vertical ? 4 | (current == ScrollVertThumb ? 1 : 0) : (current == ScrollHorzThumb ? 1 : 0);
  style->ScrollThumb(dc.get(), &thumb, flags);
}

// ---- release ----

void ScrollElement::OnButtonUp(POINT screen, int pressed) {
  // Cleared before any repaint, as the painter draws pressed states only while Tracking is set.
  Tracking = false;
  const int hit = HitTest(screen.x, screen.y);
  const bool look1 = Look() == 1;
  if (IsRepeatingPart(pressed) || pressed == ScrollVertThumb || pressed == ScrollHorzThumb) {
    // Repeats and drags sent their messages during the press, so the release only cleans up.
    if (IsRepeatingPart(pressed) && OwnerWindow) KillTimer(OwnerWindow, pressed);
    ScrollTracking.PressedPart = 0;
    ScrollTracking.Repeating = nullptr;
    ScrollTracking.CurrentPart = 0;
    Redraw(look1 ? 0 : pressed);
  } else if (pressed == ScrollTopEnd || pressed == ScrollBottomEnd || pressed == ScrollLeftEnd ||
             pressed == ScrollRightEnd) {
    // Letting go elsewhere cancels the jump.
    if (hit == pressed) {
      switch (pressed) {
        case ScrollTopEnd: SendScroll(OwnerWindow, 1, SB_TOP, 0); break;
        case ScrollBottomEnd: SendScroll(OwnerWindow, 1, SB_BOTTOM, 0); break;
        case ScrollLeftEnd: SendScroll(OwnerWindow, 0, SB_LEFT, 0); break;
        default: SendScroll(OwnerWindow, 0, SB_RIGHT, 0); break;
      }
    }
    ScrollTracking.CurrentPart = 0;
    Redraw(0);
  } else if (pressed >= ScrollFirstButton && pressed <= ScrollLastButton) {
    if (hit == pressed)
      if (ButtonScrollBar* bar = AsButtonBar()) ButtonBarClicked(bar, pressed);
    ScrollTracking.CurrentPart = 0;
    Redraw(pressed);
  }
  // Only our own capture: a release found late must not take another
  // window's.
  if (OwnerWindow && GetCapture() == OwnerWindow) ReleaseCapture();
  // The branches for ends and buttons leave PressedPart set until here.
  ScrollTracking.PressedPart = 0;
}

// ---- horizontal geometry ----

void ScrollGeometry::ArrowRect(RECT* rect, int first) {
  // Expects the whole bar in rect and cuts it to one arrow; first chooses the left one.
  const int length = ScrollArrowLength(Look(), false);
  if (first) {
    rect->right = rect->left + length;
  } else {
    rect->left = rect->right - length;
    // The bar's buttons stand right of the right arrow, each taking SM_CXHSCROLL plus 2. With 17,
    // two buttons and a bar ending at 300, the arrow moves from 283..300 to 245..262.
    const int shift = (GetSystemMetrics(SM_CXHSCROLL) + 2) * ButtonCount();
    rect->left -= shift;
    rect->right -= shift;
  }
}

void ScrollGeometry::TrackRect(RECT* rect) {
  // A range with a single position has no track: it collapses to zero width at the left edge.
  if (Minimum == Maximum) {
    rect->right = rect->left;
    return;
  }
  // Both arrows are measured from the uncut bar, hence the copies.
  RECT first = *rect, second = *rect;
  ArrowRect(&first, 1);
  ArrowRect(&second, 0);
  rect->left = first.right;
  rect->right = second.left;
}

int ScrollGeometry::ThumbSize() {
  const int look = Look();
  // Three times the bar's metric, so that each third can serve as an arrow or the grip.
  if (look == 1) return static_cast<int>(GetSystemMetrics(SM_CYVSCROLL) * 3.0);
  const int x = GetSystemMetrics(SM_CXHSCROLL);
  if (look == 0) return x;
  RECT track;
  BarRect(&track);
  TrackRect(&track);
  const int length = track.right - track.left;
  const int span = Maximum - Minimum + 1;
  if (span == 0) return length;
  if (Page == 0) Page = 1;
  // The page's share of the track, but at least half of SM_CXHSCROLL. On a track of 200 with range
  // 0..99, a page of 10 gives 20; with range 0..999 it gives 2, which is raised to 8 when the
  // metric is 17.
  const int size = static_cast<int>(static_cast<double>(length) * Page / span);
  return size < x / 2 ? x / 2 : size;
}

void ScrollGeometry::ThumbRect(RECT* rect) {
  RECT track;
  // The track is worked out afresh, and only left and right of rect are written; the caller's top
  // and bottom stay.
  BarRect(&track);
  TrackRect(&track);
  const int size = ThumbSize(), half = size / 2;
  if (Maximum == Minimum) {
    rect->left = track.left;
  } else {
    const int usable = (track.right - half) - (track.left + half);
    rect->left = usable / (Maximum - Minimum) * (Position - Minimum) + track.left;
  }
  rect->right = rect->left + size;
  // Leaves a pixel free at each side, so a size of 20 is drawn 18 wide.
  rect->left += 1;
  rect->right -= 1;
}

int ScrollGeometry::PosFromPoint(POINT screen) {
  RECT track;
  BarRect(&track);
  TrackRect(&track);
  const int half = ThumbSize() / 2;
  // From the pointer to the thumb's left edge, counted from the track's start. With a track of
  // 17..217, a thumb of 20, no grab offset and range 0..100, a pointer at 117 gives 90 of 180
  // usable pixels, so position 50.
  const int x = WindowRelative(screen).x - ScrollTracking.GrabOffset - track.left - half;
  const int usable = (track.right - half) - (track.left + half);
  // A thumb as long as the track leaves nothing to divide by.
  if (usable < 1) return 0;
  int position = (Maximum - Minimum) * x / usable + Minimum;
  if (position < Minimum) position = Minimum;
  if (position > Maximum) position = Maximum;
  return position;
}

// ---- vertical geometry ----

int VertScrollGeometry::HitTest(int screenX, int screenY) { return GeometryHitTest(screenX, screenY, true); }

void VertScrollGeometry::ArrowRect(RECT* rect, int first) {
  const int length = ScrollArrowLength(Look(), true);
  if (first)
    rect->bottom = rect->top + length;
  else
    rect->top = rect->bottom - length;
}

void VertScrollGeometry::TrackRect(RECT* rect) {
  // Copies again, since ArrowRect cuts the rectangle it is given.
  RECT first = *rect, second = *rect;
  ArrowRect(&first, 1);
  ArrowRect(&second, 0);
  rect->top = first.bottom;
  rect->bottom = second.top;
}

void ScrollElement::PaintArrowsAndThumb(HDC dc, MenuDrawStyle* style, const RECT& bar, int part, bool vertical) {
  const bool look1 = style->Look() == 1;
  const int current = ScrollTracking.CurrentPart;
  const int axis = vertical ? 4 : 0;  // the painters' flag of a vertical bar
  // The side is ArrowRect's first argument; the direction is the code ScrollArrow gets.
  const struct {
    int arrow, end, side, direction;
  } ends[2] = {
      {vertical ? ScrollUpArrow : ScrollLeftArrow, vertical ? ScrollTopEnd : ScrollLeftEnd, 1, vertical ? 2 : 0},
      {vertical ? ScrollDownArrow : ScrollRightArrow, vertical ? ScrollBottomEnd : ScrollRightEnd, 0,
       vertical ? 3 : 1},
  };
  for (const auto& e : ends) {
    // Part 0 paints everything, an arrow or end only itself, and the thumb part the track with the
    // thumb. A page part matches none of these and paints nothing.
    if (part != 0 && part != e.arrow && part != e.end) continue;
    RECT r = bar;
    ArrowRect(&r, e.side);
    if (look1)
      PaintScrollEnd(style, dc, &r, axis | (current == e.end && Tracking ? 1 : 0));
    else
      style->ScrollArrow(dc, &r, e.direction,
                         axis | (ScrollTracking.Repeating && current == e.arrow && Tracking ? 1 : 0));
    if (part != 0) return;
  }
  const int thumbPart = vertical ? ScrollVertThumb : ScrollHorzThumb;
  if (part != 0 && part != thumbPart) return;
  RECT track = bar;
  TrackRect(&track);
  style->ScrollTrack(dc, &track, axis);
  RECT thumb = track;
  ThumbRect(&thumb);
  int flags = axis;
  if (Tracking) {
    if (current == thumbPart) flags |= 1;
    // Look 1 shows a pressed arrow on the thumb itself, by a flag for the first or the last third.
    if (look1) {
      if (current == ends[0].arrow)
        flags |= 8;
      else if (current == ends[1].arrow)
        flags |= 16;
    }
  }
  style->ScrollThumb(dc, &thumb, flags);
}
