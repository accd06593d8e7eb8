// The column browser's splitters: attached panes, the layout a bar
// position gives them, painting, dragging and the keys of a focused bar.
#include "shell/BrowserSplitter.h"
#include <new>
#include "app/Application.h"
#include "draw/GdiHandles.h"
#include "menuview/DrawStyle.h"

// Lets the user move a bar between neighbouring windows and carries those windows along. A new bar
// position, from the mouse or an arrow key, becomes a rectangle in the parent's client
// coordinates, and LayoutPanes works out from it what to offer the attached panes, first as a test
// and then to apply. During a drag only FeedbackFrame moves, in screen coordinates, and every
// drawing of it needs a second one to erase it. Button release and lost capture both finish in
// EndDrag, which moves the bar and then the panes.
const char kBrowserClassName[] = "PWZPopClass_T";

// An arrow width of 17 gives a gap of 8.
int BrowserGap() { return GetSystemMetrics(SM_CXHSCROLL) / 2; }

// The base pane refuses every rectangle, so while its window exists, attaching a pane without its
// own TestResize blocks the bar: the test pass in LayoutPanes then returns 0.
int SplitterPane::TestResize(const RECT*, BrowserSplitter*) { return 0; }
int SplitterPane::ApplyResize(const RECT*, BrowserSplitter*) { return 0; }

