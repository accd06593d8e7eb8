// The window lists, the sticky windows and the virtual desktops, on a Wine
// virtual desktop of 1024 x 768 of this test's own: a helper process owns
// the windows that are moved; the pager is a hidden window of this thread
// whose client area makes 8 screen pixels one pager pixel.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "app/window/Window.h"
#include "base/ListNode.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "items/ProfileStore.h"
#include "menuview/ListWindows.h"
#include "menuview/PopupMenu.h"
#include "shell/DesktopItems.h"
#include "tests/support/TestSupport.h"
#include "winmgr/Pager.h"
#include "winmgr/WindowList.h"
#include "winmgr/WindowListNode.h"
#include "tests/winmgr/WinMgrTestSupport.h"

using namespace wmtest;

namespace {

// The initializer runs before main, so googletest knows the environment by the time the tests
// start. It also takes ownership of the object, which must not be deleted here.
const auto* g_environment = ::testing::AddGlobalTestEnvironment(new WinMgrEnvironment);

int CountNodes(ListNode* head) {
  int n = 0;
  for (; head; head = head->next) ++n;
  return n;
}

std::vector<HWND> Handles(ListNode* head) {
  std::vector<HWND> v;
  // The cast is unchecked, so only chains made of WindowListNode may be passed.
  // HookManager.stickyWindows holds StickyWindowNode and must not come here.
  for (; head; head = head->next) v.push_back(static_cast<WindowListNode*>(head)->window);
  return v;
}

BOOL CALLBACK Collect(HWND w, LPARAM l) {
  reinterpret_cast<std::vector<HWND>*>(l)->push_back(w);
  return TRUE;
}

// ------------------------------------------------------------ lists

TEST(WindowListTest, BuildIsTopmostFirstAndReversedIsTheSameHandlesBackwards) {
  HWND a = MakeWindow("QLListA", "list a", 10, 10);
  HWND b = MakeWindow("QLListA", "list b", 20, 20);
  std::vector<HWND> enumerated;
  // EnumWindows serves as the reference order. Both lists are built right after it, because a
  // window created, destroyed or raised in between would make the comparison fail.
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&enumerated));
  ListNode* list = WindowList::Build();
  ListNode* reversed = WindowList::BuildReversed();
  std::vector<HWND> forward = Handles(list), backward = Handles(reversed);
  EXPECT_EQ(forward, enumerated);
  std::vector<HWND> flipped(backward.rbegin(), backward.rend());
  EXPECT_EQ(flipped, forward);
  // The previous links mirror the next links.
  ListNode* last = ListNode::Last(reversed);
  std::vector<HWND> viaPrevious;
  for (ListNode* n = last; n; n = n->previous) viaPrevious.push_back(static_cast<WindowListNode*>(n)->window);
  EXPECT_EQ(viaPrevious, forward);
  EXPECT_NE(WindowList::Find(list, b), nullptr);
  EXPECT_EQ(WindowList::Find(list, reinterpret_cast<HWND>(0x1234)), nullptr);
  ListNode::FreeChain(list);
  ListNode::FreeChain(reversed);
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST(WindowListTest, OwnProcessWindowsAreThisProgramsWindowsButNotItsDialogs) {
  HWND own = MakeWindow("QLOwnWindow", "own", 30, 30);
  // A dialog template in memory is followed by a menu, a class and a title. A zero WORD for each
  // means no menu, the standard dialog class "#32770" and an empty title, and the zero item count
  // means no controls.
  struct {
    DLGTEMPLATE t;
    WORD menu, cls, title;
  } dlg = {};
  dlg.t.style = WS_POPUP | WS_CAPTION;
  dlg.t.cx = 100;
  dlg.t.cy = 50;
  HWND dialog = CreateDialogIndirectA(GetModuleHandleA(nullptr), &dlg.t, nullptr,
                                      [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; });
  ASSERT_NE(dialog, nullptr);
  Helper helper({"Foreign:100:100:n"});
  ASSERT_TRUE(helper.Started());
  EXPECT_TRUE(IsOwnProcessWindow(own));
  EXPECT_FALSE(IsOwnProcessWindow(dialog)) << "a \"#32770\" of this program";
  EXPECT_FALSE(IsOwnProcessWindow(helper["Foreign"]));
  EXPECT_FALSE(IsOwnProcessWindow(nullptr));
  DestroyWindow(dialog);
  DestroyWindow(own);
  EXPECT_FALSE(IsOwnProcessWindow(own)) << "a handle that is no window any more";
}

