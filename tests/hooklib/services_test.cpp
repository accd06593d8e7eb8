// The window-behaviour services of the hook library, seen from outside: the
// shell hook, the work area, XMouse, the deskbar auto-hide, ending and
// re-prioritising another program, the watcher and the menu hooks.
#include <gtest/gtest.h>
#include "HookTestSupport.h"

namespace {

// Switches the hook library's services on from the test process and checks what they do to other
// windows. Except for the deskbar and menu placement tests, each test starts a HelperProcess,
// provokes the service with mouse input or with messages sent through Ask, and reads the effect
// from window state, posted notices or the helper's answers. PumpUntil waits for an effect that
// should come; PumpFor lets a fixed time pass where nothing should happen. Hooks act beyond the
// test that set them, so a test that starts a service also stops it before it ends.
bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom);
}

RECT WindowRect(HWND w) {
  RECT r = {};
  GetWindowRect(w, &r);
  return r;
}

// A plain window of the test's own thread.
HWND MakeWindow(const RECT& r, DWORD style = WS_POPUP | WS_VISIBLE, DWORD exStyle = 0) {
  // The rectangle holds edges, CreateWindowExA wants a size: {50, 300, 350, 500} becomes a window
  // of 300 by 200 at 50,300.
  return CreateWindowExA(exStyle, "STATIC", "test window", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         nullptr, nullptr, nullptr, nullptr);
}

TEST(ShellHook, CreatedAndDestroyedWindowsArePostedWithTheirWholeHandle) {
  EventSink sink;
  HelperProcess helper;
  ASSERT_TRUE(helper.Start({600, 100, 800, 250}));
  ASSERT_EQ(_SetShellHook(), 1);
  EXPECT_EQ(_SetShellHook(), 1) << "already set";
  HWND made = reinterpret_cast<HWND>(helper.Ask(HM_CREATE_WINDOW));
  ASSERT_NE(made, nullptr);
  // The notices are compared with the handle at full pointer width, so one that carried only its
  // low half could fail to match.
  const LPARAM whole = reinterpret_cast<LPARAM>(made);
  EXPECT_TRUE(PumpUntil([&] { return sink.CountNotices(WM_SHELLWINDOW, HSHELL_WINDOWCREATED, whole) == 1; }, 3000));
  helper.Ask(HM_DESTROY_WINDOW, 0, whole);
  EXPECT_TRUE(PumpUntil([&] { return sink.CountNotices(WM_SHELLWINDOW, HSHELL_WINDOWDESTROYED, whole) == 1; }, 3000));
  _ReleaseShellHook();
  // Window handles can be used again. Without clearing, the notice of the first window could be
  // counted for the second one.
  sink.notices.clear();
  made = reinterpret_cast<HWND>(helper.Ask(HM_CREATE_WINDOW));
  PumpFor(400);
  EXPECT_EQ(sink.CountNotices(WM_SHELLWINDOW, HSHELL_WINDOWCREATED, reinterpret_cast<LPARAM>(made)), 0) << "released";
}

class WorkArea : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(helper.Start({200, 150, 500, 400})); }
  // A Wine thread sees a hook set meanwhile only from its next message on:
  // one message, and the hook is there for what follows.
  void Poke() { helper.Ask(HM_COUNT, 0); }
  void TearDown() override {
    // Two nulls take the work area away again. This runs even when an ASSERT has left the test
    // body early, so the area does not stay behind for other windows.
    _QLMXSetDesktopRect(nullptr, nullptr);
    helper.Stop();
  }
  HelperProcess helper;
};