RECT WindowRectInParent(HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  // A RECT is laid out as two POINTs, so a count of 2 converts both corners in one call.
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void DrawSplitterFeedback(const RECT& frame) {
  HDC dc = GetDC(nullptr);
  if (!dc) return;
  HPEN pen = GdiPen(PS_SOLID, 2, RGB(255, 255, 255));
  // R2_NOT inverts the pixels whatever the pen's colour, so a second drawing of the same rectangle
  // restores the screen. A caller must therefore erase with exactly the rectangle it drew.
  const int oldRop = SetROP2(dc, R2_NOT);
  HGDIOBJ oldPen = pen ? SelectObject(dc, pen) : nullptr;
  MoveToEx(dc, frame.left, frame.top, nullptr);
  LineTo(dc, frame.right, frame.top);
  LineTo(dc, frame.right, frame.bottom);
  LineTo(dc, frame.left, frame.bottom);
  LineTo(dc, frame.left, frame.top);
  SetROP2(dc, oldRop);
  // The pen has to leave the DC before it is deleted, because GDI does not delete a selected pen.
  if (oldPen) SelectObject(dc, oldPen);
  if (pen) GdiDelete(pen);
  ReleaseDC(nullptr, dc);
}

BrowserSplitter::BrowserSplitter(ZWindow* parent, int kind, int splitterId)
    : ZWindow(App.hInstance ? App.hInstance : GetModuleHandleA(nullptr), kBrowserClassName,
              parent ? parent->hwnd : nullptr, splitterId, nullptr, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS),
      Kind(kind) {
  parentObject = parent;
}

BrowserSplitter::~BrowserSplitter() {
  ListNode::FreeChain(Panes);
  Panes = nullptr;
}

int BrowserSplitter::Create() {
  WindowCreationBlockRecord& b = WindowCreationBlock;
  const int g = BrowserGap();
  b.x = 0;
  b.y = 0;
  // The owner gives the bar its real length afterwards.
  b.width = Kind == KindVertical ? g : -1000;
  b.height = Kind == KindVertical ? -1000 : g;
  b.style = WS_CHILD | WS_BORDER;
  b.title = "";
  b.parent = parentObject ? parentObject->hwnd : parentWindow;
  b.menu = reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
  return ZWindow::Create();
}

// ---- panes ----

void BrowserSplitter::AttachPane(SplitterPane* pane, int side, int mode) {
  // When the allocation fails the pane is simply not attached, and the caller is not told.
  SplitterPaneNode* node = new (std::nothrow) SplitterPaneNode;
  if (!node) return;
  node->Pane = pane;
  node->Side = side;
  node->Mode = mode;
  node->next = Panes;
  if (Panes) Panes->previous = node;
  Panes = node;
}

SplitterPaneNode* BrowserSplitter::FindPaneNode(SplitterPane* pane) {
  for (ListNode* n = Panes; n; n = n->next) {
    SplitterPaneNode* node = static_cast<SplitterPaneNode*>(n);
    // A pane whose window is gone is not found here, so DetachPane has to be called while the
    // window still exists.
    if (node->Pane == pane && pane && IsWindow(pane->Window)) return node;
  }
  return nullptr;
}

void BrowserSplitter::DetachPane(SplitterPane* pane) {
  SplitterPaneNode* node = FindPaneNode(pane);
  if (!node) return;
  Panes = static_cast<SplitterPaneNode*>(ListNode::Unlink(Panes, node));
}

// For a horizontal bar from y 100 to 108, a moving first pane 30 high is offered 70 to 100, and a
// second one starts at 108. In resizing mode only the edge next to the bar changes. A test run
// touches no pane, so callers test first and apply only if all accept.
int BrowserSplitter::LayoutPanes(const RECT* bar, int testOnly) {
  if (!bar) return 0;
  const RECT r = *bar;
  // The next link is read after the pane's calls, so a pane must not detach its own node from
  // inside TestResize or ApplyResize.
  for (ListNode* n = Panes; n; n = n->next) {
    SplitterPaneNode* node = static_cast<SplitterPaneNode*>(n);
    SplitterPane* pane = node->Pane;
    // A pane without a live window has no say; with no live panes at all the result is 1.
    if (!pane || !IsWindow(pane->Window)) continue;
    const RECT p = WindowRectInParent(pane->Window);
    const int h = p.bottom - p.top, w = p.right - p.left;
    const bool first = node->Side == SideFirst;
    if (node->Mode != ModeResizing) {
      RECT moved = p;
      if (Kind == KindHorizontal) {
        moved.top = first ? r.top - h : r.bottom;
        moved.bottom = moved.top + h;
      } else {
        moved.left = first ? r.left - w : r.right;
        moved.right = moved.left + w;
      }
      // A moving pane that refuses to keep its size is not a refusal yet: it falls through and is
      // offered the resized rectangle as well.
      if (pane->TestResize(&moved, this)) {
        if (!testOnly) pane->ApplyResize(&moved, this);
        continue;
      }
    }
    RECT resized = p;
    if (Kind == KindHorizontal) {
      if (first)
        resized.bottom = r.top;
      else
        resized.top = r.bottom;
    } else {
      if (first)
        resized.right = r.left;
      else
        resized.left = r.right;
    }
    if (pane->TestResize(&resized, this)) {
      if (!testOnly) pane->ApplyResize(&resized, this);
    } else if (testOnly) {
      return 0;
    }
  }
  return 1;
}

RECT BrowserSplitter::RectInParent() const { return hwnd ? WindowRectInParent(hwnd) : RECT{}; }

// ---- window ----

LRESULT BrowserSplitter::OnWindowPosChanging(HWND h, WINDOWPOS* pos) {
  // While dragging, the bar keeps its place along its own length.
  if (Dragging && pos) {
    // EndDrag makes its final move with Dragging still set, so the bar is held on its line there
    // too.
    const RECT now = RectInParent();
    if (Kind == KindHorizontal)
      pos->x = now.left;
    else
      pos->y = now.top;
  }
  return DefaultProc(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(pos));
}

LRESULT BrowserSplitter::OnPaint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (!dc) return 0;
  RECT r;
  GetClientRect(h, &r);
  HBRUSH brush = GlobalDrawStyle ? GlobalDrawStyle->Caption.scroll.activeBrush : nullptr;
  // Without a draw style, or without a brush in it, the system scroll bar colour is used.
  FillRect(dc, &r, brush ? brush : GetSysColorBrush(COLOR_SCROLLBAR));
  InflateRect(&r, -1, -1);
  // White on the left and top and black on the right and bottom make the bar look raised. Stock
  // pens need no deletion, but the old pen is put back before EndPaint.
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(WHITE_PEN));
  MoveToEx(dc, r.left, r.bottom, nullptr);
  LineTo(dc, r.left, r.top);
  LineTo(dc, r.right, r.top);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  LineTo(dc, r.right, r.bottom);
  LineTo(dc, r.left, r.bottom);
  SelectObject(dc, oldPen);
  const int cx = r.left + (r.right - r.left) / 2, cy = r.top + (r.bottom - r.top) / 2;
  Ellipse(dc, cx - 3, cy - 3, cx + 3, cy + 3);
  EndPaint(h, &ps);
  return 0;
}

// Reports the background as erased, since OnPaint fills the whole client area; erasing first would
// only flicker.
LRESULT BrowserSplitter::OnEraseBkgnd(HWND, HDC) { return 1; }

LRESULT BrowserSplitter::OnKey(HWND h, UINT key, int down, int repeat, UINT keyFlags) {
  // The base class sees the key first, and its result is returned whatever the bar does with the
  // key.
  const LRESULT result = ZWindow::OnKey(h, key, down, repeat, keyFlags);
  if (!down) return result;
  int dx = 0, dy = 0;
  // Only arrows across the bar count, 5 pixels per key message; the other two arrows do nothing.
  if (Kind == KindHorizontal && (key == VK_UP || key == VK_DOWN)) dy = key == VK_UP ? -5 : 5;
  if (Kind == KindVertical && (key == VK_LEFT || key == VK_RIGHT)) dx = key == VK_LEFT ? -5 : 5;
  if (dx || dy) {
    RECT proposed = RectInParent();
    OffsetRect(&proposed, dx, dy);
    // One refusing pane stops the step before anything has moved.
    if (LayoutPanes(&proposed, 1)) {
      LayoutPanes(&proposed, 0);
      // A column's bar follows its column; nothing moves the main bar but
      // itself.
      if (Kind == KindHorizontal && IsWindow(h))
        MoveWindow(h, proposed.left, proposed.top, proposed.right - proposed.left, proposed.bottom - proposed.top,
                   TRUE);
    }
  } else if (key == VK_TAB) {
    const bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    // Tab follows the sibling windows' Z order; at either end there is no sibling and the focus
    // stays.
    if (HWND to = GetWindow(h, back ? GW_HWNDPREV : GW_HWNDNEXT)) SetFocus(to);
  }
  return result;
}

