// The self-drawn scroll bar element on real windows: hit tests, the
// horizontal geometry over ranges, pages and positions, and the scroll
// messages that each press, move and release sends to the owner. The
// left button and the cursor are fed through the element's input probe;
// the owner records what it gets.
#include <gtest/gtest.h>
#include <windows.h>
#include <memory>
#include <string>
#include <vector>
#include "MenuTestSupport.h"
#include "app/AppConfig.h"
#include "menuview/DrawStyle.h"
#include "menuview/ScrollElement.h"

using namespace menutest;

namespace {

// Drives two small concrete bars against real windows and checks what the owner window receives. A
// test picks a look, sets g_cursor and g_down, and calls the bar's methods directly; the resulting
// scroll messages reach Recorder, which appends them to g_got for comparison. The owner never
// answers by moving the bar, so a position that changes during a drag was changed by the element
// itself. GlobalDrawStyle, ScrollTracking, the input probe and g_got are shared by the tests, so
// the fixture puts the probe, the style and the record into a known state around each one.
struct Scroll {
  UINT message;
  int code, position;
  bool operator==(const Scroll& o) const {
    return message == o.message && code == o.code && position == o.position;
  }
};
std::vector<Scroll> g_got;
// Stands for the left button. SetUp sets it back to true because one test leaves it false.
bool g_down = true;
// In screen coordinates, so tests fill it through At rather than with window-relative numbers.
POINT g_cursor = {0, 0};
WNDPROC g_listProc = nullptr;

LRESULT CALLBACK Recorder(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_VSCROLL || m == WM_HSCROLL) {
    // The high word carries the position in 16 bits. The cast through short restores the sign, so
    // 0xFFFF is recorded as -1 and not 65535.
    g_got.push_back({m, LOWORD(wp), static_cast<int>(static_cast<short>(HIWORD(wp)))});
    return 0;
  }
  return DefWindowProcA(w, m, wp, lp);
}

// The same record on a real list box, the rest to its own procedure.
LRESULT CALLBACK ListRecorder(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // Scroll messages stop here, so the list box never scrolls itself and the record holds just what
  // the bar sent.
  if (m == WM_VSCROLL || m == WM_HSCROLL) return Recorder(w, m, wp, lp);
  return CallWindowProcA(g_listProc, w, m, wp, lp);
}

// Turns a record into text so that a failed comparison prints readable steps: a WM_VSCROLL with
// SB_LINEDOWN (1) at position 3 becomes "V1:3 ".
std::string Show(const std::vector<Scroll>& v) {
  std::string s;
  for (auto& e : v)
    s += (e.message == WM_VSCROLL ? "V" : "H") + std::to_string(e.code) + ":" + std::to_string(e.position) + " ";
  return s;
}

// Both functions read the globals at the time of the call, so a test can move the cursor or lift
// the button between two events. Its static lifetime keeps the address valid from SetUp to
// TearDown.
const ScrollInputProbe kProbe = {[] { return g_down; }, [](POINT* p) { *p = g_cursor; }};

// Bottom bar of the window's full width, H high, default thumb.
struct HorzBar : ScrollGeometry {
  int paints = 0;
  // Gives the bar relative to the window's top left corner, not the screen. For the 200 by 100
  // owner and a 17-pixel bar that is 0, 83, 200, 100.
  void BarRect(RECT* r) override {
    RECT w;
    GetWindowRect(OwnerWindow, &w);
    *r = {0, (w.bottom - w.top) - GetSystemMetrics(SM_CYHSCROLL), w.right - w.left, w.bottom - w.top};
  }
  int HitTest(int x, int y) override { return HorzHitTest(x, y); }
  bool OwnsPart(int p) override { return p >= 47 && p <= 60; }
  bool UpdateVisibility() override { return true; }
  // Draws nothing; the count lets a test tell whether a change led to a repaint.
  void Paint(HDC, int) override { ++paints; }
};