TEST_F(PagerFixture, ManagedWindowsLeaveOutThePagerTheShellsClassesAndHiddenOnes) {
  MakePager(2, 2);
  // The test's desktop has the shell's taskbar: the shell rules apply.
  ASSERT_TRUE(HasShellDesktop());
  // These windows differ only in class and title and are made at the same place, so the class
  // decides the answer. Just the first one, of a plain class, counts as managed.
  struct Case {
    const char* cls;
    int managed;
  } cases[] = {{"QLPlainWindow", 1}, {"Progman", 0},         {"SysTreeView32", 0}, {"SHELLDLL_DefView", 0},
               {"ToolbarWindow32", 0}, {"ZToolTip", 0}};
  for (const Case& c : cases) {
    HWND w = MakeWindow(c.cls, c.cls, 50, 50);
    EXPECT_EQ(IsDesktopManagedWindow(pager_.get(), w), c.managed) << c.cls;
    DestroyWindow(w);
  }
  EXPECT_EQ(IsDesktopManagedWindow(pager_.get(), FindWindowA("Shell_TrayWnd", nullptr)), 0);
  HWND minimized = MakeWindow("QLPlainWindow", "minimized", 60, 60);
  ShowWindow(minimized, SW_SHOWMINNOACTIVE);
  EXPECT_EQ(IsDesktopManagedWindow(pager_.get(), minimized), 0) << "minimized, with a shell";
  ShowWindow(minimized, SW_HIDE);
  EXPECT_EQ(IsDesktopManagedWindow(pager_.get(), minimized), 0) << "hidden";
  DestroyWindow(minimized);
  // The pager starts as a hidden window, and hidden windows are left out anyway. It is shown first
  // so that the 0 comes from its being the pager.
  ShowWindow(pager_->hwnd, SW_SHOWNOACTIVATE);
  EXPECT_EQ(IsDesktopManagedWindow(pager_.get(), pager_->hwnd), 0) << "the pager";
}

TEST_F(PagerFixture, StickyNodesAreOnePerWindowAndDropWhenTheirWindowIsGone) {
  MakePager(2, 2);
  HWND a = MakeWindow("QLStickyWindow", "sticky a", 10, 10);
  HWND b = MakeWindow("QLStickyWindow", "sticky b", 20, 20);
  EXPECT_EQ(pager_->IsSticky(a), 0);
  EXPECT_EQ(pager_->UnstickWindow(a), TRUE);
  EXPECT_EQ(CountNodes(HookManager.stickyWindows), 0) << "unsticking a window never stuck adds nothing";
  pager_->StickWindow(a);
  pager_->StickWindow(a);
  EXPECT_EQ(CountNodes(HookManager.stickyWindows), 1);
  // A sticky window is reported as -1, not 1, so callers should test for nonzero.
  EXPECT_EQ(pager_->IsSticky(a), -1);
  pager_->UnstickWindow(a);
  EXPECT_EQ(pager_->IsSticky(a), 0);
  EXPECT_EQ(CountNodes(HookManager.stickyWindows), 1) << "unsticking keeps the node";
  pager_->StickWindow(a);
  pager_->StickWindow(b);
  EXPECT_EQ(CountNodes(HookManager.stickyWindows), 2);
  // A node whose handle names another thread's window now (the handle came
  // back to a new window) is dropped when met, and that window is not sticky.
  Helper helper({"Reused:100:100:n"});
  ASSERT_TRUE(helper.Started());
  // The head node is overwritten to imitate a handle that was reused. The counts below rely on b,
  // stuck last, being at the head: its node is dropped by the query itself, which leaves a's node
  // for the next step.
  static_cast<StickyWindowNode*>(HookManager.stickyWindows)->window = helper["Reused"];
  EXPECT_EQ(pager_->IsSticky(helper["Reused"]), 0);
  EXPECT_EQ(CountNodes(HookManager.stickyWindows), 1);
  // A window that is gone drops its node too.
  DestroyWindow(a);
  EXPECT_EQ(pager_->IsSticky(a), 0);
  EXPECT_EQ(CountNodes(HookManager.stickyWindows), 0);
  DestroyWindow(b);
}

