// The bars of the column browser that the user drags: the main splitter
// between the shelves and the columns (a horizontal bar) and the bar at the
// right edge of every column (a vertical bar). A bar knows the windows
// around it only as attached panes; each pane decides whether it accepts
// the rectangle that a new bar position gives it. While the user drags, an
// inverted frame on the screen shows where the bar would go; the bar and
// its panes move when the button is released (or when the capture is lost,
// at the last accepted position).
#pragma once
#include <windows.h>
#include "app/window/Window.h"
#include "base/ListNode.h"

class BrowserSplitter;

// The window class of the Browser and its own child windows.
extern const char kBrowserClassName[];

// The gap between two columns and the thickness of every splitter: half
// the width of a horizontal scroll bar's arrow, rounded toward zero.
int BrowserGap();
// A child window's rectangle in its parent's client coordinates.
RECT WindowRectInParent(HWND window);

// The part of a window that a splitter moves. Rectangles are in the client
// coordinates of the pane window's parent.
class SplitterPane {
public:
  SplitterPane(HWND window, ZWindow* owner) : Window(window), Owner(owner) {}
  SplitterPane(const SplitterPane&) = delete;
  SplitterPane& operator=(const SplitterPane&) = delete;
  virtual ~SplitterPane() = default;

  // ---- virtual operations, in slot order ----
  // Nonzero when the pane accepts the rectangle.
  virtual int TestResize(const RECT* rect, BrowserSplitter* splitter);
  // The pane takes the rectangle: 1.
  virtual int ApplyResize(const RECT* rect, BrowserSplitter* splitter);

  // ---- fields, in order ----
  HWND Window = nullptr;
  ZWindow* Owner = nullptr;
  int Resizing = 0;  // set by the owner while it moves its own window in ApplyResize
};

// One attachment of a pane to a splitter.
struct SplitterPaneNode : ListNode {
  SplitterPane* Pane = nullptr;
  int Side = 0;  // 0: above a horizontal bar, left of a vertical one; else below or right
  int Mode = 0;  // 0: resizing (the edge next to the bar follows it); else moving (the size is kept)
};

class BrowserSplitter : public ZWindow {
public:
  enum : int { KindHorizontal = 0, KindVertical = 1 };
  enum : int { SideFirst = 0, SideSecond = 1 };
  enum : int { ModeResizing = 0, ModeMoving = 1 };

  // A child of the parent object's window; Create makes the window.
  BrowserSplitter(ZWindow* parent, int kind, int id);
  ~BrowserSplitter() override;

  int Create() override;
  LRESULT OnWindowPosChanging(HWND hwnd, WINDOWPOS* pos) override;
  LRESULT OnPaint(HWND hwnd) override;
  LRESULT OnEraseBkgnd(HWND hwnd, HDC dc) override;
  LRESULT OnKey(HWND hwnd, UINT key, int down, int repeat, UINT flags) override;
  LRESULT OnMouseMove(HWND hwnd, int x, int y, UINT keys) override;
  LRESULT OnLButtonDown(HWND hwnd, int dbl, int x, int y, UINT keys) override;
  LRESULT OnLButtonUp(HWND hwnd, int x, int y, UINT keys) override;
  // A capture taken by another window ends the drag.
  LRESULT DefaultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

  // A new node at the head of the list.
  void AttachPane(SplitterPane* pane, int side, int mode);
  // Unlinks and deletes the pane's node; nothing when there is none.
  void DetachPane(SplitterPane* pane);
  // The first node of the pane whose window still exists, or null.
  SplitterPaneNode* FindPaneNode(SplitterPane* pane);
  // Offers each pane its rectangle for the bar rectangle (in the parent's
  // client coordinates). Only testing: 0 at the first refusal. Applying: a
  // refusing pane keeps its place. Otherwise 1.
  int LayoutPanes(const RECT* bar, int testOnly);

  // The bar's rectangle in its parent's client coordinates.
  RECT RectInParent() const;

  // ---- fields, in order ----
  int Kind = KindHorizontal;
  int GrabOffset = 0;
  SplitterPaneNode* Panes = nullptr;
  RECT FeedbackFrame = {};
  int Dragging = 0;

private:
  // The bar's rectangle moved by the pointer's offset from the grab point.
  RECT ProposedRect(int x, int y) const;
  // Ends a drag at the rectangle, or at the last accepted frame for null.
  void EndDrag(const RECT* proposed);
};

// Draws (or, drawn again, erases) the inverted frame of a splitter drag on
// the screen.
void DrawSplitterFeedback(const RECT& frame);
