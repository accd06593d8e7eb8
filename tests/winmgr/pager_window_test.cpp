// The pager window itself ("ZVWM"): its size limits, private messages,
// keys, drags, caption, the close that only hides or gathers every window,
// and the picture the desktop entries cut their miniatures from. The pager
// is made as the program makes it, with QLMX.INI in a temporary directory.
#include <gtest/gtest.h>
#include <windows.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "app/window/WindowFrame.h"
#include "base/ListNode.h"
#include "commands/CommandItems.h"
#include "draw/GdiHandles.h"
#include "items/GItem.h"
#include "items/ItemAttributes.h"
#include "menuview/DrawStyle.h"
#include "menuview/PopupMenu.h"
#include "tests/support/TestSupport.h"
#include "winmgr/DesktopMenus.h"
#include "winmgr/Pager.h"
#include "winmgr/SystemMenu.h"
#include "tests/winmgr/WinMgrTestSupport.h"

using namespace wmtest;

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What the popup that the pager opened showed at its head; the popup is
// ended (a timer of the test while it tracks).
std::string g_popupHead;
void CALLBACK RecordAndEndPopup(HWND, UINT, UINT_PTR id, DWORD) {
  if (!testsupport::VisibleMenu()) return;
  KillTimer(nullptr, id);
  GItem* root = CurrentPopup ? CurrentPopup->Root : nullptr;
  if (root)
    g_popupHead = std::string(root->Label.c_str()) + "|" + root->Cmd.c_str() + "|" +
                  (root->SubItemFlags && !root->SubItemFlags->bWithoutHead ? "head" : "no head");
  EndMenu();
}

class PagerWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    savedIni_ = Config.IniPath.c_str();
    Config.IniPath = dir_.File("QLMX.INI").c_str();
    Config.SwitchToActiveWindow = 0;
    Config.AlwaysStickIcons = 1;
    Config.WithBitmapCache = 1;
    Config.ShowIconsInVD = 1;
    Config.SavePrivateDesktop = 0;
  }
  void TearDown() override {
    if (Pager && Pager->hwnd) DestroyWindow(Pager->hwnd);
    EXPECT_EQ(Pager, nullptr) << "the pager goes with its window";
    Pager = nullptr;
    ListNode::FreeChain(HookManager.stickyWindows);
    HookManager.stickyWindows = nullptr;
    Config.IniPath = savedIni_.c_str();
  }
  DesktopPager* Make(int cols, int rows) {
    Config.Cols = cols;
    Config.Rows = rows;
    DesktopPager* pager = CreateDesktopPager();
    EXPECT_NE(pager, nullptr);
    EXPECT_EQ(Pager, pager);
    return pager;
  }
  static SIZE Client(HWND w) {
    RECT r = {};
    GetClientRect(w, &r);
    return SIZE{r.right, r.bottom};
  }
  static LRESULT Command(DesktopPager* p, WPARAM command, LPARAM argument) {
    return SendMessageA(p->hwnd, WM_VDCOMMAND, command, argument);
  }
  testsupport::TempDir dir_{"qlpager"};
  std::string savedIni_;
};