TEST_F(WorkArea, MaximizedForeignWindowGetsTheWorkArea) {
  const RECT area = {100, 60, 700, 500};
  ASSERT_EQ(_QLMXSetDesktopRect(&area, nullptr), 1);
  Poke();
  ShowWindow(helper.window(), SW_MAXIMIZE);
  const int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
  // A maximized window hangs over its area by the frame on each side. With a frame of 4 by 4, the
  // area {100, 60, 700, 500} gives the window {96, 56, 704, 504}.
  const RECT expected = {area.left - fx, area.top - fy, area.right + fx, area.bottom + fy};
  EXPECT_TRUE(PumpUntil([&] { return SameRect(WindowRect(helper.window()), expected); }, 3000))
      << Text(WindowRect(helper.window())) << " expected " << Text(expected);
  // Without the hook the whole screen is taken again.
  ShowWindow(helper.window(), SW_RESTORE);
  ASSERT_EQ(_QLMXSetDesktopRect(nullptr, nullptr), 1);
  ShowWindow(helper.window(), SW_MAXIMIZE);
  PumpFor(300);
  RECT full = WindowRect(helper.window());
  // In the work area the window would be exactly 600 plus two frames wide, so anything wider shows
  // that the area no longer applies. The screen must itself be wider than 600 for this to hold.
  EXPECT_GT(full.right - full.left, area.right - area.left + 2 * fx) << Text(full);
}

// What a window of this thread answers when asked for its maximized place
// the way the system asks before it maximizes: WM_GETMINMAXINFO with the
// whole screen filled in.
MINMAXINFO AskMaximizedPlace(HWND w) {
  const int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
  MINMAXINFO mmi = {};
  // These are the values a window keeps when nobody changes the structure: on a screen 1024 wide
  // with a frame of 4, position -4 and width 1032.
  mmi.ptMaxPosition = {-fx, -fy};
  mmi.ptMaxSize = {GetSystemMetrics(SM_CXSCREEN) + 2 * fx, GetSystemMetrics(SM_CYSCREEN) + 2 * fy};
  // The window belongs to this thread, so the call runs its procedure directly and mmi holds the
  // final answer on return.
  SendMessageA(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  return mmi;
}

std::string Text(const MINMAXINFO& m) {
  return std::to_string(m.ptMaxPosition.x) + "," + std::to_string(m.ptMaxPosition.y) + " " +
         std::to_string(m.ptMaxSize.x) + "x" + std::to_string(m.ptMaxSize.y);
}

// Either value given alone keeps the last of the other: with only a
// minimized position ever given, a window keeps the maximized place the
// system gives it rather than a size of 0; a work area given before stays.
TEST_F(WorkArea, AMinimizedPositionAloneKeepsTheLastWorkArea) {
  HWND own = MakeWindow({50, 50, 250, 200}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  const int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
  const POINT place = {20, 600};
  // No area is passed here, so the answer below must be the full-screen values that
  // AskMaximizedPlace filled in.
  ASSERT_EQ(_QLMXSetDesktopRect(nullptr, &place), 1);
  const MINMAXINFO system = AskMaximizedPlace(own);
  EXPECT_EQ(system.ptMaxSize.x, GetSystemMetrics(SM_CXSCREEN) + 2 * fx) << Text(system);
  EXPECT_EQ(system.ptMaxSize.y, GetSystemMetrics(SM_CYSCREEN) + 2 * fy) << Text(system);

  const RECT area = {100, 60, 700, 500};
  ASSERT_EQ(_QLMXSetDesktopRect(&area, nullptr), 1);
  // The null area in this second call must not wipe the one set just before: the width expected
  // below is still 700 - 100 plus two frames.
  ASSERT_EQ(_QLMXSetDesktopRect(nullptr, &place), 1);
  const MINMAXINFO kept = AskMaximizedPlace(own);
  EXPECT_EQ(kept.ptMaxPosition.x, area.left - fx) << Text(kept);
  EXPECT_EQ(kept.ptMaxPosition.y, area.top - fy) << Text(kept);
  EXPECT_EQ(kept.ptMaxSize.x, area.right - area.left + 2 * fx) << Text(kept);
  EXPECT_EQ(kept.ptMaxSize.y, area.bottom - area.top + 2 * fy) << Text(kept);
  DestroyWindow(own);
  // Another program's window is maximized into that area too.
  Poke();
  ShowWindow(helper.window(), SW_MAXIMIZE);
  const RECT expected = {area.left - fx, area.top - fy, area.right + fx, area.bottom + fy};
  EXPECT_TRUE(PumpUntil([&] { return SameRect(WindowRect(helper.window()), expected); }, 3000))
      << Text(WindowRect(helper.window())) << " expected " << Text(expected);
}

// XMouse with activation after a delay: the window under a resting pointer
// becomes the foreground window, not before the delay has passed.
TEST(XMouse, RestingPointerActivatesTheWindowAfterTheDelay) {
  HelperProcess helper;
  ASSERT_TRUE(helper.Start({560, 300, 860, 500}));
  HWND mine = MakeWindow({50, 300, 350, 500}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ASSERT_TRUE(BringToFront(mine));
  // The pointer is parked over the test's own window before XMouse starts, so that the later move
  // is what brings it over the helper.
  ASSERT_TRUE(MoveMouseAndWait(200, 400));
  ASSERT_EQ(_SetXMouse(4, 600), 1);
  MoveMouse(700, 400);
  PumpFor(50);
  MoveMouse(705, 402);
  // The clock starts after the second move. The 250 ms pumped next end well inside the delay of
  // 600, so an activation seen by then came too early.
  DWORD start = GetTickCount();
  PumpFor(250);
  EXPECT_NE(GetForegroundWindow(), helper.window()) << "activated before the delay";
  EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == helper.window(); }, 4000)) << "not activated";
  // The bound is 550 and not 600 because 50 ms were pumped between the two moves: a delay counted
  // from the first move has only 550 left when the clock starts.
  EXPECT_GE(GetTickCount() - start, 550u);
  EXPECT_EQ(_SetXMouse(0, 0), 1);
  EXPECT_EQ(_SetXMouse(0, 0), 1);
  DestroyWindow(mine);
}

