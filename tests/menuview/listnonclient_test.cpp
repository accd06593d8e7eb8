// The list window's self-drawn bars on a real list box: where the bottom
// bar's arrows, track and buttons answer, how much room both bars take,
// the scroll messages a drag of the bottom thumb sends, the button toggles
// of a hierarchical list, and when a press on an entry becomes a drag.
#include <gtest/gtest.h>
#include <windows.h>
#include <memory>
#include <vector>
#include "MenuTestSupport.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/SysUtil.h"
#include "items/GItem.h"
#include "items/ItemAttributes.h"
#include "menuview/ButtonScrollBar.h"
#include "menuview/DrawStyle.h"
#include "menuview/ItemColumns.h"
#include "menuview/ItemListWindow.h"
#include "menuview/LayoutStrip.h"
#include "menuview/ListModels.h"
#include "menuview/ListScrollBars.h"
#include "draw/GdiHandles.h"

using namespace menutest;

namespace {

bool g_down = true;
POINT g_cursor = {0, 0};
// The scroll code reads the mouse button and the cursor through this probe instead of the real
// mouse. A test must therefore set g_cursor to the same point as the message it sends, or the two
// disagree.
const ScrollInputProbe kProbe = {[] { return g_down; }, [](POINT* p) { *p = g_cursor; }};

// What reached the list box's own procedure.
struct Recorded {
  UINT message;
  int code, position;
};
std::vector<Recorded> g_seen;
WNDPROC g_listProc = nullptr;
// It is installed before the list window is created, so it lies beneath the list window's
// procedure and sees only what that one passes on. Every message still goes to the list box's
// original procedure, so scrolling and selecting work as usual. Only scroll messages and
// button-ups are noted, and the position is read as a signed 16-bit value.
LRESULT CALLBACK RecordingListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_HSCROLL || msg == WM_VSCROLL)
    g_seen.push_back({msg, LOWORD(wParam), static_cast<short>(HIWORD(wParam))});
  if (msg == WM_LBUTTONUP) g_seen.push_back({msg, 0, 0});
  return CallWindowProcA(g_listProc, hwnd, msg, wParam, lParam);
}

// The drags started, and whether the list box still held the mouse then.
int g_drags = 0;
bool g_captureAtDrag = false;
HWND g_box = nullptr;
// The capture has to be read at the moment the drag starts, since later messages may change it.
void RecordDrag(ItemListWindow*) {
  ++g_drags;
  g_captureAtDrag = GetCapture() == g_box;
}

class ListNonClientTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureMenuEnvironment();
    // Arrow and thumb sizes follow these metrics, so with other values the pixel tables below
    // would not hold and the tests are skipped.
    if (GetSystemMetrics(SM_CXVSCROLL) != 17 || GetSystemMetrics(SM_CYHSCROLL) != 17 ||
        GetSystemMetrics(SM_CXHSCROLL) != 17 || GetSystemMetrics(SM_CYVSCROLL) != 17)
      GTEST_SKIP() << "the tables assume Wine's 17-pixel scroll bar metrics";
    // The four looks belong to the fixture, while GlobalDrawStyle only borrows one of them.
    // TearDown has to put the saved look back before the fixture's members are destroyed.
    for (int i = 0; i < 4; ++i) looks_[i].reset(CreateDrawStyle(i, Config));
    saved_ = GlobalDrawStyle;
    GlobalDrawStyle = looks_[0].get();
    g_seen.clear();
    // Some tests leave the button up, so it is put down again for each.
    g_down = true;
    g_drags = 0;
    // A 200 x 100 list box of 10-pixel entries, its scroll messages
    // recorded, with a list window and its two bars over it.
    list_ = CreateWindowExA(WS_EX_TOOLWINDOW, "LISTBOX", "", WS_POPUP | WS_VISIBLE | LBS_NOINTEGRALHEIGHT, 100, 100,
                            200, 100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(list_, nullptr);
    g_box = list_;
    SendMessageA(list_, LB_SETITEMHEIGHT, 0, 10);
    // This must come before the ItemListWindow is created, or the recorder would sit above it and
    // miss the messages it sends on.
    g_listProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingListProc)));
    window_ = new ItemListWindow(list_, nullptr, nullptr, 0);
    ASSERT_EQ(window_->CreateScrollBars(), 1);
    SetScrollInputProbe(&kProbe);
    SetItemDragStarter(RecordDrag);
  }
  void TearDown() override {
    SetItemDragStarter(nullptr);
    SetScrollInputProbe(nullptr);
    GlobalDrawStyle = saved_;
    // The list window goes before the list box it is attached to.
    delete window_;
    if (list_) DestroyWindow(list_);
  }
  ButtonScrollBar* Bottom() { return window_->HorzScrollBar; }
  SelfVertScrollBar* Right() { return window_->VertScrollBar; }
  // Ten entries fill the view, so five leave the vertical bar hidden and thirty bring it up.
  void Fill(int count) {
    SendMessageA(list_, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < count; ++i) SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("entry"));
  }
  void TwoButtons() {
    // The array ends with a null pointer. The first button gets id 55 and lies at the far right,
    // the second gets 56 and lies to its left. The bar takes over the buttons.
    PanelButton* buttons[] = {new PanelButton(3, PanelButton::Toggle, ""), new PanelButton(1, PanelButton::Toggle, ""),
                              nullptr};
    Bottom()->SetButtons(buttons);
  }
  // Nothing moves or changes size, but SWP_FRAMECHANGED makes Windows calculate the client area
  // again, and that is when the bars claim or give up their room.
  void Reframe() {
    SetWindowPos(list_, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  // Turns a window-relative point into a screen point, as non-client messages carry screen
  // coordinates. With the window at 100,100 the point 5,90 becomes 105,190.
  POINT At(int x, int y) {
    RECT r;
    GetWindowRect(list_, &r);
    return POINT{r.left + x, r.top + y};
  }
  // Asks the window as Windows itself would and returns the part code, or HTCLIENT where no bar
  // lies.
  int Hit(int x, int y) {
    const POINT p = At(x, y);
    return static_cast<int>(SendMessageA(list_, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)));
  }
  // A client rectangle starts at 0,0, so its right and bottom edges are the size.
  SIZE Client() {
    RECT r;
    GetClientRect(list_, &r);
    return SIZE{r.right, r.bottom};
  }
  std::unique_ptr<MenuDrawStyle> looks_[4];
  MenuDrawStyle* saved_ = nullptr;
  HWND list_ = nullptr;
  ItemListWindow* window_ = nullptr;
};

}  // namespace

