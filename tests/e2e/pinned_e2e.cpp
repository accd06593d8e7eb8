// The pinned menu end to end: qlmx32.exe in a Wine virtual desktop; a
// right click on the desktop opens its menu, a click on the menu's title
// tears it off into a "Pinned Menu" window, and real clicks and keys
// (xdotool) work its list: submenu entries open their popups beside them,
// ordinary entries run on release.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "tests/e2e/MenuProgram.h"
#include "tests/support/DesktopEnvironment.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::BinDir;
using testsupport::CloseWindows;
using testsupport::CountWindows;
using testsupport::PumpFor;
using testsupport::PumpUntil;
using testsupport::RunProgram;
using testsupport::Screenshot;
using testsupport::VisibleMenu;
using testsupport::WindowRect;
using testsupport::WriteBytes;
using testsupport::XdoAt;
using testsupport::Xdotool;

const char kDesktop[] = "qlpinned";

// ------------------------------------------------------------ the rig

testsupport::DesktopEnvironment* g_desktop = testsupport::AddDesktopEnvironment(kDesktop);

class Program : public MenuProgram {
public:
  explicit Program(const std::string& extra = "", int drawStyle = 3)
      : MenuProgram(g_desktop->cfg, kDesktop, extra, drawStyle) {}

  // Opens the desktop menu and clicks its title: the torn-off window, or
  // null; the menu's top-left corner in menuAt.
  HWND TearOff(POINT* menuAt) {
    // A loaded machine has let a first right click after the start pass
    // unseen: up to five tries, each waiting longer for the menu.
    for (int attempt = 0; attempt < 5; ++attempt) {
      Xdotool(XdoAt(POINT{600, 300}) + "click 3");
      HWND menu = nullptr;
      if (!PumpUntil([&] { return (menu = VisibleMenu()) != nullptr; }, 8000)) continue;
      PumpFor(300);
      const RECT r = WindowRect(menu);
      if (menuAt) *menuAt = POINT{r.left, r.top};
      Xdotool(XdoAt(POINT{r.left + 20, r.top + 8}) + "click 1");
      HWND w = nullptr;
      if (PumpUntil([&] { return (w = FindWindowA("PWZPopClass", "Main Menu")) != nullptr && IsWindowVisible(w); },
                    5000)) {
        PumpFor(800);
        return w;
      }
      for (int i = 0; i < 3 && VisibleMenu(); ++i) {
        keybd_event(VK_ESCAPE, 0, 0, 0);
        keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
        PumpFor(300);
      }
      PumpFor(800);
    }
    return nullptr;
  }
};

// The rectangle of a list entry on the screen, from the entries' heights.
RECT EntryRect(HWND window, int index) {
  HWND list = GetWindow(window, GW_CHILD);
  RECT client;
  GetClientRect(list, &client);
  int top = 0;
  for (int i = 0; i < index; ++i) top += static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, i, 0));
  const int h = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, index, 0));
  RECT r = {0, top, client.right, top + h};
  MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}
POINT Middle(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class Pinned : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(g_desktop->problem, ""); }
  void TearDown() override {
    Xdotool("mouseup 1");
    for (int i = 0; i < 3 && VisibleMenu(); ++i) {
      keybd_event(VK_ESCAPE, 0, 0, 0);
      keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
      PumpFor(300);
    }
  }
};

}  // namespace