TEST(XMouse, ImmediateActivationWithFlagTwo) {
  HelperProcess helper;
  ASSERT_TRUE(helper.Start({560, 300, 860, 500}));
  HWND mine = MakeWindow({50, 300, 350, 500}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ASSERT_TRUE(BringToFront(mine));
  ASSERT_TRUE(MoveMouseAndWait(200, 400));
  // The delay of 5000 is longer than the 2000 allowed for the wait below, so the activation cannot
  // be the work of the delay.
  ASSERT_EQ(_SetXMouse(4 | 2, 5000), 1);
  MoveMouse(700, 400);
  PumpFor(50);
  MoveMouse(705, 402);
  EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == helper.window(); }, 2000)) << "long before the delay";
  EXPECT_EQ(_SetXMouse(0, 0), 1);
  DestroyWindow(mine);
}

// The window last handled closes under the resting pointer: the window
// that comes out beneath it is handled at once, not only after the pointer
// has left it and come back.
TEST(XMouse, TheWindowBeneathAClosedOneIsHandledAtOnce) {
  HelperProcess helper;
  ASSERT_TRUE(helper.Start({0, 0, 400, 300}));
  // It covers 20..180 by 20..120, inside the helper's main window. The points from 100,70 to
  // 106,76 lie in both, so closing this one leaves the main window under the pointer.
  HWND extra = reinterpret_cast<HWND>(helper.Ask(HM_CREATE_WINDOW));   // at 20,20, 160 by 100
  ASSERT_NE(extra, nullptr);
  HWND mine = MakeWindow({600, 400, 900, 600}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ASSERT_TRUE(BringToFront(mine));
  MoveMouse(750, 500);
  PumpFor(200);
  ASSERT_EQ(_SetXMouse(4 | 2, 5000), 1);
  MoveMouse(100, 70);
  PumpFor(50);
  MoveMouse(102, 72);
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == extra; }, 2000)) << "the window under the pointer";
  // Activated by other means meanwhile; then the handled window closes.
  ASSERT_TRUE(BringToFront(mine));
  helper.Ask(HM_DESTROY_WINDOW, 0, reinterpret_cast<LPARAM>(extra));
  // Closing a window can make the system activate another one of the same program. If the helper
  // were in front already, the wait below would pass without XMouse having done anything.
  ASSERT_NE(GetForegroundWindow(), helper.window());
  MoveMouse(104, 74);
  PumpFor(50);
  MoveMouse(106, 76);
  EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == helper.window(); }, 2000))
      << "the window beneath was not handled";
  EXPECT_EQ(_SetXMouse(0, 0), 1);
  DestroyWindow(mine);
}

