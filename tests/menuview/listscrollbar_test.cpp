// The vertical bar of list windows on a real list box: it comes when the
// entries run below the view and goes when they fit, its thumb follows
// range, page and position, and a small drag scrolls the list box line by
// line to the dragged entry.
#include <gtest/gtest.h>
#include <windows.h>
#include <memory>
#include "MenuTestSupport.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "menuview/DrawStyle.h"
#include "menuview/ListScrollBars.h"
#include "draw/GdiHandles.h"
#include "draw/MemoryDC.h"

using namespace menutest;

namespace {

// The probe's lambdas read these two globals at the moment of the call, so a test moves the mouse
// by assigning g_cursor before it calls into the bar. g_down stays true throughout.
bool g_down = true;
POINT g_cursor = {0, 0};
const ScrollInputProbe kProbe = {[] { return g_down; }, [](POINT* p) { *p = g_cursor; }};

// Each test gets its own list box and set of looks, picks one look by pointing GlobalDrawStyle at
// it, and binds a bar to the list through OwnerWindow.
class ListScrollBarTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureMenuEnvironment();
    if (GetSystemMetrics(SM_CXVSCROLL) != 17 || GetSystemMetrics(SM_CYVSCROLL) != 17)
      GTEST_SKIP() << "the tables assume Wine's 17-pixel scroll bar metrics";
    for (int i = 0; i < 4; ++i) looks_[i].reset(CreateDrawStyle(i, Config));
    saved_ = GlobalDrawStyle;
    // Ten 10-pixel entries fill the 100-pixel client area exactly.
    list_ = CreateWindowExA(WS_EX_TOOLWINDOW, "LISTBOX", "", WS_POPUP | WS_VISIBLE | LBS_NOINTEGRALHEIGHT, 100, 100,
                            200, 100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    // LBS_NOINTEGRALHEIGHT matters here: without it the list box would trim its height to whole
    // entries of the default height, and the 100 pixels the tables count on would be lost.
    SendMessageA(list_, LB_SETITEMHEIGHT, 0, 10);
    SetScrollInputProbe(&kProbe);
  }
  void TearDown() override {
    SetScrollInputProbe(nullptr);
    // GlobalDrawStyle points at an object that looks_ owns, so it must be put back before the
    // fixture and its looks are destroyed.
    GlobalDrawStyle = saved_;
    // gtest runs TearDown even after a skip in SetUp, and then no window was made.
    if (list_) DestroyWindow(list_);
  }
  void Fill(int count) {
    SendMessageA(list_, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < count; ++i) SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("entry"));
  }
  // Turns a place in the list box into screen coordinates. The popup has no border, so window and
  // client offsets agree: with the list at 100, 100, At(190, 40) is 290, 140.
  POINT At(int x, int y) {
    RECT r;
    GetWindowRect(list_, &r);
    return POINT{r.left + x, r.top + y};
  }
  std::unique_ptr<MenuDrawStyle> looks_[4];
  MenuDrawStyle* saved_ = nullptr;
  HWND list_ = nullptr;
};

}  // namespace

TEST_F(ListScrollBarTest, TheBarIsNeededExactlyWhileEntriesRunBelowTheView) {
  GlobalDrawStyle = looks_[0].get();
  SelfVertScrollBar bar(nullptr);
  bar.OwnerWindow = list_;
  // Page is one less than the number of entries in view, so the bar is needed once entries minus
  // page exceeds 1: 10 - 9 = 1 still fits, 11 - 9 = 2 does not.
  struct Case {
    const char* what;
    int entries;
    bool needed;
    int page;
  } cases[] = {
      {"empty list", 0, false, 0},
      {"one entry: page 0", 1, false, 0},
      {"ten entries fill the view exactly", 10, false, 9},
      {"eleven run below it", 11, true, 9},
      {"back to five", 5, false, 4},
  };
  // One bar goes through the cases in order, so the last one also checks that a bar already shown
  // is hidden again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fill(c.entries);
    EXPECT_EQ(bar.UpdateVisibility(), c.needed);
    EXPECT_EQ(bar.Shown, c.needed);
    EXPECT_EQ(bar.Maximum, c.entries);
    EXPECT_EQ(bar.Page, c.page);
  }
}