// The title's pin box tears the menu off at the menu's corner; entries:
// Notepad, Second, Tools >, Games >.
TEST_F(Pinned, ATornOffMenuActsLikeAPopupThatStaysOpen) {
  Program program;
  ASSERT_TRUE(program.up);
  POINT menuAt = {};
  HWND w = program.TearOff(&menuAt);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(WindowRect(w).left, menuAt.x);
  EXPECT_EQ(WindowRect(w).top, menuAt.y);
  ASSERT_EQ(SendMessageA(GetWindow(w, GW_CHILD), LB_GETCOUNT, 0, 0), 4);

  // A press on a submenu entry opens its popup at (right - 5, top).
  const RECT tools = EntryRect(w, 2);
  Xdotool(XdoAt(Middle(tools)) + "mousedown 1");
  HWND popup = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (popup = VisibleMenu()) != nullptr; }, 4000)) << "no popup";
  PumpFor(300);
  EXPECT_EQ(WindowRect(popup).left, tools.right - 5);
  EXPECT_EQ(WindowRect(popup).top, tools.top);
  Xdotool("mouseup 1");
  PumpFor(300);
  EXPECT_NE(VisibleMenu(), nullptr) << "the release over its entry keeps it open";
  // A click on the open entry is swallowed: it stays open.
  Xdotool(XdoAt(Middle(tools)) + "click 1");
  PumpFor(500);
  EXPECT_NE(VisibleMenu(), nullptr) << "a click on the open entry changes nothing";
  // Left closes it.
  keybd_event(VK_LEFT, 0, 0, 0);
  keybd_event(VK_LEFT, 0, KEYEVENTF_KEYUP, 0);
  EXPECT_TRUE(PumpUntil([] { return VisibleMenu() == nullptr; }, 3000)) << "Left closes the popup";
  PumpFor(GetDoubleClickTime() + 200);

  // Pressed on one entry and released on another: nothing runs.
  const int notepads = CountWindows("Notepad");
  Xdotool(XdoAt(Middle(EntryRect(w, 0))) + "mousedown 1 sleep 0.2 " + XdoAt(Middle(EntryRect(w, 1))) + "mouseup 1");
  PumpFor(2500);
  EXPECT_EQ(CountWindows("Notepad"), notepads) << "a release elsewhere runs nothing";
  // Released on the entry pressed: it runs once.
  Xdotool(XdoAt(Middle(EntryRect(w, 0))) + "click 1");
  EXPECT_TRUE(PumpUntil([&] { return CountWindows("Notepad") == notepads + 1; }, 15000)) << "notepad did not start";
  PumpFor(1500);
  EXPECT_EQ(CountWindows("Notepad"), notepads + 1) << "it ran once";
  CloseWindows("Notepad");
  PumpUntil([&] { return CountWindows("Notepad") == notepads; }, 5000);
  // A double click runs once too.
  Xdotool(XdoAt(Middle(EntryRect(w, 1))) + "click --repeat 2 --delay 80 1");
  EXPECT_TRUE(PumpUntil([&] { return CountWindows("Notepad") == notepads + 1; }, 15000));
  PumpFor(2500);
  EXPECT_EQ(CountWindows("Notepad"), notepads + 1) << "a double click runs once";
  CloseWindows("Notepad");
  PumpFor(1000);
  Screenshot(w, "pinned-look3.png");
}

TEST_F(Pinned, DraggingOntoAnotherSubmenuEntryOpensItsPopup) {
  Program program;
  ASSERT_TRUE(program.up);
  HWND w = program.TearOff(nullptr);
  ASSERT_NE(w, nullptr);
  const RECT tools = EntryRect(w, 2), games = EntryRect(w, 3);
  Xdotool(XdoAt(Middle(tools)) + "mousedown 1");
  HWND popup = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (popup = VisibleMenu()) != nullptr; }, 4000));
  EXPECT_EQ(WindowRect(popup).top, tools.top);
  PumpFor(GetDoubleClickTime() + 200);
  Xdotool(XdoAt(Middle(games)));
  EXPECT_TRUE(PumpUntil(
      [&] {
        HWND m = VisibleMenu();
        return m && WindowRect(m).top == games.top;
      },
      5000))
      << "the popup of the other entry opens";
  Xdotool("mouseup 1");
}