// ------------------------------------------------------------ hit tests

TEST_F(ListNonClientTest, HitTestsOfBothBarsByLookButtonsAndContent) {
  // Window-relative points. The bottom bar lies at y 84..99 after its
  // one-pixel inset; two buttons are painted at x 181..199 and 162..180;
  // with them the right arrow sits at 144..161 (look 1: 153..161).
  struct Case {
    const char* what;
    int look;
    bool buttons;
    // The position can be at most the extent less the client width, so 200 is the end for an
    // extent of 400 in a 200-pixel view.
    int entries, extent, position;
    int x, y, code;
  } cases[] = {
      {"content fits, first button", 0, true, 5, 0, 0, 190, 90, 55},
      {"content fits, first button's left frame line", 0, true, 5, 0, 0, 181, 90, 55},
      {"content fits, second button's right frame line", 0, true, 5, 0, 0, 180, 90, 56},
      {"content fits, second button", 0, true, 5, 0, 0, 165, 90, 56},
      {"content fits, the empty panel", 0, true, 5, 0, 0, 60, 90, 0},
      {"content fits, no buttons: no bar, the list box's client area", 0, false, 5, 0, 0, 60, 90, HTCLIENT},
      {"wider, left arrow", 0, true, 5, 400, 0, 5, 90, 47},
      {"wider, thumb at the start", 0, true, 5, 400, 0, 25, 90, 49},
      {"wider, page right", 0, true, 5, 400, 0, 100, 90, 52},
      {"wider, right arrow left of the buttons", 0, true, 5, 400, 0, 150, 90, 48},
      {"wider, second button", 0, true, 5, 400, 0, 170, 90, 56},
      {"wider, scrolled to the end: page left", 0, true, 5, 400, 200, 50, 90, 51},
      {"wider, no buttons: right arrow at the end", 0, false, 5, 400, 0, 190, 90, 48},
      {"look 1: left end", 1, true, 5, 400, 0, 5, 90, 53},
      {"look 1: thumb's left third", 1, true, 5, 400, 0, 15, 90, 47},
      {"look 1: thumb's middle third", 1, true, 5, 400, 0, 33, 90, 49},
      {"look 1: thumb's right third", 1, true, 5, 400, 0, 50, 90, 48},
      {"look 1: page right", 1, true, 5, 400, 0, 100, 90, 52},
      {"look 1: right end", 1, true, 5, 400, 0, 156, 90, 54},
      {"look 1: first button", 1, true, 5, 400, 0, 190, 90, 55},
      {"look 1, content fits: second button", 1, true, 5, 0, 0, 170, 90, 56},
      // The vertical bar (x 184..198) ends above a bottom bar.
      {"vertical: up arrow", 0, true, 30, 0, 0, 190, 5, 40},
      {"vertical: thumb", 0, true, 30, 0, 0, 190, 25, 42},
      {"vertical: page down", 0, true, 30, 0, 0, 190, 50, 44},
      {"vertical: down arrow ends above the bottom bar", 0, true, 30, 0, 0, 190, 75, 41},
      {"vertical over a bottom bar with buttons: its button", 0, true, 30, 0, 0, 190, 90, 55},
      {"vertical look 1: top end", 1, true, 30, 0, 0, 190, 3, 45},
      {"vertical look 1: thumb's upper third", 1, true, 30, 0, 0, 190, 15, 40},
      {"vertical look 1: bottom end", 1, true, 30, 0, 0, 190, 78, 46},
      {"no buttons: the corner under the vertical bar is the vertical bar's", 0, false, 30, 400, 0, 190, 90, 0},
      {"no buttons: the bottom bar's right arrow stops at the corner", 0, false, 30, 400, 0, 175, 90, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GlobalDrawStyle = looks_[c.look].get();
    // Buttons stay on the bar from one case to the next, and they alone keep it visible, so they
    // are removed first.
    Bottom()->DeleteButtons();
    if (c.buttons) TwoButtons();
    Fill(c.entries);
    // The extent has to be set before the scroll message, since position 200 exists only once the
    // extent is 400. The frame is recalculated last, when entries, extent and buttons are all in
    // place.
    SendMessageA(list_, LB_SETHORIZONTALEXTENT, c.extent, 0);
    SendMessageA(list_, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, c.position), 0);
    Reframe();
    // If the bar had not followed the scroll, the thumb would lie elsewhere and the hit code below
    // would mean nothing.
    ASSERT_EQ(Bottom()->Position, c.position) << "the bar follows the list box";
    EXPECT_EQ(Hit(c.x, c.y), c.code);
  }
  // No point answers the horizontal "nothing" code.
  GlobalDrawStyle = looks_[0].get();
  // The last case leaves thirty entries, so the sweep of all 200 columns over the bottom 20 rows
  // also crosses the area of the vertical bar.
  TwoButtons();
  SendMessageA(list_, LB_SETHORIZONTALEXTENT, 400, 0);
  for (int x = 0; x < 200; ++x)
    for (int y = 80; y < 100; ++y) ASSERT_NE(Hit(x, y), ScrollHorzNothing) << x << "," << y;
}