// ------------------------------------------------------------ switches

struct SwitchCase {
  const char* what;
  int cols, rows, fromColumn, fromRow, toColumn, toRow;
  // The end is kept apart from the target because a target outside the grid can end elsewhere, as
  // (3,1) does on 2 x 2.
  int endColumn, endRow;
  // Windows shift against the direction of the switch: going one column right takes x from 100 to
  // 100 - 1024 = -924.
  int dx, dy;  // of a normal window on the starting desktop
};

TEST_F(PagerFixture, SwitchesMoveWindowsByWholeScreens) {
  const SwitchCase cases[] = {
      {"(1,1) to (2,1)", 2, 2, 1, 1, 2, 1, 2, 1, -W, 0},
      {"(3,1) on 2 x 2 ends on (2,2)", 2, 2, 1, 1, 3, 1, 2, 2, -W, -H},
      {"(2,2) back to (1,1)", 2, 2, 2, 2, 1, 1, 1, 1, W, H},
      {"to the current desktop", 3, 2, 2, 1, 2, 1, 2, 1, 0, 0},
  };
  Helper helper({"Normal:100:100:n"});
  ASSERT_TRUE(helper.Started());
  HWND w = helper["Normal"];
  for (const SwitchCase& c : cases) {
    MakePager(c.cols, c.rows);
    // The start is written straight into the pager, which moves no window, so w has to be placed
    // at (100,100) again for each case.
    pager_->currentColumn = c.fromColumn;
    pager_->currentRow = c.fromRow;
    Place(w, 100, 100);
    EXPECT_EQ(SwitchDesktop(pager_.get(), c.toColumn, c.toRow), 1) << c.what;
    EXPECT_EQ(pager_->currentColumn, c.endColumn) << c.what;
    EXPECT_EQ(pager_->currentRow, c.endRow) << c.what;
    const RECT r = RectOf(w);
    EXPECT_EQ(r.left, 100 + c.dx) << c.what;
    EXPECT_EQ(r.top, 100 + c.dy) << c.what;
    EXPECT_EQ(DesktopSwitching, 0) << c.what;
    DestroyWindow(pager_->hwnd);
  }
}