TEST_F(PagerWindowTest, IsTheProgramsZvwmWindowAndResizingKeepsThePlanesShape) {
  DesktopPager* p = Make(3, 2);
  ASSERT_NE(p->hwnd, nullptr);
  char cls[16] = "";
  GetClassNameA(p->hwnd, cls, sizeof cls);
  EXPECT_STREQ(cls, "ZVWM");
  EXPECT_EQ(FindWindowA("ZVWM", nullptr), p->hwnd);
  EXPECT_TRUE(IsWindowVisible(p->hwnd)) << "shown without a stored placement";
  struct Case {
    int width, height;
  } cases[] = {{700, 700}, {400, 150}, {20, 20}, {1000, 90}};
  for (const Case& c : cases) {
    SetWindowPos(p->hwnd, nullptr, 0, 0, c.width, c.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const SIZE s = Client(p->hwnd);
    // 3 x 2 screens of 4:3 are twice as wide as high.
    EXPECT_NEAR(s.cy, s.cx / 2, 1) << c.width << " x " << c.height;
    EXPECT_GE(s.cy, 64) << c.width << " x " << c.height;
    EXPECT_GE(s.cx, 96) << c.width << " x " << c.height;
  }
  // Another grid from the configuration dialog: the window takes its shape
  // and the picture of the old one goes.
  InvalidateRect(p->hwnd, nullptr, FALSE);
  UpdateWindow(p->hwnd);
  ASSERT_NE(p->picture, nullptr);
  Config.Cols = 2;
  Config.Rows = 2;
  p->ApplySettings();
  EXPECT_EQ(p->picture, nullptr);
  const SIZE s = Client(p->hwnd);
  EXPECT_NEAR(s.cy, s.cx * 3 / 4, 1) << "2 x 2 screens of 4:3";
  EXPECT_EQ(p->cellWidth, static_cast<float>(s.cx) / 2);
}

TEST_F(PagerWindowTest, MessagesSwitchStickAndBadOnesChangeNothing) {
  Helper helper({"Normal:100:100:n"});
  ASSERT_TRUE(helper.Started());
  HWND w = helper["Normal"];
  DesktopPager* p = Make(2, 2);
  const RECT before = RectOf(w);
  // Commands above 5, command 0, and any command while a drag runs.
  EXPECT_EQ(Command(p, 6, MAKELONG(2, 2)), 0);
  EXPECT_EQ(Command(p, 0, MAKELONG(2, 2)), 0);
  p->draggedWindow = p->hwnd;
  EXPECT_EQ(Command(p, 1, MAKELONG(2, 2)), 0);
  EXPECT_EQ(Command(p, 3, reinterpret_cast<LPARAM>(w)), 0);
  p->draggedWindow = nullptr;
  EXPECT_EQ(p->currentColumn, 1);
  EXPECT_EQ(p->currentRow, 1);
  EXPECT_TRUE(SameRect(RectOf(w), before));
  EXPECT_EQ(SendMessageA(p->hwnd, WM_VDISSTICKY, reinterpret_cast<WPARAM>(w), 0), 0);

  // Column 1, row 2.
  EXPECT_EQ(Command(p, 1, MAKELONG(1, 2)), 1);
  EXPECT_EQ(p->currentColumn, 1);
  EXPECT_EQ(p->currentRow, 2);
  EXPECT_EQ(RectOf(w).top, before.top - H);
  EXPECT_EQ(p->busy, 1) << "until timer 3";
  EXPECT_TRUE(PumpUntil([&] { return p->busy == 0; }, 3000));
  EXPECT_EQ(Command(p, 2, 0), 1);

  EXPECT_EQ(Command(p, 3, reinterpret_cast<LPARAM>(w)), 1);
  EXPECT_EQ(static_cast<int>(SendMessageA(p->hwnd, WM_VDISSTICKY, reinterpret_cast<WPARAM>(w), 0)), -1);
  EXPECT_EQ(Command(p, 4, reinterpret_cast<LPARAM>(w)), 1);
  EXPECT_EQ(SendMessageA(p->hwnd, WM_VDISSTICKY, reinterpret_cast<WPARAM>(w), 0), 0);
  EXPECT_EQ(Command(p, 1, MAKELONG(1, 1)), 1);
  EXPECT_TRUE(SameRect(RectOf(w), before));
}

TEST_F(PagerWindowTest, CloseOutsideShutdownAndTheFlashEndHidden) {
  DesktopPager* p = Make(2, 2);
  HWND h = p->hwnd;
  SendMessageA(h, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(h));
  EXPECT_FALSE(IsWindowVisible(h));
  EXPECT_EQ(Pager, p);
  SendMessageA(h, WM_VDFLASH, 0, 0);
  EXPECT_TRUE(IsWindowVisible(h)) << "shown for a moment";
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(h); }, 3000));
  testsupport::PumpFor(200);
  EXPECT_FALSE(IsWindowVisible(h)) << "and hidden at the end";
  // Hidden, it keeps its picture current for the desktop entries.
  p->DropPicture();
  p->dirty = 1;
  EXPECT_TRUE(PumpUntil([&] { return p->picture != nullptr; }, 3000)) << "repainted while hidden";
  EXPECT_EQ(p->dirty, 0);
  // Minimizing hides it.
  ShowWindow(h, SW_SHOWNOACTIVATE);
  SendMessageA(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_FALSE(IsWindowVisible(h));
  EXPECT_FALSE(IsIconic(h));
}