// Right bar of the window's full height; a 20-pixel thumb placed linearly,
// one entry per 2 pixels when dragged.
struct VertBar : VertScrollGeometry {
  // Returned by UpdateVisibility; set to false, it plays a bar that has nothing to scroll.
  bool needed = true;
  void BarRect(RECT* r) override {
    RECT w;
    GetWindowRect(OwnerWindow, &w);
    *r = {(w.right - w.left) - GetSystemMetrics(SM_CXVSCROLL), 0, w.right - w.left, w.bottom - w.top};
  }
  int ThumbSize() override { return 20; }
  // Expects the track in r and narrows it in place to the thumb. With track 17..83, range 0..40
  // and position 3, the top moves by 3 * 46 / 40 = 3, giving 20..40.
  void ThumbRect(RECT* r) override {
    // An empty range would divide by zero below, so it counts as a span of 1.
    const int span = Maximum > Minimum ? Maximum - Minimum : 1;
    // The product comes before the division so that the rounding loss stays under one pixel, and
    // the old top must still be in place when the track's height is read.
    r->top += (Position - Minimum) * ((r->bottom - r->top) - 20) / span;
    r->bottom = r->top + 20;
  }
  // Measures from the top of the track and ignores the grab offset, so tests can name an entry by
  // its pixel: y 23 gives (23 - 17) / 2 = 3. Points outside the track are clamped to the range.
  int PosFromPoint(POINT p) override {
    RECT t;
    BarRect(&t);
    TrackRect(&t);
    int pos = (WindowRelative(p).y - t.top) / 2;
    return pos < Minimum ? Minimum : pos > Maximum ? Maximum : pos;
  }
  bool OwnsPart(int p) override { return p >= 40 && p <= 46; }
  bool UpdateVisibility() override { return needed; }
};

class ScrollElementTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureMenuEnvironment();
    // The expected numbers are built on this metric: in a 200 by 100 window the far arrows start
    // at 200 - 17 = 183 across and 100 - 17 = 83 down.
    if (GetSystemMetrics(SM_CXHSCROLL) != 17 || GetSystemMetrics(SM_CYVSCROLL) != 17 ||
        GetSystemMetrics(SM_CYHSCROLL) != 17 || GetSystemMetrics(SM_CXVSCROLL) != 17)
      GTEST_SKIP() << "the tables assume Wine's 17-pixel scroll bar metrics";
    for (int i = 0; i < 4; ++i) looks_[i].reset(CreateDrawStyle(i, Config));
    saved_ = GlobalDrawStyle;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Recorder;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ScrollOwnerTest";
    // Runs again for each test. The class stays registered after the first time, so later calls
    // fail without effect and the result is not checked.
    RegisterClassA(&wc);
    // A popup without border or caption keeps the window exactly 200 by 100. Placing it at 100,100
    // makes screen and window-relative coordinates differ, so a mix-up of the two shows.
    owner_ = CreateWindowExA(WS_EX_TOOLWINDOW, "ScrollOwnerTest", "", WS_POPUP, 100, 100, 200, 100, nullptr,
                             nullptr, wc.hInstance, nullptr);
    ShowWindow(owner_, SW_SHOWNOACTIVATE);
    SetScrollInputProbe(&kProbe);
    g_got.clear();
    g_down = true;
  }
  void TearDown() override {
    SetScrollInputProbe(nullptr);
    // The looks belong to the fixture and are freed after TearDown, so the global pointer has to
    // leave them before that.
    GlobalDrawStyle = saved_;
    if (owner_) DestroyWindow(owner_);
    g_listProc = nullptr;
  }
  void UseLook(int look) { GlobalDrawStyle = looks_[look].get(); }
  // A screen point from window-relative coordinates.
  POINT At(HWND w, int x, int y) {
    RECT r;
    GetWindowRect(w, &r);
    return POINT{r.left + x, r.top + y};
  }
  // Dispatches messages for about ms milliseconds, which gives held buttons time to repeat.
  void Pump(DWORD ms) {
    DWORD end = GetTickCount() + ms;
    MSG msg;
    // The signed difference keeps the deadline right even when the tick counter wraps past zero.
    while (static_cast<int>(end - GetTickCount()) > 0) {
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      Sleep(5);
    }
  }
  std::unique_ptr<MenuDrawStyle> looks_[4];
  MenuDrawStyle* saved_ = nullptr;
  HWND owner_ = nullptr;
};

}  // namespace

