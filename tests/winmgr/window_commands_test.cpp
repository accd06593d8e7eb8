// The window commands: each code against its effect on a window of this
// program or of the helper program.
#include <gtest/gtest.h>
#include <windows.h>
#include <vector>
#include "app/AppConfig.h"
#include "items/GItem.h"
#include "menuview/ListWindows.h"
#include "tests/winmgr/WinMgrTestSupport.h"
#include "winmgr/Pager.h"
#include "winmgr/WindowCommands.h"

using namespace wmtest;

namespace {

// Runs window command entries against real windows and compares the windows before and after.
// RunCommand makes an entry for a window and a code, fills Params only when given, executes it
// with a null argument, releases it and hands back Execute's result, which the tests check beside
// the visible effect. Some targets are windows of this program, others belong to a helper process,
// whose reactions may come late and are therefore awaited with PumpUntil. RecordingProc and
// g_moves catch the system command that reaches a window's procedure.
int RunCommand(HWND window, UINT command, const char* params = nullptr) {
  auto* entry = new ContextWindowMenu(window, command);
  if (params) entry->Params = params;
  const int result = entry->Execute(nullptr);
  entry->Release();
  return result;
}

std::vector<LPARAM> g_moves;
LRESULT CALLBACK RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // The system uses the low four bits of a WM_SYSCOMMAND code itself, so they are masked off
  // before comparing. Returning 0 without DefWindowProcA keeps the modal move loop from starting,
  // which would hold up the test.
  if (m == WM_SYSCOMMAND && (w & 0xFFF0) == SC_MOVE) {
    g_moves.push_back(l);
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

TEST(WindowCommandTest, ShowCommandsAndZOrderLeaveTheForegroundAlone) {
  HWND own = MakeWindow("QLCommandWindow", "commands own", 100, 100);
  ASSERT_TRUE(testsupport::ActivateAndWait(own));
  Helper helper({"CmdTarget:300:100:n"});
  ASSERT_TRUE(helper.Started());
  HWND target = helper["CmdTarget"];
  // The helper's start may have changed the foreground, so it is set again and then read; the loop
  // compares against that reading.
  testsupport::ActivateAndWait(own);
  HWND foreground = GetForegroundWindow();
  struct {
    UINT command;
    bool topmost;
  } cases[] = {{0xFF01, true}, {0xFF02, false}, {0xFF00, false}};
  // The order matters: 0xFF01 sets the topmost style, 0xFF02 must take it off again, and 0xFF00
  // comes last so that the check after the loop sees the window at the bottom.
  for (const auto& c : cases) {
    EXPECT_EQ(RunCommand(target, c.command), 1);
    EXPECT_EQ((GetWindowLongPtrA(target, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, c.topmost) << std::hex << c.command;
    EXPECT_EQ(GetForegroundWindow(), foreground) << std::hex << c.command;
  }
  // To the bottom: no top-level window of the helper's kind lies below it.
  EXPECT_EQ(GetWindow(target, GW_HWNDLAST), target);
  EXPECT_EQ(RunCommand(own, SC_MINIMIZE), 1);
  WINDOWPLACEMENT wp = {};
  wp.length = sizeof wp;
  GetWindowPlacement(own, &wp);
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
  EXPECT_EQ(RunCommand(own, SC_RESTORE), 1);
  EXPECT_FALSE(IsIconic(own));
  DestroyWindow(own);
}

TEST(WindowCommandTest, CloseOnlyAsksAndAWindowThatRefusesStaysOpen) {
  Helper helper({"!Stubborn:100:100:n", "Willing:300:100:n"});
  ASSERT_TRUE(helper.Started());
  HWND stubborn = helper["!Stubborn"], willing = helper["Willing"];
  EXPECT_EQ(RunCommand(stubborn, SC_CLOSE), 1);
  EXPECT_EQ(RunCommand(willing, SC_CLOSE), 1);
  // Stubborn was asked first, so waiting until Willing is gone also gives Stubborn time to react;
  // checked at once, a window still about to close would pass as one that refused.
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(willing); }, 5000));
  EXPECT_TRUE(IsWindow(stubborn));
}

TEST(WindowCommandTest, OtherCodesArriveAsTheSystemCommandWithTheCursor) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = RecordingProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "QLRecordingWindow";
  RegisterClassA(&wc);
  HWND w = CreateWindowA("QLRecordingWindow", "recording", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 200, 150, nullptr,
                         nullptr, wc.hInstance, nullptr);
  g_moves.clear();
  POINT cursor;
  GetCursorPos(&cursor);
  EXPECT_EQ(RunCommand(w, SC_MOVE), 1);
  ASSERT_EQ(g_moves.size(), 1u);
  // The position is packed with x in the low word and y in the high word: a cursor at (100, 50)
  // gives 0x00320064.
  EXPECT_EQ(g_moves[0], MAKELPARAM(cursor.x, cursor.y));
  // Codes that act on nothing here: no pager, not a menu window.
  const RECT before = RectOf(w);
  // These codes report 1 even though nothing happens, while the three below report 0 for a window
  // of the wrong kind.
  for (UINT c : {0xFF15u, 0xFF11u, 0xFF09u, 0xFF08u, 0xFF20u, 0xFF03u}) EXPECT_EQ(RunCommand(w, c), 1) << std::hex << c;
  EXPECT_TRUE(SameRect(before, RectOf(w)));
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_EQ(RunCommand(w, 0xFF0A), 0) << "not a pinned menu";
  EXPECT_EQ(RunCommand(w, 0xFF0B), 0) << "not a menu window";
  EXPECT_EQ(RunCommand(w, 0xFF21), 0) << "not a menu window";
  DestroyWindow(w);
}