// ---- dragging ----

RECT BrowserSplitter::ProposedRect(int x, int y) const {
  // The pointer is in the bar's client coordinates, and the bar itself stands still during a drag.
  // Grabbed at y 3 with the pointer now at y 43, a horizontal bar is proposed 40 pixels lower.
  RECT r = RectInParent();
  if (Kind == KindHorizontal)
    OffsetRect(&r, 0, y - GrabOffset);
  else
    OffsetRect(&r, x - GrabOffset, 0);
  return r;
}

LRESULT BrowserSplitter::OnLButtonDown(HWND h, int, int x, int y, UINT) {
  GrabOffset = Kind == KindHorizontal ? y : x;
  Dragging = 1;
  SetCapture(h);
  // The frame starts on the bar itself, so a release without an accepted move ends at the starting
  // place.
  GetWindowRect(h, &FeedbackFrame);
  DrawSplitterFeedback(FeedbackFrame);
  return 0;
}

LRESULT BrowserSplitter::OnMouseMove(HWND, int x, int y, UINT keys) {
  if (!Dragging) return 0;
  // The button state the move carries: the asynchronous state can already
  // be past the move when a queued move is handled.
  if (!(keys & MK_LBUTTON)) {
    // The release went elsewhere: end where the last accepted frame is.
    EndDrag(nullptr);
    return 0;
  }
  RECT proposed = ProposedRect(x, y);
  // On a refusal the frame stays at the last accepted place, where EndDrag can fall back to it.
  if (!LayoutPanes(&proposed, 1)) return 0;
  const RECT now = RectInParent();
  // Erase, recompute, draw: the old frame must go before FeedbackFrame changes. The new one is the
  // bar's screen rectangle shifted by the proposal's distance from the bar, which avoids
  // converting the proposal to screen coordinates.
  DrawSplitterFeedback(FeedbackFrame);
  GetWindowRect(hwnd, &FeedbackFrame);
  OffsetRect(&FeedbackFrame, proposed.left - now.left, proposed.top - now.top);
  DrawSplitterFeedback(FeedbackFrame);
  return 0;
}

LRESULT BrowserSplitter::OnLButtonUp(HWND, int x, int y, UINT) {
  if (!Dragging) return 0;
  RECT proposed = ProposedRect(x, y);
  EndDrag(&proposed);
  return 0;
}

LRESULT BrowserSplitter::DefaultProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = ZWindow::DefaultProc(h, message, wParam, lParam);
  // Capture passing to the bar itself is no loss, and Dragging keeps a finished drag from ending
  // again.
  if (message == WM_CAPTURECHANGED && Dragging && reinterpret_cast<HWND>(lParam) != h) EndDrag(nullptr);
  return result;
}

void BrowserSplitter::EndDrag(const RECT* proposed) {
  HWND h = hwnd;
  // Erases the frame while FeedbackFrame still holds what was last drawn.
  DrawSplitterFeedback(FeedbackFrame);
  RECT final;
  if (proposed && LayoutPanes(proposed, 1)) {
    final = *proposed;
  } else {
    // The last accepted position: the frame in the parent's coordinates.
    POINT corner = {FeedbackFrame.left, FeedbackFrame.top};
    ScreenToClient(GetParent(h), &corner);
    final = {corner.x, corner.y, corner.x + (FeedbackFrame.right - FeedbackFrame.left),
             corner.y + (FeedbackFrame.bottom - FeedbackFrame.top)};
  }
  HWND parent = GetParent(h);
  // Redrawing is off while the bar and panes move, so the parent shows the new layout in one
  // repaint instead of several steps.
  SendMessageA(parent, WM_SETREDRAW, 0, 0);
  MoveWindow(h, final.left, final.top, final.right - final.left, final.bottom - final.top, TRUE);
  LayoutPanes(&final, 0);
  SendMessageA(parent, WM_SETREDRAW, 1, 0);
  RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  // Cleared before the capture goes: our own release must not end the
  // drag a second time.
  Dragging = 0;
  GrabOffset = 0;
  // After a lost capture another window may own it, and that one must not be released.
  if (GetCapture() == h) ReleaseCapture();
}
