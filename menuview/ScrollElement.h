// Scroll bars that the program draws itself into the non-client area of a
// list box (list windows and the column browser keep the list box's own
// bars hidden). An element is windowless: the owner window routes its
// non-client hit test, mouse messages and paint requests to it, and the
// element answers with WM_VSCROLL/WM_HSCROLL to the owner, as the system's
// bars would. Geometry is window-relative (the origin is the corner of the
// owner's GetWindowRect); hit tests and drags take screen points.
#pragma once
#include <windows.h>
#include <cstdint>

class MenuDrawStyle;
class SelfVertScrollBar;
class ButtonScrollBar;

// Part codes, as returned by the hit tests and routed by the owner.
enum ScrollPartCode : int {
  ScrollNone = 0,
  ScrollUpArrow = 40,      // look 1: the upper third of the thumb
  ScrollDownArrow = 41,    // look 1: the lower third of the thumb
  ScrollVertThumb = 42,    // look 1: its middle third
  ScrollPageUp = 43,
  ScrollPageDown = 44,
  ScrollTopEnd = 45,       // look 1 only
  ScrollBottomEnd = 46,    // look 1 only
  ScrollLeftArrow = 47,
  ScrollRightArrow = 48,
  ScrollHorzThumb = 49,
  ScrollHorzNothing = 50,  // never reported by a hit test
  ScrollPageLeft = 51,
  ScrollPageRight = 52,
  ScrollLeftEnd = 53,      // look 1 only
  ScrollRightEnd = 54,     // look 1 only
  ScrollFirstButton = 55,  // button parts of the bottom bar, 55..60
  ScrollLastButton = 60,
};

// Auto-repeat period of arrows and track, in milliseconds.
constexpr UINT kScrollRepeatMs = 50;

class ScrollElement {
public:
  ScrollElement();
  virtual ~ScrollElement();
  // part 0: the whole bar.
  virtual void Paint(HDC dc, int part);
  virtual int HitTest(int screenX, int screenY);
  virtual void BarRect(RECT* rect) = 0;
  // Narrow a bar rectangle to the track, a track rectangle to the thumb,
  // a bar rectangle to the first (up/left) or second arrow.
  virtual void TrackRect(RECT* rect) = 0;
  virtual void ThumbRect(RECT* rect) = 0;
  virtual void ArrowRect(RECT* rect, int first) = 0;
  // The position for a dragged thumb under the screen point.
  virtual int PosFromPoint(POINT screen);
  virtual bool OwnsPart(int part);
  virtual void Redraw(int part);
  virtual bool UpdateVisibility();
  virtual int SetPos(int position);
  virtual void SendScroll(HWND window, int vertical, int code, int position);
  virtual SelfVertScrollBar* AsVertBar();
  virtual ButtonScrollBar* AsButtonBar();

  void SetRange(int minimum, int maximum);
  int OnButtonDown(POINT screen, int part);
  // 0 when the left button is no longer down (then handled as the release
  // at the cursor), else 1. Fills the point with the cursor position.
  int OnMouseMove(POINT* point, int pressed);
  void OnButtonUp(POINT screen, int pressed);
  int ShowPartTip(POINT point, int part);
  void DragThumbPaint(int screenX, int screenY);
  // One auto-repeat step of the part, sent to the window.
  void StepRepeat(HWND window, int part);

  int Look() const;
  MenuDrawStyle* Style() const { return *StyleRef; }

  // ---- fields ----
  int32_t Position = 0;
  int32_t Minimum = 0;
  int32_t Maximum = 0;
  int32_t Page = 1;
  bool Shown = false;
  bool PaintingAllowed = true;
  bool PositionUpdatesAllowed = true;
  bool Tracking = false;
  HWND OwnerWindow = nullptr;
  MenuDrawStyle** StyleRef;

protected:
  // Paints the bar's two arrows (look 1: its two ends) and its track with
  // the thumb, each as it shows while the bar tracks; part 0 paints them
  // all, the code of one of them that one alone.
  void PaintArrowsAndThumb(HDC dc, MenuDrawStyle* style, const RECT& bar, int part, bool vertical);
  // The hit test shared by both orientations, after the bar's own checks.
  int GeometryHitTest(int screenX, int screenY, bool vertical);
  // The point relative to the owner window's corner.
  POINT WindowRelative(POINT screen) const;
  // The whole thumb rectangle of the bar as it stands.
  void CurrentThumbRect(RECT* rect);
  // Tells a bottom bar's column header about a sideways scroll.
  void HeaderFollows(int code, int position);
};

// The horizontal geometry shared by the bottom bars; the column browser's
// bar window uses its thumb as it stands.
class ScrollGeometry : public virtual ScrollElement {
public:
  virtual int ThumbSize();
  void ArrowRect(RECT* rect, int first) override;
  void TrackRect(RECT* rect) override;
  void ThumbRect(RECT* rect) override;
  int PosFromPoint(POINT screen) override;
  // How many button parts sit right of the second arrow.
  virtual int ButtonCount() { return 0; }
  int HorzHitTest(int screenX, int screenY) { return GeometryHitTest(screenX, screenY, false); }
};

// The vertical geometry: arrows and track; the concrete bar supplies the
// thumb.
class VertScrollGeometry : public virtual ScrollElement {
public:
  virtual int ThumbSize() = 0;
  int HitTest(int screenX, int screenY) override;
  void ArrowRect(RECT* rect, int first) override;
  void TrackRect(RECT* rect) override;
};

// Length of an arrow along the bar.
int ScrollArrowLength(int look, bool vertical);

// The tracking state shared by all elements (one UI thread; one element
// tracks at a time).
struct ScrollTrackingState {
  int PressedPart = 0;
  int CurrentPart = 0;
  ScrollElement* Repeating = nullptr;
  int GrabOffset = 0;
  int DragDepth = 0;
  int LastDragCoordinate = INT32_MIN;
};
extern ScrollTrackingState ScrollTracking;

void CALLBACK ScrollRepeatTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);

// Test seam: what the element reads of the real input (the left button's
// state and the cursor position). Null restores the real input.
struct ScrollInputProbe {
  bool (*LeftButtonDown)();
  void (*CursorPos)(POINT* point);
};
void SetScrollInputProbe(const ScrollInputProbe* probe);
// The left button's state (swapped buttons honoured) and the cursor, as
// the probe or the real input gives them.
bool ScrollInputLeftButtonDown();
POINT ScrollInputCursor();