TEST(XMouse, SwitchedOffLeavesNoHook) {
  ASSERT_EQ(_SetXMouse(4, 750), 1);
  // A second call while it runs, even with another delay, also reports 1. One switch-off must then
  // be enough, which the fresh process checks.
  EXPECT_EQ(_SetXMouse(4, 500), 1) << "already on";
  EXPECT_EQ(_SetXMouse(0, 0), 1);
  // Started only after the switch-off: a process that was there before could still have the
  // library loaded from the time the hook was set.
  HelperProcess fresh;
  ASSERT_TRUE(fresh.Start({560, 300, 860, 500}));
  MoveMouse(700, 400);
  PumpFor(100);
  MoveMouse(710, 410);
  PumpFor(300);
  EXPECT_EQ(fresh.Ask(HM_LIBRARY_LOADED), 0);
}

// The deskbar shows when the pointer rests at its screen edge and hides
// when the pointer goes far enough away.
struct DeskBarCase {
  const char* name;
  int edge;
  RECT bar;
  bool visibleBefore;
  int cursorY;
  bool visibleAfter;
};

// The rows stand on both sides of each limit. A visible bottom bar with its top at 700 stays with
// the pointer at 690, 10 away, and hides at 670, 30 away. A hidden one with its bottom at 740
// stays hidden at 730 and shows at 738, 2 from that edge. The top rows mirror this: from the bar's
// bottom at 40, 55 stays and 70 hides.
const DeskBarCase kDeskBar[] = {
    {"bottom_near_stays", 0, {0, 700, 1024, 740}, true, 690, true},
    {"bottom_far_hides", 0, {0, 700, 1024, 740}, true, 670, false},
    {"bottom_hidden_above_edge_stays_hidden", 0, {0, 700, 1024, 740}, false, 730, false},
    {"bottom_hidden_at_edge_shows", 0, {0, 700, 1024, 740}, false, 738, true},
    {"top_near_stays", 1, {0, 0, 1024, 40}, true, 55, true},
    {"top_far_hides", 1, {0, 0, 1024, 40}, true, 70, false},
    {"top_hidden_below_edge_stays_hidden", 1, {0, 0, 1024, 40}, false, 12, false},
    {"top_hidden_at_edge_shows", 1, {0, 0, 1024, 40}, false, 2, true},
    {"other_edge_never_hides", 2, {0, 700, 1024, 740}, true, 100, true},
};

class DeskBar : public ::testing::TestWithParam<DeskBarCase> {};

TEST_P(DeskBar, AutoHideThresholds) {
  const DeskBarCase& c = GetParam();
  HWND bar = MakeWindow(c.bar, WS_POPUP | (c.visibleBefore ? WS_VISIBLE : 0), WS_EX_TOOLWINDOW);
  ASSERT_NE(bar, nullptr);
  // The pointer is in place before the service starts, so that it does not judge an earlier
  // position. 512 is the middle of the bars, which run from 0 to 1024.
  ASSERT_TRUE(MoveMouseAndWait(512, c.cursorY));
  ASSERT_NE(_START_DESKBARMHOOK(bar, c.edge), 0u);
  EXPECT_EQ(_START_DESKBARMHOOK(bar, c.edge), reinterpret_cast<uintptr_t>(bar)) << "already running";
  // An expected change ends the wait as soon as it shows. Where none is expected there is nothing
  // to wait for, so 900 ms pass to give a wrong change time to appear.
  if (c.visibleAfter != c.visibleBefore)
    EXPECT_TRUE(PumpUntil([&] { return (IsWindowVisible(bar) != 0) == c.visibleAfter; }, 3000));
  else
    PumpFor(900);
  EXPECT_EQ(IsWindowVisible(bar) != 0, c.visibleAfter);
  EXPECT_TRUE(_STOP_DESKBARMHOOK());
  // The first stop took the timer away, so the second has nothing to stop and must say so.
  EXPECT_FALSE(_STOP_DESKBARMHOOK()) << "no timer left";
  DestroyWindow(bar);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeskBar, ::testing::ValuesIn(kDeskBar),
                         [](const ::testing::TestParamInfo<DeskBarCase>& i) { return std::string(i.param.name); });

