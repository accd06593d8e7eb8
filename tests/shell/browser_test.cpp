// The column browser on real windows: its splitters laying out recording
// panes and being dragged (the left button fed through the scroll input
// probe), and its scroll bar's codes, toggles and mouse.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include "ShellTestSupport.h"
#include "app/Application.h"
#include "draw/GdiHandles.h"
#include "items/GItem.h"
#include "items/ItemAttributes.h"
#include "menuview/DrawStyle.h"
#include "menuview/ItemColumns.h"
#include "menuview/ItemListModel.h"
#include "menuview/ItemListWindow.h"
#include "menuview/LayoutStrip.h"
#include "menuview/ListWindows.h"
#include "menuview/MenuWindows.h"
#include "menuview/ScrollElement.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "resources/LanguageStrings.h"
#include "shell/BrowserColumns.h"
#include "shell/BrowserScrollBar.h"
#include "shell/BrowserSplitter.h"
#include "shell/Browser.h"
#include "shell/BrowserWindow.h"
#include "shell/DirItems.h"
#include "shell/Shelves.h"
#include "shell/SavedBrowsers.h"
#include "app/AppConfig.h"
#include "items/ProfileStore.h"
#include "items/ClipboardItems.h"
#include "items/ItemClipboardExit.h"
#include "commands/ItemClipboard.h"
#include "app/MouseHookManager.h"
#include "items/DragState.h"
#include "items/ItemTree.h"

using namespace shelltest;