TEST_F(PagerFixture, WindowsThatStayAndTheMaximizedOneKeepTheirState) {
  MakePager(2, 2, 1);
  // An entry reads title:x:y:state. As the checks below use them, n is a normal window, x a
  // maximized, m a minimized and t a topmost one.
  Helper helper({"Normal:100:100:n", "Maxed:0:0:x", "Mini:300:300:m", "Top:400:100:t", "Stuck:500:100:n"});
  ASSERT_TRUE(helper.Started());
  pager_->StickWindow(helper["Stuck"]);
  HWND tray = FindWindowA("Shell_TrayWnd", nullptr);
  const RECT trayBefore = RectOf(tray), miniBefore = RectOf(helper["Mini"]), stuckBefore = RectOf(helper["Stuck"]);
  const RECT maxBefore = RectOf(helper["Maxed"]), topBefore = RectOf(helper["Top"]);
  ASSERT_TRUE(PumpUntil([&] { return IsZoomed(helper["Maxed"]) != FALSE; }, 3000));
  ASSERT_EQ(SwitchDesktop(pager_.get(), 2, 1), 1);
  EXPECT_EQ(RectOf(helper["Normal"]).left, 100 - W);
  EXPECT_EQ(RectOf(helper["Top"]).left, topBefore.left - W) << "topmost windows move too";
  EXPECT_EQ(RectOf(helper["Maxed"]).left, maxBefore.left - W);
  EXPECT_TRUE(IsZoomed(helper["Maxed"])) << "a maximized window stays maximized";
  EXPECT_TRUE(SameRect(miniBefore, RectOf(helper["Mini"]))) << "minimized, with AlwaysStickIcons";
  EXPECT_TRUE(SameRect(stuckBefore, RectOf(helper["Stuck"]))) << "sticky";
  if (tray) {
    EXPECT_TRUE(SameRect(trayBefore, RectOf(tray))) << "the taskbar";
  }
  // Back again: each in its old place.
  ASSERT_EQ(SwitchDesktop(pager_.get(), 1, 1), 1);
  EXPECT_EQ(RectOf(helper["Normal"]).left, 100);
  EXPECT_TRUE(SameRect(maxBefore, RectOf(helper["Maxed"])));
  EXPECT_TRUE(IsZoomed(helper["Maxed"]));
}

TEST_F(PagerFixture, BadTargetsGatherEveryWindowOntoTheFirstDesktopKeepingItsPlace) {
  // The positions are those seen from (1,1): 1324 is 1024 + 300 and 968 is 768 + 200, so OnFour
  // sits at (300,200) within desktop (2,2).
  Helper helper({"OnOne:100:100:n", "OnTwo:1124:150:n", "OnThree:200:868:n", "OnFour:1324:968:n"});
  ASSERT_TRUE(helper.Started());
  for (POINT target : {POINT{0, 0}, POINT{9, 1}}) {
    MakePager(2, 2);
    // Seen from (2,2): every window one screen left and up.
    pager_->currentColumn = 2;
    pager_->currentRow = 2;
    Place(helper["OnOne"], 100 - W, 100 - H);
    Place(helper["OnTwo"], 1124 - W, 150 - H);
    Place(helper["OnThree"], 200 - W, 868 - H);
    Place(helper["OnFour"], 1324 - W, 968 - H);
    SwitchDesktop(pager_.get(), target.x, target.y);
    EXPECT_EQ(pager_->currentColumn, 1);
    EXPECT_EQ(pager_->currentRow, 1);
    // Gathering takes off the whole screens and keeps the offset within the desktop. OnTwo is at
    // (100,-618) before the call and ends at (100,150), one screen lower, while OnFour is already
    // at (300,200) and stays there.
    struct {
      const char* title;
      LONG x, y;
    } expected[] = {{"OnOne", 100, 100}, {"OnTwo", 100, 150}, {"OnThree", 200, 100}, {"OnFour", 300, 200}};
    for (const auto& e : expected) {
      const RECT r = RectOf(helper[e.title]);
      EXPECT_EQ(r.left, e.x) << e.title << " after target " << target.x << "," << target.y;
      EXPECT_EQ(r.top, e.y) << e.title << " after target " << target.x << "," << target.y;
    }
    DestroyWindow(pager_->hwnd);
  }
}

TEST_F(PagerFixture, AGridChangeBringsEveryWindowIntoTheNewPlane) {
  MakePager(3, 1);
  Helper helper({"Third:2148:100:n", "First:100:100:n"});
  ASSERT_TRUE(helper.Started());
  ASSERT_EQ(SwitchDesktop(pager_.get(), 2, 1), 1);
  Config.Cols = 3;
  pager_->ApplySettings();
  EXPECT_EQ(pager_->currentColumn, 2) << "an unchanged grid changes nothing";
  Config.Cols = 2;
  // Shrinking the grid goes back to the first desktop, which returns First from -924 to 100. Third
  // would be back at 2148, past the 2048 pixels of two columns, so it has to be pulled in.
  pager_->ApplySettings();
  EXPECT_EQ(pager_->cols, 2);
  EXPECT_EQ(pager_->currentColumn, 1);
  EXPECT_EQ(RectOf(helper["First"]).left, 100);
  EXPECT_LE(RectOf(helper["Third"]).right, 2 * W + GetSystemMetrics(SM_CXFRAME) + 1) << "inside the smaller plane";
}