TEST_F(Pinned, WithTheSubMarkOnlyItsLastPixelsOpenThePopup) {
  Program program("MenuWMPopupOverSubMark=1\r\nMenuWMPopupOverSubMarkWide=20\r\n");
  ASSERT_TRUE(program.up);
  HWND w = program.TearOff(nullptr);
  ASSERT_NE(w, nullptr);
  const RECT tools = EntryRect(w, 2);
  Xdotool(XdoAt(POINT{tools.right - 40, Middle(tools).y}) + "mousedown 1");
  PumpFor(1500);
  EXPECT_EQ(VisibleMenu(), nullptr) << "left of the sub-mark nothing opens";
  Xdotool(XdoAt(POINT{tools.right - 8, Middle(tools).y}));
  EXPECT_TRUE(PumpUntil([] { return VisibleMenu() != nullptr; }, 4000)) << "the last 20 pixels open it";
  Xdotool("mouseup 1");
}

// Pictures of a pinned menu and of a hierarchical list (the Games submenu
// opens as one) in each look, kept in the build tree.
TEST_F(Pinned, EachLookPaintsItsMenuWindows) {
  for (int look = 1; look <= 3; ++look) {
    Program program("", look);
    ASSERT_TRUE(program.up);
    HWND w = program.TearOff(nullptr);
    ASSERT_NE(w, nullptr) << "look " << look;
    Screenshot(w, "pinned-look" + std::to_string(look) + ".png");
    // The Games submenu's title: a hierarchical list.
    const RECT games = EntryRect(w, 3);
    Xdotool(XdoAt(Middle(games)) + "mousedown 1");
    HWND popup = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (popup = VisibleMenu()) != nullptr; }, 4000)) << "look " << look;
    Xdotool("mouseup 1");
    PumpFor(400);
    const RECT p = WindowRect(popup);
    Xdotool(XdoAt(POINT{p.left + 20, p.top + 8}) + "click 1");
    HWND list = nullptr;
    EXPECT_TRUE(PumpUntil([&] { return (list = FindWindowA("PWZPopClass", "Games")) != nullptr && IsWindowVisible(list); },
                          5000))
        << "look " << look;
    if (list) {
      PumpFor(800);
      Screenshot(list, "hierlist-look" + std::to_string(look) + ".png");
      EXPECT_EQ(SendMessageA(GetWindow(list, GW_CHILD), LB_GETCOUNT, 0, 0), 1) << "look " << look;
    }
  }
}

// ------------------------------------------------------------ scroll bars of list windows

namespace {

// The list box of a menu window.
HWND ListBoxOf(HWND window) {
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char cls[32] = "";
    GetClassNameA(c, cls, sizeof cls);
    if (lstrcmpiA(cls, "ListBox") == 0) return c;
  }
  return nullptr;
}
int TopIndex(HWND list) { return static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0)); }
int Count(HWND list) { return static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)); }
SIZE ClientSize(HWND w) {
  RECT r = {};
  GetClientRect(w, &r);
  return SIZE{r.right, r.bottom};
}
// The part of the list box's frame under a window-relative point.
int HitAt(HWND list, int x, int y) {
  const RECT r = WindowRect(list);
  return static_cast<int>(SendMessageA(list, WM_NCHITTEST, 0, MAKELPARAM(r.left + x, r.top + y)));
}
POINT Screen(HWND list, int x, int y) {
  const RECT r = WindowRect(list);
  return POINT{r.left + x, r.top + y};
}
// The entry's middle on the screen, from the entries' heights.
POINT EntryMiddle(HWND list, int index) {
  int top = 0;
  for (int i = TopIndex(list); i < index; ++i) top += static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, i, 0));
  POINT p = {40, top + static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, index, 0)) / 2};
  ClientToScreen(list, &p);
  return p;
}

// "Big": a submenu "Sub" of 50 entries, then nine programs.
void WriteBigMenu(const std::string& cfg) {
  std::string text = "[Big]\r\n1Type=1\r\n1Label=Sub\r\n1Cmd=BIG.MNU\r\n";
  for (int i = 2; i <= 10; ++i)
    text += std::to_string(i) + "Type=0\r\n" + std::to_string(i) + "Label=Program " + std::to_string(i) + "\r\n" +
            std::to_string(i) + "Cmd=notepad.exe\r\n";
  text += "[Sub]\r\n";
  for (int i = 1; i <= 50; ++i)
    text += std::to_string(i) + "Type=0\r\n" + std::to_string(i) + "Label=Entry " + std::to_string(i) + "\r\n" +
            std::to_string(i) + "Cmd=notepad.exe\r\n";
  WriteBytes(cfg + "\\BIG.MNU", text);
}