TEST_F(ScrollElementTest, HorizontalTrackThumbAndPositionFollowRangeAndPage) {
  // The thumb is drawn one pixel inside its size at both ends: a size of 16 at 17 covers 18..32.
  // In the second row each position is worth one whole pixel, so position 99 starts at 18 + 99 =
  // 117 and ends at 131, well short of 182. In the tiny-page row the share, 166 / 1000, rounds to
  // 0, so 17 / 2 = 8 applies.
  struct Case {
    const char* what;
    int look, minimum, maximum, page, position;
    int trackLeft, trackRight, thumbSize, thumbLeft, thumbRight;
  } cases[] = {
      {"look 2 at the start: page share of the track", 2, 0, 99, 10, 0, 17, 183, 16, 18, 32},
      {"look 2 at the end: quotient before product stops short", 2, 0, 99, 10, 99, 17, 183, 16, 117, 131},
      {"look 0: arrow-long thumb", 0, 0, 10, 3, 5, 17, 183, 17, 93, 108},
      {"look 1: half arrows, three-square thumb", 1, 0, 4, 1, 2, 8, 192, 51, 75, 124},
      {"look 2 page 0 counts as 1", 2, 0, 9, 0, 0, 17, 183, 16, 18, 32},
      {"look 2 tiny page: at least half an arrow", 2, 0, 999, 1, 0, 17, 183, 8, 18, 24},
      {"minimum = maximum: empty track at the bar's start", 2, 0, 0, 1, 0, 0, 0, 8, 1, 7},
      {"span 0: the thumb is the track", 2, 0, -1, 1, 0, 17, 183, 166, 18, 182},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseLook(c.look);
    HorzBar bar;
    bar.OwnerWindow = owner_;
    bar.Minimum = c.minimum, bar.Maximum = c.maximum, bar.Page = c.page, bar.Position = c.position;
    RECT r;
    bar.BarRect(&r);
    EXPECT_EQ(r.top, 83);
    // One rectangle is narrowed step by step, from bar to track to thumb, so these calls must stay
    // in this order.
    bar.TrackRect(&r);
    EXPECT_EQ(r.left, c.trackLeft);
    EXPECT_EQ(r.right, c.trackRight);
    EXPECT_EQ(bar.ThumbSize(), c.thumbSize);
    bar.ThumbRect(&r);
    EXPECT_EQ(r.left, c.thumbLeft);
    EXPECT_EQ(r.right, c.thumbRight);
  }
}

TEST_F(ScrollElementTest, HorizontalPositionFromPointIsClampedToTheRange) {
  UseLook(2);
  HorzBar bar;
  bar.OwnerWindow = owner_;
  bar.Maximum = 99, bar.Page = 10;
  ScrollTracking.GrabOffset = 0;
  // The thumb's centre travels from 17 + 8 = 25 to 183 - 8 = 175. The middle, x 100, is 75 of 150
  // pixels, and 75 * 99 / 150 = 49.5 is cut to 49. Points beyond either end stay at 0 or 99.
  struct Case {
    int x, position;
  } cases[] = {{25, 0}, {175, 99}, {100, 49}, {5, 0}, {199, 99}};
  for (const Case& c : cases) EXPECT_EQ(bar.PosFromPoint(At(owner_, c.x, 90)), c.position) << "x " << c.x;
  ScrollTracking.GrabOffset = 10;  // the grab offset shifts the point back
  // With an offset of 10, x 185 counts as 175, the last position, and x 35 as 25, the first.
  EXPECT_EQ(bar.PosFromPoint(At(owner_, 185, 90)), 99);
  EXPECT_EQ(bar.PosFromPoint(At(owner_, 35, 90)), 0);
  ScrollTracking.GrabOffset = 0;
  bar.Maximum = 0;  // no usable track
  EXPECT_EQ(bar.PosFromPoint(At(owner_, 100, 90)), 0);
}