TEST_F(PagerFixture, ASwitchToTheCurrentDesktopPullsBackAWindowOutsideThePlane) {
  MakePager(2, 2);
  Helper helper({"Far:2500:100:n"});
  ASSERT_TRUE(helper.Started());
  // Even a switch to the desktop already shown checks the plane. The window at 2500 starts beyond
  // 2 * 1024 = 2048, so its right edge is set to the plane's limit, while its top is within the
  // plane and stays at 100.
  ASSERT_EQ(SwitchDesktop(pager_.get(), 1, 1), 1);
  const RECT r = RectOf(helper["Far"]);
  EXPECT_EQ(r.right, 2 * W + GetSystemMetrics(SM_CXFRAME) + 1);
  EXPECT_EQ(r.top, 100);
}

// ------------------------------------------------------------ moves

TEST_F(PagerFixture, CoordinateRulesMatchWorkedValues) {
  MakePager(2, 2);
  EXPECT_FLOAT_EQ(pager_->scaleX, 8.0f);
  EXPECT_FLOAT_EQ(pager_->cellWidth, 128.0f);
  EXPECT_FLOAT_EQ(pager_->cellHeight, 96.0f);
  pager_->currentColumn = 2;
  pager_->currentRow = 1;
  // The screen shows column 2, so one cell of 128 is added to x: 0 / 8 + 128 = 128 and 1024 / 8 +
  // 128 = 256. Row 1 adds nothing, so bottom is 768 / 8 = 96.
  const RECT p = pager_->ScreenToPagerRect(RECT{0, 0, 1024, 768});
  EXPECT_EQ(p.left, 128);
  EXPECT_EQ(p.right, 256);
  EXPECT_EQ(p.bottom, 96);
  // The way back: 16 * 8 = 128, less the 1024 pixels that column 1 takes to the left of the
  // screen. In row 1 no such correction is needed, so y is 8 * 8 = 64.
  const POINT s = pager_->PagerToScreenPoint(POINT{16, 8});
  EXPECT_EQ(s.x, 128 - 1024);
  EXPECT_EQ(s.y, 64);
  // Desktops count from 1: 130 / 128 and 100 / 96 both hold one whole cell, so the point lies in
  // (2,2).
  const POINT d = pager_->PagerPointToDesktop(POINT{130, 100});
  EXPECT_EQ(d.x, 2);
  EXPECT_EQ(d.y, 2);
  const RECT cell = pager_->DesktopCellRect(2, 2);
  EXPECT_EQ(cell.left, 128);
  EXPECT_EQ(cell.top, 96);
  EXPECT_EQ(cell.right, 256);
  EXPECT_EQ(cell.bottom, 192);
  // The plane is given in screen coordinates, so it shifts with the current desktop. From (2,1) it
  // reaches one screen to the left, one to the right and two down, widened on each side by the
  // frame size plus one.
  const RECT plane = pager_->GetPlaneRect();
  const int fx = GetSystemMetrics(SM_CXFRAME) + 1, fy = GetSystemMetrics(SM_CYFRAME) + 1;
  EXPECT_EQ(plane.left, -(W + fx));
  EXPECT_EQ(plane.top, -fy);
  EXPECT_EQ(plane.right, W + fx);
  EXPECT_EQ(plane.bottom, 2 * H + fy);
}