// A second start hands the running program a command that opens "Big" as
// a hierarchical list; its window, or null.
HWND OpenBigList() {
  WriteBigMenu(g_desktop->cfg);
  RunProgram("\"" + BinDir() + "\\qlmx32.exe\" /CMD ^Type=1^Label=Big^Cmd=BIG.MNU^SubItemFlags=iDefaultPinForm=2;", 15000,
      kDesktop);
  HWND w = nullptr;
  PumpUntil([&] { return (w = FindWindowA("PWZPopClass", "Big")) != nullptr && IsWindowVisible(w); }, 8000);
  PumpFor(800);
  return w;
}

}  // namespace

// Each look (look 1 has no arrows: its ends jump to the start and the end);
// pictures of looks 0 and 1 go to the build tree.
TEST_F(Pinned, AListWindowsBarsComeGoScrollAndDrag) {
  const int V = GetSystemMetrics(SM_CXVSCROLL), H = GetSystemMetrics(SM_CYHSCROLL);
  for (int look : {0, 1, 2, 3}) {
    SCOPED_TRACE("look " + std::to_string(look));
    Program program("", look);
    ASSERT_TRUE(program.up);
    HWND w = OpenBigList();
    ASSERT_NE(w, nullptr) << "the second start opened no list";
    HWND list = ListBoxOf(w);
    ASSERT_NE(list, nullptr);
    char cls[32] = "";
    GetClassNameA(list, cls, sizeof cls);
    EXPECT_STREQ(cls, "ListBox") << "the thumb's line steps need this class name";
    ASSERT_EQ(Count(list), 10);
    const RECT lr = WindowRect(list);
    const int width = lr.right - lr.left, height = lr.bottom - lr.top;

    // The list shows its column header (the submenu leaves it open), above
    // the entries and the vertical bar.
    const int top = height - (H + 1) - ClientSize(list).cy;
    EXPECT_GT(top, 0) << "the column header";
    EXPECT_EQ(HitAt(list, width / 2, top / 2), 33) << "the header's place";

    // Everything fits: no vertical bar; the bottom bar shows its two
    // toggles and no arrows.
    EXPECT_EQ(ClientSize(list).cx, width) << "no vertical bar";
    EXPECT_EQ(HitAt(list, width - 1 - H / 2, height - H / 2), 55);
    EXPECT_EQ(HitAt(list, width - 1 - H - 2 - H / 2, height - H / 2), 56);
    EXPECT_EQ(HitAt(list, 5, height - H / 2), 0) << "no arrow";
    if (look == 0) {
      Screenshot(w, "listbars-look0-fits.png");
      // A right click on a toggle shows its tooltip at the button.
      Xdotool(XdoAt(Screen(list, width - 1 - H / 2, height - H / 2)) + "click 3");
      HWND tip = nullptr;
      EXPECT_TRUE(PumpUntil(
          [&] { return (tip = FindWindowA("ZToolTip", nullptr)) != nullptr && IsWindowVisible(tip); }, 3000))
          << "no tooltip";
      if (tip) {
        EXPECT_GE(WindowRect(tip).top, lr.bottom - H - 2) << "at the button";
      }
      Xdotool(XdoAt(Screen(list, width / 2, height / 2)));
      PumpFor(300);
    }

    // Expanding the submenu brings the vertical bar, ending above the
    // bottom bar.
    Xdotool(XdoAt(EntryMiddle(list, 0)) + "click --repeat 2 --delay 80 1");
    ASSERT_TRUE(PumpUntil([&] { return Count(list) == 60; }, 5000)) << "the submenu did not expand";
    PumpFor(500);
    EXPECT_EQ(ClientSize(list).cx, width - (V + 1)) << "the vertical bar";
    const int downY = height - (H + 1) - 3;  // just above the bottom bar
    EXPECT_EQ(HitAt(list, width - V / 2, downY), look == 1 ? 46 : 41);
    EXPECT_EQ(HitAt(list, width - 1 - H / 2, height - H / 2), 55) << "the bottom bar under it";
    if (look < 2) Screenshot(w, "listbars-look" + std::to_string(look) + ".png");

    if (look != 1) {
      // Holding the down arrow: a step at once, then one every 50 ms.
      Xdotool(XdoAt(Screen(list, width - V / 2, downY)) + "mousedown 1");
      PumpFor(30);
      const int first = TopIndex(list);
      EXPECT_GE(first, 1) << "one step at once";
      PumpFor(600);
      const int held = TopIndex(list);
      EXPECT_GE(held - first, 3) << "repeats while held";
      EXPECT_LE(held - first, 14) << "no faster than every 50 ms";
      // Off the arrow the steps stop; back on they resume.
      Xdotool(XdoAt(Screen(list, width / 2, height / 2)));
      const int off = TopIndex(list);
      PumpFor(500);
      EXPECT_EQ(TopIndex(list), off) << "off the arrow nothing scrolls";
      Xdotool(XdoAt(Screen(list, width - V / 2, downY)));
      PumpFor(3500);
      const int end = TopIndex(list);
      EXPECT_GT(end, off) << "back on it the steps resume";
      PumpFor(400);
      EXPECT_EQ(TopIndex(list), end) << "at the end the top index stays";
      Xdotool("mouseup 1");
      PumpFor(300);
      // Dragging the thumb back up moves the top index with it.
      RECT thumbArea = {width - V, top, width, downY};
      int thumbY = -1;
      for (int y = thumbArea.top + V; y < thumbArea.bottom; ++y)
        if (HitAt(list, width - V / 2, y) == 42) {
          thumbY = y + 3;
          break;
        }
      ASSERT_GE(thumbY, 0) << "no thumb";
      Xdotool(XdoAt(Screen(list, width - V / 2, thumbY)) + "mousedown 1 sleep 0.2 " +
        XdoAt(Screen(list, width - V / 2, thumbY - 40)));
      const int dragged = TopIndex(list);
      EXPECT_LT(dragged, end) << "the thumb moved the list up";
      EXPECT_GT(dragged, 0);
      Xdotool(XdoAt(Screen(list, width - V / 2, top)) + "mouseup 1");
      EXPECT_TRUE(PumpUntil([&] { return TopIndex(list) == 0; }, 2000)) << "dragged to the top";
    } else {
      // Look 1: the bottom end jumps to the end, the top end to the start.
      Xdotool(XdoAt(Screen(list, width - V / 2, downY)) + "click 1");
      EXPECT_TRUE(PumpUntil([&] { return TopIndex(list) > 30; }, 2000)) << "the bottom end";
      Xdotool(XdoAt(Screen(list, width - V / 2, top + 3)) + "click 1");
      EXPECT_TRUE(PumpUntil([&] { return TopIndex(list) == 0; }, 2000)) << "the top end";
      // The thumb's lower third steps a line.
      int lowerThird = -1;
      for (int y = top; y < downY && lowerThird < 0; ++y)
        if (HitAt(list, width - V / 2, y) == 41) lowerThird = y + 2;
      ASSERT_GE(lowerThird, 0) << "no lower third";
      Xdotool(XdoAt(Screen(list, width - V / 2, lowerThird)) + "click 1");
      EXPECT_TRUE(PumpUntil([&] { return TopIndex(list) >= 1; }, 2000)) << "the lower third";
      Xdotool(XdoAt(Screen(list, width - V / 2, top + 3)) + "click 1");
      EXPECT_TRUE(PumpUntil([&] { return TopIndex(list) == 0; }, 2000));
    }
    PumpFor(GetDoubleClickTime() + 100);

    // Collapsing it again hides the vertical bar.
    Xdotool(XdoAt(EntryMiddle(list, 0)) + "click --repeat 2 --delay 80 1");
    ASSERT_TRUE(PumpUntil([&] { return Count(list) == 10; }, 5000)) << "the submenu did not collapse";
    PumpFor(500);
    EXPECT_EQ(TopIndex(list), 0);
    EXPECT_EQ(ClientSize(list).cx, width) << "the vertical bar went";
    PostMessageA(w, WM_CLOSE, 0, 0);
    PumpFor(500);
  }
}