TEST_F(ScrollElementTest, HitTestsNameThePartsOfBothBarsInEachLook) {
  // The same part numbers sit in different places by look: 47 and 48 are the outer arrows in look
  // 0 but the outer thirds of the thumb in look 1, where the bar's ends are 53 and 54. The
  // vertical bar does likewise with 40, 41, 45 and 46. Note that x 183, the track's right edge,
  // still counts as page right.
  struct Case {
    const char* what;
    bool vertical;
    int look, x, y, part;
  } cases[] = {
      // bottom bar, range 0..99, page 10, position 50: thumb 68..83 (look 0)
      {"left arrow", false, 0, 0, 90, 47},       {"left arrow's last pixel", false, 0, 16, 90, 47},
      {"track's first pixel: page left", false, 0, 17, 90, 51},
      {"thumb", false, 0, 70, 90, 49},           {"page right", false, 0, 90, 90, 52},
      {"track's last pixel", false, 0, 183, 90, 52}, {"right arrow", false, 0, 199, 90, 48},
      {"above the bar", false, 0, 100, 50, 0},
      // look 1: ends of 8, thumb 59..108 in thirds of 16
      {"left end", false, 1, 0, 90, 53},         {"left end's last pixel", false, 1, 7, 90, 53},
      {"page left", false, 1, 8, 90, 51},        {"thumb's left third", false, 1, 60, 90, 47},
      {"thumb's middle", false, 1, 80, 90, 49},  {"thumb's right third", false, 1, 100, 90, 48},
      {"page right", false, 1, 150, 90, 52},     {"right end", false, 1, 193, 90, 54},
      // right bar, range 0..10 at 0: thumb 17..37 (look 0), 8..28 (look 1)
      {"up arrow", true, 0, 190, 5, 40},         {"thumb", true, 0, 190, 20, 42},
      {"page down", true, 0, 190, 50, 44},       {"down arrow", true, 0, 190, 90, 41},
      {"left of the bar", true, 0, 100, 50, 0},
      {"top end", true, 1, 190, 3, 45},          {"thumb's upper third", true, 1, 190, 10, 40},
      {"thumb's middle", true, 1, 190, 16, 42},  {"thumb's lower third", true, 1, 190, 25, 41},
      {"page down", true, 1, 190, 60, 44},       {"bottom end", true, 1, 190, 95, 46},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseLook(c.look);
    POINT p = At(owner_, c.x, c.y);
    if (c.vertical) {
      VertBar bar;
      bar.OwnerWindow = owner_;
      bar.Maximum = 10;
      EXPECT_EQ(bar.HitTest(p.x, p.y), c.part);
    } else {
      HorzBar bar;
      bar.OwnerWindow = owner_;
      bar.Maximum = 99, bar.Page = 10, bar.Position = 50;
      EXPECT_EQ(bar.HitTest(p.x, p.y), c.part);
    }
  }
  VertBar hidden;
  hidden.OwnerWindow = owner_;
  hidden.needed = false;
  // The last row leaves look 1 set, where this point would be the top end if the bar were needed.
  POINT p = At(owner_, 190, 5);
  EXPECT_EQ(hidden.HitTest(p.x, p.y), 0) << "a bar that is not needed has no parts";
}