TEST_F(PagerWindowTest, ArrowsStepWithinTheGridAndTabWraps) {
  DesktopPager* p = Make(2, 2);
  struct Step {
    UINT key;
    int column, row;
  } steps[] = {{VK_UP, 1, 1},   {VK_LEFT, 1, 1}, {VK_RIGHT, 2, 1}, {VK_RIGHT, 2, 1}, {VK_DOWN, 2, 2},
               {VK_DOWN, 2, 2}, {VK_TAB, 1, 1},  {VK_TAB, 2, 1},   {VK_TAB, 1, 2},   {VK_LEFT, 1, 2},
               {VK_UP, 1, 1}};
  for (const Step& s : steps) {
    SendMessageA(p->hwnd, WM_KEYDOWN, s.key, 0);
    EXPECT_EQ(p->currentColumn, s.column) << "key " << s.key;
    EXPECT_EQ(p->currentRow, s.row) << "key " << s.key;
  }
}

TEST_F(PagerWindowTest, DoubleClickOnAnEmptySpotSwitchesTheCaption) {
  DesktopPager* p = Make(2, 2);
  EXPECT_EQ(p->withCaption, 0) << "WithCaption is 0 when not stored";
  const std::string before = ReadAll(Config.IniPath.c_str());
  // The bottom right corner of the client area: desktop (2,2), no window.
  const SIZE s = Client(p->hwnd);
  SendMessageA(p->hwnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(s.cx - 2, s.cy - 2));
  EXPECT_EQ(p->withCaption, 1);
  // The frame draws the caption; it keeps the window's style for itself.
  ASSERT_NE(p->frame, nullptr);
  EXPECT_TRUE(p->frame->savedStyle & WS_CAPTION);
  SendMessageA(p->hwnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(s.cx - 2, s.cy - 2));
  EXPECT_EQ(p->withCaption, 0);
  EXPECT_FALSE(p->frame->savedStyle & WS_CAPTION);
  EXPECT_EQ(ReadAll(Config.IniPath.c_str()), before) << "nothing written until exit";
}

// Drags, judged by window positions: a normal miniature moves its window by
// its displacement times the scale and its thread's other windows follow; a
// maximized one moves by whole desktops.
TEST_F(PagerWindowTest, DroppedMiniaturesMoveTheirWindows) {
  // The maximized window lies below the others.
  Helper helper({"Maxed:0:0:x", "Dragged:100:100:n", "Follower:400:300:p", "Gone:600:100:n"});
  ASSERT_TRUE(helper.Started());
  ASSERT_TRUE(PumpUntil([&] { return IsZoomed(helper["Maxed"]) != FALSE; }, 3000));
  DesktopPager* p = Make(2, 2);
  // Out of the way of the windows, so that the miniatures are found by the
  // plane and not by the window under the point.
  SetWindowPos(p->hwnd, HWND_TOPMOST, 700, 500, 300, 240, SWP_NOACTIVATE);
  p->UpdateScale();
  auto drag = [&](HWND w, int dx, int dy) {
    const RECT mini = p->ScreenToPagerRect(RectOf(w));
    const int x = mini.left + 3, y = mini.top + 3;
    SendMessageA(p->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    EXPECT_EQ(p->draggedWindow, w);
    SendMessageA(p->hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(p->hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + dx / 2, y + dy / 2));
    SendMessageA(p->hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + dx, y + dy));
    SendMessageA(p->hwnd, WM_LBUTTONUP, 0, MAKELPARAM(x + dx, y + dy));
    EXPECT_EQ(p->draggedWindow, nullptr);
  };
  // A window that goes during its drag is forgotten at the button's release.
  HWND gone = helper["Gone"];
  const RECT goneMini = p->ScreenToPagerRect(RectOf(gone));
  const RECT draggedBefore = RectOf(helper["Dragged"]);
  SendMessageA(p->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(goneMini.left + 3, goneMini.top + 3));
  ASSERT_EQ(p->draggedWindow, gone);
  SendMessageA(p->hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(goneMini.left + 3, goneMini.top + 3));
  SendMessageA(p->hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(goneMini.left + 8, goneMini.top + 6));
  SendMessageTimeoutA(gone, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(gone); }, 3000));
  SendMessageA(p->hwnd, WM_LBUTTONUP, 0, MAKELPARAM(goneMini.left + 8, goneMini.top + 6));
  EXPECT_EQ(p->draggedWindow, nullptr);
  EXPECT_TRUE(SameRect(RectOf(helper["Dragged"]), draggedBefore)) << "its thread's windows stay";
  // A normal window: 5 x 4 pager pixels.
  const RECT dragged = RectOf(helper["Dragged"]), follower = RectOf(helper["Follower"]);
  drag(helper["Dragged"], 5, 4);
  const int mx = static_cast<int>(5 * p->scaleX), my = static_cast<int>(4 * p->scaleY);
  EXPECT_EQ(RectOf(helper["Dragged"]).left, dragged.left + mx);
  EXPECT_EQ(RectOf(helper["Dragged"]).top, dragged.top + my);
  EXPECT_EQ(RectOf(helper["Follower"]).left, follower.left + mx) << "its thread's other window follows";
  EXPECT_EQ(RectOf(helper["Follower"]).top, follower.top + my);
  // The maximized one onto desktop (2,1): one screen to the right, still
  // maximized.
  const RECT maxed = RectOf(helper["Maxed"]);
  const RECT cell = p->DesktopCellRect(2, 1);
  const RECT mini = p->ScreenToPagerRect(maxed);
  drag(helper["Maxed"], cell.left - mini.left + 5, 2);
  EXPECT_EQ(RectOf(helper["Maxed"]).left, maxed.left + W);
  EXPECT_EQ(RectOf(helper["Maxed"]).top, maxed.top);
  EXPECT_TRUE(IsZoomed(helper["Maxed"]));
}