TEST_F(PagerFixture, GridSizesOutsideTheRangeAreHeldToIt) {
  // Zero is a special case that gives 3 and is not raised to 1, whereas -1 is raised to 1 and 12
  // is lowered to 8.
  struct {
    int configured, used;
  } cases[] = {{0, 3}, {12, 8}, {-1, 1}, {5, 5}};
  for (const auto& c : cases) {
    Config.Cols = c.configured;
    Config.Rows = c.configured;
    DesktopPager pager;
    EXPECT_EQ(pager.cols, c.used) << c.configured;
    EXPECT_EQ(pager.rows, c.used) << c.configured;
  }
}

TEST_F(PagerFixture, FreeDesktopIsTheFirstInGridOrderThatNoWindowHolds) {
  MakePager(3, 2);
  Helper helper({"One:100:100:n", "Two:1124:100:n", "Off:9000:100:n"});
  ASSERT_TRUE(helper.Started());
  // One holds (1,1) and Two holds (2,1). Off, at 9000, lies in a ninth column and holds no cell of
  // the grid. The search goes along a row before the next one, so (3,1) is found ahead of (1,2).
  POINT free = pager_->FindFreeDesktop();
  EXPECT_EQ(free.x, 3);
  EXPECT_EQ(free.y, 1);
  Helper more({"Three:2148:100:n", "Four:100:868:n", "Five:1124:868:n", "Six:2148:868:n"});
  ASSERT_TRUE(more.Started());
  free = pager_->FindFreeDesktop();
  EXPECT_EQ(free.x, -1);
  EXPECT_EQ(free.y, -1);
  // The free-desktop command moves a window nowhere when all are taken.
  const RECT before = RectOf(helper["One"]);
  pager_->MoveWindowCommand(helper["One"], 0xFF15);
  EXPECT_TRUE(SameRect(before, RectOf(helper["One"])));
}

TEST_F(PagerFixture, WindowCommandsMoveOneDesktopWithinTheGrid) {
  MakePager(2, 2);
  Helper helper({"Mover:100:100:n"});
  ASSERT_TRUE(helper.Started());
  HWND w = helper["Mover"];
  struct {
    UINT command;
    POINT from;  // top-left before
    POINT to;    // top-left after
  } cases[] = {
      {0xFF11, {100, 100}, {100, 100}},          // column 1: stays
      {0xFF12, {100, 100}, {1124, 100}},         // right
      {0xFF12, {1124, 100}, {1124, 100}},        // last column: stays
      {0xFF11, {1124, 100}, {100, 100}},         // left
      {0xFF14, {100, 100}, {100, 868}},          // down
      {0xFF13, {100, 868}, {100, 100}},          // up
      {0xFF13, {100, 100}, {100, 100}},          // row 1: stays
      {0xFF11, {9000, 100}, {9000, 100}},        // outside 1..8: left alone
      {0xFF20, {100, 100}, {100, 100}},          // not a move
  };
  for (const auto& c : cases) {
    Place(w, c.from.x, c.from.y);
    // TRUE is expected for every row of the table, so the result does not tell whether the window
    // moved.
    EXPECT_EQ(pager_->MoveWindowCommand(w, c.command), TRUE);
    const RECT r = RectOf(w);
    EXPECT_EQ(r.left, c.to.x) << std::hex << c.command << std::dec << " from " << c.from.x << "," << c.from.y;
    EXPECT_EQ(r.top, c.to.y) << std::hex << c.command << std::dec << " from " << c.from.x << "," << c.from.y;
  }
  Place(w, 100, 100);
  pager_->MoveWindowToDesktop(w, 5, 5);
  EXPECT_EQ(RectOf(w).left, 1124) << "(5,5) on 2 x 2 is (2,2)";
  EXPECT_EQ(RectOf(w).top, 868);
}