TEST_F(ScrollElementTest, NoPointOfEitherBarIsPartFifty) {
  for (int look = 0; look < 4; ++look) {
    UseLook(look);
    HorzBar h;
    h.OwnerWindow = owner_;
    h.Maximum = 30, h.Position = 7;
    VertBar v;
    v.OwnerWindow = owner_;
    v.Maximum = 30, v.Position = 7;
    // Covers every column and each third row, from just outside the window to just past its far
    // edges. The 17-pixel bottom bar is still crossed by several rows.
    for (int x = -2; x < 203; ++x)
      for (int y = -2; y < 103; y += 3) {
        POINT p = At(owner_, x, y);
        // Fatal on purpose: a wrong hit test would otherwise report thousands of points.
        ASSERT_NE(h.HitTest(p.x, p.y), 50) << "look " << look << " at " << x << "," << y;
        ASSERT_NE(v.HitTest(p.x, p.y), 50) << "look " << look << " at " << x << "," << y;
      }
  }
}

TEST_F(ScrollElementTest, HeldArrowStepsAtOnceThenRepeatsAndPausesOffThePart) {
  UseLook(0);
  HorzBar bar;
  bar.OwnerWindow = owner_;
  bar.Maximum = 99;
  g_cursor = At(owner_, 199, 90);
  EXPECT_EQ(bar.OnButtonDown(g_cursor, ScrollRightArrow), ScrollRightArrow);
  ASSERT_EQ(g_got.size(), 1u) << "one step at the press";
  EXPECT_TRUE(g_got[0] == (Scroll{WM_HSCROLL, SB_LINERIGHT, 0}));
  Pump(300);
  const size_t held = g_got.size();
  // One step at the press plus 300 / 50 = 6 repeats makes 7 in the ideal case; the bounds leave
  // room for late or extra ticks.
  EXPECT_GE(held, 3u) << "repeats every 50 ms while held";
  EXPECT_LE(held, 8u);

  g_cursor = At(owner_, 100, 30);  // off the arrow
  POINT p;
  // p is passed unset, because the position under test is the one the probe reports from g_cursor.
  EXPECT_EQ(bar.OnMouseMove(&p, ScrollRightArrow), 1);
  EXPECT_EQ(ScrollTracking.CurrentPart, 0) << "shown released off the arrow";
  Pump(200);
  EXPECT_EQ(g_got.size(), held) << "no steps off the arrow";

  g_cursor = At(owner_, 199, 90);  // back on it
  bar.OnMouseMove(&p, ScrollRightArrow);
  // Nothing has been pumped since the move, so a step seen here could only come from the move
  // itself.
  EXPECT_EQ(g_got.size(), held) << "no immediate step on the way back";
  EXPECT_EQ(ScrollTracking.CurrentPart, ScrollRightArrow);
  Pump(200);
  EXPECT_GT(g_got.size(), held) << "steps resume";

  bar.OnButtonUp(g_cursor, ScrollRightArrow);
  const size_t released = g_got.size();
  Pump(150);
  EXPECT_EQ(g_got.size(), released);
  // A native scroll bar ends with SB_ENDSCROLL; this element is expected to send none.
  for (auto& e : g_got) EXPECT_NE(e.code, SB_ENDSCROLL);
  EXPECT_EQ(ScrollTracking.PressedPart, 0);
  EXPECT_FALSE(bar.Tracking);
}

TEST_F(ScrollElementTest, AReleaseThatNeverArrivesEndsTheRepeatAtTheNextTick) {
  UseLook(0);
  HorzBar bar;
  bar.OwnerWindow = owner_;
  bar.Maximum = 99;
  g_cursor = At(owner_, 199, 90);
  bar.OnButtonDown(g_cursor, ScrollRightArrow);
  // Lifted only after the press, and OnButtonUp is never called, so the repeat has to notice the
  // state through the probe.
  g_down = false;  // the button went up where the owner did not see it
  Pump(100);
  const size_t after = g_got.size();
  EXPECT_EQ(ScrollTracking.PressedPart, 0);
  EXPECT_EQ(ScrollTracking.Repeating, nullptr);
  Pump(200);
  EXPECT_EQ(g_got.size(), after) << "no scrolling with the button up";
}