TEST_F(PagerWindowTest, ARightClickOnAMiniatureOpensItsWindowsMenuUnderItsTitle) {
  Helper helper({"Clicked:100:100:n"});
  ASSERT_TRUE(helper.Started());
  DesktopPager* p = Make(2, 2);
  SetWindowPos(p->hwnd, HWND_TOPMOST, 700, 500, 300, 240, SWP_NOACTIVATE);
  p->UpdateScale();
  const RECT mini = p->ScreenToPagerRect(RectOf(helper["Clicked"]));
  g_popupHead.clear();
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, RecordAndEndPopup);
  SendMessageA(p->hwnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(mini.left + 3, mini.top + 3));
  KillTimer(nullptr, timer);
  EXPECT_EQ(g_popupHead, "Clicked|MNU_VDCONTSYSMENU|head");
  EXPECT_EQ(p->currentColumn, 1) << "a click on a miniature does not switch";
  // Not on a miniature: a switch to the desktop under the point.
  const RECT cell = p->DesktopCellRect(2, 2);
  SendMessageA(p->hwnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(cell.right - 2, cell.bottom - 2));
  EXPECT_EQ(p->currentColumn, 2);
  EXPECT_EQ(p->currentRow, 2);
}

TEST_F(PagerWindowTest, TheSavedPlacementAndCaptionComeBack) {
  Config.SavePrivateDesktop = 1;
  DesktopPager* p = Make(2, 2);
  SetWindowPos(p->hwnd, nullptr, 300, 200, 260, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  p->SetCaption(1);
  const RECT before = RectOf(p->hwnd);
  p->exitFlag = 1;
  SendMessageA(p->hwnd, WM_CLOSE, 0, 0);
  ASSERT_EQ(Pager, nullptr);
  p = Make(2, 2);
  EXPECT_EQ(p->withCaption, 1);
  ASSERT_NE(p->frame, nullptr);
  EXPECT_TRUE(p->frame->savedStyle & WS_CAPTION);
  const RECT after = RectOf(p->hwnd);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  const SIZE s = Client(p->hwnd);
  EXPECT_NEAR(s.cy, s.cx * 3 / 4, 1) << "the plane's shape";
}

// The close at exit: windows on four desktops, (2,2) current. Every one is
// on the screen afterwards at its place in its desktop; the placement is
// written only with SavePrivateDesktop, and a read-only QLMX.INI stops
// neither the gathering nor the close and stays as it was.
TEST_F(PagerWindowTest, TheCloseAtExitGathersEveryWindowAndSavesOnlyThePlacement) {
  Helper helper({"OnOne:100:100:n", "OnTwo:1124:150:n", "OnThree:200:868:n", "OnFour:1324:968:x"});
  ASSERT_TRUE(helper.Started());
  ASSERT_TRUE(PumpUntil([&] { return IsZoomed(helper["OnFour"]) != FALSE; }, 3000));
  struct Case {
    const char* what;
    int save, readOnly;
  } cases[] = {{"not saved", 0, 0}, {"saved", 1, 0}, {"read-only file", 1, 1}};
  for (const Case& c : cases) {
    {
      std::ofstream ini(Config.IniPath.c_str(), std::ios::binary | std::ios::trunc);
      ini << "[VirtualDesktop]\r\nCols=2\r\nRows=2\r\nOther=kept\r\n";
    }
    Config.SavePrivateDesktop = c.save;
    DesktopPager* p = Make(2, 2);
    ASSERT_NE(p, nullptr);
    Place(helper["OnOne"], 100, 100);
    Place(helper["OnTwo"], 1124, 150);
    Place(helper["OnThree"], 200, 868);
    ASSERT_EQ(SwitchDesktop(p, 2, 2), 1);
    // Read-only, and held open by another program that lets nobody write
    // (the attribute alone does not stop root under Wine).
    SetFileAttributesA(Config.IniPath.c_str(), c.readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
    HANDLE held = c.readOnly ? CreateFileA(Config.IniPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                           OPEN_EXISTING, 0, nullptr)
                             : INVALID_HANDLE_VALUE;
    const std::string before = ReadAll(Config.IniPath.c_str());
    HWND h = p->hwnd;
    p->exitFlag = 1;
    SendMessageA(h, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(h)) << c.what;
    EXPECT_EQ(Pager, nullptr) << c.what;
    struct {
      const char* title;
      LONG x, y;
    } expected[] = {{"OnOne", 100, 100}, {"OnTwo", 100, 150}, {"OnThree", 200, 100}};
    for (const auto& e : expected) {
      EXPECT_EQ(RectOf(helper[e.title]).left, e.x) << e.title << ", " << c.what;
      EXPECT_EQ(RectOf(helper[e.title]).top, e.y) << e.title << ", " << c.what;
    }
    const RECT four = RectOf(helper["OnFour"]);
    EXPECT_TRUE(IsZoomed(helper["OnFour"])) << c.what;
    EXPECT_GE(four.left + (four.right - four.left) / 2, 0) << c.what;
    EXPECT_LT(four.left + (four.right - four.left) / 2, W) << c.what;
    const std::string after = ReadAll(Config.IniPath.c_str());
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    if (!c.save || c.readOnly) {
      EXPECT_EQ(after, before) << c.what;
    } else {
      EXPECT_NE(after.find("Other=kept"), std::string::npos);
      EXPECT_NE(after.find("WinPos="), std::string::npos);
      EXPECT_NE(after.find("WithCaption=0"), std::string::npos);
    }
    SetFileAttributesA(Config.IniPath.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

TEST_F(PagerWindowTest, DesktopEntriesCutTheirMiniaturesFromThePicture) {
  Helper helper({"Shown:100:100:n"});
  ASSERT_TRUE(helper.Started());
  DesktopPager* p = Make(2, 2);
  auto* beyondItem = new InternalMNUExecItem("MNU_VD");
  auto* firstItem = new InternalMNUExecItem("MNU_VD");
  InternalMNUExecItem& beyond = *beyondItem;
  InternalMNUExecItem& first = *firstItem;
  beyond.Params = "3;1";
  first.Params = "1;1";
  auto pixel = [](HBITMAP b, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    const COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
  };
  HBITMAP b = nullptr;
  ASSERT_EQ(PaintDesktopItemImage(&beyond, &b, 40, 30, 0), 1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(pixel(b, 20, 15), GetSysColor(COLOR_BACKGROUND)) << "(3,1) on 2 x 2";
  GdiDelete(b);
  ASSERT_EQ(PaintDesktopItemImage(&first, &b, 40, 30, 0), 1);
  EXPECT_EQ(pixel(b, 0, 0), RGB(255, 255, 255)) << "the current desktop's raised edge";
  EXPECT_EQ(pixel(b, 39, 29), RGB(0, 0, 0));
  GdiDelete(b);

  // Paints and miniatures leave no GDI object behind.
  const long objects = GdiLiveObjects();
  for (int i = 0; i < 1000; ++i) {
    InvalidateRect(p->hwnd, nullptr, FALSE);
    UpdateWindow(p->hwnd);
    if (i % 10 == 0) {
      p->DropPicture();
      HBITMAP m = nullptr;
      EXPECT_EQ(PaintDesktopItemImage(&first, &m, 40, 30, 0), 1);
      GdiDelete(m);
    }
  }
  EXPECT_EQ(GdiLiveObjects(), objects) << "the picture, kept, is the same one";

  // Without the cache there is no picture after a paint, so no miniature.
  Config.WithBitmapCache = 0;
  InvalidateRect(p->hwnd, nullptr, FALSE);
  UpdateWindow(p->hwnd);
  EXPECT_EQ(p->picture, nullptr);
  b = nullptr;
  EXPECT_EQ(PaintDesktopItemImage(&first, &b, 40, 30, 0), 0);
  EXPECT_EQ(b, nullptr);
  Config.WithBitmapCache = 1;

  // Choosing an entry switches once its menu has closed (the pager's
  // message).
  auto* second = new InternalMNUExecItem("MNU_VD");
  second->Params = "2;1";
  EXPECT_EQ(ExecuteDesktopItem(second, nullptr), 1);
  EXPECT_EQ(p->currentColumn, 1) << "not before the menu has closed";
  EXPECT_TRUE(PumpUntil([&] { return p->currentColumn == 2 && p->currentRow == 1; }, 3000));
  EXPECT_EQ(RectOf(helper["Shown"]).left, 100 - W);
  second->Release();
  beyondItem->Release();
  firstItem->Release();
}

// Paints while a desktop list is open without the picture cache: each
// entry asks for its miniature, gets none, and nothing asks for a paint
// again, so the paints stop once the menu is drawn.
std::map<HWND, int> g_paints;
LRESULT CALLBACK CountPaints(int code, WPARAM w, LPARAM l) {
  const MSG* m = reinterpret_cast<const MSG*>(l);
  if (code == HC_ACTION && w == PM_REMOVE && m->message == WM_PAINT) ++g_paints[m->hwnd];
  return CallNextHookEx(nullptr, code, w, l);
}
int g_ticks = 0;
void CALLBACK EndAfterAWhile(HWND, UINT, UINT_PTR id, DWORD) {
  if (++g_ticks < 15) return;
  KillTimer(nullptr, id);
  EndMenu();
}

TEST_F(PagerWindowTest, ADesktopListWithoutTheCacheShowsNoMiniaturesAndStopsPainting) {
  Helper helper({"Shown:100:100:n"});
  ASSERT_TRUE(helper.Started());
  DesktopPager* p = Make(2, 2);
  Config.WithBitmapCache = 0;
  p->DropPicture();
  GItem* list = CreateDesktopListSubmenu(helper["Shown"], "Desktops");
  ASSERT_NE(list, nullptr);
  PopupMenuModel* popup = CreatePopupMenuModel(HookManager, list, &GlobalDrawStyle);
  list->Release();
  ASSERT_NE(popup, nullptr);
  g_paints.clear();
  g_ticks = 0;
  HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, CountPaints, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  const UINT_PTR timer = SetTimer(nullptr, 0, 100, EndAfterAWhile);
  popup->Track(p->hwnd, POINT{300, 300}, 0);
  KillTimer(nullptr, timer);
  UnhookWindowsHookEx(hook);
  ClosePopupMenuModel(HookManager, 1);
  EXPECT_GE(g_ticks, 15) << "the menu was open 1.5 s";
  int total = 0;
  for (const auto& e : g_paints) total += e.second;
  EXPECT_GT(total, 0) << "the menu was drawn";
  EXPECT_LE(total, 20) << "paints in 1.5 s over " << g_paints.size() << " windows";
  EXPECT_EQ(p->picture, nullptr) << "no picture without the cache";
  Config.WithBitmapCache = 1;
}

}  // namespace