TEST_F(PagerFixture, ActivatingAWindowOnAnotherDesktopSwitchesOnlyWhenSetSo) {
  for (int follow : {1, 0}) {
    MakePager(2, 2);
    Config.SwitchToActiveWindow = follow;
    // With x at 1124 the window lies on (2,1) while the pager shows (1,1). Following it means a
    // switch, which brings it to 1124 - 1024 = 100.
    HWND w = MakeWindow("QLFollowWindow", "follow", 1124, 100);
    ASSERT_TRUE(testsupport::ActivateAndWait(w));
    pager_->FollowActiveWindow(0, w);
    EXPECT_EQ(pager_->currentColumn, follow ? 2 : 1) << follow;
    EXPECT_EQ(RectOf(w).left, follow ? 100 : 1124) << follow;
    // Once there, a second notice does nothing more.
    pager_->busy = 0;
    // With busy cleared just before, a flag left by the first notice cannot be the reason why the
    // second one does nothing.
    pager_->FollowActiveWindow(0, w);
    EXPECT_EQ(RectOf(w).left, follow ? 100 : 1124) << follow;
    if (follow) SwitchDesktop(pager_.get(), 1, 1);
    DestroyWindow(w);
    DestroyWindow(pager_->hwnd);
  }
}

// ------------------------------------------------------------ no window lost

TEST(NoWindowLostTest, AStartBringsBackWindowsThatAnEarlierRunLeftOffTheScreen) {
  // Whole screens are taken off until the window is on the screen: -924 + 1024 = 100 for Left, and
  // -7068 + 7 * 1024 = 100 for FarLeft, seven screens away. Beyond, at 9300, is nine screens to
  // the right and is left where it is.
  Helper helper({"Left:-924:100:n", "Right:1124:868:n", "OnScreen:900:100:n", "Beyond:9300:100:n", "Mini:2000:100:m",
                 "FarLeft:-7068:100:n"});
  ASSERT_TRUE(helper.Started());
  const RECT mini = RectOf(helper["Mini"]);
  BringBackOffScreenWindows();
  struct {
    const char* title;
    LONG x, y;
  } expected[] = {{"Left", 100, 100},        {"Right", 100, 100}, {"OnScreen", 900, 100},
                  {"Beyond", 9300, 100},     {"FarLeft", 100, 100}};
  for (const auto& e : expected) {
    const RECT r = RectOf(helper[e.title]);
    EXPECT_EQ(r.left, e.x) << e.title;
    EXPECT_EQ(r.top, e.y) << e.title;
  }
  EXPECT_TRUE(SameRect(mini, RectOf(helper["Mini"]))) << "a minimized window";
}

}  // namespace

namespace {

// ------------------------------------------------------------ fitting

TEST(WorkAreaFitTest, WindowsStayInsideTheWorkAreaOnTheirOwnDesktops) {
  Helper helper({"HalfBelow:100:600:n", "Tall:300:0:n", "RightDesk:1124:600:n", "Maxed:0:0:x", "Mini:500:600:m",
                 "Inside:600:100:n"});
  ASSERT_TRUE(helper.Started());
  ASSERT_TRUE(PumpUntil([&] { return IsZoomed(helper["Maxed"]) != FALSE; }, 3000));
  // Tall is made 800 high, more than the 670 between 30 and 700, so moving alone cannot fit it and
  // its height has to be cut.
  SetWindowPos(helper["Tall"], nullptr, 300, 0, 200, 800, SWP_NOZORDER | SWP_NOACTIVATE);
  const RECT mini = RectOf(helper["Mini"]), inside = RectOf(helper["Inside"]);
  const RECT area = {0, 30, W, 700};
  FitWindowsToWorkArea(nullptr, area);
  // HalfBelow keeps its height of 150, so its top becomes 700 - 150 = 550. RightDesk gets the same
  // vertical fit but keeps x at 1124, since moving it between 0 and 1024 would put it on another
  // desktop.
  struct {
    const char* title;
    LONG left, top, bottom;
  } expected[] = {
      {"HalfBelow", 100, 550, 700},
      {"Tall", 300, 30, 700},
      {"RightDesk", 1124, 550, 700},
  };
  for (const auto& e : expected) {
    const RECT r = RectOf(helper[e.title]);
    EXPECT_EQ(r.left, e.left) << e.title;
    EXPECT_EQ(r.top, e.top) << e.title;
    EXPECT_EQ(r.bottom, e.bottom) << e.title;
  }
  const RECT maxed = RectOf(helper["Maxed"]);
  // The frame of a maximized window hangs over the edges of the area, so its corner lies one frame
  // size outside it.
  EXPECT_EQ(maxed.left, area.left - GetSystemMetrics(SM_CXFRAME));
  EXPECT_EQ(maxed.top, area.top - GetSystemMetrics(SM_CYFRAME));
  EXPECT_TRUE(IsZoomed(helper["Maxed"]));
  EXPECT_TRUE(SameRect(mini, RectOf(helper["Mini"]))) << "a minimized window";
  EXPECT_TRUE(SameRect(inside, RectOf(helper["Inside"])));
}

}  // namespace