TEST_F(ScrollElementTest, PressesAndReleasesSendTheirNotifications) {
  // Arrows and page areas act at the press, the two ends only at a release on the same end. The
  // position sent is 0 in these rows, even with the bar at 50. At the minimum the arrow and page
  // left stay silent in look 0, while the thumb's left third in look 1 still sends its step.
  struct Case {
    const char* what;
    int look, position, part, pressX, releaseX;
    std::vector<Scroll> expected;
  } cases[] = {
      {"left arrow at the minimum: nothing", 0, 0, ScrollLeftArrow, 3, 3, {}},
      {"page left at the minimum: nothing", 0, 0, ScrollPageLeft, 20, 20, {}},
      {"page right steps a page", 0, 0, ScrollPageRight, 150, 150, {{WM_HSCROLL, SB_PAGERIGHT, 0}}},
      {"look 1: the thumb's left third steps even at the minimum", 1, 0, ScrollLeftArrow, 10, 10,
       {{WM_HSCROLL, SB_LINELEFT, 0}}},
      {"look 1: left end, released on it", 1, 50, ScrollLeftEnd, 2, 2, {{WM_HSCROLL, SB_LEFT, 0}}},
      {"look 1: right end, released on it", 1, 50, ScrollRightEnd, 196, 196, {{WM_HSCROLL, SB_RIGHT, 0}}},
      {"look 1: right end, released off it", 1, 50, ScrollRightEnd, 196, 100, {}},
      {"part 50: nothing", 0, 50, ScrollHorzNothing, 100, 100, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseLook(c.look);
    HorzBar bar;
    bar.OwnerWindow = owner_;
    bar.Maximum = 99, bar.Page = 10, bar.Position = c.position;
    g_got.clear();
    g_cursor = At(owner_, c.pressX, 90);
    // The part is handed over directly instead of being hit-tested, which is how part 50 can be
    // pressed at all.
    bar.OnButtonDown(g_cursor, c.part);
    // Holds for each row, including those that send nothing.
    EXPECT_TRUE(bar.Tracking);
    g_cursor = At(owner_, c.releaseX, 90);
    bar.OnButtonUp(g_cursor, c.part);
    EXPECT_EQ(Show(g_got), Show(c.expected));
    EXPECT_EQ(ScrollTracking.PressedPart, 0);
  }
}

TEST_F(ScrollElementTest, HorizontalDragSendsThumbPositionPerChangeAndNothingAtTheRelease) {
  UseLook(2);
  HorzBar bar;
  bar.OwnerWindow = owner_;
  bar.Maximum = 99, bar.Page = 10;
  g_cursor = At(owner_, 25, 90);  // the thumb's centre at position 0
  bar.OnButtonDown(g_cursor, ScrollHorzThumb);
  EXPECT_EQ(ScrollTracking.GrabOffset, 0);
  POINT p;
  // Five moves, two messages: 25 is still position 0, the first 100 gives 49, the second changes
  // nothing, 176 is clamped to 99, and 250, outside the window, stays at 99.
  for (int x : {25, 100, 100, 176, 250}) {
    g_cursor = At(owner_, x, 90);
    bar.OnMouseMove(&p, ScrollHorzThumb);
  }
  bar.OnButtonUp(g_cursor, ScrollHorzThumb);
  EXPECT_EQ(Show(g_got), Show({{WM_HSCROLL, SB_THUMBPOSITION, 49}, {WM_HSCROLL, SB_THUMBPOSITION, 99}}));
  EXPECT_EQ(bar.Position, 99);
  // Both must be restored after a drag; with position updates left off, later SetPos calls would
  // be ignored.
  EXPECT_TRUE(bar.PaintingAllowed && bar.PositionUpdatesAllowed);
}

TEST_F(ScrollElementTest, VerticalListBoxDragStepsLinesUnderAPageAndTracksBeyond) {
  UseLook(0);
  // Same place and size as the owner, so the pixel numbers used elsewhere hold here too.
  HWND list = CreateWindowExA(0, "LISTBOX", "", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  ASSERT_TRUE(list);
  char cls[32] = "";
  GetClassNameA(list, cls, sizeof cls);
  ASSERT_STREQ(cls, "ListBox") << "the line steps need the list box's class name";
  g_listProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListRecorder)));
  {
    VertBar bar;
    bar.OwnerWindow = list;
    bar.Maximum = 40, bar.Page = 10;
    g_cursor = At(list, 190, 27);  // centre of the thumb at 0: 17..37
    bar.OnButtonDown(g_cursor, ScrollVertThumb);
    POINT p;
    // y 23 is entry 3, and the bar sends one line step per entry passed, each with the position it
    // reaches. That differs from a plain arrow press, which sends 0.
    g_cursor = At(list, 190, 17 + 2 * 3);  // three entries down
    bar.OnMouseMove(&p, ScrollVertThumb);
    EXPECT_EQ(Show(g_got), Show({{WM_VSCROLL, SB_LINEDOWN, 1}, {WM_VSCROLL, SB_LINEDOWN, 2},
                                 {WM_VSCROLL, SB_LINEDOWN, 3}}));
    g_got.clear();
    g_cursor = At(list, 190, 17 + 2 * 1);  // two back up
    bar.OnMouseMove(&p, ScrollVertThumb);
    EXPECT_EQ(Show(g_got), Show({{WM_VSCROLL, SB_LINEUP, 2}, {WM_VSCROLL, SB_LINEUP, 1}}));
    g_got.clear();
    // y 77 is entry 30. From entry 1 that is 29 entries, more than 10 - 1 = 9, so a single
    // SB_THUMBTRACK replaces the line steps.
    g_cursor = At(list, 190, 17 + 2 * 30);  // a jump of 29: beyond page - 1
    bar.OnMouseMove(&p, ScrollVertThumb);
    EXPECT_EQ(Show(g_got), Show({{WM_VSCROLL, SB_THUMBTRACK, 30}}));
    g_got.clear();
    bar.OnButtonUp(g_cursor, ScrollVertThumb);
    EXPECT_TRUE(g_got.empty()) << "nothing at the end of a drag";
  }
  // The list box's own procedure goes back before g_listProc is cleared, since ListRecorder would
  // pass the messages of the destruction on to a null procedure.
  SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_listProc));
  g_listProc = nullptr;
  DestroyWindow(list);
}