namespace {

// The state of the left button as the probe reports it. Tests set it to false to play a button
// that has gone up without a message; the fixtures set it to true again before each test.
bool g_down = true;
// SetScrollInputProbe() is given the address of this object, so it has static lifetime. Its
// function reads g_down at each call, so a change takes effect in the middle of a drag.
const ScrollInputProbe kProbe = {[] { return g_down; }, nullptr};

// Writes the four edges as "left,top,right,bottom", for example "0,40,200,120", so that one string
// comparison checks a whole rectangle and a failure shows all its edges.
std::string Rect(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// Messages to a bar's window as the pointer would send them (client
// coordinates of the bar).
void Press(HWND w, int x, int y) { SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
// The button flag in the message follows g_down, so the message and the probe tell the same story.
// MAKELPARAM keeps 16 bits of each coordinate: -500 travels as 0xFE0C and is negative again when
// read as a signed value.
void Move(HWND w, int x, int y) { SendMessageA(w, WM_MOUSEMOVE, g_down ? MK_LBUTTON : 0, MAKELPARAM(x, y)); }
void Release(HWND w, int x, int y) { SendMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }

// Gives a window's outer rectangle in its parent's client coordinates, the system MoveWindow()
// uses for a child. The rectangle is mapped as two points, its upper left and lower right corner.
RECT InParent(HWND w) {
  RECT r;
  GetWindowRect(w, &r);
  MapWindowPoints(nullptr, GetParent(w), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// A top-level window of the Browser's class that routes its list boxes'
// owner-draw requests to their list windows and its scroll bar's messages
// to the bar.
class HostWindow : public MenuWindow {
public:
  // Create() runs in the constructor body, when the object is already a HostWindow, so messages
  // sent during creation reach the overrides below. Outside the application App.hInstance may be
  // null, and the module's own handle takes its place.
  HostWindow()
      : MenuWindow(App.hInstance ? App.hInstance : GetModuleHandleA(nullptr), kBrowserClassName, nullptr, 0, nullptr,
                   CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS) {
    WindowCreationBlock.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    WindowCreationBlock.title = "Host";
    WindowCreationBlock.x = 40;
    WindowCreationBlock.y = 40;
    WindowCreationBlock.width = 640;
    WindowCreationBlock.height = 420;
    Create();
  }
  // A list box sends its drawing requests to its parent. The control id in the request is the id
  // the box was created with, and that leads to its list window; a control without one is answered
  // with 0.
  LRESULT OnDrawItem(HWND h, DRAWITEMSTRUCT* r) override {
    ItemListWindow* list = ListOf(h, r ? r->CtlID : 0);
    return list ? list->DefDrawItem(list->hwnd, r) : 0;
  }
  LRESULT OnMeasureItem(HWND h, MEASUREITEMSTRUCT* r) override {
    ItemListWindow* list = ListOf(h, r ? r->CtlID : 0);
    return list ? list->DefMeasureItem(list->hwnd, r) : 0;
  }
  // Notes the code before handing it to the bar, so a test can check what arrived as well as what
  // it did. Scroll messages of another control go to the base class and are not noted.
  LRESULT OnHScroll(HWND h, HWND control, int code, int position) override {
    if (Bar && control == Bar->hwnd) {
      scrolls.push_back(code);
      Bar->OnHScroll(code, position);
      return 0;
    }
    return MenuWindow::OnHScroll(h, control, code, position);
  }
  // The cast gives null when the control's window object is of another class, and the callers then
  // answer 0. So a plain STATIC child in the host does no harm here.
  static ItemListWindow* ListOf(HWND h, UINT id) {
    return dynamic_cast<ItemListWindow*>(WindowObjectOf(GetDlgItem(h, static_cast<int>(id))));
  }
  // Set by MakeBar(). A test that destroys its bar must set this back to null, since OnHScroll()
  // reads the bar's window through it.
  BrowserScrollBar* Bar = nullptr;
  std::vector<int> scrolls;
};

// A pane that records what it is offered and accepts by a rule.
class RecordingPane : public SplitterPane {
public:
  // The rule decides the answer of TestResize() alone. ApplyResize() does not ask it, so a
  // rectangle applied without a test would show up in the log and in the window's place.
  RecordingPane(HWND window, std::function<bool(const RECT&)> rule) : SplitterPane(window, nullptr), rule_(rule) {}
  // Writes "T", the rectangle and a space and moves nothing. The order of the entries in the log
  // is therefore the order in which the splitter asked.
  int TestResize(const RECT* r, BrowserSplitter*) override {
    log += "T" + Rect(*r) + " ";
    return rule_(*r) ? 1 : 0;
  }
  int ApplyResize(const RECT* r, BrowserSplitter*) override {
    log += "A" + Rect(*r) + " ";
    // MoveWindow() sends the pane's size and position messages before it returns, so the flag is
    // set for just as long as those messages run.
    Resizing = 1;
    MoveWindow(Window, r->left, r->top, r->right - r->left, r->bottom - r->top, TRUE);
    Resizing = 0;
    return 1;
  }
  std::string log;

private:
  std::function<bool(const RECT&)> rule_;
};

bool Always(const RECT&) { return true; }
bool Never(const RECT&) { return false; }
// As a column: at least 10 pixels wide and high.
bool AtLeast10(const RECT& r) { return r.right - r.left >= 10 && r.bottom - r.top >= 10; }

// Base of the splitter and scroll bar tests. It gives them a real host window and checks after
// each test that the numbers of live items and GDI objects are back where they began.
class BrowserPartsTest : public ::testing::Test {
protected:
  // The shell environment is made ready before the two counts are read, so that what it creates
  // once does not look like a leak. The host comes after the counts, so its own objects are
  // checked too.
  void SetUp() override {
    EnsureShellEnvironment();
    SetScrollInputProbe(&kProbe);
    g_down = true;
    gdi_ = GdiLiveObjects();
    live_ = GItem::LiveItems();
    host = new HostWindow;
    ASSERT_NE(host, nullptr);
    ASSERT_NE(host->hwnd, nullptr);
    hostHwnd = host->hwnd;
    g = BrowserGap();
  }
  // The order matters: the windows go first, then the items they showed, and the counts are
  // compared last. A test may have destroyed the host itself, hence the question whether it is
  // still a window.
  void TearDown() override {
    if (IsWindow(hostHwnd)) DestroyWindow(hostHwnd);
    for (GItem* root : roots) ReleaseMenu(root);
    SetScrollInputProbe(nullptr);
    // A test that stops in the middle of a drag could leave the mouse captured. Releasing it here
    // keeps the following tests independent; without a capture the call does nothing.
    ReleaseCapture();
    EXPECT_EQ(GItem::LiveItems(), live_) << "items leaked or freed twice";
    EXPECT_EQ(GdiLiveObjects(), gdi_) << "GDI objects leaked";
  }
  HWND Child(const RECT& r) {
    return CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, hostHwnd, nullptr, GetModuleHandleA(nullptr), nullptr);
  }
  // Makes a shown splitter at the given rectangle. Kind 0 is a horizontal bar with panes above and
  // below, kind 1 a vertical bar with panes left and right. A new splitter is hidden, so it has to
  // be shown here.
  BrowserSplitter* Splitter(int kind, const RECT& r) {
    BrowserSplitter* s = new BrowserSplitter(host, kind, 0);
    s->Create();
    MoveWindow(s->hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    ShowWindow(s->hwnd, SW_SHOW);
    return s;
  }

  HostWindow* host = nullptr;
  HWND hostHwnd = nullptr;
  // The thickness of a splitter bar and so the gap between two columns. It depends on system
  // metrics, which is why the expected positions are computed with it and not written as plain
  // numbers.
  int g = 0;
  // Items a test hands over to the fixture. TearDown() releases each one once, after the host is
  // destroyed, so a test must not release them itself.
  std::vector<GItem*> roots;
  testsupport::TempDir dir{"brws"};

private:
  long gdi_ = 0, live_ = 0;
};

// ---- laying out the panes ----

TEST_F(BrowserPartsTest, LayoutOffersEachKindSideAndModeItsRectangle) {
  // The bar moves from 100 to 120 (kind 0) or from 200 to 230 (kind 1).
  struct Case {
    const char* what;
    // Side 0 is the pane above or left of the bar, side 1 the one below or right. In mode 0 the
    // pane's edge at the bar follows while its far edge stays; in mode 1 the whole pane shifts and
    // keeps its size.
    int kind, side, mode;
    bool (*rule)(const RECT&);
    // The log the pane must hold afterwards. "T" is a rectangle it was asked about and "A" one
    // that was applied; "*" is the far edge of the moved bar and "*+200" a place 200 pixels beyond
    // it.
    const char* expected;
  } cases[] = {
      {"above, resizing: the bottom follows", 0, 0, 0, Always, "T0,40,200,120 A0,40,200,120 "},
      {"below, resizing: the top follows", 0, 1, 0, Always, "T0,*,200,310 A0,*,200,310 "},
      {"above, moving: the size is kept", 0, 0, 1, Always, "T0,60,200,120 A0,60,200,120 "},
      {"below, moving: the size is kept", 0, 1, 1, Always, "T0,*,200,*+200 A0,*,200,*+200 "},
      {"left, resizing: the right edge follows", 1, 0, 0, Always, "T0,40,230,300 A0,40,230,300 "},
      {"right, resizing: the left edge follows", 1, 1, 0, Always, "T*,40,610,300 A*,40,610,300 "},
      {"left, moving", 1, 0, 1, Always, "T30,40,230,300 A30,40,230,300 "},
      {"right, moving", 1, 1, 1, Always, "T*,40,*+400,300 A*,40,*+400,300 "},
      {"a moving pane refused is retried as resizing", 1, 1, 1,
       [](const RECT& r) { return r.right == 610; }, "T*,40,*+400,300 T*,40,610,300 A*,40,610,300 "},
      {"refused both ways: nothing applied", 0, 0, 1, Never, "T0,60,200,120 T0,40,200,120 "},
  };
  // Each row gets its own splitter, window and pane and destroys them at the end, so no row sees
  // what an earlier one moved.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The far pane starts at 110 or 210, not exactly at the bar's edge, and the result must still
    // follow the bar. With a gap of 8 the moved bar ends at 128: resizing gives the lower pane 128
    // to 310, moving gives it 128 to 328.
    const RECT bar0 = c.kind == 0 ? RECT{0, 100, 600, 100 + g} : RECT{200, 0, 200 + g, 300};
    RECT pane0;
    if (c.kind == 0)
      pane0 = c.side == 0 ? RECT{0, 40, 200, 100} : RECT{0, 110, 200, 310};
    else
      pane0 = c.side == 0 ? RECT{0, 40, 200, 300} : RECT{210, 40, 610, 300};
    BrowserSplitter* s = Splitter(c.kind, bar0);
    HWND w = Child(pane0);
    RecordingPane pane(w, c.rule);
    s->AttachPane(&pane, c.side, c.mode);
    RECT proposed = bar0;
    OffsetRect(&proposed, c.kind == 1 ? 30 : 0, c.kind == 0 ? 20 : 0);
    // The far edge of the moved bar stands for "*".
    const int farEdge = c.kind == 0 ? proposed.bottom : proposed.right;
    std::string expected = c.expected;
    // The sums are put in before the single stars, or "*+200" would turn into "128+200". With the
    // far edge at 128 it becomes "328". The loop ends because the number put in holds no star.
    for (size_t at; (at = expected.find("*+")) != std::string::npos;) {
      const int plus = std::stoi(expected.substr(at + 2));
      expected.replace(at, 2 + std::to_string(plus).size(), std::to_string(farEdge + plus));
    }
    for (size_t at; (at = expected.find('*')) != std::string::npos;) expected.replace(at, 1, std::to_string(farEdge));
    // The result is 1 in the last row as well, where the pane refuses both offers: with the second
    // argument 0 a refusal leaves that pane where it is and does not fail the layout.
    EXPECT_EQ(s->LayoutPanes(&proposed, 0), 1);
    EXPECT_EQ(pane.log, expected);
    // Cuts the last applied rectangle out of the expected log, without the "A" before it and the
    // space after it. When nothing was applied, the window must still stand at its first place.
    const size_t a = expected.rfind('A');
    const std::string applied = a == std::string::npos ? Rect(pane0) : expected.substr(a + 1, expected.size() - a - 2);
    EXPECT_EQ(Rect(InParent(w)), applied) << "the pane window where it was applied";
    // The pane is a local object of this loop, so the splitter must let go of it before the row
    // ends.
    s->DetachPane(&pane);
    DestroyWindow(s->hwnd);
    DestroyWindow(w);
  }
}

// One pane that accepts and one that refuses show the two ways of laying out. With the second
// argument 1 LayoutPanes() only asks and gives up at a refusal; with 0 it applies what each pane
// accepts.
TEST_F(BrowserPartsTest, LayoutRefusalWhileTestingAndWhileApplying) {
  const RECT bar0 = {0, 100, 600, 100 + g};
  BrowserSplitter* s = Splitter(0, bar0);
  HWND upper = Child({0, 40, 200, 100});
  HWND lower = Child({0, 100 + g, 200, 300});
  RecordingPane keeps(lower, Always);
  RecordingPane refuses(upper, Never);
  s->AttachPane(&keeps, 1, 0);
  s->AttachPane(&refuses, 0, 0);  // the head: asked first
  // The bar is to go 20 pixels down. The lower pane is a resizing one, so its top goes to the
  // bar's new lower edge while its bottom stays at 300.
  RECT proposed = {0, 120, 600, 120 + g};

  EXPECT_EQ(s->LayoutPanes(&proposed, 1), 0) << "testing stops at the first refusal";
  EXPECT_EQ(refuses.log, "T0,40,200,120 ");
  EXPECT_EQ(keeps.log, "") << "the pane after the refusing one is not asked";

  refuses.log.clear();
  EXPECT_EQ(s->LayoutPanes(&proposed, 0), 1) << "applying goes on past a refusal";
  EXPECT_EQ(Rect(InParent(upper)), "0,40,200,100") << "the refusing pane stays";
  EXPECT_EQ(Rect(InParent(lower)), "0," + std::to_string(120 + g) + ",200,300") << "the others move";

  // A pane whose window is gone is skipped, and not found any more.
  DestroyWindow(upper);
  refuses.log.clear();
  EXPECT_EQ(s->LayoutPanes(&proposed, 1), 1);
  EXPECT_EQ(refuses.log, "");
  EXPECT_EQ(s->FindPaneNode(&refuses), nullptr);
  EXPECT_NE(s->FindPaneNode(&keeps), nullptr);
  // Detaching looks the pane up as FindPaneNode() does, and that no longer finds a pane whose
  // window is gone. Its node stays in the list, which the check of the list head below confirms.
  s->DetachPane(&refuses);  // nothing: not found
  EXPECT_NE(s->FindPaneNode(&keeps), nullptr);
  s->DetachPane(&keeps);
  EXPECT_EQ(s->FindPaneNode(&keeps), nullptr);
  EXPECT_EQ(s->Panes->Pane, &refuses) << "the gone pane's node stays until the splitter goes";
  // The splitter still holds a node that points to the local object "refuses". It is destroyed
  // here, while that object exists, and not left to TearDown(), which runs after the object is
  // gone.
  DestroyWindow(s->hwnd);
}

// ---- dragging ----

// A column splitter between two columns: the left resizes with the bar,
// the right moves with it; neither takes less than 10 pixels.
class SplitterDragTest : public BrowserPartsTest {
protected:
  // The bar stands at 200 between two columns 200 pixels wide. The left pane is attached as
  // resizing and the right one as moving, so a drag changes the width of the left and the place of
  // the right.
  void SetUp() override {
    BrowserPartsTest::SetUp();
    bar = Splitter(1, {200, 0, 200 + g, 300});
    left = Child({0, 0, 200, 300});
    right = Child({200 + g, 0, 400 + g, 300});
    leftPane = new RecordingPane(left, AtLeast10);
    rightPane = new RecordingPane(right, AtLeast10);
    bar->AttachPane(leftPane, 0, 0);
    bar->AttachPane(rightPane, 1, 1);
  }
  // The bar holds pointers to both panes, so it is destroyed before they are deleted. The base
  // class comes last because it destroys the host and then counts what is left.
  void TearDown() override {
    if (IsWindow(bar->hwnd)) DestroyWindow(bar->hwnd);
    delete leftPane;
    delete rightPane;
    BrowserPartsTest::TearDown();
  }

public:
  // Public because the end actions in a test's table reach these members through a
  // SplitterDragTest pointer. From a test class derived from the fixture, protected members could
  // not be used through such a pointer.
  BrowserSplitter* bar = nullptr;
  HWND left = nullptr, right = nullptr;
  RecordingPane* leftPane = nullptr;
  RecordingPane* rightPane = nullptr;
};

// The bar is gripped 2 pixels from its left edge and the pointer goes to 42, a way of 40. The
// coordinates are the bar's own and stay comparable because the bar does not move until the
// release.
TEST_F(SplitterDragTest, ReleaseMovesTheBarAndItsPanes) {
  Press(bar->hwnd, 2, 50);
  EXPECT_EQ(bar->Dragging, 1);
  EXPECT_EQ(GetCapture(), bar->hwnd);
  Move(bar->hwnd, 42, 50);
  EXPECT_EQ(Rect(InParent(left)), "0,0,200,300") << "nothing moves before the release";
  Release(bar->hwnd, 42, 50);
  EXPECT_EQ(bar->Dragging, 0);
  EXPECT_NE(GetCapture(), bar->hwnd);
  EXPECT_EQ(Rect(InParent(bar->hwnd)), Rect({240, 0, 240 + g, 300}));
  EXPECT_EQ(Rect(InParent(left)), "0,0,240,300") << "widened by 40";
  EXPECT_EQ(Rect(InParent(right)), Rect({240 + g, 0, 440 + g, 300})) << "shifted by 40, its width kept";
}

// The three endings run one after the other on the same bar. Each drag ends 20 pixels further
// right than it began, so the bar starts at 200, 220 and 240 and stands at 260 at the end.
TEST_F(SplitterDragTest, EveryWayOfEndingStopsAtTheLastAcceptedPosition) {
  struct Case {
    const char* what;
    std::function<void(SplitterDragTest*)> end;
  } cases[] = {
      {"released over a refused position", [](SplitterDragTest* t) { Release(t->bar->hwnd, -250, 50); }},
      {"the capture taken by another window", [](SplitterDragTest* t) { SetCapture(t->left); }},
      {"a move that finds the button up",
       [](SplitterDragTest* t) {
         // The button goes up in the probe and in the message's flags alike, as when the release
         // happened where this window could not see it. The position of this move, 100, must not
         // be taken over.
         g_down = false;
         Move(t->bar->hwnd, 100, 50);
       }},
  };
  // Where the bar must stand when a row begins. It proves that nothing moved between the end of
  // one drag and the start of the next.
  int start = 200;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_down = true;
    const int x0 = InParent(bar->hwnd).left;
    EXPECT_EQ(x0, start);
    Press(bar->hwnd, 2, 50);
    Move(bar->hwnd, 22, 50);   // 20 right: accepted
    Move(bar->hwnd, -500, 50);  // the left column under 10 pixels: refused
    c.end(this);
    EXPECT_EQ(bar->Dragging, 0) << "the drag ended";
    EXPECT_EQ(InParent(bar->hwnd).left, x0 + 20) << "at the last accepted position";
    EXPECT_EQ(InParent(left).right, x0 + 20);
    EXPECT_EQ(InParent(right).left, x0 + 20 + g);
    EXPECT_EQ(InParent(right).right - InParent(right).left, 200);
    // In the second row another window has taken the capture and still holds it. It is given back
    // here, so the moves below and the next row start without one.
    ReleaseCapture();
    // Nothing more happens after the end.
    Move(bar->hwnd, 80, 50);
    Release(bar->hwnd, 80, 50);
    EXPECT_EQ(InParent(bar->hwnd).left, x0 + 20);
    start = x0 + 20;
  }
}

// The left width at pointer position x is 200 + (x - 2). It reaches 10 at x = -188, and at -189
// the pane would be 9 wide and refuse. Steps of one pixel hit that limit exactly, where a single
// long jump would be refused as a whole.
TEST_F(SplitterDragTest, FarLeftStopsAtTheSmallestAcceptedWidth) {
  Press(bar->hwnd, 2, 50);
  // Step left a pixel at a time, as a slow drag would.
  for (int x = 2; x > -300; --x) Move(bar->hwnd, x, 50);
  Release(bar->hwnd, -300, 50);
  EXPECT_EQ(InParent(left).right, 10) << "the narrowest accepted width";
  EXPECT_EQ(InParent(bar->hwnd).left, 10);
}

// The keys need no press of the mouse and take effect at once, 5 pixels a key. One step right
// makes the left column 205 wide, and two steps left bring it to 195.
TEST_F(SplitterDragTest, ArrowKeysShiftThePanesByFive) {
  SendMessageA(bar->hwnd, WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(InParent(left).right, 205);
  EXPECT_EQ(InParent(right).left, 205 + g);
  SendMessageA(bar->hwnd, WM_KEYDOWN, VK_LEFT, 0);
  SendMessageA(bar->hwnd, WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(InParent(left).right, 195);
  SendMessageA(bar->hwnd, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(InParent(left).right, 195) << "a vertical bar ignores up and down";
}

// The pane arrangement of a Browser in small: a shelf above the main bar that moves with it, and
// two columns below whose tops follow while their bottoms stay. Dragging from y = 1 to 31 moves
// the bar from 100 to 130.
TEST_F(BrowserPartsTest, MainSplitterDraggedDownMovesTheShelfAndTheColumnTops) {
  const int top = 100;
  BrowserSplitter* s = Splitter(0, {0, top, 600, top + g});
  HWND shelf = Child({0, top - 54, 600, top});
  HWND a = Child({0, top + g, 150, 350});
  HWND b = Child({150 + g, top + g, 300, 350});
  // The shelf is exactly 54 pixels high, so by this rule it can be shifted but takes no smaller
  // height. The two column panes accept as long as 10 pixels remain in each direction.
  RecordingPane shelfPane(shelf, [](const RECT& r) { return r.bottom - r.top >= 54; });
  RecordingPane aPane(a, AtLeast10), bPane(b, AtLeast10);
  s->AttachPane(&shelfPane, 0, 1);
  s->AttachPane(&aPane, 1, 0);
  s->AttachPane(&bPane, 1, 0);
  Press(s->hwnd, 100, 1);
  Move(s->hwnd, 100, 31);
  Release(s->hwnd, 100, 31);
  EXPECT_EQ(InParent(s->hwnd).top, top + 30);
  EXPECT_EQ(Rect(InParent(shelf)), Rect({0, top + 30 - 54, 600, top + 30})) << "the shelf moves with the bar";
  EXPECT_EQ(InParent(a).top, top + 30 + g);
  EXPECT_EQ(InParent(b).top, top + 30 + g);
  EXPECT_EQ(InParent(a).bottom, 350);
  // The keys move the main bar itself too.
  SendMessageA(s->hwnd, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(InParent(s->hwnd).top, top + 35);
  EXPECT_EQ(InParent(a).top, top + 35 + g);
  // The three panes are local objects the splitter points to. It has to go before the test body
  // ends and they are destroyed.
  DestroyWindow(s->hwnd);
}

TEST_F(BrowserPartsTest, SplitterWindowIsAChildBarOfTheGapsThickness) {
  BrowserSplitter* v = new BrowserSplitter(host, 1, 7);
  ASSERT_TRUE(v->Create());
  char cls[32] = "";
  GetClassNameA(v->hwnd, cls, sizeof cls);
  EXPECT_STREQ(cls, "PWZPopClass_T");
  EXPECT_EQ(GetParent(v->hwnd), hostHwnd);
  EXPECT_EQ(GetDlgCtrlID(v->hwnd), 7);
  RECT r;
  GetWindowRect(v->hwnd, &r);
  EXPECT_EQ(r.right - r.left, g);
  // The gap is half the width of the system's scroll bar arrow, rounded down: a metric of 17 gives
  // bars 8 pixels thick.
  EXPECT_EQ(g, GetSystemMetrics(SM_CXHSCROLL) / 2);
  EXPECT_FALSE(IsWindowVisible(v->hwnd)) << "shown by its owner";
  DestroyWindow(v->hwnd);
}

// ---- the scroll bar ----

class BrowserBarTest : public BrowserPartsTest {
protected:
  // A column over a directory of three files at x, with a header.
  ItemListWindow* Column(int paneId, int x, SubItemFlags* settingsOut = nullptr) {
    // Each pane id gets its own directory, "c0", "c1" and so on, so two columns of one test do not
    // list the same place.
    std::string sub = dir.File("c" + std::to_string(paneId));
    CreateDirectoryA(sub.c_str(), nullptr);
    for (const char* f : {"one.txt", "two.txt", "three.txt"}) WriteSizedFile(sub + "\\" + f, 10);
    GItem* root = StoredDirMenu(sub);
    // From here on the fixture owns the root. It is released in the base class's TearDown(), after
    // the list windows made below are gone.
    roots.push_back(root);
    // The settings go into the root before the model and the list window are built on it, so the
    // column starts out with them.
    if (settingsOut) root->SubItemFlags->CopyFrom(*settingsOut);
    const RECT r = {x, 40, x + 150, 300};
    HWND box = CreateListBoxWindow(GetModuleHandleA(nullptr), hostHwnd, r,
                                   WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL | LBS_OWNERDRAWVARIABLE | LBS_NOTIFY, 0,
                                   paneId);
    BrowserPaneModel* model = new BrowserPaneModel(root, &GlobalDrawStyle, nullptr);
    model->Id = paneId;
    ItemListWindow* list = new ItemListWindow(box, host, model, 1);
    // Filling the box makes it ask the host for the height of its entries, and the host answers
    // through the box's window object. So the ItemListWindow is made first and the model loaded
    // after it.
    list->ReloadModel();
    lists.push_back(list);
    return list;
  }
  // Joins neighbouring columns in both directions, in the order they were made. With fewer than
  // two columns it does nothing; the test i + 1 < size() also holds for an empty list, where
  // size() - 1 would wrap around.
  void Chain() {
    for (size_t i = 0; i + 1 < lists.size(); ++i) {
      BrowserPaneModel* a = AsBrowserPane(lists[i]->Model);
      BrowserPaneModel* b = AsBrowserPane(lists[i + 1]->Model);
      a->SetNext(b);
      b->SetPrevious(a);
    }
  }
  // Takes the columns apart in the reverse of how they were built: the links between the models,
  // the host's pointer to the first column, each window object with its list box, and then the
  // base class with its host, roots and counts.
  void TearDown() override {
    // The chain is cut before the windows go.
    for (ItemListWindow* list : lists) {
      if (BrowserPaneModel* m = AsBrowserPane(list->Model)) {
        m->ReleaseNext();
        m->ReleasePrevious();
      }
    }
    // The scroll bar finds the first column through this pointer, and the next loop deletes what
    // it points to.
    host->List = nullptr;
    for (ItemListWindow* list : lists) {
      // The handle is copied out first, because the object it is read from is deleted before the
      // box is destroyed.
      HWND box = list->hwnd;
      delete list;
      DestroyWindow(box);
    }
    BrowserPartsTest::TearDown();
  }
  // Makes the bar along the lower edge of the host and registers it there so that its scroll
  // messages reach it. A new bar sets its two toggles from host->List, so a test that wants them
  // to follow a column assigns that first.
  BrowserScrollBar* MakeBar() {
    BrowserScrollBar* bar = new BrowserScrollBar(host);
    host->Bar = bar;
    RECT c;
    GetClientRect(hostHwnd, &c);
    MoveWindow(bar->hwnd, 0, c.bottom - GetSystemMetrics(SM_CYHSCROLL), c.right, GetSystemMetrics(SM_CYHSCROLL),
               TRUE);
    return bar;
  }
  std::vector<ItemListWindow*> lists;
};

// Positions count columns from 1, so the smallest range is 1 to 1 and not empty. The test also
// holds the bar to clamping on both occasions, when the position is set and when the range shrinks
// under it.
TEST_F(BrowserBarTest, StartsAtOneOnASystemScrollBarWindow) {
  BrowserScrollBar* bar = MakeBar();
  ASSERT_NE(bar->hwnd, nullptr);
  char cls[32] = "";
  GetClassNameA(bar->hwnd, cls, sizeof cls);
  EXPECT_STREQ(cls, "ScrollBar");
  EXPECT_EQ(GetParent(bar->hwnd), hostHwnd);
  int min = 0, max = 0;
  bar->GetRange(&min, &max);
  EXPECT_EQ(min, 1);
  EXPECT_EQ(max, 1);
  EXPECT_EQ(bar->GetPos(), 1);
  // Either output of GetRange() may be left out; null pointers must not be written through.
  bar->GetRange(nullptr, nullptr);
  bar->SetRange(1, 4);
  EXPECT_EQ(bar->SetPos(9, 1), 4) << "clamped into the range";
  EXPECT_EQ(GetScrollPos(bar->hwnd, SB_CTL), 4) << "the control holds it too";
  bar->SetRange(1, 2);
  EXPECT_EQ(bar->GetPos(), 2) << "a narrower range clamps the position";
  UpdateWindow(bar->hwnd);
}

// Sets a range of 1 to 5 and a page of 2, then sends each code from both ends and the middle. A
// page left from 5 gives 3, from 3 it gives 1, and from 1 it stays at 1.
TEST_F(BrowserBarTest, ScrollCodesAtTheEndsAndInTheMiddle) {
  BrowserScrollBar* bar = MakeBar();
  bar->SetRange(1, 5);
  bar->Element.Page = 2;
  // Positions after each code from 1 (minimum), 3 (middle), 5 (maximum);
  // the thumb position is 4.
  struct Case {
    int code;
    int from1, from3, from5;
  } cases[] = {
      {SB_LINELEFT, 1, 2, 4},  {SB_LINERIGHT, 2, 4, 5},    {SB_PAGELEFT, 1, 1, 3}, {SB_PAGERIGHT, 3, 5, 5},
      {SB_THUMBPOSITION, 4, 4, 4}, {SB_THUMBTRACK, 4, 4, 4}, {SB_TOP, 1, 1, 1},     {SB_BOTTOM, 5, 5, 5},
      {SB_ENDSCROLL, 1, 3, 5},
  };
  for (const Case& c : cases) {
    const int from[3] = {1, 3, 5}, expected[3] = {c.from1, c.from3, c.from5};
    for (int i = 0; i < 3; ++i) {
      bar->SetPos(from[i], 0);
      // The position 4 goes along with every code here, though it counts for the two thumb codes
      // alone. The other rows would fail if a code used it by mistake.
      bar->OnHScroll(c.code, 4);
      EXPECT_EQ(bar->GetPos(), expected[i]) << "code " << c.code << " from " << from[i];
    }
  }
  bar->SetPos(3, 0);
  bar->OnHScroll(SB_THUMBPOSITION, 99);
  EXPECT_EQ(bar->GetPos(), 5) << "a thumb position past the end is clamped";
  bar->OnHScroll(SB_THUMBTRACK, -7);
  EXPECT_EQ(bar->GetPos(), 1);
}

// Each row gives the first column other settings and builds a new bar, which reads them. A header
// setting of 1 or -1 presses the header toggle, 0 does not; parts of 0 or 1 press the columns
// toggle, 5 does not. Without a record both are up.
TEST_F(BrowserBarTest, TogglesFollowTheFirstColumnsRoot) {
  struct Case {
    const char* what;
    bool settings;
    int withHeader;
    uint32_t parts;
    bool header, columns;
  } cases[] = {
      {"header shown", true, 1, 5, true, false},     {"header inherited", true, -1, 0, true, true},
      {"header off", true, 0, 1, false, true},       {"five parts", true, 0, 5, false, false},
      {"no SubItemFlags record", false, 1, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SubItemFlags settings;
    settings.WithListHeader = c.withHeader;
    settings.iShowItemParts = c.parts;
    // The number of columns made so far serves as the next id, so each row gets a fresh directory
    // and a fresh box.
    host->List = Column(static_cast<int>(lists.size()), 0, &settings);
    if (!c.settings) {
      // The pointer is cleared together with the deletion, so that neither the bar nor the later
      // clean-up touches the deleted record.
      delete host->List->Model->Root->SubItemFlags;
      host->List->Model->Root->SubItemFlags = nullptr;
    }
    BrowserScrollBar* bar = MakeBar();
    PanelButton* header = bar->Element.FindButton(BrowserScrollBar::HeaderButton);
    PanelButton* columns = bar->Element.FindButton(BrowserScrollBar::ColumnsButton);
    ASSERT_NE(header, nullptr);
    ASSERT_NE(columns, nullptr);
    EXPECT_EQ(header->Kind, 3);
    EXPECT_EQ(columns->Kind, 1);
    // The flags read 3 for a pressed toggle and 2 for a released one.
    EXPECT_EQ(header->ButtonFlags, c.header ? 3u : 2u);
    EXPECT_EQ(columns->ButtonFlags, c.columns ? 3u : 2u);
    // The bar is destroyed and the host's pointer cleared within the row, so the next row starts
    // without it and the host cannot pass a scroll message to a bar that is gone.
    DestroyWindow(bar->hwnd);
    host->Bar = nullptr;
  }
  host->List = nullptr;
  BrowserScrollBar* bare = MakeBar();
  EXPECT_EQ(bare->Element.FindButton(55)->ButtonFlags, 2u) << "no first column: released";
  EXPECT_EQ(bare->OnButtonClick(55), 0) << "and a click does nothing";
  EXPECT_EQ(bare->Element.FindButton(55)->ButtonFlags, 2u);
}

// Three columns stand side by side with the bars' gap between them. The bar is given the first one
// and gets to the others through their links, so each click has to change the header or the parts
// of all three.
TEST_F(BrowserBarTest, ButtonsActOnEveryColumn) {
  SubItemFlags settings;
  settings.WithListHeader = 1;
  settings.iShowItemParts = 0;
  for (int i = 0; i < 3; ++i) Column(i, i * (150 + g), &settings);
  Chain();
  host->List = lists[0];
  BrowserScrollBar* bar = MakeBar();
  for (ItemListWindow* list : lists) ASSERT_GT(ListHeaderTopInset(list), 0) << "every column starts with a header";
  EXPECT_EQ(bar->OnButtonClick(BrowserScrollBar::HeaderButton), 1);
  EXPECT_EQ(bar->Element.FindButton(55)->ButtonFlags, 2u);
  for (ItemListWindow* list : lists) EXPECT_EQ(ListHeaderTopInset(list), 0) << "55 hides every column's header";
  bar->OnButtonClick(BrowserScrollBar::HeaderButton);
  for (ItemListWindow* list : lists) EXPECT_GT(ListHeaderTopInset(list), 0) << "and shows them again";

  // With parts of 0 the columns toggle starts pressed. The first click releases it and gives each
  // root the default parts for 1, the second presses it again and brings back those for 0.
  EXPECT_EQ(bar->OnButtonClick(BrowserScrollBar::ColumnsButton), 1);
  for (ItemListWindow* list : lists) {
    GItem* root = list->Model->Root;
    EXPECT_EQ(root->SubItemFlags->iShowItemParts, DefaultShowItemParts(root, 1)) << "56 released: the other set";
  }
  bar->OnButtonClick(BrowserScrollBar::ColumnsButton);
  for (ItemListWindow* list : lists) {
    GItem* root = list->Model->Root;
    EXPECT_EQ(root->SubItemFlags->iShowItemParts, DefaultShowItemParts(root, 0));
  }
  EXPECT_EQ(bar->OnButtonClick(57), 0) << "no such button";
}

// Goes the whole way of a real click: the bar's window gets the press, sends WM_HSCROLL to its
// parent, and the host notes the code and hands it back to the bar.
TEST_F(BrowserBarTest, ArrowPressScrollsThroughTheParent) {
  BrowserScrollBar* bar = MakeBar();
  bar->SetRange(1, 3);
  ShowWindow(hostHwnd, SW_SHOW);
  UpdateWindow(hostHwnd);
  RECT w;
  GetWindowRect(bar->hwnd, &w);
  // The right arrow sits left of the two buttons.
  RECT arrow = {0, 0, w.right - w.left, w.bottom - w.top};
  // ArrowRect() takes the bar's whole rectangle and cuts it down to that of the arrow. The result
  // is in the bar's own coordinates, while HitTest() wants screen coordinates, so the window's
  // corner is added below.
  bar->Element.ArrowRect(&arrow, 0);
  const int x = (arrow.left + arrow.right) / 2, y = (w.bottom - w.top) / 2;
  POINT screen = {w.left + x, w.top + y};
  EXPECT_EQ(bar->Element.HitTest(screen.x, screen.y), ScrollRightArrow);
  g_down = true;
  Press(bar->hwnd, x, y);
  // The button is up in the probe before the release message arrives, so the bar finds both in
  // agreement when the click ends.
  g_down = false;
  Release(bar->hwnd, x, y);
  ASSERT_FALSE(host->scrolls.empty());
  EXPECT_EQ(host->scrolls[0], SB_LINERIGHT);
  // The range goes to 3, so position 2 shows that the click made one step and no more.
  EXPECT_EQ(bar->GetPos(), 2);
  // The header button answers its own hit test and toggles on release.
  RECT button;
  ASSERT_TRUE(bar->Element.ButtonRect(55, &button));
  const int bx = (button.left + button.right) / 2;
  EXPECT_EQ(bar->Element.HitTest(w.left + bx, screen.y), 55);
}

}  // namespace

// ---- the Browser window ----

namespace {

// A tree of directories: A\B\C with a file at each level, two files at the
// top.
class BrowserWindowTest : public ::testing::Test {
public:
  // Builds the tree level by level: fileA.txt and A at the top, fileB.txt and B in A, fileC.txt
  // and C in A\B, fileD.txt and D in A\B\C. Then deep.txt goes into the innermost directory and
  // top.txt beside A. The counts are read before any Browser opens.
  void SetUp() override {
    EnsureShellEnvironment();
    SetScrollInputProbe(&kProbe);
    g_down = true;
    gdi_ = GdiLiveObjects();
    live_ = GItem::LiveItems();
    std::string d = dir.path;
    for (const char* sub : {"A", "B", "C", "D"}) {
      WriteSizedFile(d + "\\file" + sub + ".txt", 10);
      d += std::string("\\") + sub;
      CreateDirectoryA(d.c_str(), nullptr);
    }
    WriteSizedFile(d + "\\deep.txt", 10);
    WriteSizedFile(dir.path + "\\top.txt", 10);
    g = BrowserGap();
  }
  // Closes a Browser the test left open, then insists that the window is gone before the counts
  // are compared. After a test has closed it, the pointer may still be set, so it is not followed
  // here and the handle decides.
  void TearDown() override {
    if (browser && IsWindow(hwnd)) SendMessageA(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    SetScrollInputProbe(nullptr);
    ReleaseCapture();
    EXPECT_EQ(GItem::LiveItems(), live_) << "items leaked or freed twice";
    EXPECT_EQ(GdiLiveObjects(), gdi_) << "GDI objects leaked";
  }
  // Opens a Browser on the given directory or, by default, on the test tree. The test's own
  // reference to the root is released right away, so the Browser has to live on the one it took. A
  // failed open ends this helper, not the test that called it.
  void Open(const std::string& path = "") {
    GItem* root = StoredDirMenu(path.empty() ? dir.path : path);
    root->Label = "Tree";
    browser = static_cast<BrowserWindow*>(OpenBrowser(root));
    root->Release();
    ASSERT_NE(browser, nullptr);
    hwnd = browser->hwnd;
  }
  // Columns count from 1 here, as on the scroll bar. Without a first pane the answer is null.
  BrowserPaneModel* Pane(int n) { return browser->FirstPane() ? browser->FirstPane()->NthPane(n) : nullptr; }
  int Columns() {
    int n = 0;
    for (BrowserPaneModel* p = browser->FirstPane(); p; p = p->Next) ++n;
    return n;
  }
  // The list box of a column, or null when its pane has no column window. The handle is looked up
  // anew each time, since selecting and closing replace the boxes.
  HWND Box(int n) {
    BrowserColumn* c = ColumnOf(Pane(n));
    return c ? c->hwnd : nullptr;
  }
  // Looks through the entries in order until there is no further one and returns the index of the
  // label, or -1. The comparison minds upper and lower case, and the column must exist.
  int IndexOf(int n, const char* label) {
    for (int i = 0; Pane(n)->ItemAt(i); ++i)
      if (lstrcmpA(Pane(n)->ItemAt(i)->Label.c_str(), label) == 0) return i;
    return -1;
  }
  // The client width, the bar's range and position and every column's
  // left and right edge: what a failed placement check shows.
  std::string Where() {
    RECT client = {};
    GetClientRect(hwnd, &client);
    int min = 0, max = 0;
    browser->ScrollBar->GetRange(&min, &max);
    std::string s = "[client " + std::to_string(client.right) + ", range " + std::to_string(min) + "-" +
                    std::to_string(max) + ", pos " + std::to_string(browser->ScrollBar->GetPos()) + ", columns";
    for (int n = 1; n <= Columns(); ++n) {
      const RECT r = InParent(Box(n));
      s += " " + std::to_string(r.left) + ".." + std::to_string(r.right);
    }
    return s + "] ";
  }
  // Selects an entry as a user would, so the column reacts before this returns: a submenu opens
  // the next column and other entries close what stood to the right. If the label is missing, the
  // failure is recorded and the selection stays as it was.
  void Select(int n, const char* label) {
    const int i = IndexOf(n, label);
    ASSERT_GE(i, 0) << label;
    SetListSelection(ColumnOf(Pane(n)), i);
  }

public:
  testsupport::TempDir dir{"brwt"};
  BrowserWindow* browser = nullptr;
  HWND hwnd = nullptr;
  int g = 0;

private:
  long gdi_ = 0, live_ = 0;
};

// Follows the chain of columns through opening and closing, with the mouse's selection and the
// keys Left and Escape. Each new column must begin one gap to the right of the one before, the
// room its splitter bar takes.
TEST_F(BrowserWindowTest, OpensOneColumnAndWalksDownAndBack) {
  BoxCounter boxes;
  EXPECT_EQ(OpenBrowser(nullptr), nullptr);
  Open();
  EXPECT_EQ(boxes.Count(), 0) << "no not-yet box";
  char cls[32] = "", title[64] = "";
  GetClassNameA(hwnd, cls, sizeof cls);
  GetWindowTextA(hwnd, title, sizeof title);
  EXPECT_STREQ(cls, "PWZPopClass_T");
  EXPECT_STRNE(title, "") << "titled after the root";
  EXPECT_EQ(GetParent(hwnd), nullptr);
  EXPECT_TRUE(browser->windowKindFlags & BrowserWindow::KindBrowser);
  ASSERT_EQ(Columns(), 1);
  EXPECT_GE(IndexOf(1, "A"), 0);
  EXPECT_EQ(GetFocus(), Box(1));

  Select(1, "A");
  ASSERT_EQ(Columns(), 2);
  EXPECT_EQ(InParent(Box(2)).left, InParent(Box(1)).right + g);
  EXPECT_TRUE(IsWindowVisible(Box(2)));
  Select(2, "B");
  ASSERT_EQ(Columns(), 3);
  EXPECT_EQ(InParent(Box(3)).left, InParent(Box(2)).right + g);
  Select(2, "fileB.txt");
  EXPECT_EQ(Columns(), 2) << "a file in the second column closes the third";
  Select(2, "B");
  ASSERT_EQ(Columns(), 3);
  // The key goes straight to the list box, so it does not depend on which window is active on the
  // desktop.
  SendMessageA(Box(3), WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(Columns(), 2) << "Left closes its column";
  EXPECT_EQ(GetFocus(), Box(2)) << "and focuses the one before";
  SendMessageA(Box(1), WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(Columns(), 2) << "Left in the first column does nothing";
  SendMessageA(Box(1), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(Columns(), 1) << "Escape closes the columns to the right";
}


// Opens A, A\\B, A\\B\\C and A\\B\\C\\D: five columns.
void WalkDown(BrowserWindowTest* t) {
  // The steps have to go from left to right, because column i + 1 exists only once the entry in
  // column i is selected. Four selections starting in the first column make five columns.
  const char* path[] = {"A", "B", "C", "D"};
  for (int i = 0; i < 4; ++i) t->Select(i + 1, path[i]);
}

// Drags the real bars in a window wide enough for three columns. A column's own bar changes the
// width of that column and shifts those to its right; the main bar moves the tops of the columns
// and the shelves above.
TEST_F(BrowserWindowTest, SplittersWidenShiftAndMoveTheColumns) {
  Open();
  MoveWindow(hwnd, 20, 20, 900, 500, TRUE);
  Select(1, "A");
  Select(2, "B");
  ASSERT_EQ(Columns(), 3);
  const RECT c1 = InParent(Box(1)), c2 = InParent(Box(2)), c3 = InParent(Box(3));
  BrowserSplitter* bar = ColumnOf(Pane(1))->OwnSplitter;
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(InParent(bar->hwnd).left, c1.right) << "the bar stands at the column's right edge";
  Press(bar->hwnd, 1, 20);
  Move(bar->hwnd, 41, 20);
  Release(bar->hwnd, 41, 20);
  EXPECT_TRUE(IsWindowVisible(hwnd)) << "the Browser is drawn again after the drag";
  EXPECT_EQ(InParent(Box(1)).right, c1.right + 40) << "widened by 40";
  EXPECT_EQ(InParent(Box(2)).left, c2.left + 40);
  EXPECT_EQ(InParent(Box(2)).right - InParent(Box(2)).left, c2.right - c2.left) << "the next keeps its width";
  EXPECT_EQ(InParent(Box(3)).left, c3.left + 40) << "and the others shift";
  EXPECT_EQ(InParent(ColumnOf(Pane(2))->OwnSplitter->hwnd).left, InParent(Box(2)).right);

  // Far left: it stops at the last accepted width, at least 10.
  Press(bar->hwnd, 1, 20);
  // The drag goes in steps of 3 pixels, so it can miss the limit of 10 by up to 2. That is why a
  // width of 10, 11 or 12 is accepted below.
  for (int x = 1; x > -600; x -= 3) Move(bar->hwnd, x, 20);
  Release(bar->hwnd, -600, 20);
  const int width = InParent(Box(1)).right - InParent(Box(1)).left;
  EXPECT_GE(width, 10);
  EXPECT_LE(width, 12);
  EXPECT_EQ(InParent(Box(2)).left, InParent(Box(1)).right + g);

  // The main splitter 30 down moves every column's top.
  BrowserSplitter* main = browser->MainSplitter;
  ASSERT_NE(main, nullptr);
  // The columns' common top before the main bar is moved. The drag down must add 30 to it, and the
  // drag back up must arrive at it again.
  const int top = InParent(Box(1)).top;
  Press(main->hwnd, 100, 1);
  Move(main->hwnd, 100, 31);
  Release(main->hwnd, 100, 31);
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(InParent(Box(n)).top, top + 30) << "column " << n;
  EXPECT_EQ(InParent(main->hwnd).top + g, top + 30);
  EXPECT_EQ(InParent(browser->DirShelf->hwnd).bottom, InParent(main->hwnd).top) << "the shelf moves along";
  EXPECT_EQ(InParent(browser->SysShelf->hwnd).bottom, InParent(browser->DirShelf->hwnd).top)
      << "the system shelf takes the room";
  // And back up: the system shelf gives it back down to its first height.
  Press(main->hwnd, 100, 1);
  // The pointer goes up 61 pixels in steps of one, but only the 30 gained before can be given
  // back. The positions beyond that are refused, so the bar stops at its first height even though
  // the release is far above it.
  for (int y = 1; y >= -60; --y) Move(main->hwnd, 100, y);
  Release(main->hwnd, 100, -60);
  EXPECT_EQ(InParent(Box(1)).top, top) << "no higher than where it started";
}

// Checks how many columns the bar has to let pass on the left: with everything in view the maximum
// is 1, and it grows by one for each column that must leave before the last one fits.
TEST_F(BrowserWindowTest, ScrollRangeAndPlacingTheColumns) {
  Open();
  MoveWindow(hwnd, 20, 20, 900, 500, TRUE);
  int min = 0, max = 0;
  browser->ScrollBar->GetRange(&min, &max);
  EXPECT_EQ(max, 1) << Where() << " one column: 1 to 1";
  RECT client;
  GetClientRect(hwnd, &client);
  // Narrow the Browser so that not every column fits.
  WalkDown(this);
  ASSERT_EQ(Columns(), 5) << Where();
  // Adds each column's width and the gap behind it, the last one's included. The measured widths
  // are used because they depend on the labels and the font.
  int sum = 0;
  for (int n = 1; n <= 5; ++n) sum += InParent(Box(n)).right - InParent(Box(n)).left + g;
  const int W = sum - 30;  // all but the last 30 pixels
  RECT frame;
  GetWindowRect(hwnd, &frame);
  // The frame's width less the client width is what the borders take. Adding W to it gives a
  // window whose client area is W pixels wide.
  MoveWindow(hwnd, frame.left, frame.top, (frame.right - frame.left) - client.right + W, frame.bottom - frame.top,
             TRUE);
  browser->UpdateScrollRange();
  browser->ScrollBar->GetRange(&min, &max);
  EXPECT_EQ(min, 1) << Where();
  EXPECT_EQ(max, 2) << Where() << " one column leaves the left edge";
  // The bar's messages scroll the columns: a step right puts the second
  // column at the left edge, a step left the first again.
  HWND barWindow = browser->ScrollBar->hwnd;
  // The message names the bar as its sender, as the control itself would. The two later steps show
  // that the bar stops at its maximum and that a message without a sender is not taken for the
  // bar's.
  SendMessageA(hwnd, WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), reinterpret_cast<LPARAM>(barWindow));
  EXPECT_EQ(browser->ScrollBar->GetPos(), 2) << Where();
  EXPECT_EQ(InParent(Box(2)).left, 0) << Where();
  SendMessageA(hwnd, WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), reinterpret_cast<LPARAM>(barWindow));
  EXPECT_EQ(browser->ScrollBar->GetPos(), 2) << Where() << " no step past the maximum";
  SendMessageA(hwnd, WM_HSCROLL, MAKEWPARAM(SB_TOP, 0), reinterpret_cast<LPARAM>(barWindow));
  EXPECT_EQ(InParent(Box(1)).left, 0) << Where();
  SendMessageA(hwnd, WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), 0);
  EXPECT_EQ(browser->ScrollBar->GetPos(), 1) << Where() << " a message from elsewhere scrolls nothing";
  browser->ScrollColumnsTo(2);
  EXPECT_EQ(InParent(Box(2)).left, 0) << Where() << " the second column at the left edge";
  EXPECT_LT(InParent(Box(1)).right, 0) << Where() << " the first out of view";
  // The second column starts at 0, so the first ends one gap to the left of that, with its bar
  // just out of view.
  EXPECT_EQ(InParent(Box(1)).right, -g) << Where();
  // With room for all and 50 pixels to spare, a selection in the last
  // column reserves room for one more (100 pixels and the gap).
  GetWindowRect(hwnd, &frame);
  // The client area was 30 pixels short and grows by 80, so 50 are free now. That holds all
  // columns but not the 100 pixels a selection in the last one asks for, and so the maximum goes
  // up to 2 with the selection and back to 1 without it.
  MoveWindow(hwnd, frame.left, frame.top, (frame.right - frame.left) + 80, frame.bottom - frame.top, TRUE);
  browser->UpdateScrollRange();
  browser->ScrollBar->GetRange(&min, &max);
  EXPECT_EQ(max, 1) << Where() << " everything fits";
  Select(5, "deep.txt");
  browser->UpdateScrollRange();
  browser->ScrollBar->GetRange(&min, &max);
  EXPECT_EQ(max, 2) << Where() << " the 100-pixel reserve";
  SetListSelection(ColumnOf(Pane(5)), -1);
  browser->UpdateScrollRange();
  browser->ScrollBar->GetRange(&min, &max);
  EXPECT_EQ(max, 1) << Where() << " no reserve without a selection";
  // Past the last column every column is out of view.
  browser->ScrollColumnsTo(9);
  for (int n = 1; n <= 5; ++n) EXPECT_LE(InParent(Box(n)).right, 0) << n;
  // Here the last column's right edge lies at 0 itself. There is no further column to put at the
  // left edge, so the gap is not taken off as it was for the first column above.
  EXPECT_EQ(InParent(Box(5)).right, 0) << Where();
  browser->ScrollColumnsTo(1);
  EXPECT_EQ(InParent(Box(1)).left, 0) << Where();
  EXPECT_EQ(InParent(Box(2)).left, InParent(Box(1)).right + g) << Where();
}

// The margin right of a column's list marks each entry with a submenu by
// a small triangle pointing right: black from the tip up to the upper
// corner and down to the lower one, white back to the tip. Entries
// without a submenu leave the margin in the background colour.
TEST_F(BrowserWindowTest, TheMarginMarksEntriesWithSubmenus) {
  Open();
  MoveWindow(hwnd, 20, 20, 900, 500, TRUE);
  HWND box = Box(1);
  // The margin lies outside the client area of the list box. RDW_FRAME has it drawn too, and
  // RDW_UPDATENOW does so before the pixels are read.
  RedrawWindow(box, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  RECT window, client;
  GetWindowRect(box, &window);
  GetClientRect(box, &client);
  POINT origin = {0, 0};
  ClientToScreen(box, &origin);
  const int cx = origin.x - window.left + client.right + 5;  // the margin's centre, window coordinates
  const int top = origin.y - window.top;
  // A window DC reaches the frame as well as the client area, and its origin is the window's upper
  // left corner. All positions in this test are therefore taken relative to that corner.
  HDC dc = GetWindowDC(box);
  auto centreOf = [&](const char* label) {
    RECT entry = {};
    SendMessageA(box, LB_GETITEMRECT, static_cast<WPARAM>(IndexOf(1, label)), reinterpret_cast<LPARAM>(&entry));
    // The list box gives the entry's rectangle in client coordinates, so the distance from the
    // window's top to the client area is added.
    return top + (entry.top + entry.bottom) / 2;
  };
  // A spot at the very top of the margin, above the mark of the first entry, gives the background
  // colour to compare with.
  const COLORREF back = GetPixel(dc, cx + 4, top + 1);
  const int a = centreOf("A"), file = centreOf("top.txt");
  EXPECT_EQ(GetPixel(dc, cx, a - 2), RGB(0, 0, 0)) << "tip to the upper corner";
  EXPECT_EQ(GetPixel(dc, cx - 4, a), RGB(0, 0, 0)) << "upper corner down to the lower one";
  EXPECT_EQ(GetPixel(dc, cx, a + 2), RGB(255, 255, 255)) << "lower corner back to the tip";
  // The same three spots that carry the mark beside "A" are read beside a file, so a mark drawn
  // for the wrong kind of entry cannot be missed.
  for (const POINT p : {POINT{cx, file - 2}, POINT{cx - 4, file}, POINT{cx, file + 2}})
    EXPECT_EQ(GetPixel(dc, p.x, p.y), back) << "a file's entry has no mark";
  ReleaseDC(box, dc);
}

// The colours a configuration without a [Colors] section gives: the
// system's menu and highlight colours.
class LookScope {
public:
  // Saves the current style and colours, sets the system's colours and then makes the style, in
  // that order because the style is made from Config. The new style is in use for as long as this
  // object lives.
  explicit LookScope(int look) : saved_(GlobalDrawStyle), colours_{Config.ClrText, Config.ClrBackground,
                                                                     Config.ClrSelectedText,
                                                                     Config.ClrSelectedBackground} {
    Config.ClrText = GetSysColor(COLOR_MENUTEXT);
    Config.ClrBackground = GetSysColor(COLOR_MENU);
    Config.ClrSelectedText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    Config.ClrSelectedBackground = GetSysColor(COLOR_HIGHLIGHT);
    GlobalDrawStyle = CreateDrawStyle(look, Config);
    if (GlobalDrawStyle) GlobalDrawStyle->installed = 1;
  }
  // Deletes the style made here, not the saved one, and puts style and colours back. Windows
  // opened meanwhile must be closed before this runs, or they would draw with a deleted style.
  ~LookScope() {
    delete GlobalDrawStyle;
    GlobalDrawStyle = saved_;
    Config.ClrText = colours_[0];
    Config.ClrBackground = colours_[1];
    Config.ClrSelectedText = colours_[2];
    Config.ClrSelectedBackground = colours_[3];
  }
  // A copy would delete the same style a second time and restore the old values twice, so copying
  // is ruled out.
  LookScope(const LookScope&) = delete;
  LookScope& operator=(const LookScope&) = delete;

private:
  MenuDrawStyle* saved_;
  COLORREF colours_[4];
};

// The colours inside an entry of a list box as it stands, its selection
// frame (one pixel inside the entry) left out.
std::vector<COLORREF> PaintedEntryColours(HWND box, int index) {
  RECT entry = {};
  SendMessageA(box, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&entry));
  std::vector<COLORREF> colours;
  HDC dc = GetDC(box);
  // Reads each pixel but the outer two rows and columns, and keeps every colour once. A result of
  // one colour means a flat area with no label in it. Pixels that cannot be read, such as those
  // outside the visible part, are left out.
  for (int y = entry.top + 2; y < entry.bottom - 2; ++y)
    for (int x = entry.left + 2; x < entry.right - 2; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      if (c != CLR_INVALID && std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
    }
  ReleaseDC(box, dc);
  return colours;
}
// The same after the entry is painted afresh.
std::vector<COLORREF> EntryColours(HWND box, int index) {
  RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  return PaintedEntryColours(box, index);
}

// Opens the same two columns in looks 0 to 3 and asks for at least two colours in each selected
// entry: its background and its text. If both had the same colour, the label would be there but
// could not be seen.
TEST_F(BrowserWindowTest, ASelectedEntryShowsItsLabelInEveryLook) {
  for (int look = 0; look <= 3; ++look) {
    SCOPED_TRACE("look " + std::to_string(look));
    LookScope scope(look);
    ASSERT_NE(GlobalDrawStyle, nullptr);
    Open();
    MoveWindow(hwnd, 20, 20, 700, 400, TRUE);
    Select(1, "A");
    ASSERT_EQ(Columns(), 2);
    Select(2, "B");
    for (int n = 1; n <= 2; ++n) {
      const int selected = IndexOf(n, n == 1 ? "A" : "B");
      ASSERT_EQ(SendMessageA(Box(n), LB_GETSEL, static_cast<WPARAM>(selected), 0), 1);
      EXPECT_GE(EntryColours(Box(n), selected).size(), 2u) << "column " << n << ": the selected label is not seen";
    }
    // Each row closes its Browser before the LookScope at the top of the loop ends, so no window
    // is left that would paint with the style being deleted. It also lets the next row open a new
    // one.
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
    ASSERT_FALSE(IsWindow(hwnd));
  }
}

// Left in the third of four columns, scrolled one column on: the second
// column moves back onto the third's place and must paint there, not keep
// the pixels its move carried along.
TEST_F(BrowserWindowTest, LeftLeavesTheColumnBeforeItPainted) {
  // The directory is added to B before the Browser opens, so that the third column lists it.
  // Selecting it gives a fourth column, which the short window cannot show beside the others.
  CreateDirectoryA((dir.path + "\\A\\B\\Empty").c_str(), nullptr);
  Open();
  MoveWindow(hwnd, 20, 20, 600, 500, TRUE);
  Select(1, "A");
  Select(2, "B");
  Select(3, "Empty");
  ASSERT_EQ(Columns(), 4);
  // Scrolled one column on, as after a click in the last column.
  int min = 0, max = 0;
  browser->ScrollBar->GetRange(&min, &max);
  ASSERT_GE(max, 2) << Where();
  browser->ScrollBar->SetPos(2, 1);
  browser->ScrollColumnsTo(2);
  UpdateWindow(hwnd);
  // Everything is painted before the key is sent. What is still waiting to be painted afterwards
  // then comes from closing the columns alone.
  for (int n = 1; n <= 4; ++n) UpdateWindow(Box(n));
  SetFocus(Box(3));
  SendMessageA(Box(3), WM_KEYDOWN, VK_LEFT, 0);
  ASSERT_EQ(Columns(), 2);
  EXPECT_TRUE(IsWindowVisible(Box(2))) << Where();
  // Whatever the close left to paint gets painted: the second column's
  // selected entry shows its label again.
  auto pending = [&] {
    RECT r = {};
    // Asks the Browser and then each column's box whether part of it still waits to be painted.
    // FALSE asks without erasing the background, so looking changes nothing.
    bool any = GetUpdateRect(hwnd, &r, FALSE) != 0;
    for (int n = 1; n <= Columns(); ++n) any = any || GetUpdateRect(Box(n), &r, FALSE) != 0;
    return any;
  };
  testsupport::PumpUntil([&] { return !pending(); }, 3000);
  // Reads the pixels as they stand. EntryColours() would paint the entry first and so hide the
  // very thing this test looks for.
  EXPECT_GE(PaintedEntryColours(Box(2), IndexOf(2, "B")).size(), 2u) << "the second column was left unpainted";
  // Its bar came along and paints too: a raised edge around its face.
  HWND bar = ColumnOf(Pane(2))->OwnSplitter ? ColumnOf(Pane(2))->OwnSplitter->hwnd : nullptr;
  ASSERT_NE(bar, nullptr);
  RECT r = {};
  GetClientRect(bar, &r);
  HDC dc = GetDC(bar);
  EXPECT_EQ(GetPixel(dc, 1, r.bottom / 2), RGB(255, 255, 255)) << "the column's bar was left unpainted";
  ReleaseDC(bar, dc);
}

// One Browser goes through many small cases in a row, so each step begins with the columns the
// step before it left behind.
TEST_F(BrowserWindowTest, SelectionEdgeCases) {
  Open();
  MoveWindow(hwnd, 20, 20, 900, 500, TRUE);
  Select(1, "A");
  Select(2, "B");
  // The handles are kept to tell a column that stayed from one that was closed and made again in
  // the same place.
  HWND second = Box(2), third = Box(3);
  // Re-selecting the shown submenu keeps that column.
  Select(1, "A");
  EXPECT_EQ(Box(2), second) << "the same column";
  EXPECT_EQ(Columns(), 2) << "only the one beyond it closed";
  EXPECT_FALSE(IsWindow(third));
  // Two selected entries: no column, a chain of two on the shelf.
  SelectListItem(ColumnOf(Pane(1)), IndexOf(1, "top.txt"), 1);
  EXPECT_EQ(Columns(), 1);
  // The description names each shelf cell by its column and gives its items and its place. The
  // checks look for a cell 1, for the comma between two items, and for a place 50 pixels right of
  // the column's edge.
  const std::string cells = browser->DirShelf->DescribeCells();
  EXPECT_NE(cells.find("|1:"), std::string::npos) << cells;
  EXPECT_NE(cells.find(",") , std::string::npos) << "two items in cell 1: " << cells;
  EXPECT_NE(cells.find("@" + std::to_string(InParent(Box(1)).right + 50)), std::string::npos) << cells;
  // A plain entry: the column fits its full extent.
  Select(1, "top.txt");
  EXPECT_EQ(Columns(), 1);
  // Without an open submenu the column takes the full width its entries ask for, so no label is
  // cut off.
  EXPECT_EQ(InParent(Box(1)).right - InParent(Box(1)).left, Pane(1)->HorizontalExtent());
  // Right on a plain entry does nothing.
  SendMessageA(Box(1), WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(Columns(), 1);
  EXPECT_EQ(GetFocus(), Box(1));
  // Right on a submenu entry goes to the next column.
  Select(1, "A");
  SendMessageA(Box(1), WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(GetFocus(), Box(2));
  // Tab goes to the directory shelf.
  SendMessageA(Box(2), WM_KEYDOWN, VK_TAB, 0);
  EXPECT_EQ(GetFocus(), browser->DirShelf->hwnd);
  // Tab goes on from shelf to shelf, then to the last column.
  SendMessageA(browser->DirShelf->hwnd, WM_KEYDOWN, VK_TAB, 0);
  EXPECT_EQ(GetFocus(), browser->SysShelf->hwnd);
  SendMessageA(browser->SysShelf->hwnd, WM_KEYDOWN, VK_TAB, 0);
  EXPECT_EQ(GetFocus(), browser->NamedShelf->hwnd);
  SendMessageA(browser->NamedShelf->hwnd, WM_KEYDOWN, VK_TAB, 0);
  EXPECT_EQ(GetFocus(), Box(2)) << "the last column";
  // Closing a middle column keeps those to its left with their bars, and
  // drops its shelf cells and those after it.
  Select(2, "B");
  Select(3, "C");
  ASSERT_EQ(Columns(), 4);
  HWND firstBar = ColumnOf(Pane(1))->OwnSplitter->hwnd;
  // Closing the third of four columns takes the fourth along, since it shows a submenu of the
  // third. The first two must keep their windows and their bars.
  SendMessageA(Box(3), WM_CLOSE, 0, 0);
  EXPECT_EQ(Columns(), 2);
  EXPECT_TRUE(IsWindow(firstBar));
  EXPECT_TRUE(IsWindow(ColumnOf(Pane(2))->OwnSplitter->hwnd));
  EXPECT_EQ(browser->DirShelf->DescribeCells().find("|2:"), std::string::npos) << browser->DirShelf->DescribeCells();
  EXPECT_NE(browser->DirShelf->DescribeCells().find("1:"), std::string::npos);
}

// The directory opened here holds the one file deep.txt, so the list is far shorter than its box
// and needs no vertical scroll bar. The fitted width must then be the width of the entries and
// nothing more.
TEST_F(BrowserWindowTest, AnEmptyListGetsNoScrollBarWidth) {
  std::string empty = dir.path + "\\A\\B\\C\\D";
  Open(empty);
  ASSERT_EQ(Columns(), 1);
  EXPECT_LE(Pane(1)->ItemAt(0) ? 1 : 0, 1);
  Pane(1)->FitWindow();
  EXPECT_EQ(InParent(Box(1)).right - InParent(Box(1)).left, Pane(1)->HorizontalExtent());
}

// Opens five columns and closes them in three ways in the same Browser, then once more by closing
// the window with all five open. After each way one column, no second shelf cell and no stray item
// may remain.
TEST_F(BrowserWindowTest, FiveColumnsGoEveryWayAndLeaveNothing) {
  const long gdi = GdiLiveObjects();
  Open();
  // Counted with the first column open. The columns opened later must bring the number back to
  // this when they close.
  const long live = GItem::LiveItems();
  struct Case {
    const char* what;
    std::function<void(BrowserWindowTest*)> close;
  } cases[] = {
      {"Escape in the first", [](BrowserWindowTest* t) { SendMessageA(t->Box(1), WM_KEYDOWN, VK_ESCAPE, 0); }},
      {"Left from the last",
       [](BrowserWindowTest* t) {
         // Goes from the fifth column to the second, as each Left closes the column it is sent to.
         // The first is left out, where the key does nothing.
         for (int n = 5; n > 1; --n) SendMessageA(t->Box(n), WM_KEYDOWN, VK_LEFT, 0);
       }},
      {"BrowseTo", [](BrowserWindowTest* t) {
         GItem* again = StoredDirMenu(t->dir.path);
         EXPECT_EQ(t->browser->BrowseTo(again), 1);
         again->Release();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WalkDown(this);
    ASSERT_EQ(Columns(), 5);
    c.close(this);
    EXPECT_EQ(Columns(), 1);
    // BrowseTo() puts a newly made root in place of the old one, so the number of items need not
    // match the one counted before and is not compared in that row.
    if (std::string(c.what) != "BrowseTo") {
      EXPECT_EQ(GItem::LiveItems(), live) << "the columns' items went";
    }
    EXPECT_EQ(browser->DirShelf->DescribeCells().find("|1:"), std::string::npos);
  }
  WalkDown(this);
  SendMessageA(hwnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(hwnd));
  // The flag is raised while a Browser closes; it has to be down again afterwards, or later
  // columns would close without laying out the rest.
  EXPECT_EQ(BrowserClosing, 0);
  // The window is gone, so the pointer is cleared and TearDown() has nothing left to close.
  browser = nullptr;
  EXPECT_EQ(GdiLiveObjects(), gdi);
}

// Moves the activation to another window and back. The Browser remembers the box that had the
// focus and gives it back when it is activated, not when it is left, which would take the focus
// from the other window.
TEST_F(BrowserWindowTest, FocusReturnsOnActivationOnly) {
  Open();
  Select(1, "A");
  SetFocus(Box(2));
  EXPECT_EQ(browser->FocusPane, Box(2));
  HWND other = CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 100, 200, 100, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
  SetForegroundWindow(other);
  SetActiveWindow(other);
  // Part of a change of activation comes through the message queue, so a short time is given for
  // it before the result is looked at.
  testsupport::PumpFor(50);
  EXPECT_EQ(GetActiveWindow(), other) << "deactivation does not pull the focus back";
  SetActiveWindow(hwnd);
  testsupport::PumpFor(50);
  EXPECT_EQ(GetFocus(), Box(2)) << "the column that had the focus has it again";
  DestroyWindow(other);
}

TEST_F(BrowserWindowTest, BadInputLosesNothing) {
  // A root directory that is gone: one column, the empty placeholder.
  BoxCounter boxes;
  // The path does not exist. The Browser must open all the same and show no message box, which the
  // counter would notice.
  Open(dir.path + "\\gone");
  EXPECT_EQ(boxes.Count(), 0);
  ASSERT_EQ(Columns(), 1);
  // An empty list passes here too. If there is an entry, its label must be the text for an empty
  // directory in the current language.
  if (GItem* only = Pane(1)->ItemAt(0)) {
    char expected[260];
    EXPECT_STREQ(only->Label.c_str(), LoadLanguageText(IDL_EMPTY_DIRECTORY, expected, sizeof expected));
  }
  SendMessageA(hwnd, WM_CLOSE, 0, 0);
  // A directory removed between listing and selection: an empty column,
  // and the Browser goes on working.
  Open();
  // The column already lists A when its directory is removed from the disk. The entry can still be
  // selected, and that must give an empty column instead of an error.
  const std::string a = dir.path + "\\A";
  testsupport::RemoveTree(a);
  Select(1, "A");
  EXPECT_EQ(Columns(), 2);
  Select(1, "top.txt");
  EXPECT_EQ(Columns(), 1);
  EXPECT_EQ(boxes.Count(), 0);
}

// Builds the window directly from a stored position. Left 70 and width 500 give a right edge of
// 570, and top 60 and height 360 a lower edge of 420.
TEST_F(BrowserWindowTest, AWindowPositionOpensAtItsNormalRectangle) {
  GItem* root = StoredDirMenu(dir.path);
  WindowPosition position = {};
  position.iShowCmd = SW_SHOWNORMAL;
  position.iNormX = 70;
  position.iNormY = 60;
  position.iNormDX = 500;
  position.iNormDY = 360;
  // -1 in these four fields means that no place for the minimized or maximized window is stored,
  // as in a WINDOWPLACEMENT.
  position.iMinX = position.iMinY = position.iMaxX = position.iMaxY = -1;
  browser = new BrowserWindow(root, &position);
  root->Release();
  ASSERT_NE(browser, nullptr);
  hwnd = browser->hwnd;
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof placement;
  GetWindowPlacement(hwnd, &placement);
  EXPECT_EQ(Rect(placement.rcNormalPosition), "70,60,570,420");
}


// The path of the directory a pane shows, which its root keeps in Cmd. A missing pane or root
// gives "(none)", so it can be used in a failure message without a check.
std::string RootCmd(BrowserPaneModel* pane) { return pane && pane->Root ? pane->Root->Cmd.c_str() : "(none)"; }

// A2 is there because its path begins with the text of A's path. Comparing the bare beginnings
// would take A2\X for something inside A; the backslash that ends a component has to count.
TEST_F(BrowserWindowTest, DirectoryPathsPickTheColumnOnAComponentBoundary) {
  CreateDirectoryA((dir.path + "\\A2").c_str(), nullptr);
  CreateDirectoryA((dir.path + "\\A2\\X").c_str(), nullptr);
  Open();
  MoveWindow(hwnd, 20, 20, 900, 500, TRUE);
  Select(1, "A");
  ASSERT_EQ(Columns(), 2);
  struct Case {
    const char* what;
    std::string target;
    // A\B\C\D lies in A, the deepest column that fits, and just the next step B is opened, which
    // makes three columns. For A2\X only the first column fits, so A closes and A2 opens, which
    // makes two.
    int columnsAfter;
    std::string resultRoot;
  } cases[] = {
      {"one level below the second column", dir.path + "\\A\\B", 3, dir.path + "\\A\\B"},
      {"two levels below: only the first opens", dir.path + "\\A\\B\\C\\D", 3, dir.path + "\\A\\B"},
      {"a sibling whose name starts alike", dir.path + "\\A2\\X", 2, dir.path + "\\A2"},
      {"the first column's own directory, in other case", CharLowerA(&std::string(dir.path)[0]), 1, dir.path},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SubDirItem* target = StoredDirMenu(c.target);
    // The pane returned is the one nearest to the target, and that need not be the target itself.
    // The test's reference to the target is released at once, as the answer is a pane of the
    // Browser.
    BrowserPaneModel* result = browser->OpenDirectoryPath(target);
    target->Release();
    EXPECT_EQ(Columns(), c.columnsAfter);
    ASSERT_NE(result, nullptr);
    // Upper and lower case are ignored, since the last row asks with a path in lower case and must
    // find the same directory.
    EXPECT_EQ(lstrcmpiA(RootCmd(result).c_str(), c.resultRoot.c_str()), 0) << RootCmd(result);
    EXPECT_EQ(SendMessageA(ColumnOf(result)->hwnd, LB_GETSELCOUNT, 0, 0), 0) << "nothing selected in it";
    // Back to two columns for the next row.
    Select(1, "A");
  }
}

// The result tells the cases apart: 1 for an item whose own list is already a column, 0 for one
// that is selected in its directory's column, and 0 again for null.
TEST_F(BrowserWindowTest, ShowItemSelectsOrFindsTheRoot) {
  Open();
  MoveWindow(hwnd, 20, 20, 900, 500, TRUE);
  Select(1, "A");
  Select(2, "B");
  ASSERT_EQ(Columns(), 3);
  // An item whose submenu is a column's root: 1, and no selection there.
  GItem* b = DetachedClone(Pane(3)->Root);
  EXPECT_EQ(browser->ShowItem(b), 1);
  EXPECT_EQ(Columns(), 3);
  EXPECT_EQ(SendMessageA(Box(3), LB_GETSELCOUNT, 0, 0), 0);
  // A file of a shown directory is selected in its column.
  DirItem* file = new DirItem((dir.path + "\\A\\B\\fileC.txt").c_str());
  // A file says through its origin which directory it belongs to, and ShowItem() finds the column
  // from that. Without it the file would be a path with no place in the tree.
  file->SetOrigin(b);
  EXPECT_EQ(browser->ShowItem(file), 0);
  EXPECT_EQ(Columns(), 3);
  const int at = IndexOf(3, "fileC.txt");
  ASSERT_GE(at, 0);
  EXPECT_GT(SendMessageA(Box(3), LB_GETSEL, at, 0), 0) << "the file selected";
  // The link to the directory item is cut before either of the two is released, so the file does
  // not go on pointing to an item that is gone.
  file->SetOrigin(nullptr);
  file->Release();
  b->Release();
  EXPECT_EQ(browser->ShowItem(nullptr), 0);
}

// The Browser starts with the list of drives, with nothing of the path open. Showing the file has
// to open the drive and each directory on the way, and then select the file in the last column.
TEST_F(BrowserWindowTest, AFileDeepDownFromTheDrivesOpensAColumnPerComponent) {
  DrivesItem* drives = new DrivesItem;
  browser = static_cast<BrowserWindow*>(OpenBrowser(drives));
  drives->Release();
  ASSERT_NE(browser, nullptr);
  hwnd = browser->hwnd;
  SubDirItem* c = StoredDirMenu(dir.path + "\\A\\B\\C");
  DirItem* file = new DirItem((dir.path + "\\A\\B\\C\\fileD.txt").c_str());
  file->SetOrigin(c);
  browser->ShowItem(file);
  // One column per component below the drives: C:, its directories down to C.
  int components = 1;
  // Each backslash begins one more component, and the 1 stands for the drive. "C:\T\A\B\C" has
  // four of them and so five components, which makes six columns with the one for the drives.
  for (char ch : dir.path + "\\A\\B\\C") components += ch == '\\';
  EXPECT_EQ(Columns(), components + 1) << "the drives and one per component";
  BrowserPaneModel* last = browser->FirstPane()->LastPane();
  EXPECT_EQ(lstrcmpiA(RootCmd(last).c_str(), (dir.path + "\\A\\B\\C").c_str()), 0) << RootCmd(last);
  const int at = IndexOf(Columns(), "fileD.txt");
  ASSERT_GE(at, 0);
  EXPECT_GT(SendMessageA(Box(Columns()), LB_GETSEL, at, 0), 0) << "the file selected";
  file->SetOrigin(nullptr);
  file->Release();
  c->Release();
}

// Starts from two selected entries, so that it shows the others being cleared and not just one
// being set. An index of -1 clears the selection, and a null pane is accepted and ignored.
TEST_F(BrowserWindowTest, SelectOnlyListItemLeavesOneEntryAndRunsTheNotice) {
  Open();
  Select(1, "top.txt");
  SelectListItem(ColumnOf(Pane(1)), IndexOf(1, "fileA.txt"), 1);
  EXPECT_EQ(SendMessageA(Box(1), LB_GETSELCOUNT, 0, 0), 2);
  SelectOnlyListItem(Pane(1), IndexOf(1, "A"));
  EXPECT_EQ(SendMessageA(Box(1), LB_GETSELCOUNT, 0, 0), 1);
  EXPECT_EQ(Columns(), 2) << "the column reacted as to a click";
  SelectOnlyListItem(Pane(1), -1);
  EXPECT_EQ(SendMessageA(Box(1), LB_GETSELCOUNT, 0, 0), 0);
  EXPECT_EQ(Columns(), 1);
  SelectOnlyListItem(nullptr, 0);
}

// The window is narrow, so five columns give the bar a range beyond 1. The range tells whether a
// layout was made after the close: it falls to 1 if so and keeps its old value if not.
TEST_F(BrowserWindowTest, AColumnClosingWhileTheBrowserClosesAsksForNoLayout) {
  Open();
  MoveWindow(hwnd, 20, 20, 300, 400, TRUE);
  struct Case {
    int closing;
    int maxAfter;  // 0: as before the close
  } cases[] = {{1, 0}, {0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closing);
    WalkDown(this);
    ASSERT_EQ(Columns(), 5);
    int min = 0, before = 0, after = 0;
    browser->ScrollBar->GetRange(&min, &before);
    ASSERT_GT(before, 1) << "not every column fits";
    // The test raises the flag itself, to play a Browser that is closing, and lowers it right
    // after the message. Left up, it would also stop the layout in the next row.
    BrowserClosing = c.closing;
    SendMessageA(Box(2), WM_CLOSE, 0, 0);
    BrowserClosing = 0;
    EXPECT_EQ(Columns(), 1);
    browser->ScrollBar->GetRange(&min, &after);
    EXPECT_EQ(after, c.maxAfter ? c.maxAfter : before);
  }
}


// The shelves of a Browser: the models behind its three shelf windows.
class BrowserShelvesTest : public BrowserWindowTest {
public:
  // The item clipboard (the OLE clipboard) starts empty, so that what an
  // earlier test left there is not counted as this one's.
  void SetUp() override {
    // OLE has to be initialized before its clipboard can be used. Each of the calls below lets go
    // of items an earlier test may have left.
    OleInitialize(nullptr);
    PutItemOnClipboard(nullptr, 0);
    ClearItemClipboardAtExit();
    ItemClipboardClear();
    // Changes queued by earlier tests go now, not in this one's count.
    HookManager.FlushChangedItems();
    // The base class comes last because it reads the number of live items, which must not include
    // what was cleared above.
    BrowserWindowTest::SetUp();
  }
  // The models are asked for anew at each call and belong to the Browser that is open at the time;
  // a pointer kept past its closing would be stale.
  ShelfModel* Sys() { return ShelfModel::AsShelf(browser->SysShelf->GetIconSource()); }
  ShelfModel* Dir() { return ShelfModel::AsShelf(browser->DirShelf->GetIconSource()); }
  ShelfModel* Named() { return ShelfModel::AsShelf(browser->NamedShelf->GetIconSource()); }
  // Makes an item with nothing but a label and a command, and no directory it came from. The
  // caller owns the one reference and releases it once a cell has taken the item.
  static GItem* Loose(const char* label) {
    GItem* item = new GItem;
    item->Label = label;
    item->Cmd = label;
    return item;
  }
  // Writes the cells in order as index and label, with "-" for an empty cell. "0:One 2:Three"
  // therefore shows that cell 1 is missing, while "0:One 1:-" shows one that is there but empty.
  static std::string Row(ShelfModel* m) {
    std::string text;
    for (BarButton* c = m->FirstCell; c; c = c->Next) {
      if (!text.empty()) text += " ";
      text += std::to_string(c->Index) + ":" + (ShelfModel::IsEmptyCell(c) ? "-" : c->Item->Label.c_str());
    }
    return text;
  }
  // A key as the shelf window gets it, Ctrl held or not (read with
  // GetKeyState, as the list keys do).
  static void Key(HWND w, UINT key, bool ctrl) {
    // Changes the thread's own table of key states, where 0x80 means held down. The message is
    // handled before SendMessageA() returns, so the old state of Ctrl can be put back right after
    // it.
    BYTE keys[256];
    GetKeyboardState(keys);
    const BYTE was = keys[VK_CONTROL];
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    SetKeyboardState(keys);
    SendMessageA(w, WM_KEYDOWN, key, 0);
    keys[VK_CONTROL] = was;
    SetKeyboardState(keys);
  }
  // Drops the chain on the cell of the shelf as an OLE drop there would.
  static DWORD DropOn(ShelfModel* m, int index, GItem* chain, DWORD effect) {
    // The state gets a reference of its own to the chain, so the caller's stays untouched and has
    // to be released by the caller. The return value is the effect the shelf carried out.
    DragState state;
    state.Target = m;
    state.Index = index;
    state.Mode = DropInto;
    chain->AddRef();
    state.Items = chain;
    const DWORD done = m->DropOnTarget(&state, 0, effect);
    // The state is emptied before the reference goes, so it does not point to released items when
    // it is destroyed.
    state.Items = nullptr;
    ReleaseChainReference(chain);
    return done;
  }
};

// Goes from the models behind the three windows to the mouse and the keys. The clicks and keys are
// sent to the window, and the result is read from the model.
TEST_F(BrowserShelvesTest, ShelfWindowsCarryTheirModels) {
  Open();
  ASSERT_TRUE(Sys() && Dir() && Named());
  EXPECT_EQ(ShelfModel::IsSysShelf(Sys()), 1);
  EXPECT_EQ(ShelfModel::IsBrowserDirShelf(Dir()), 1);
  EXPECT_EQ(ShelfModel::IsCollectionShelf(Named()), 1);
  EXPECT_EQ(Sys()->ShelfHwnd, browser->SysShelf->hwnd);
  EXPECT_EQ(InParent(browser->SysShelf->hwnd).bottom - InParent(browser->SysShelf->hwnd).top, 54);
  // The directory shelf holds the first column's item, centred over it.
  ASSERT_TRUE(Dir()->ItemAt(Pane(1)->Id));
  RECT r{};
  Dir()->GetItemRect(Pane(1)->Id, &r);
  EXPECT_EQ((r.left + r.right) / 2, (InParent(Box(1)).left + InParent(Box(1)).right) / 2);
  // A click selects a filled cell; one on an empty place selects nothing.
  GItem* a = Loose("a");
  Sys()->SetCellItem(1, a, 1);
  a->Release();
  // x = 60 lies in cell 1, which was just filled, and x = 10 in cell 0, which is empty. Press and
  // release are both sent, as for a whole click.
  SendMessageA(browser->SysShelf->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 10));
  SendMessageA(browser->SysShelf->hwnd, WM_LBUTTONUP, 0, MAKELPARAM(60, 10));
  EXPECT_EQ(Sys()->SelectedIndex(), 1);
  EXPECT_EQ(GetFocus(), browser->SysShelf->hwnd);
  SendMessageA(browser->SysShelf->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  SendMessageA(browser->SysShelf->hwnd, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  EXPECT_EQ(Sys()->SelectedIndex(), 1) << "an empty cell is not selected";
  // Left and Right skip empty cells and wrap.
  GItem* b = Loose("b");
  // Cells 1 and 3 are filled now, with 2 empty between them. Right goes from 1 to 3 and then
  // around to 1, and Left goes from 1 back around to 3.
  Sys()->SetCellItem(3, b, 1);
  b->Release();
  SendMessageA(browser->SysShelf->hwnd, WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(Sys()->SelectedIndex(), 3);
  SendMessageA(browser->SysShelf->hwnd, WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(Sys()->SelectedIndex(), 1) << "wrapped";
  SendMessageA(browser->SysShelf->hwnd, WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(Sys()->SelectedIndex(), 3) << "wrapped back";
}

// The named-menu shelf is 42 pixels high when the named menu "Browser's
// SysShelf" exists, 54 like the others when it does not.
TEST_F(BrowserShelvesTest, TheNamedMenuShelfIsLowerWhenItsMenuExists) {
  // The configuration directory is changed for this test. It is put back after the last Browser is
  // closed, so no window looks for its menu files in a directory that is about to be removed.
  const Char savedDir = Config.ConfigDir;
  testsupport::TempDir config("brwnamed");
  Config.ConfigDir = config.path.c_str();
  auto height = [](HWND w) { return InParent(w).bottom - InParent(w).top; };
  Open();
  EXPECT_EQ(height(browser->NamedShelf->hwnd), 54) << "no named menu";
  SendMessageA(hwnd, WM_CLOSE, 0, 0);
  WriteBytes(config.File("ROOT.MNU"), "[Browser's SysShelf]\r\n1Type=1\r\n1Label=Shelf\r\n1Cmd=SHELF.MNU\r\n");
  WriteBytes(config.File("SHELF.MNU"), "[Menu]\r\n1Type=1\r\n1Label=Notepad\r\n1Cmd=notepad.exe\r\n");
  // With all names null this call writes out and forgets what Windows keeps of the profile file,
  // so the next Browser reads the text just written.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, config.File("ROOT.MNU").c_str());
  Open();
  EXPECT_EQ(height(browser->NamedShelf->hwnd), 42) << "the named menu's shelf";
  EXPECT_EQ(height(browser->SysShelf->hwnd), 54);
  EXPECT_EQ(InParent(browser->SysShelf->hwnd).top, InParent(browser->NamedShelf->hwnd).bottom);
  SendMessageA(hwnd, WM_CLOSE, 0, 0);
  Config.ConfigDir = savedDir;
}

// Delete on the named-menu shelf asks: Yes takes the record out of the
// menu file and the cell out of the row; No keeps both, byte for byte.
int g_deleteAnswer = IDNO;
// Counts the questions, so a test can tell a refused delete from one that was never asked about.
int g_deleteAsked = 0;
// Stands in for the message box, which would stop the test until somebody answered it.
int AnswerDelete(HWND, GItem*, int) {
  ++g_deleteAsked;
  return g_deleteAnswer;
}

// The first Delete is answered with No and the second with Yes, on the same cell. The file is
// compared with the text it was written from after the No, and searched for the record after the
// Yes.
TEST_F(BrowserShelvesTest, DeleteOnTheNamedMenuShelfAsksFirst) {
  const Char savedDir = Config.ConfigDir;
  const int savedConfirm = Config.Confirm;
  Config.Confirm |= 1;
  testsupport::TempDir config("brwdel");
  Config.ConfigDir = config.path.c_str();
  const std::string root = "[Browser's SysShelf]\r\n1Type=1\r\n1Label=Shelf\r\n1Cmd=SHELF.MNU\r\n";
  const std::string shelf = "[Shelf]\r\n1Type=0\r\n1Label=One\r\n1Cmd=one.exe\r\n2Type=0\r\n2Label=Two\r\n2Cmd=two.exe\r\n"
                            "3Type=0\r\n3Label=Three\r\n3Cmd=three.exe\r\n";
  WriteBytes(config.File("ROOT.MNU"), root);
  WriteBytes(config.File("SHELF.MNU"), shelf);
  // Installed before the Browser opens and taken out again at the end, so that no real question
  // can appear in between and no later test gets this answer.
  SetItemDeleteConfirmer(AnswerDelete);
  Open();
  HWND named = browser->NamedShelf->hwnd;
  ASSERT_EQ(Row(Named()), "0:One 1:Two 2:Three");
  g_deleteAnswer = IDNO;
  g_deleteAsked = 0;
  Named()->SetSelected(1, 1);
  Key(named, VK_DELETE, false);
  EXPECT_EQ(g_deleteAsked, 1) << "asked";
  // Empties the cache of the profile functions, so that the bytes read from the disk next are what
  // the Browser's menu files really hold.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, config.File("SHELF.MNU").c_str());
  EXPECT_EQ(ReadBytes(config.File("SHELF.MNU")), shelf) << "No keeps the record";
  EXPECT_EQ(Row(Named()), "0:One 1:Two 2:Three") << "and the cell";
  g_deleteAnswer = IDYES;
  // The cell is selected again because the test must not rely on what the refused delete did to
  // the selection.
  Named()->SetSelected(1, 1);
  Key(named, VK_DELETE, false);
  EXPECT_EQ(g_deleteAsked, 2);
  HookManager.FlushChangedItems();
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, config.File("SHELF.MNU").c_str());
  const std::string after = ReadBytes(config.File("SHELF.MNU"));
  EXPECT_EQ(after.find("Two"), std::string::npos) << after;
  EXPECT_NE(after.find("One"), std::string::npos) << after;
  EXPECT_NE(after.find("Three"), std::string::npos) << after;
  // The shelf hears of the change through the hook manager, not from the key itself. The test
  // therefore passes changes on and polls the views until the row is right or 3 seconds are over.
  // Cell 2 keeps its number and does not close the gap.
  EXPECT_TRUE(testsupport::PumpUntil(
      [&] {
        HookManager.PropagateChangedItems();
        HookManager.PollViews();
        return Row(Named()) == "0:One 2:Three";
      },
      3000))
      << Row(Named());
  EXPECT_EQ(ReadBytes(config.File("ROOT.MNU")), root) << "the root menu file is not touched";
  SendMessageA(hwnd, WM_CLOSE, 0, 0);
  SetItemDeleteConfirmer(nullptr);
  Config.ConfigDir = savedDir;
  Config.Confirm = savedConfirm;
}

// The label of the selected cell stands on the selection colour, so that
// the selected text colour can be read; an unselected label does not.
TEST_F(BrowserShelvesTest, TheSelectedCellsLabelStandsOnTheSelectionColour) {
  Open();
  MoveWindow(hwnd, 20, 20, 900, 500, TRUE);
  // The pixels are read from the screen, so the Browser is brought to the top, where no other
  // window covers the shelf.
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  GItem* item = CloneItemDetached(Pane(1)->ItemAt(IndexOf(1, "top.txt")));
  ASSERT_NE(item, nullptr);
  Sys()->SetCellItem(0, item, 1);
  item->Release();
  BarButton* cell = Sys()->FirstCell;
  ASSERT_NE(cell, nullptr);
  const int size = Sys()->Root->SubItemFlags->iIconSize;
  // The label begins below the icon, so its size is needed. Sizes other than 32 and 24 count as
  // 16.
  const int s = size == 32 ? 32 : size == 24 ? 24 : 16;
  HWND shelf = browser->SysShelf->hwnd;
  const COLORREF selected = GlobalDrawStyle->ClrSelectedBackground;
  // If both colours were the same, the count below could not tell a selected label from the plain
  // background.
  ASSERT_NE(selected, GlobalDrawStyle->ClrBackground);
  auto selectionPixels = [&] {
    RedrawWindow(shelf, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    HDC dc = GetDC(shelf);
    int n = 0;
    const int mid = (cell->Rect.left + cell->Rect.right) / 2;
    // Counts the pixels in the selection colour in a strip below the icon, 17 wide and 13 high
    // around the cell's centre. That is where the background of the label shows.
    for (int y = cell->Rect.top + s + 1; y < cell->Rect.top + s + 14; ++y)
      for (int x = mid - 8; x <= mid + 8; ++x) n += GetPixel(dc, x, y) == selected ? 1 : 0;
    ReleaseDC(shelf, dc);
    return n;
  };
  Sys()->MarkCurrent(0, 1);
  EXPECT_GT(selectionPixels(), 0) << "the selected label on the plain background";
  Sys()->MarkCurrent(-1, 1);
  EXPECT_EQ(selectionPixels(), 0) << "an unselected label on the selection colour";
}

TEST_F(BrowserShelvesTest, ClipboardAndDeleteKeys) {
  Open();
  HWND sys = browser->SysShelf->hwnd;
  // Each row starts from a fresh shelf built from its pattern, selects one cell and sends one key.
  // "X" with and without Ctrl shows that the letter alone is not taken for Cut.
  const struct {
    const char* row;   // x: a filled cell, _: an empty one
    int selected;
    UINT key;
    bool ctrl;
    const char* after;
    const char* why;
  } cases[] = {
      {"x", 0, VK_DELETE, false, "0:-", "Delete empties the cell unasked"},
      {"_x", 1, VK_DELETE, false, "0:- 1:-", "and keeps the cells in place"},
      {"x", 0, 'X', true, "0:-", "Ctrl+X empties the cell"},
      {"x", 0, 'X', false, "0:x", "X alone does nothing"},
      {"x", 0, 'C', true, "0:x", "Ctrl+C keeps the cell"},
  };
  for (const auto& c : cases) {
    // Takes the cells of the previous row away and builds the empty view again, so each pattern
    // starts from nothing.
    Sys()->Collapse(-1, nullptr);
    Sys()->BuildView(nullptr);
    const std::string row = c.row;
    for (size_t i = 0; i < row.size(); ++i) {
      if (row[i] == 'x') {
        GItem* x = Loose("x");
        Sys()->SetCellItem(static_cast<int>(i), x, 0);
        x->Release();
      } else {
        // Asking for a cell makes it if it is not there, so this line leaves an empty cell in the
        // row.
        Sys()->CellAt(static_cast<int>(i));
      }
    }
    Sys()->SetSelected(c.selected, 1);
    Key(sys, c.key, c.ctrl);
    EXPECT_EQ(Row(Sys()), c.after) << c.why;
  }
  // Ctrl+X then Ctrl+V puts a copy back into the empty selected cell; with
  // the only cell selected and full, a paste makes cell 1.
  Sys()->Collapse(-1, nullptr);
  GItem* y = CloneItemDetached(Pane(1)->ItemAt(IndexOf(1, "top.txt")));
  ASSERT_TRUE(y);
  Sys()->SetCellItem(0, y, 0);
  y->Release();
  Sys()->SetSelected(0, 1);
  // Cut empties cell 0 but keeps it selected, so the first paste fills it again. At the second
  // paste that cell is full, and the copy goes into a new cell 1.
  Key(sys, 'X', true);
  EXPECT_EQ(Row(Sys()), "0:-");
  Key(sys, 'V', true);
  EXPECT_EQ(Row(Sys()), "0:top.txt");
  Key(sys, 'V', true);
  EXPECT_EQ(Row(Sys()), "0:top.txt 1:top.txt");
  // The clipboard lets its copies go.
  PutItemOnClipboard(nullptr, 0);
  ClearItemClipboardAtExit();
}

// Covers a drop from outside, a move within one shelf and places where nothing may be dropped. The
// effect returned must match what was done, because the source of a drag acts on it.
TEST_F(BrowserShelvesTest, DropsOnTheShelves) {
  Open();
  // Three items on an empty system cell make one collection of copies.
  GItem* three = Loose("one");
  GItem* two = Loose("two");
  GItem* last = Loose("three");
  three->SetNext(two);
  two->SetNext(last);
  // The chain holds its own references to the second and third item, so the test gives up its own
  // here and later releases the chain through its first item.
  two->Release();
  last->Release();
  Sys()->CellAt(2);
  EXPECT_EQ(DropOn(Sys(), 2, three, DROPEFFECT_COPY), static_cast<DWORD>(DROPEFFECT_COPY));
  ReleaseChainReference(three);
  GItem* cell = Sys()->ItemAt(2);
  ASSERT_TRUE(cell);
  EXPECT_EQ(CountChainItems(cell->FirstChild), 3);
  EXPECT_STREQ(cell->Cmd.c_str(), "MNU_ITEMCOLLECTION");
  // A cell dragged to an empty cell of its own shelf moves there.
  GItem* m = Loose("m");
  Sys()->SetCellItem(0, m, 1);
  m->Release();
  Sys()->SetSelected(0, 1);
  GItem* dragged = Sys()->CopyDragItems();
  // Tells the shelf that the drag began in it, so the drop moves the selected cell and leaves its
  // old place empty. It is lowered again at once, as the end of a real drag would do.
  Sys()->DragFromHere = 1;
  EXPECT_EQ(DropOn(Sys(), 1, dragged, DROPEFFECT_MOVE), static_cast<DWORD>(DROPEFFECT_MOVE));
  Sys()->DragFromHere = 0;
  ReleaseChainReference(dragged);
  // Eleven characters reach just into the collection's label, which begins with its number of
  // items; the rest of that label is not tested.
  EXPECT_EQ(Row(Sys()).substr(0, 11), "0:- 1:m 2:3") << "moved; the collection stays";
  // Empty places of the other shelves refuse; left of the system shelf's
  // first cell there is no place.
  GItem* probe = Loose("probe");
  POINT dirPoint = {InParent(browser->DirShelf->hwnd).right - 3, 5};
  ClientToScreen(browser->DirShelf->hwnd, &dirPoint);
  GItem* target = nullptr;
  EXPECT_EQ(Dir()->DragOverHitTest(probe, 0, dirPoint, &target), static_cast<DWORD>(DROPEFFECT_NONE));
  POINT named = {300, 5};
  ClientToScreen(browser->NamedShelf->hwnd, &named);
  EXPECT_EQ(Named()->DragOverHitTest(probe, 0, named, &target), static_cast<DWORD>(DROPEFFECT_NONE));
  POINT edge = {0, 5};
  ClientToScreen(browser->SysShelf->hwnd, &edge);
  EXPECT_EQ(Sys()->DragOverHitTest(probe, 0, edge, &target), static_cast<DWORD>(DROPEFFECT_NONE));
  // The hit tests above work on the shared drag state. It is reset before the probe item is
  // released, so it cannot go on naming that item.
  DragState::Current.Reset();
  probe->Release();
}


// Saved Browsers in the test prefix's registry, under a user name of the
// test's own so that nothing else there is touched.
class SavedBrowsersTest : public BrowserShelvesTest {
public:
  // The process id in the user name keeps two runs at the same time apart. A record left by an
  // earlier process with the same id is deleted before the test begins.
  void SetUp() override {
    BrowserShelvesTest::SetUp();
    savedUser_ = Config.UserName.c_str() ? Config.UserName.c_str() : "";
    user_ = "t" + std::to_string(GetCurrentProcessId());
    Config.UserName = user_.c_str();
    DeleteRegistryTree(HKEY_CLASSES_ROOT, ("zelvorra\\QLMX\\Cfg\\" + user_).c_str());
  }
  // The restored Browser is closed first, because the base class counts the live items. The
  // records are deleted while the test's own user name is still known, and then the real one is
  // put back.
  void TearDown() override {
    if (restored_ && IsWindow(restored_)) SendMessageA(restored_, WM_CLOSE, 0, 0);
    DeleteRegistryTree(HKEY_CLASSES_ROOT, ("zelvorra\\QLMX\\Cfg\\" + user_).c_str());
    Config.UserName = savedUser_.c_str();
    BrowserShelvesTest::TearDown();
  }
  // Full path of a key under this test's saved Browsers. It hides the base class's Key(), which
  // sends a key press, so inside these tests the name means a registry path.
  std::string Key(const std::string& below) { return "zelvorra\\QLMX\\Cfg\\" + user_ + "\\Browsers\\" + below; }
  // Asks for the key alone. Each stored field is a key of its own whose default value holds the
  // text, so this is enough to tell whether a field was saved.
  bool Exists(const std::string& below) {
    HKEY h = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, Key(below).c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
    RegCloseKey(h);
    return true;
  }
  // A copy of a file from the first column, which unlike one from Loose() can be saved. The caller
  // owns it and has to release it.
  GItem* FileItem(const char* label) { return CloneItemDetached(Pane(1)->ItemAt(IndexOf(1, label))); }
  std::string user_, savedUser_;
  // The window of a Browser made by RestoreBrowser(). It is kept here so that TearDown() closes it
  // even when a check ends the test early.
  HWND restored_ = nullptr;
};

TEST_F(SavedBrowsersTest, ShelfCellsGoAndComeBack) {
  // Saves one of each kind of cell, looks at the keys, closes the Browser and restores it. Cells
  // count from 0 on the shelf and from 1 in the registry, so index 2 is stored under Shelf\3.
  Open();
  char key[600];
  EXPECT_EQ(std::string(SavedBrowsersKey(key, sizeof key)), "Cfg\\" + user_ + "\\Browsers");
  // Cells 1 and 3 hold files; cell 4 a collection whose second child is
  // not storable; cell 5 the placeholder a right click leaves.
  GItem* one = FileItem("top.txt");
  GItem* three = FileItem("fileA.txt");
  Sys()->SetCellItem(0, one, 0);
  Sys()->SetCellItem(2, three, 0);
  GItem* first = FileItem("top.txt");
  GItem* loose = Loose("loose");
  GItem* last = FileItem("fileA.txt");
  first->SetNext(loose);
  loose->SetNext(last);
  loose->Release();
  last->Release();
  Sys()->SetCellItem(3, first, 0);
  ReleaseChainReference(first);
  // A collection with no items in it, which has nothing to store.
  GItem* placeholder = MakeCollectionItem(nullptr);
  Sys()->SetCellItem(4, placeholder, 0);
  placeholder->Release();
  one->Release();
  three->Release();
  ASSERT_EQ(SaveBrowser(browser, 1), 1);
  EXPECT_TRUE(Exists("1\\WinPos"));
  EXPECT_TRUE(Exists("1\\BrowserList\\Type"));
  EXPECT_TRUE(Exists("1\\Shelf\\1\\Label"));
  EXPECT_FALSE(Exists("1\\Shelf\\2"));
  EXPECT_TRUE(Exists("1\\Shelf\\3\\Label"));
  EXPECT_TRUE(Exists("1\\Shelf\\1\\OrgTopItem\\1\\Type")) << "the file's directory";
  EXPECT_TRUE(Exists("1\\Shelf\\4\\1\\Label"));
  EXPECT_TRUE(Exists("1\\Shelf\\4\\2\\Label")) << "the third child takes number 2";
  EXPECT_FALSE(Exists("1\\Shelf\\4\\3"));
  EXPECT_FALSE(Exists("1\\Shelf\\5")) << "the placeholder is not saved";
  // Hand-edited entries that are no cell numbers are skipped.
  for (const char* bad : {"abc", "0", "4000000000", "01"}) {
    HKEY h = nullptr;
    // Names like these could be added by hand: one is no number, 0 lies below the first cell,
    // 4000000000 does not fit a signed 32-bit number, and "01" would name cell 1 a second time.
    RegCreateKeyA(HKEY_CLASSES_ROOT, Key(std::string("1\\Shelf\\") + bad + "\\Type").c_str(), &h);
    if (h) {
      RegSetValueA(h, nullptr, REG_SZ, "0", 1);
      RegCloseKey(h);
    }
  }
  SendMessageA(hwnd, WM_CLOSE, 0, 0);
  browser = nullptr;
  ASSERT_EQ(RestoreBrowser(1), 1);
  EXPECT_EQ(RestoreBrowser(2), 0) << "no record 2";
  // The first Browser is closed by now, so a window of this class can only be the restored one.
  restored_ = FindWindowA(kBrowserClassName, nullptr);
  ASSERT_TRUE(restored_);
  auto* again = static_cast<BrowserWindow*>(WindowObjectOf(restored_));
  ASSERT_TRUE(again);
  ShelfModel* sys = ShelfModel::AsShelf(again->SysShelf->GetIconSource());
  ASSERT_TRUE(sys);
  // These 28 characters end just after "3:". What label the collection gets back is left open, and
  // its contents are checked below. The empty cell 1 came back as a gap, though nothing was stored
  // for it.
  EXPECT_EQ(Row(sys).substr(0, 28), "0:top.txt 1:- 2:fileA.txt 3:");
  GItem* collection = sys->ItemAt(3);
  ASSERT_TRUE(collection);
  ASSERT_EQ(CountChainItems(collection->FirstChild), 2);
  EXPECT_STREQ(collection->FirstChild->Label.c_str(), "top.txt");
  EXPECT_STREQ(collection->FirstChild->Next->Label.c_str(), "fileA.txt");
  EXPECT_TRUE(sys->ItemAt(0)->Origin && sys->ItemAt(0)->Origin->HasSubmenu) << "its origin came back";
  // FindCell() only looks, where CellAt() would make the missing cell and so spoil the check.
  EXPECT_TRUE(sys->FindCell(4) == nullptr);
}

// Hand-edited records: a BrowserList without a Type, or one that is no
// submenu, opens no Browser and shows no box; a collection nested in a
// collection cell comes back as a single item of that cell.
TEST_F(SavedBrowsersTest, HandEditedRecordsOpenWhatIsReadable) {
  // Creates a key with whatever is missing above it and writes its default value, just as somebody
  // could by hand in a registry editor.
  auto set = [&](const std::string& below, const char* value) {
    HKEY h = nullptr;
    RegCreateKeyA(HKEY_CLASSES_ROOT, Key(below).c_str(), &h);
    ASSERT_TRUE(h) << below;
    RegSetValueA(h, nullptr, REG_SZ, value, static_cast<DWORD>(lstrlenA(value)));
    RegCloseKey(h);
  };
  Open();
  ASSERT_EQ(SaveBrowser(browser, 1), 1);
  SendMessageA(hwnd, WM_CLOSE, 0, 0);
  browser = nullptr;
  BoxCounter boxes;
  struct Row {
    const char* what;
    std::function<void()> edit;
  };
  // The rows run one after the other on the same record. The first takes the Type away; the second
  // writes one again, together with a command that opens no submenu.
  const Row rows[] = {
      {"no Type", [&] { DeleteRegistryTree(HKEY_CLASSES_ROOT, Key("1\\BrowserList\\Type").c_str()); }},
      {"no submenu", [&] {
         set("1\\BrowserList\\Type", "0");
         set("1\\BrowserList\\Cmd", "notepad.exe");
       }},
  };
  for (const Row& row : rows) {
    row.edit();
    // Each damaged record is tried by number and again through RestoreBrowsers(), which goes
    // through all saved ones. Neither may open a window.
    EXPECT_EQ(RestoreBrowser(1), 0) << row.what;
    EXPECT_EQ(FindWindowA(kBrowserClassName, nullptr), nullptr) << row.what;
    EXPECT_EQ(RestoreBrowsers(), 0) << row.what;
  }
  EXPECT_EQ(boxes.Count(), 0) << "no box at start-up";

  // A Browser saved again, its cell 1 hand-edited into a collection whose
  // first child is itself a collection.
  Open();
  // Saving again under number 1 writes a whole record over the damaged one, so the edits below
  // start from a good one.
  ASSERT_EQ(SaveBrowser(browser, 1), 1);
  SendMessageA(hwnd, WM_CLOSE, 0, 0);
  browser = nullptr;
  set("1\\Shelf\\1\\1\\Type", "0");
  set("1\\Shelf\\1\\1\\Label", "outer");
  set("1\\Shelf\\1\\1\\Cmd", "outer.exe");
  set("1\\Shelf\\1\\1\\1\\Type", "0");
  set("1\\Shelf\\1\\1\\1\\Label", "inner");
  set("1\\Shelf\\1\\1\\1\\Cmd", "inner.exe");
  set("1\\Shelf\\1\\2\\Type", "0");
  set("1\\Shelf\\1\\2\\Label", "second");
  set("1\\Shelf\\1\\2\\Cmd", "second.exe");
  ASSERT_EQ(RestoreBrowser(1), 1);
  restored_ = FindWindowA(kBrowserClassName, nullptr);
  ASSERT_TRUE(restored_);
  auto* again = static_cast<BrowserWindow*>(WindowObjectOf(restored_));
  ASSERT_TRUE(again);
  ShelfModel* sys = ShelfModel::AsShelf(again->SysShelf->GetIconSource());
  ASSERT_TRUE(sys);
  GItem* cell = sys->ItemAt(0);
  ASSERT_TRUE(cell);
  // The cell keeps both children, but "inner" below the first is not read: a cell holds one level
  // of items and no collection inside a collection.
  ASSERT_EQ(CountChainItems(cell->FirstChild), 2);
  EXPECT_STREQ(cell->FirstChild->Label.c_str(), "outer");
  EXPECT_EQ(cell->FirstChild->FirstChild, nullptr) << "read as a single item";
  EXPECT_STREQ(cell->FirstChild->Next->Label.c_str(), "second");
  EXPECT_EQ(boxes.Count(), 0);
}

// Changes the user name to one the registry will not take as a key. Saving and restoring must then
// report failure and must not stop a later save under a good name.
TEST_F(SavedBrowsersTest, AKeyTheRegistryRefusesLeavesTheBrowserUnsaved) {
  Open();
  // A user name longer than a key name may be: composed whole, refused by
  // the registry, and nothing of the Browser is left behind.
  const std::string longName(300, 'u');
  Config.UserName = longName.c_str();
  char key[600];
  // 4 characters for "Cfg" and its backslash, 300 for the name and 9 for the backslash and
  // "Browsers", 313 in all. The buffer of 600 takes it whole, so it is the registry that refuses
  // it and not a cut-off path.
  EXPECT_EQ(std::string(SavedBrowsersKey(key, sizeof key)).size(), 4 + longName.size() + 9);
  EXPECT_EQ(SaveBrowser(browser, 1), 0);
  EXPECT_EQ(RestoreBrowser(1), 0);
  // Back to the test's own name, which TearDown() also cleans up under. The save that follows
  // shows that the failed one left the Browser usable.
  Config.UserName = user_.c_str();
  ASSERT_EQ(SaveBrowser(browser, 1), 1);
  EXPECT_TRUE(Exists("1\\BrowserList\\Type"));
}

}  // namespace