TEST_F(ListNonClientTest, BottomThumbLengthPlaceAndDraggedPosition) {
  // No buttons, 200 pixels of client width; the bar 1..199 after its
  // inset, the track 18..182 between 17-pixel arrows (look 1: 9..191).
  struct Case {
    const char* what;
    // In look 2 the thumb is the track length squared over the extent: 164 * 164 / 400 gives 67,
    // and 2000 gives 13. For 10000 the result would be 2, so the lower limit of half an arrow, 8,
    // applies. Look 0 uses one arrow length, 17, and look 1 three of them, 51.
    int look, extent, position;
    // The left edge is the track start plus the scrolled share of the free track. Halfway in look
    // 0 that is 18 + 147 * 100 / 200 = 91. The right edge is left plus size less two, here 91 + 17
    // - 2 = 106.
    int size, left, right;
  } cases[] = {
      {"look 2: the track's share of the extent", 2, 400, 0, 67, 18, 83},
      {"look 2: scrolled to the end", 2, 400, 200, 67, 115, 180},
      {"look 2: a long extent", 2, 2000, 0, 13, 18, 29},
      {"look 2: a huge extent: half an arrow", 2, 10000, 0, 8, 18, 24},
      {"look 0: arrow-long, halfway", 0, 400, 100, 17, 91, 106},
      {"look 1: three squares at the end", 1, 400, 200, 51, 140, 189},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GlobalDrawStyle = looks_[c.look].get();
    Fill(5);
    SendMessageA(list_, LB_SETHORIZONTALEXTENT, c.extent, 0);
    SendMessageA(list_, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, c.position), 0);
    Reframe();
    // Five entries keep the vertical bar away, so the full width counts and the scrollable range
    // is 400 - 200 = 200.
    ASSERT_EQ(Bottom()->ClientWidth(), 200);
    ASSERT_EQ(Bottom()->Position, c.position);
    EXPECT_EQ(Bottom()->ThumbSize(), c.size);
    RECT r;
    // One rectangle goes through all three calls. Each narrows what the one before left in it,
    // from bar to track to thumb, so the order cannot change.
    Bottom()->BarRect(&r);
    Bottom()->TrackRect(&r);
    Bottom()->ThumbRect(&r);
    EXPECT_EQ(r.left, c.left);
    EXPECT_EQ(r.right, c.right);
  }
  // Nothing to scroll: an empty track and a half-arrow thumb in look 2.
  GlobalDrawStyle = looks_[2].get();
  // The list is scrolled back to the start before the extent shrinks, so no old position is left
  // over.
  SendMessageA(list_, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
  SendMessageA(list_, LB_SETHORIZONTALEXTENT, 0, 0);
  RECT r;
  Bottom()->BarRect(&r);
  Bottom()->TrackRect(&r);
  EXPECT_EQ(r.right, r.left);
  EXPECT_EQ(Bottom()->ThumbSize(), 8);
  // Look 2, extent 400: 97 usable pixels for 200 positions; the grab in
  // the thumb's middle (33 right of its left edge).
  SendMessageA(list_, LB_SETHORIZONTALEXTENT, 400, 0);
  Reframe();
  ScrollTracking.GrabOffset = 0;
  // For x 100 the thumb's left edge would be 100 - 33 = 67, which is 49 pixels into the track, and
  // 49 * 200 / 97 gives 101. At x 10 the edge falls before the track and is held at 0; at x 149 it
  // is 98 pixels in, past the 97 usable ones, and is held at 200.
  struct Drag {
    int x, position;
  } drags[] = {{10, 0}, {51, 0}, {100, 101}, {149, 200}, {199, 200}};
  for (const Drag& d : drags) EXPECT_EQ(Bottom()->PosFromPoint(At(d.x, 90)), d.position) << "x " << d.x;
}