TEST_F(PagerFixture, ShowOnItsDesktopRestoresAndSwitches) {
  MakePager(2, 2);
  Helper helper({"Away:1124:868:n"});
  ASSERT_TRUE(helper.Started());
  Pager = pager_.get();
  HWND away = helper["Away"];
  ShowWindow(away, SW_SHOWMINNOACTIVE);
  ASSERT_TRUE(PumpUntil([&] { return IsIconic(away) != FALSE; }, 3000));
  // The window starts at left 1124 on desktop (2, 2); the switch there shifts it by 1024, hence
  // the left edge of 100 below.
  EXPECT_EQ(RunCommand(away, 0xFF10), 1);
  EXPECT_FALSE(IsIconic(away));
  EXPECT_EQ(pager_->currentColumn, 2);
  EXPECT_EQ(pager_->currentRow, 2);
  EXPECT_EQ(RectOf(away).left, 100);
  EXPECT_EQ(RunCommand(away, 0xFF03), 1);
  EXPECT_EQ(pager_->IsSticky(away), -1);
  EXPECT_EQ(RunCommand(away, 0xFF04), 1);
  EXPECT_EQ(pager_->IsSticky(away), 0);
  // A list window's step to a window on another desktop goes there too.
  pager_->busy = 0;
  // With (2, 2) current, one screen to the left and up is desktop (1, 1), and the switch adds W
  // again: 100 - W + W = 100.
  Place(away, 100 - W, 100 - H);
  ShowWindowOnItsDesktop(away);
  EXPECT_EQ(pager_->currentColumn, 1);
  EXPECT_EQ(pager_->currentRow, 1);
  EXPECT_EQ(RectOf(away).left, 100);
  SwitchDesktop(pager_.get(), 1, 1);
  // The fixture's pager was only lent to the global; other tests here count on there being no
  // pager.
  Pager = nullptr;
}

TEST(WindowCommandTest, PriorityAndProcessEndActInTheWindowsThread) {
  Helper helper({"Busy:100:100:n"});
  ASSERT_TRUE(helper.Started());
  HWND w = helper["Busy"];
  const int before = GetThreadPriority(helper.Thread());
  EXPECT_EQ(RunCommand(w, 0xFF30), 1);
  EXPECT_TRUE(PumpUntil([&] { return GetThreadPriority(helper.Thread()) > before; }, 5000));
  EXPECT_EQ(RunCommand(w, 0xFF31), 1);
  EXPECT_TRUE(PumpUntil([&] { return GetThreadPriority(helper.Thread()) == before; }, 5000));
  EXPECT_EQ(RunCommand(w, 0xFF32), 1);
  // An assertion, because the exit code read below means something only once the process has
  // ended.
  ASSERT_EQ(WaitForSingleObject(helper.ProcessHandle(), 5000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(helper.ProcessHandle(), &code);
  EXPECT_EQ(code, 0xFFFFFFFFu);
}

TEST(WindowCommandTest, ExplorerParametersQuoteDirectoriesWithCommasOrBlanks) {
  struct {
    const char* directory;
    const char* expected;
  } cases[] = {
      {"MNU_DRIVES", ""},
      {"C:\\TEMP", "/e,C:\\TEMP\\"},
      {"C:\\", "/e,C:\\"},
      {"C:\\a,b", "/e,\"C:\\a,b\\\""},
      {"C:\\two words", "/e,\"C:\\two words\\\""},
  };
  for (const auto& c : cases) EXPECT_EQ(ExplorerParameters("/e,", c.directory), c.expected) << c.directory;
}

TEST(WindowCommandTest, AClonedEntryKeepsWindowCommandAndItsFields) {
  // The handle is a made-up number: it is only carried along and compared, and the entry is not
  // executed.
  auto* entry = new ContextWindowMenu(reinterpret_cast<HWND>(0x1234), 0xFF01);
  entry->Label = "On top";
  entry->Cmd = "kept";
  GItem* copy = entry->Clone();
  auto* clone = dynamic_cast<ContextWindowMenu*>(copy);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->window, entry->window);
  EXPECT_EQ(clone->command, 0xFF01u);
  EXPECT_STREQ(clone->Label.c_str(), "On top");
  EXPECT_STREQ(clone->Cmd.c_str(), "kept");
  EXPECT_EQ(clone->TypeCode, ItemTypeContextWindowMenu);
  EXPECT_EQ(clone->Write(1, "X", nullptr), 0);
  copy->Release();
  entry->Release();
}

}  // namespace