TEST(OtherProgram, KillEndsTheProcessOfTheWindow) {
  HelperProcess helper;
  ASSERT_TRUE(helper.Start({600, 100, 800, 250}));
  EXPECT_EQ(_KillhWndProcess(helper.window()), 1);
  // The wait comes first because GetExitCodeProcess reports STILL_ACTIVE for a process that has
  // not ended yet. The code expected below is -1 read as an unsigned DWORD.
  ASSERT_EQ(WaitForSingleObject(helper.process(), 3000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(helper.process(), &code);
  EXPECT_EQ(code, 0xFFFFFFFFu);
  // No window, no thread: nothing is hooked and nobody ends.
  EXPECT_EQ(_KillhWndProcess(nullptr), 0);
}

TEST(OtherProgram, PriorityMovesTwoStepsWithinRange) {
  HelperProcess helper;
  ASSERT_TRUE(helper.Start({600, 100, 800, 250}));
  ASSERT_EQ(helper.Ask(HM_THREAD_PRIORITY), THREAD_PRIORITY_NORMAL);
  const LRESULT classBefore = helper.Ask(HM_PRIORITY_CLASS);
  struct Step {
    int raise;
    // Each step starts from the priority the one before left. As numbers the thread goes from 0 to
    // 2, stays at 2, then 0, -2, stays at -2, and returns to 0; a call at either end still reports
    // 1.
    LRESULT after;
  } steps[] = {{1, THREAD_PRIORITY_HIGHEST}, {1, THREAD_PRIORITY_HIGHEST}, {0, THREAD_PRIORITY_NORMAL},
               {0, THREAD_PRIORITY_LOWEST}, {0, THREAD_PRIORITY_LOWEST}, {1, THREAD_PRIORITY_NORMAL}};
  for (const Step& s : steps) {
    EXPECT_EQ(_SethWndProcessPriority(helper.window(), s.raise), 1);
    // The helper answers on the thread that owns the window, so this reads the priority of that
    // very thread.
    EXPECT_EQ(helper.Ask(HM_THREAD_PRIORITY), s.after) << "raise " << s.raise;
  }
  EXPECT_EQ(helper.Ask(HM_PRIORITY_CLASS), classBefore) << "the priority class is left alone";
  EXPECT_EQ(_SethWndProcessPriority(nullptr, 1), 0);
}

TEST(VirtualDesktopWatcher, NoticesFollowTheSwitches) {
  struct Row {
    int postChange, postWindowMsg;
    bool changeNotice, windowMsgNotice;
  } rows[] = {{1, 1, true, true}, {1, 0, true, false}, {0, 1, false, true}, {0, 0, false, false}};
  HelperProcess helper;
  ASSERT_TRUE(helper.Start({600, 100, 800, 250}));
  ASSERT_NE(_StartVWMHKSProc(), nullptr);
  for (const Row& r : rows) {
    // A new sink for each row, so that notices from the row before are not counted.
    EventSink sink;
    // The call hands back its first argument and not a success flag: for the row {0, 1} the
    // expected result is 0.
    EXPECT_EQ(_SetVWMHSMessages(r.postChange, r.postWindowMsg), r.postChange);
    // Read only to clear the flag, so that the 1 expected further down comes from this row's move.
    _IsVScreenDirty();
    RECT now = WindowRect(helper.window());
    // The position is read anew for each row and moved 5 to the right, so there is a real change
    // every time. Size, order and activation stay as they are.
    SetWindowPos(helper.window(), nullptr, now.left + 5, now.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpFor(300);
    const LPARAM w = reinterpret_cast<LPARAM>(helper.window());
    EXPECT_EQ(sink.CountNotices(WM_VWMCHANGE, WM_WINDOWPOSCHANGED, w) > 0, r.changeNotice) << r.postChange << r.postWindowMsg;
    EXPECT_EQ(sink.CountNotices(WM_VWMWINDOWMSG, WM_WINDOWPOSCHANGED, w) > 0, r.windowMsgNotice) << r.postChange << r.postWindowMsg;
    // Expected in all four rows, {0, 0} included: the switches govern the posted notices, while
    // the flag is set regardless.
    EXPECT_EQ(_IsVScreenDirty(), 1);
    EXPECT_EQ(_IsVScreenDirty(), 0) << "read and cleared";
  }
  _StopVWMHKSProc();
  _SetVWMHSMessages(0, 0);
}

TEST(MenuHooks, LeftButtonReleaseInsideTheRectangleIsSwallowedOnce) {
  HelperProcess helper;
  ASSERT_TRUE(helper.Start({300, 200, 500, 350}));
  const RECT inside = {350, 250, 450, 300};
  EXPECT_NE(_START_SMBA_SETLBUTTONUPHOOKRECT(&inside, 1), nullptr);
  ASSERT_TRUE(helper.PointAt(400, 275));
  MouseButton(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(PumpUntil([&] { return helper.Ask(HM_COUNT, WM_LBUTTONDOWN) >= 1; }, 3000));
  // The press has arrived, but its release may still be on the way. Without this pause a count of
  // 0 would not prove that it was swallowed.
  PumpFor(300);
  EXPECT_EQ(helper.Ask(HM_COUNT, WM_LBUTTONUP), 0) << "swallowed";
  PumpFor(600);   // no double click
  MouseButton(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  // Two releases were made and the first was swallowed, so the count is exactly 1 when the second
  // gets through.
  EXPECT_TRUE(PumpUntil([&] { return helper.Ask(HM_COUNT, WM_LBUTTONUP) == 1; }, 3000)) << "one shot: the hook is gone";
  _STOP_SMBA_SETLBUTTONUPHOOKRECT();
  // Left equals right and top equals bottom, so no point lies inside. The start call must still
  // return a nonzero value.
  const RECT empty = {10, 10, 10, 10};
  EXPECT_NE(_START_SMBA_SETLBUTTONUPHOOKRECT(&empty, 0), nullptr) << "nonzero, and no hook";
  _STOP_SMBA_SETLBUTTONUPHOOKRECT();
}

LONG g_cancelModes = 0;
LRESULT CALLBACK CountCancelMode(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_CANCELMODE) ++g_cancelModes;
  return DefWindowProcA(h, m, w, l);
}

TEST(MenuHooks, ToolTipIsCancelledByActivityElsewhere) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = CountCancelMode;
  wc.lpszClassName = "QlTestTip";
  RegisterClassA(&wc);
  HWND tip = CreateWindowExA(0, "QlTestTip", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HelperProcess helper;
  ASSERT_TRUE(helper.Start({600, 100, 800, 250}));
  const RECT around = {0, 0, 1024, 768};
  ASSERT_NE(_START_TOOLTIPHOOK(tip, &around), nullptr);
  // Cleared after the hook is set, so that only what the helper's messages cause is counted.
  g_cancelModes = 0;
  helper.Ask(WM_APP + 70);   // not a cancelling message
  PumpFor(200);
  EXPECT_EQ(g_cancelModes, 0);
  helper.Ask(WM_COMMAND, 1, 0);
  EXPECT_TRUE(PumpUntil([&] { return g_cancelModes > 0; }, 2000));
  _STOP_TOOLTIPHOOK();
  g_cancelModes = 0;
  helper.Ask(WM_COMMAND, 1, 0);
  PumpFor(200);
  EXPECT_EQ(g_cancelModes, 0) << "stopped";
  DestroyWindow(tip);
}

// TrackPopupMenu does not return while the menu is open, so the result is passed through these
// globals. The menu's own message loop dispatches the timer that fills them.
RECT g_shownMenu;
UINT_PTR g_menuTimer = 0;
void CALLBACK NoteShownMenu(HWND, UINT, UINT_PTR, DWORD) {
  HWND menu = FindWindowA("#32768", nullptr);
  // The menu may not be up yet at this tick. The timer is left running and looks again at the next
  // one.
  if (!menu || !IsWindowVisible(menu)) return;
  GetWindowRect(menu, &g_shownMenu);
  KillTimer(nullptr, g_menuTimer);
  // Ending the menu lets TrackPopupMenu return; the rectangle has to be read before that, while
  // the window still exists.
  EndMenu();
}

// The next popup menu goes beside the rectangle where it would not fit, above
// it with 0x20; a menu that fits where it was asked for stays there.
TEST(MenuHooks, NextMenuIsPlacedBesideTheRectangle) {
  HWND owner = MakeWindow({0, 0, 10, 10});
  HMENU menu = CreatePopupMenu();
  for (int i = 1; i <= 5; ++i) AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(i), "A menu entry of some width");
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  // Where the system shows the menu by itself, and its size.
  auto track = [&](POINT at) {
    // If no menu is ever noted, the result has equal edges and a width of 0, which the check on w
    // below catches.
    g_shownMenu = RECT{-1, -1, -1, -1};
    g_menuTimer = SetTimer(nullptr, 0, 20, NoteShownMenu);
    SetForegroundWindow(owner);
    TrackPopupMenu(menu, 0, at.x, at.y, 0, owner, nullptr);
    // The callback stops the timer only once it has seen a menu. If TrackPopupMenu returned
    // without one, the timer would otherwise run on into the next call.
    KillTimer(nullptr, g_menuTimer);
    return g_shownMenu;
  };
  const RECT plain = track({300, 300});
  const int w = plain.right - plain.left, h = plain.bottom - plain.top;
  ASSERT_GT(w, 0);
  // The size is measured with no hook set. The menu must also open where it was asked for, or the
  // positions in the rows would not be comparable.
  ASSERT_EQ(plain.left, 300);
  // Take a screen 1024 wide and a menu of 200 by 100. Without room on the right, a menu asked for
  // at 1004 would end at 1204, so it goes to 964 - 200 = 764. With 0x20 and a top of 500 it goes
  // to 400; with a top of 10 that would be -90, so it sits at 0 and moves right to 440, clear of
  // the rectangle.
  const struct {
    const char* what;
    RECT anchor;
    UINT flags;
    POINT at;
    POINT expected;
  } rows[] = {
      {"an anchor point: stays", {500, 300, -1, -1}, 0, {500, 300}, {500, 300}},
      {"room on the right: stays", {200, 100, 260, 120}, 0, {260, 120}, {260, 120}},
      {"no room on the right: left of the rectangle", {sw - 60, 100, sw - 20, 120}, 0, {sw - 20, 120},
       {sw - 60 - w, 120}},
      {"no room, right-aligned: stays where the system put it", {sw - 60, 100, sw - 20, 120}, 0x08, {sw - 20, 120},
       {sw - w, 120}},
      {"0x20: above the rectangle", {400, 500, 440, 520}, 0x20, {400, 520}, {400, 500 - h}},
      {"0x20 at the top: at the top edge, right of the rectangle", {400, 10, 440, 30}, 0x20, {400, 30}, {440, 0}},
      {"0x40 with room below: stays", {400, 100, 440, 120}, 0x40, {400, 120}, {400, 120}},
      {"0x40 without room below: beside the rectangle", {400, sh - 30, 440, sh - 10}, 0x40, {400, sh - 10 - h},
       {440, sh - 10 - h}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Set and stopped anew for each row, so that one row's rectangle and flags do not reach the
    // next menu.
    _START_SMBAHOOK(&row.anchor, row.flags);
    const RECT shown = track(row.at);
    _STOP_SMBAHOOK();
    EXPECT_EQ(shown.left, row.expected.x);
    EXPECT_EQ(shown.top, row.expected.y);
  }
  DestroyMenu(menu);
  DestroyWindow(owner);
}

}  // namespace