TEST_F(ScrollElementTest, SetRangeClampsRepaintsOnlyChangesAndOnlyAVisibleOwner) {
  UseLook(0);
  HorzBar bar;
  bar.OwnerWindow = owner_;
  bar.SetRange(0, 99);
  bar.SetPos(50);
  // Drops the paints caused by the preparation, so only those of the next call count.
  bar.paints = 0;
  bar.SetRange(0, 20);
  EXPECT_EQ(bar.Position, 20) << "narrowed below the position: moved to the new maximum";
  EXPECT_GT(bar.paints, 0);
  bar.paints = 0;
  bar.SetRange(0, 20);
  EXPECT_EQ(bar.paints, 0) << "an unchanged range does nothing";
  EXPECT_EQ(bar.SetPos(500), 500) << "SetPos does not clamp";
  ShowWindow(owner_, SW_HIDE);
  bar.paints = 0;
  // The position is still 500 from the unclamped SetPos, so this also shows that a hidden owner's
  // bar is brought back into range, to 30, without a paint.
  bar.SetRange(0, 30);
  EXPECT_EQ(bar.Maximum, 30);
  EXPECT_EQ(bar.Position, 30);
  EXPECT_EQ(bar.paints, 0) << "a hidden owner is not painted";
  bar.PositionUpdatesAllowed = false;
  // The return value is the position in force, so a held update gives back 30 and not the
  // requested 3.
  EXPECT_EQ(bar.SetPos(3), 30) << "ignored while position updates are held";
}