TEST_F(ListScrollBarTest, AScrolledListWhoseEntriesFitAgainGoesBackToTheTop) {
  GlobalDrawStyle = looks_[0].get();
  SelfVertScrollBar bar(nullptr);
  bar.OwnerWindow = list_;
  Fill(30);
  SendMessageA(list_, LB_SETTOPINDEX, 12, 0);
  EXPECT_EQ(bar.SyncFromList(), 12);
  EXPECT_TRUE(bar.UpdateVisibility());
  // Deleting from the end keeps the remaining indices valid. Six entries are left, 60 pixels in a
  // 100-pixel view, so the old top index 12 no longer exists.
  for (int n = 30; n > 6; --n) SendMessageA(list_, LB_DELETESTRING, n - 1, 0);
  EXPECT_EQ(bar.SyncFromList(), 0);
  EXPECT_EQ(SendMessageA(list_, LB_GETTOPINDEX, 0, 0), 0);
  EXPECT_FALSE(bar.UpdateVisibility());
  EXPECT_FALSE(bar.Shown);
}

TEST_F(ListScrollBarTest, ThumbLengthAndPlaceFollowRangePageAndPosition) {
  // For look 2 the track is 64 long, so the thumb is 64 * 9 / 40 = 14. At position 30, the last
  // top index (40 - 9 - 1), it starts 64 - 14 = 50 down the track, at 68. The expected rectangle
  // leaves out one pixel at each end, which gives 69..81, two less than the size. With 5000
  // entries the share rounds to 0 and the minimum 17 / 2 = 8 applies.
  struct Case {
    const char* what;
    int look, maximum, page, position;
    int size, top, bottom;
  } cases[] = {
      // bar 184..199 x 1..99 after the one-pixel inset; track 18..82
      {"look 2: page share of the track", 2, 40, 9, 0, 14, 19, 31},
      {"look 2: last position ends at the track's end", 2, 40, 9, 30, 14, 69, 81},
      {"look 0: arrow-long thumb halfway", 0, 40, 9, 15, 17, 42, 57},
      {"look 1: three squares", 1, 40, 9, 0, 51, 10, 59},
      {"look 2: everything fits (count - page = 0)", 2, 9, 9, 0, 17, 19, 34},
      {"look 2: empty list", 2, 0, 0, 0, 17, 19, 34},
      {"look 2: huge list: at least half an arrow", 2, 5000, 9, 0, 8, 19, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GlobalDrawStyle = looks_[c.look].get();
    SelfVertScrollBar bar(nullptr);
    bar.OwnerWindow = list_;
    bar.Maximum = c.maximum, bar.Page = c.page, bar.Position = c.position;
    RECT r;
    // The calls build on each other: the rectangle from BarRect goes into TrackRect, and that
    // result into ThumbRect, so their order must stay.
    bar.BarRect(&r);
    EXPECT_EQ(r.left, 184);
    EXPECT_EQ(r.top, 1);
    EXPECT_EQ(r.bottom, 99);
    bar.TrackRect(&r);
    EXPECT_EQ(bar.ThumbSize(), c.size);
    bar.ThumbRect(&r);
    EXPECT_EQ(r.top, c.top);
    EXPECT_EQ(r.bottom, c.bottom);
  }
}

// Look 1's thumb is three arrows long; on a track shorter than that it
// stays inside the track and a drag down the bar still scrolls down.
TEST_F(ListScrollBarTest, LookOnesThumbStaysInsideAShortTrackAndDragsForward) {
  GlobalDrawStyle = looks_[1].get();
  // Only the height changes. SWP_NOMOVE keeps the origin, and four 10-pixel entries remain in
  // view.
  SetWindowPos(list_, nullptr, 0, 0, 200, 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Fill(40);
  SelfVertScrollBar bar(nullptr);
  bar.OwnerWindow = list_;
  ASSERT_TRUE(bar.UpdateVisibility());
  RECT track;
  bar.BarRect(&track);
  bar.TrackRect(&track);
  ASSERT_LT(track.bottom - track.top, 3 * GetSystemMetrics(SM_CYVSCROLL)) << "a track shorter than the thumb";
  // The start, the middle and the last top index: with 40 entries and page 3 the last is 40 - 3 -
  // 1 = 36.
  for (int position : {0, 18, bar.Maximum - bar.Page - 1}) {
    bar.Position = position;
    // ThumbRect overwrites the rectangle it is given, so it gets a copy and the track stays
    // available for the comparisons.
    RECT thumb = track;
    bar.ThumbRect(&thumb);
    EXPECT_GE(thumb.top, track.top) << "position " << position;
    EXPECT_LE(thumb.bottom, track.bottom) << "position " << position;
    EXPECT_LT(thumb.top, thumb.bottom) << "position " << position;
  }
  bar.Position = 0;
  // ScrollTracking is shared by the bars and outlives them, so the offset is set here and not left
  // to whatever an earlier drag stored.
  ScrollTracking.GrabOffset = 0;
  int previous = bar.PosFromPoint(At(190, track.top));
  const int first = previous;
  for (int y = track.top + 1; y <= track.bottom; ++y) {
    const int position = bar.PosFromPoint(At(190, y));
    EXPECT_GE(position, previous) << "y " << y << ": down the bar never scrolls up";
    previous = position;
  }
  // The loop alone would also pass if the position never changed, hence this strict comparison
  // between the two ends.
  EXPECT_GT(previous, first) << "down the bar scrolls down";
}

// Windows 4.x scales the usable track to the top indices (maximum - page +
// 1), older systems to the whole range (maximum - minimum).
TEST_F(ListScrollBarTest, PositionFromPointScalesTheUsableTrackToTheTopIndices) {
  GlobalDrawStyle = looks_[2].get();
  SelfVertScrollBar bar(nullptr);
  bar.OwnerWindow = list_;
  bar.Maximum = 40, bar.Page = 9;
  ScrollTracking.GrabOffset = 0;
  // usable track 50; the thumb's centre 7 below its top
  struct Case {
    // At y 40 the thumb's top is 40 - 18 - 7 = 15 pixels down the track: 15 * 32 / 50 gives 9 on
    // Windows 4.x, 15 * 40 / 50 gives 12 on older systems. Above the usable track the result is 0;
    // at y 100, below it, both expect the maximum, 40, not a scaled value.
    int windows4, y, position;
  } cases[] = {
      {1, 0, 0}, {1, 25, 0}, {1, 40, 9}, {1, 60, 22}, {1, 100, 40},
      {0, 0, 0}, {0, 25, 0}, {0, 40, 12}, {0, 60, 28}, {0, 100, 40},
  };
  for (const Case& c : cases) {
    // Lives for one pass of the loop, so each case runs under its own system kind.
    ScopedOsKind os(c.windows4 ? 2 : 0, c.windows4);
    EXPECT_EQ(bar.PosFromPoint(At(190, c.y)), c.position) << "Windows 4.x " << c.windows4 << ", y " << c.y;
  }
}

namespace {
WPARAM g_scrolled = 0;
// Messages must still reach DefWindowProcA: a zero answer to WM_NCCREATE would make CreateWindowA
// fail.
LRESULT CALLBACK RecordScroll(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_VSCROLL) g_scrolled = wParam;
  return DefWindowProcA(w, message, wParam, lParam);
}
}  // namespace

// Older systems take a thumb position as a percentage of the entries;
// other codes and Windows 4.x pass the position as it is.
TEST_F(ListScrollBarTest, OlderSystemsGetTheThumbPositionAsAPercentageOfTheEntries) {
  GlobalDrawStyle = looks_[0].get();
  Fill(40);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = RecordScroll;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "QLScrollRecorder";
  RegisterClassA(&wc);
  HWND recorder = CreateWindowA("QLScrollRecorder", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(recorder, nullptr);
  SelfVertScrollBar bar(nullptr);
  bar.OwnerWindow = list_;
  // The percentage is rounded down: 10 of 40 entries is 25, and 39 of 40 is 97.5, sent as 97.
  struct Case {
    int windows4, code, position, sent;
  } cases[] = {
      {1, SB_THUMBPOSITION, 10, 10},
      {0, SB_THUMBPOSITION, 10, 25},
      {0, SB_THUMBPOSITION, 39, 97},
      {0, SB_THUMBTRACK, 10, 10},
  };
  for (const Case& c : cases) {
    ScopedOsKind os(c.windows4 ? 2 : 0, c.windows4);
    // A low word of 0xFFFF matches none of the codes, so a message that never arrives fails the
    // case instead of passing on the previous value. No message loop runs here, so it has to be
    // delivered before SendScroll returns.
    g_scrolled = 0xFFFFFFFF;
    bar.SendScroll(recorder, 1, c.code, c.position);
    EXPECT_EQ(LOWORD(g_scrolled), c.code) << "Windows 4.x " << c.windows4 << ", " << c.position;
    EXPECT_EQ(HIWORD(g_scrolled), c.sent) << "Windows 4.x " << c.windows4 << ", " << c.position;
  }
  DestroyWindow(recorder);
}

TEST_F(ListScrollBarTest, ASmallThumbDragScrollsTheListBoxLineByLineToTheEntry) {
  GlobalDrawStyle = looks_[0].get();
  Fill(40);
  SelfVertScrollBar bar(nullptr);
  bar.OwnerWindow = list_;
  ASSERT_TRUE(bar.UpdateVisibility());
  RECT thumb;
  bar.BarRect(&thumb);
  bar.TrackRect(&thumb);
  bar.ThumbRect(&thumb);
  // Pressing at the centre leaves room to drag either way; for a thumb at 19..34 this is 26.
  const int centre = thumb.top + (thumb.bottom - thumb.top) / 2;
  g_cursor = At(190, centre);
  bar.OnButtonDown(g_cursor, ScrollVertThumb);
  POINT p;
  int target = 0;
  for (int dy = 1; dy < 40 && target == 0; ++dy) {  // the first move that changes the position
    g_cursor = At(190, centre + dy);
    // The new place comes in through g_cursor and the probe; p carries no value into the call.
    bar.OnMouseMove(&p, ScrollVertThumb);
    target = bar.Position;
  }
  ASSERT_GT(target, 0);
  // The drag must stay shorter than a page, here below 8, or it would not exercise the line steps.
  ASSERT_LT(target, bar.Page - 1) << "a line-step drag";
  EXPECT_EQ(SendMessageA(list_, LB_GETTOPINDEX, 0, 0), target);
  bar.OnButtonUp(g_cursor, ScrollVertThumb);
  // Releasing the button must leave the list at the dragged entry, with no further scroll.
  EXPECT_EQ(bar.SyncFromList(), target);
}

TEST_F(ListScrollBarTest, AMemoryDCDrawsOffScreenAtTheTargetsCoordinatesAndLeavesNothingBehind) {
  // Taken before the first GDI object is made, so the comparison at the end covers the test's own
  // objects as well as those of MemoryDC.
  const long before = GdiLiveObjects();
  HDC screen = GetDC(nullptr);
  HDC target = GdiMemoryDC(screen);
  HBITMAP canvas = GdiCompatibleBitmap(screen, 60, 40);
  HGDIOBJ old = SelectObject(target, canvas);
  RECT whole = {0, 0, 60, 40};
  // A known black background lets the pixels just outside the area show whether the copy spilled
  // over.
  FillRect(target, &whole, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HBRUSH red = GdiSolidBrush(RGB(255, 0, 0));
  // An object left behind by one pass would add up to a hundred in the final count.
  for (int i = 0; i < 100; ++i) {
    // The right and bottom edges are exclusive: the area covers 20..49 by 10..29, so 49, 29 is
    // inside and 50, 30 is outside.
    MemoryDC off(target, RECT{20, 10, 50, 30}, red);
    ASSERT_TRUE(off.ok());
    SetPixel(off.dc(), 49, 29, RGB(0, 255, 0));  // the area's last pixel, in the target's coordinates
    off.CopyToTarget();
  }
  EXPECT_EQ(GetPixel(target, 19, 9), RGB(0, 0, 0)) << "outside the area";
  EXPECT_EQ(GetPixel(target, 20, 10), RGB(255, 0, 0)) << "filled with the brush";
  EXPECT_EQ(GetPixel(target, 49, 29), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(target, 50, 30), RGB(0, 0, 0));
  MemoryDC none(nullptr, RECT{0, 0, 10, 10}, red);
  EXPECT_FALSE(none.ok());
  none.CopyToTarget();  // does nothing
  GdiDelete(red);
  // A bitmap cannot be deleted properly while it is selected into a DC, so the old one goes back
  // first.
  SelectObject(target, old);
  GdiDelete(canvas);
  GdiDeleteDC(target);
  ReleaseDC(nullptr, screen);
  // The failed MemoryDC is still in scope at this point, so it must not hold a counted object
  // either.
  EXPECT_EQ(GdiLiveObjects(), before);
}