// ------------------------------------------------------------ the column header of list windows

namespace {

int Extent(HWND list) { return static_cast<int>(SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0)); }
// One row of the screen's pixels across the list box's window.
std::vector<COLORREF> ScreenRow(HWND list, int y) {
  const RECT r = WindowRect(list);
  const int w = r.right - r.left;
  std::vector<COLORREF> row(static_cast<size_t>(w));
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -1;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, w, 1, screen, r.left, r.top + y, SRCCOPY);
  GdiFlush();
  for (int x = 0; x < w; ++x) row[static_cast<size_t>(x)] = static_cast<const DWORD*>(bits)[x] & 0xFFFFFF;
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return row;
}
// The shift (0 to 80 pixels to the left) under which the row after matches
// the row before best over the range [from, to) of the row after.
int BestLeftShift(const std::vector<COLORREF>& before, const std::vector<COLORREF>& after, int from, int to) {
  int best = -1, bestCount = -1;
  for (int shift = 0; shift <= 80; ++shift) {
    int count = 0;
    for (int x = from; x < to && x + shift < static_cast<int>(before.size()); ++x)
      count += after[static_cast<size_t>(x)] == before[static_cast<size_t>(x + shift)];
    if (count > bestCount) {
      bestCount = count;
      best = shift;
    }
  }
  return best;
}
POINT ClientOrigin(HWND list) {
  POINT p = {0, 0};
  ClientToScreen(list, &p);
  return p;
}
// Double-clicks entry index: true when it opened the submenu "Sub" below it
// (and closes it again).
bool ExpandsSub(HWND list, int index) {
  PumpFor(GetDoubleClickTime() + 100);
  Xdotool(XdoAt(EntryMiddle(list, index)) + "click --repeat 2 --delay 80 1");
  if (!PumpUntil([&] { return Count(list) == 60; }, 5000)) return false;
  PumpFor(GetDoubleClickTime() + 100);
  Xdotool(XdoAt(EntryMiddle(list, index)) + "click --repeat 2 --delay 80 1");
  PumpUntil([&] { return Count(list) == 10; }, 5000);
  PumpFor(300);
  return true;
}

}  // namespace