// The saved item windows are placed as seen from the first desktop,
// whichever desktop is current and whoever asks for the save (the exit
// commands as well as the end of the hook services).
TEST_F(PagerFixture, SavedItemWindowsArePlacedAsSeenFromTheFirstDesktop) {
  testsupport::TempDir dir("qlwmsave");
  const std::string ini = dir.File("QLMX.INI"), menu = dir.File("MENU.MNU");
  const std::string savedIni = Config.IniPath.c_str(), savedUser = Config.UserName.c_str();
  // The process id in the user name keeps this run's registry branch apart from those of other
  // runs. The branch is deleted at the end.
  const std::string user = "w" + std::to_string(GetCurrentProcessId());
  Config.IniPath = ini.c_str();
  Config.UserName = user.c_str();
  testsupport::WriteBytes(menu, "[Sub]\r\n1Type=0\r\n1Label=One\r\n1Cmd=one.exe\r\n");
  MakePager(2, 2);
  Pager = pager_.get();
  GItem* item = new SubINIItem("Sub", menu.c_str());
  ASSERT_TRUE(OpenPinnedMenuWindow(item, POINT{80, 90}, 0));
  item->Release();
  HWND w = nullptr;
  for (HWND c = GetTopWindow(nullptr); c && !w; c = GetWindow(c, GW_HWNDNEXT)) {
    ZWindow* o = WindowObjectOf(c);
    if (o && (o->windowKindFlags & ZWindow::KindPinnedMenu)) w = c;
  }
  ASSERT_NE(w, nullptr);
  WINDOWPLACEMENT first = {sizeof first};
  GetWindowPlacement(w, &first);
  ASSERT_EQ(SwitchDesktop(pager_.get(), 2, 1), 1);
  ASSERT_EQ(RectOf(w).left, static_cast<LONG>(first.rcNormalPosition.left) - W) << "on the left of the screen now";
  // The save is asked for while (2,1) is shown and the window is one screen to the left. It goes
  // back to (1,1) first, so the position written is the one taken before the switch.
  SaveDesktopItems(&HookManager);
  EXPECT_EQ(pager_->currentColumn, 1);
  EXPECT_EQ(pager_->currentRow, 1);
  char pos[512] = "";
  GetPrivateProfileStringA("DesktopItems", "1WinPos", "", pos, sizeof pos, ini.c_str());
  // The closing ";" makes the whole number match: a left of 80 would otherwise also be found in a
  // stored 800.
  EXPECT_NE(std::string(pos).find("iNormX=" + std::to_string(first.rcNormalPosition.left) + ";"), std::string::npos)
      << pos;
  DestroyWindow(w);
  // This test uses PagerFixture directly, so it has to clear the global itself before the fixture
  // is torn down.
  Pager = nullptr;
  DeleteRegistryTree(HKEY_CLASSES_ROOT, ("zelvorra\\QLMX\\Cfg\\" + user).c_str());
  Config.IniPath = savedIni.c_str();
  Config.UserName = savedUser.c_str();
}