TEST_F(ListNonClientTest, ButtonRectanglesAndTooltipsUseThePaintedPlaces) {
  TwoButtons();
  Reframe();
  struct Case {
    int id;
    bool found;
    // Window-relative rectangles, counted from the right: each button is 18 pixels wide with one
    // pixel between the two. Ids 54 and 57 lie just outside the range in use and must not be
    // found.
    RECT rect;
  } cases[] = {{55, true, {181, 84, 199, 99}}, {56, true, {162, 84, 180, 99}}, {57, false, {}}, {54, false, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    RECT r = {};
    ASSERT_EQ(Bottom()->ButtonRect(c.id, &r), c.found);
    if (c.found) {
      EXPECT_TRUE(EqualRect(&r, &c.rect)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
    // The tooltip uses the same lookup result, so it appears for exactly the ids that have a
    // rectangle.
    EXPECT_EQ(Bottom()->ShowButtonTip(POINT{0, 0}, c.id), c.found);
  }
}

TEST_F(ListNonClientTest, SetButtonsKeepsSixAndNumbersThemFrom55) {
  PanelButton* made[9];
  // Eight buttons are offered, two more than the bar keeps, and the ninth slot holds the null that
  // ends the array.
  for (int i = 0; i < 8; ++i) made[i] = new PanelButton(2, 0, "");
  made[8] = nullptr;
  Bottom()->SetButtons(made);
  EXPECT_EQ(Bottom()->CountButtons(), 6);
  EXPECT_EQ(Bottom()->FindButton(55), made[0]);
  EXPECT_EQ(Bottom()->FindButton(60), made[5]);
  EXPECT_EQ(Bottom()->FindButton(61), nullptr);
  // A plain button's action answers false; an absent id too.
  EXPECT_FALSE(Bottom()->ButtonClicked(55));
  EXPECT_FALSE(Bottom()->ButtonClicked(61));
  // The bar did not take the last two, so they still belong to the test. The first six must not be
  // deleted here.
  delete made[6];
  delete made[7];
}

// ------------------------------------------------------------ room and range

TEST_F(ListNonClientTest, TheClientAreaShrinksByExactlyEachVisibleBar) {
  struct Case {
    const char* what;
    bool buttons;
    int entries, extent;
    // A visible bar takes 18 pixels: the 17 of the system metric and one for the inset. That
    // leaves 200 - 18 = 182 across and 100 - 18 = 82 down.
    SIZE client;
    bool vertical, bottom;
  } cases[] = {
      {"both hidden: the whole window", false, 5, 0, {200, 100}, false, false},
      {"entries below the view", false, 30, 0, {182, 100}, true, false},
      {"a wider extent", false, 5, 400, {200, 82}, false, true},
      {"buttons keep the bottom bar", true, 5, 0, {200, 82}, false, true},
      {"both", true, 30, 0, {182, 82}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bottom()->DeleteButtons();
    if (c.buttons) TwoButtons();
    Fill(c.entries);
    SendMessageA(list_, LB_SETHORIZONTALEXTENT, c.extent, 0);
    Reframe();
    const SIZE s = Client();
    EXPECT_EQ(s.cx, c.client.cx);
    EXPECT_EQ(s.cy, c.client.cy);
    EXPECT_EQ(Right()->Shown, c.vertical);
    // UpdateVisibility also returns whether the bar is shown, so the call serves as the check
    // here.
    EXPECT_EQ(Bottom()->UpdateVisibility(), c.bottom);
  }
}

TEST_F(ListNonClientTest, OneRecalculationInWhichBothBarsChangeEndsWithBothShown) {
  Fill(5);
  Reframe();
  // Both bars must start hidden, or the single recalculation below would not have to bring up two
  // at once.
  ASSERT_FALSE(Right()->Shown);
  ASSERT_FALSE(Bottom()->Shown);
  // Entries added and the extent widened with no frame change between.
  for (int i = 0; i < 25; ++i) SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("entry"));
  SendMessageA(list_, LB_SETHORIZONTALEXTENT, 400, 0);
  // This is the only recalculation. Each bar takes room from the other's view, so both decisions
  // and both deductions have to come out right within one pass.
  Reframe();
  EXPECT_TRUE(Right()->Shown);
  EXPECT_TRUE(Bottom()->Shown);
  const SIZE s = Client();
  EXPECT_EQ(s.cx, 182);
  EXPECT_EQ(s.cy, 82);
}

TEST_F(ListNonClientTest, TheHorizontalExtentSetsTheBarsRangeAndReachesTheListBox) {
  SendMessageA(list_, LB_SETHORIZONTALEXTENT, 345, 0);
  // The list window reads the extent from the message for its bar and still passes it on, so the
  // list box can report the same 345.
  EXPECT_EQ(Bottom()->Minimum, 0);
  EXPECT_EQ(Bottom()->Maximum, 345);
  EXPECT_EQ(SendMessageA(list_, LB_GETHORIZONTALEXTENT, 0, 0), 345);
  // A selection moved by message brings the vertical bar along.
  Fill(30);
  // The list box scrolls entry 25 into view by itself without any scroll message, so the bar has
  // to be brought into line after the selection.
  SendMessageA(list_, LB_SETCURSEL, 25, 0);
  EXPECT_EQ(Right()->Position, SendMessageA(list_, LB_GETTOPINDEX, 0, 0));
  // Without this check the comparison above would also hold if both had stayed at 0.
  EXPECT_GT(Right()->Position, 0);
}

// ------------------------------------------------------------ the bottom thumb

TEST_F(ListNonClientTest, DraggingTheBottomThumbSendsAThumbPositionPerChangeAndNothingAtTheRelease) {
  Fill(5);
  SendMessageA(list_, LB_SETHORIZONTALEXTENT, 400, 0);
  Reframe();
  ASSERT_EQ(Client().cx, 200);
  const int thumb = Hit(25, 90);
  ASSERT_EQ(thumb, ScrollHorzThumb);
  g_cursor = At(25, 90);
  // The press is a non-client message with screen coordinates. The moves that follow go to the
  // client procedure, so their points are converted first.
  SendMessageA(list_, WM_NCLBUTTONDOWN, ScrollHorzThumb, MAKELPARAM(g_cursor.x, g_cursor.y));
  EXPECT_EQ(ScrollTracking.PressedPart, ScrollHorzThumb);
  // Only what the moves cause is to be counted, not what the press may have sent.
  g_seen.clear();
  // In look 0 the thumb has 164 - 17 = 147 free pixels for 200 positions, so each step of three
  // pixels is worth about four positions. The last steps run past the end of the track and must
  // not send the final position again.
  for (int x = 26; x <= 199; x += 3) {
    g_cursor = At(x, 90);
    POINT client = g_cursor;
    ScreenToClient(list_, &client);
    SendMessageA(list_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.x, client.y));
  }
  ASSERT_FALSE(g_seen.empty());
  int last = 0;
  for (const Recorded& r : g_seen) {
    EXPECT_EQ(r.message, static_cast<UINT>(WM_HSCROLL));
    EXPECT_EQ(r.code, SB_THUMBPOSITION);
    // The comparison is strict and starts from 0, so a repeated position fails, and so does a
    // message for the unchanged start.
    EXPECT_GT(r.position, last) << "one message per change";
    EXPECT_LE(r.position, 400 - 200) << "at most the extent less the client width";
    last = r.position;
  }
  EXPECT_EQ(last, 200) << "the far right end";
  EXPECT_EQ(Bottom()->Position, 200);
  g_seen.clear();
  POINT client = g_cursor;
  ScreenToClient(list_, &client);
  SendMessageA(list_, WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
  // The position was already sent during the drag, so the release only ends the tracking. Other
  // messages, such as the button-up, may still reach the list box.
  for (const Recorded& r : g_seen) EXPECT_NE(r.message, static_cast<UINT>(WM_HSCROLL));
  EXPECT_EQ(ScrollTracking.PressedPart, 0);
}

// Older systems take the bottom bar's thumb position as a percentage of
// the scrollable width (the extent less the client width).
TEST_F(ListNonClientTest, OlderSystemsGetTheBottomThumbPositionAsAPercentageOfTheScrollableWidth) {
  Fill(5);
  SendMessageA(list_, LB_SETHORIZONTALEXTENT, 400, 0);
  Reframe();
  ASSERT_EQ(Client().cx, 200);
  struct Case {
    // Of 200 scrollable pixels, position 100 is sent as 50 and position 200 as 100 when windows4
    // is 0. Only the thumb code is converted: the line step keeps its 7.
    int windows4, code, position, sent;
  } cases[] = {
      {1, SB_THUMBPOSITION, 100, 100},
      {0, SB_THUMBPOSITION, 100, 50},
      {0, SB_THUMBPOSITION, 200, 100},
      {0, SB_LINERIGHT, 7, 7},
  };
  for (const Case& c : cases) {
    // The pretended system lasts only for this round of the loop, so later cases and tests see the
    // real one again.
    ScopedOsKind os(c.windows4 ? 2 : 0, c.windows4);
    g_seen.clear();
    // Called directly, so exactly one message with a known position goes out, without any mouse
    // tracking.
    Bottom()->SendScroll(list_, 0, c.code, c.position);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].message, static_cast<UINT>(WM_HSCROLL));
    EXPECT_EQ(g_seen[0].code, c.code);
    EXPECT_EQ(g_seen[0].position, c.sent) << "Windows 4.x " << c.windows4 << ", position " << c.position;
  }
}

TEST_F(ListNonClientTest, AFarVerticalThumbDragMovesTheListBoxToTheThumb) {
  Fill(300);
  Reframe();
  ASSERT_TRUE(Right()->Shown);
  RECT thumb;
  Right()->BarRect(&thumb);
  Right()->TrackRect(&thumb);
  Right()->ThumbRect(&thumb);
  // The press lands in the thumb's middle, found from the rectangles rather than fixed, because
  // the thumb's place depends on the look and the number of entries.
  g_cursor = At(190, (thumb.top + thumb.bottom) / 2);
  SendMessageA(list_, WM_NCLBUTTONDOWN, ScrollVertThumb, MAKELPARAM(g_cursor.x, g_cursor.y));
  // Ten entries of 10 pixels fill the 100-pixel view, so the last possible top entry is 290.
  const int maxTop = 300 - 10;
  struct Case {
    const char* what;
    // Both points lie beyond the ends of the track, so the result has to be held at the first and
    // the last possible top entry.
    int y, top;
  } cases[] = {{"to the track's end: the last page", 99, maxTop}, {"back to its start", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_cursor = At(190, c.y);
    POINT client = g_cursor;
    ScreenToClient(list_, &client);
    SendMessageA(list_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    EXPECT_EQ(SendMessageA(list_, LB_GETTOPINDEX, 0, 0), c.top);
    EXPECT_EQ(Right()->Position, c.top);
  }
  // Ends the tracking, which would otherwise carry over into the next test.
  SendMessageA(list_, WM_LBUTTONUP, 0, 0);
}

TEST_F(ListNonClientTest, APressOrDoubleClickOnAnArrowStepsOnceAtOnce) {
  Fill(30);
  Reframe();
  const POINT arrow = At(190, 90);
  // No bottom bar is shown here, so the vertical bar reaches the window's lower edge and its down
  // arrow lies at y 90.
  ASSERT_EQ(Hit(190, 90), ScrollDownArrow);
  struct Case {
    const char* what;
    UINT message;
    bool down;
    // The list is not scrolled back between cases, so the expected top entry rises by one each
    // time.
    int top;
  } cases[] = {{"a press", WM_NCLBUTTONDOWN, true, 1},
               {"a double click", WM_NCLBUTTONDBLCLK, true, 2},
               {"a quick click, its button up by the time the press is handled", WM_NCLBUTTONDOWN, false, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_cursor = arrow;
    // With the button already up in the third case, the step must not depend on the button still
    // being held when the press is handled.
    g_down = c.down;
    SendMessageA(list_, c.message, ScrollDownArrow, MAKELPARAM(arrow.x, arrow.y));
    EXPECT_EQ(ScrollTracking.PressedPart, ScrollDownArrow);
    EXPECT_EQ(SendMessageA(list_, LB_GETTOPINDEX, 0, 0), c.top) << "one line at once";
    SendMessageA(list_, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(ScrollTracking.PressedPart, 0);
  }
}

TEST_F(ListNonClientTest, AButtonToggledOnlyWhenReleasedOverIt) {
  struct Case {
    const char* what;
    int releaseX;
    // The press alone changes nothing lasting. The On flag may change only if the release finds
    // the cursor over the same button.
    bool toggled;
  } cases[] = {{"released over it", 190, true}, {"released off it", 100, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A toggle of a kind without an action of its own: only its state.
    PanelButton* buttons[] = {new PanelButton(2, PanelButton::Toggle, ""), nullptr};
    // A new button for each case, so the state toggled by the case before does not carry over.
    Bottom()->SetButtons(buttons);
    g_cursor = At(190, 90);
    SendMessageA(list_, WM_NCLBUTTONDOWN, 55, MAKELPARAM(g_cursor.x, g_cursor.y));
    EXPECT_EQ(ScrollTracking.CurrentPart, 55) << "shown pressed";
    g_cursor = At(100, 90);
    SendMessageA(list_, WM_NCMOUSEMOVE, 0, MAKELPARAM(g_cursor.x, g_cursor.y));
    // CurrentPart follows the cursor and drops to 0 off the button, while the press itself goes
    // on: coming back to x 190 before the release still toggles.
    EXPECT_EQ(ScrollTracking.CurrentPart, 0) << "off it: shown released";
    g_cursor = At(c.releaseX, 90);
    SendMessageA(list_, WM_NCMOUSEMOVE, 0, MAKELPARAM(g_cursor.x, g_cursor.y));
    // The release carries a fresh hit test of its own point, as Windows would send it: 55 over the
    // button, 0 on the empty panel.
    SendMessageA(list_, WM_NCLBUTTONUP, Hit(c.releaseX, 90), MAKELPARAM(g_cursor.x, g_cursor.y));
    EXPECT_EQ((Bottom()->FindButton(55)->ButtonFlags & PanelButton::On) != 0, c.toggled);
    EXPECT_EQ(ScrollTracking.PressedPart, 0);
  }
}

// ------------------------------------------------------------ drags of entries

TEST_F(ListNonClientTest, APressOnAnEntryBecomesADragOnlyBeyondHalfAnEntryHeight) {
  Fill(8);
  Reframe();
  // Entry 3 spans y 30..39; half its height is 5.
  struct Case {
    const char* what;
    bool down;
    // Half an entry is allowed on both sides of y 30..39. Above, 25 is exactly 5 away and stays a
    // press, while 24 starts the drag. Below, 44 is the last row allowed and 45 the first beyond.
    int y;
    bool drag;
  } cases[] = {
      {"within the entry", true, 35, false},
      {"half an entry above", true, 25, false},
      {"one pixel farther above", true, 24, true},
      {"half an entry below", true, 44, false},
      {"farther below", true, 45, true},
      {"no button held", false, 70, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_drags = 0;
    g_seen.clear();
    // The press goes through DefaultProc to the list box, which then takes the capture. The list
    // window's own handling of a press is passed over, so the anchor entry is set by hand on the
    // next line.
    window_->DefaultProc(list_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 35));
    window_->ClickAnchor = 3;
    ASSERT_EQ(GetCapture(), list_) << "the list box tracks the press";
    g_down = c.down;
    SendMessageA(list_, WM_MOUSEMOVE, c.down ? MK_LBUTTON : 0, MAKELPARAM(50, c.y));
    EXPECT_EQ(g_drags, c.drag ? 1 : 0);
    if (c.drag) {
      // The list box must get its button-up before the drag begins, or it would go on tracking the
      // mouse and keep the capture during the drag.
      EXPECT_FALSE(g_captureAtDrag) << "the list box saw the button-up first";
      ASSERT_FALSE(g_seen.empty());
      EXPECT_EQ(g_seen.front().message, static_cast<UINT>(WM_LBUTTONUP));
      // Clearing the anchor keeps further moves from starting a second drag out of the same press.
      EXPECT_EQ(window_->ClickAnchor, -1);
    } else {
      // The recorder notes only scroll messages and button-ups, so an empty record means the press
      // was not ended early.
      EXPECT_TRUE(g_seen.empty()) << "the list box saw nothing";
    }
    // The button is put down again and a button-up sent, so the next case begins without a press
    // under way.
    g_down = true;
    SendMessageA(list_, WM_LBUTTONUP, 0, MAKELPARAM(50, 35));
  }
}

TEST(ListWithoutOwnBars, AListWithoutSelfDrawnElementsKeepsTheSystemsFrame) {
  EnsureMenuEnvironment();
  HWND list = CreateWindowExA(WS_EX_TOOLWINDOW, "LISTBOX", "", WS_POPUP | WS_VISIBLE | WS_BORDER | LBS_NOINTEGRALHEIGHT,
                              100, 100, 200, 100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(list, nullptr);
  // CreateScrollBars is not called here, so the frame, including the border from WS_BORDER, is
  // left to the system.
  auto* window = new ItemListWindow(list, nullptr, nullptr, 0);
  {
    // Spoil the frame, then have it painted again.
    HDC dc = GetWindowDC(list);
    // A window DC covers the frame as well, so the red also lies over the border.
    RECT all = {0, 0, 200, 100};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    DeleteObject(red);
    ReleaseDC(list, dc);
  }
  // RDW_UPDATENOW has the frame painted before the call returns, so the pixel can be read straight
  // after it.
  RedrawWindow(list, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  HDC dc = GetWindowDC(list);
  // The point 0,50 lies on the left border line. If the frame message had been swallowed, it would
  // still be red.
  EXPECT_NE(GetPixel(dc, 0, 50), RGB(255, 0, 0)) << "the border was painted";
  ReleaseDC(list, dc);
  delete window;
  DestroyWindow(list);
}

// ------------------------------------------------------------ resources

TEST_F(ListNonClientTest, ScrollingResizingAndRepaintingLeaveNoGdiObjectsBehind) {
  TwoButtons();
  Fill(40);
  SendMessageA(list_, LB_SETHORIZONTALEXTENT, 500, 0);
  Reframe();
  // One full repaint comes before the counts, so that objects made once at first use are already
  // included and do not look like a leak.
  RedrawWindow(list_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  const long before = GdiLiveObjects();
  const DWORD handles = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);  // 0 where not counted
  // Each of the four looks gets 25 rounds. The vertical scroll goes ten lines down and ten up
  // again, and the sizes cycle through seven widths and five heights, so bars and thumbs are laid
  // out anew in many combinations.
  for (int i = 0; i < 100; ++i) {
    GlobalDrawStyle = looks_[i % 4].get();
    SendMessageA(list_, WM_VSCROLL, i % 20 < 10 ? SB_LINEDOWN : SB_LINEUP, 0);
    SendMessageA(list_, WM_HSCROLL, i % 2 ? SB_LINERIGHT : SB_LINELEFT, 0);
    SetWindowPos(list_, nullptr, 0, 0, 200 + i % 7, 100 + i % 5, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RedrawWindow(list_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  }
  // The program's own count and the system's must both be back where they were, so nothing made
  // during a repaint may outlive it.
  EXPECT_EQ(GdiLiveObjects(), before);
  EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), handles);
}

// ------------------------------------------------------------ hierarchical lists

namespace {

// The columns of the item's default part set 0 (on) or 1 (off).
uint32_t DefaultParts(GItem* item, bool on) {
  ColumnList columns;
  item->GetColumns(&columns);
  uint32_t mask = 0;
  for (const ColumnRecord& r : columns.records) {
    if (r.bit == ColumnEnd) break;
    if (r.style & (on ? ColumnStyleDefault0 : ColumnStyleDefault1)) mask |= r.bit;
  }
  return mask;
}

}  // namespace

TEST(ListBottomBarToggles, AHierarchicalListGetsTheHeaderAndColumnToggles) {
  EnsureMenuEnvironment();
  TempDir dir;
  WriteMenu(dir.File("TOP.MNU"), "Top", {{0, "A", "a.exe"}, {0, "B", "b.exe"}});
  GItem* root = MenuItemFor(dir.File("TOP.MNU"), "Top");
  ASSERT_NE(root, nullptr);
  ASSERT_NE(root->SubItemFlags, nullptr);
  const uint32_t on = DefaultParts(root, true), off = DefaultParts(root, false);
  // If the sets were equal, the stored parts could not show which way the toggle went.
  ASSERT_NE(on, off) << "the two default sets differ";
  root->SubItemFlags->iShowItemParts = 1;  // below 3: the columns toggle starts on
  HWND host = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP | WS_VISIBLE, 100, 100, 240, 160, nullptr,
                              nullptr, GetModuleHandleA(nullptr), nullptr);
  const RECT r = {0, 0, 240, 160};
  HWND box = CreateHierListBox(GetModuleHandleA(nullptr), host, r, 1);
  ASSERT_NE(box, nullptr);
  // The view is handed the new model, and the test keeps no pointer to it. Its own reference to
  // the root stays until the end, so the flags can still be read after each click.
  auto* list = new HierListView(box, nullptr, new HierListModel(root, nullptr, nullptr), 0);
  list->ReloadModel();
  // The buttons are chosen from the model's root, so the model is loaded before the button bar is
  // set up.
  ASSERT_EQ(list->SyncButtonBar(), 1);
  ButtonScrollBar* bar = list->HorzScrollBar;
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->CountButtons(), 2);
  EXPECT_EQ(bar->FindButton(55)->Kind, 3) << "the header toggle first";
  EXPECT_FALSE(bar->FindButton(55)->ButtonFlags & PanelButton::On) << "no header shows";
  EXPECT_EQ(bar->FindButton(56)->Kind, 1);
  EXPECT_TRUE(bar->FindButton(56)->ButtonFlags & PanelButton::On);
  RECT client;
  GetClientRect(box, &client);
  // The buttons alone keep the bar visible. It takes the 17 pixels of the metric and one of inset,
  // which leaves 142 of the 160.
  EXPECT_EQ(client.bottom, 160 - 18) << "the bar shows with its buttons while everything fits";
  struct Step {
    bool on;
    uint32_t parts;
  } steps[] = {{false, off}, {true, on}, {false, off}};
  for (const Step& s : steps) {
    // A toggle with an action answers true, unlike the plain buttons, which answer false.
    EXPECT_TRUE(bar->ButtonClicked(56));
    EXPECT_EQ((bar->FindButton(56)->ButtonFlags & PanelButton::On) != 0, s.on);
    EXPECT_EQ(root->SubItemFlags->iShowItemParts, s.parts);
  }
  // A rebuilt set follows the stored parts: the off set is not below 3
  // unless it is empty.
  bar->RebuildButtons();
  EXPECT_EQ((bar->FindButton(56)->ButtonFlags & PanelButton::On) != 0, off < 3);
  // The view goes first, while its list box still exists. Destroying the host then destroys the
  // list box as its child.
  delete list;
  DestroyWindow(host);
  root->Release();
}