// In each look: the bottom bar's header toggle (the rightmost button) hides
// and shows the header, a click on a column sorts by it, the columns toggle
// switches the header's columns, an edge drag resizes a column, and the
// header follows the list sideways, also right after a resize.
TEST_F(Pinned, AListWindowsHeaderTogglesSortsResizesAndScrolls) {
  const int H = GetSystemMetrics(SM_CYHSCROLL);
  for (int look : {0, 1, 2, 3}) {
    SCOPED_TRACE("look " + std::to_string(look));
    Program program("", look);
    ASSERT_TRUE(program.up);
    HWND w = OpenBigList();
    ASSERT_NE(w, nullptr) << "the second start opened no list";
    HWND list = ListBoxOf(w);
    ASSERT_NE(list, nullptr);
    const RECT lr = WindowRect(list);
    const int width = lr.right - lr.left, height = lr.bottom - lr.top;
    const int header = height - (H + 1) - ClientSize(list).cy;
    ASSERT_GT(header, 0) << "the column header";
    const POINT headerToggle = Screen(list, width - 1 - H / 2, height - H / 2);
    const POINT columnsToggle = Screen(list, width - 1 - H - 2 - H / 2, height - H / 2);
    // The header holds the label column; the extent is its width.
    const int extent = Extent(list);
    ASSERT_GT(extent, 0);
    ASSERT_LT(extent, width) << "the label column alone";

    // The header toggle hides the header: the entries move up by its
    // height; a second click shows it again.
    const POINT origin = ClientOrigin(list);
    Xdotool(XdoAt(headerToggle) + "click 1");
    EXPECT_TRUE(PumpUntil([&] { return ClientOrigin(list).y == origin.y - header; }, 5000))
        << "hidden, the entries move up by the header's height";
    EXPECT_NE(HitAt(list, width / 2, header / 2), 33) << "no header";
    Xdotool(XdoAt(headerToggle) + "click 1");
    EXPECT_TRUE(PumpUntil([&] { return ClientOrigin(list).y == origin.y; }, 5000)) << "shown again";
    EXPECT_EQ(HitAt(list, width / 2, header / 2), 33);
    EXPECT_TRUE(PumpUntil([&] { return Extent(list) == extent; }, 3000)) << "the same columns again";

    // A press on the label column released off it does nothing: "Sub" stays
    // first; a click sorts by the label, which puts it after the nine
    // "Program" entries.
    const POINT labelColumn = Screen(list, extent / 2, header / 2);
    Xdotool(XdoAt(labelColumn) + "mousedown 1 sleep 0.2 " + XdoAt(Screen(list, extent / 2, header + 20)) + "mouseup 1");
    PumpFor(800);
    EXPECT_TRUE(ExpandsSub(list, 0)) << "a release off the column sorts nothing";
    Xdotool(XdoAt(labelColumn) + "click 1");
    PumpFor(800);
    EXPECT_TRUE(ExpandsSub(list, 9)) << "sorted by the label";

    // The columns toggle switches to the other column set (wider: more
    // columns).
    Xdotool(XdoAt(columnsToggle) + "click 1");
    EXPECT_TRUE(PumpUntil([&] { return Extent(list) > width + 40; }, 5000)) << "the header's columns follow the toggle";
    // Scrolled sideways by 40 pixels, the header with its columns is drawn
    // 40 pixels to the left.
    PumpFor(500);
    const std::vector<COLORREF> unscrolled = ScreenRow(list, header / 2);
    SendMessageA(list, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 40), 0);
    PumpFor(800);
    EXPECT_EQ(BestLeftShift(unscrolled, ScreenRow(list, header / 2), 0, width - 40), 40)
        << "drawn 40 pixels to the left";
    SendMessageA(list, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
    PumpFor(500);

    // Dragging the label column's edge (where the label column alone ended)
    // 30 pixels to the right widens it; at the release the list's extent is
    // the header's new width.
    const int columns = Extent(list);
    Xdotool(XdoAt(Screen(list, extent - 1, header / 2)) + "mousedown 1 sleep 0.2 " +
      XdoAt(Screen(list, extent + 14, header / 2)) + XdoAt(Screen(list, extent + 29, header / 2)) + "mouseup 1");
    int resized = 0;
    EXPECT_TRUE(PumpUntil([&] { return (resized = Extent(list)) >= columns + 28 && resized <= columns + 32; }, 5000))
        << "extent " << resized << " was " << columns;
    // Right after the resize, scrolled sideways by 40 pixels: drawn 40
    // pixels to the left.
    PumpFor(500);
    const std::vector<COLORREF> wider = ScreenRow(list, header / 2);
    SendMessageA(list, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 40), 0);
    PumpFor(800);
    EXPECT_EQ(BestLeftShift(wider, ScreenRow(list, header / 2), 0, width - 40), 40)
        << "after the resize drawn 40 pixels to the left";
    SendMessageA(list, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
    PumpFor(500);
    Xdotool(XdoAt(columnsToggle) + "click 1");
    EXPECT_TRUE(PumpUntil([&] { return Extent(list) == extent + resized - columns; }, 5000))
        << "back to the label column, as wide as dragged";

    PostMessageA(w, WM_CLOSE, 0, 0);
    PumpFor(500);
  }
}
