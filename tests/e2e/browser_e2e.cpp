// The Browser end to end: qlmx32.exe in a Wine virtual desktop; a second
// start hands it a directory record whose window form is the Browser, and
// real clicks, keys and drags (xdotool) walk its columns and move its bars.
// Rectangles are read after each release, never the drag frame.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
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

const char kDesktop[] = "qlbrowser";

// ------------------------------------------------------------ the rig

testsupport::DesktopEnvironment* g_desktop = testsupport::AddDesktopEnvironment(kDesktop);

class Program : public MenuProgram {
public:
  // mainFlags: the SubItemFlags of the desktop menu's "Main Menu" record;
  // rootExtra: more sections of ROOT.MNU.
  explicit Program(const std::string& extra = "", int drawStyle = 3, const std::string& mainFlags = "",
                   const std::string& rootExtra = "")
      : MenuProgram(g_desktop->cfg, kDesktop, extra, drawStyle, mainFlags, rootExtra) {}
};


// The column list boxes of a Browser, by control id (the column's id).
std::vector<HWND> Columns(HWND browser) {
  std::vector<HWND> found;
  for (HWND c = GetWindow(browser, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char cls[32] = "";
    GetClassNameA(c, cls, sizeof cls);
    if (lstrcmpiA(cls, "ListBox") == 0) found.push_back(c);
  }
  std::sort(found.begin(), found.end(), [](HWND a, HWND b) { return GetDlgCtrlID(a) < GetDlgCtrlID(b); });
  return found;
}
// A child bar of the Browser's own class with the id, as wide as the gap
// (a column's) or as high (the main one).
HWND Bar(HWND browser, int id, bool vertical) {
  const int g = GetSystemMetrics(SM_CXHSCROLL) / 2;
  for (HWND c = GetWindow(browser, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char cls[32] = "";
    GetClassNameA(c, cls, sizeof cls);
    if (lstrcmpA(cls, "PWZPopClass_T") != 0 || GetDlgCtrlID(c) != id) continue;
    const RECT r = WindowRect(c);
    if (vertical ? r.right - r.left == g : r.bottom - r.top == g) return c;
  }
  return nullptr;
}
// The middle of a list entry on the screen, from the entries' heights.
POINT EntryPoint(HWND list, int index) {
  RECT client;
  GetClientRect(list, &client);
  int top = 0;
  for (int i = 0; i < index; ++i) top += static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, i, 0));
  const int h = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, index, 0));
  POINT p = {client.right / 2, top + h / 2};
  ClientToScreen(list, &p);
  return p;
}
bool BoxShown() { return FindWindowA("#32770", nullptr) != nullptr; }

// A directory tree of directories only, so that each list starts with the
// directory to open: A\B\C, and one file in A.
std::string MakeTree(const std::string& cfg) {
  const std::string root = cfg + "\\tree";
  CreateDirectoryA(root.c_str(), nullptr);
  CreateDirectoryA((root + "\\A").c_str(), nullptr);
  CreateDirectoryA((root + "\\A\\B").c_str(), nullptr);
  CreateDirectoryA((root + "\\A\\B\\C").c_str(), nullptr);
  WriteBytes(root + "\\A\\zfile.txt", "x");
  return root;
}

class Browser : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(g_desktop->problem, ""); }
  void TearDown() override { Xdotool("mouseup 1"); }
};

}  // namespace

TEST_F(Browser, ASecondStartOpensItAndItsColumnsWalkAndMove) {
  Program program;
  ASSERT_TRUE(program.up);
  const std::string tree = MakeTree(g_desktop->cfg);
  RunProgram("\"" + BinDir() + "\\qlmx32.exe\" /CMD ^Type=8^Label=Tree^Cmd=" + tree +
          "^SubItemFlags=iDefaultPinForm=3;",
      15000, kDesktop);
  HWND w = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (w = FindWindowA("PWZPopClass_T", nullptr)) != nullptr && IsWindowVisible(w); },
                        8000))
      << "no Browser opened";
  PumpFor(800);
  EXPECT_EQ(CountWindows("PWZPopClass_T"), 1) << "one top-level Browser";
  EXPECT_FALSE(BoxShown()) << "no not-yet box";
  ASSERT_EQ(Columns(w).size(), 1u);
  Screenshot(w, "browser-one-column.png");
  const int g = GetSystemMetrics(SM_CXHSCROLL) / 2;

  // A click on A opens a second column, on B a third.
  Xdotool(XdoAt(EntryPoint(Columns(w)[0], 0)) + "click 1");
  ASSERT_TRUE(PumpUntil([&] { return Columns(w).size() == 2; }, 4000)) << "A opened no column";
  PumpFor(300);
  auto cols = Columns(w);
  EXPECT_EQ(WindowRect(cols[1]).left, WindowRect(cols[0]).right + g);
  Xdotool(XdoAt(EntryPoint(cols[1], 0)) + "click 1");
  ASSERT_TRUE(PumpUntil([&] { return Columns(w).size() == 3; }, 4000)) << "B opened no column";
  PumpFor(300);
  cols = Columns(w);
  EXPECT_EQ(WindowRect(cols[2]).left, WindowRect(cols[1]).right + g);
  // A click on the file in the second column closes the third.
  Xdotool(XdoAt(EntryPoint(cols[1], 1)) + "click 1");
  EXPECT_TRUE(PumpUntil([&] { return Columns(w).size() == 2; }, 4000)) << "the file left the third open";
  // B again, then Left in the third column closes it.
  Xdotool(XdoAt(EntryPoint(Columns(w)[1], 0)) + "click 1");
  ASSERT_TRUE(PumpUntil([&] { return Columns(w).size() == 3; }, 4000));
  Xdotool(XdoAt(EntryPoint(Columns(w)[2], 0)) + "click 1");
  PumpFor(500);
  // The third column has the focus (C opened an empty fourth): Left
  // closes the third and the one beyond it.
  Xdotool("key Left");
  EXPECT_TRUE(PumpUntil([&] { return Columns(w).size() == 2; }, 4000)) << "Left closed no column";
  Screenshot(w, "browser-columns.png");

  cols = Columns(w);
  // The main splitter 30 down moves every column's top down by 30.
  HWND mainBar = Bar(w, 0, false);
  ASSERT_NE(mainBar, nullptr);
  const int top = WindowRect(Columns(w)[0]).top;
  const RECT m = WindowRect(mainBar);
  const POINT mgrip = {m.left + 200, (m.top + m.bottom) / 2};
  Xdotool(XdoAt(mgrip) + "mousedown 1 sleep 0.2 mousemove " + std::to_string(mgrip.x) + " " + std::to_string(mgrip.y + 15) +
    " sleep 0.2 mousemove " + std::to_string(mgrip.x) + " " + std::to_string(mgrip.y + 30) + " sleep 0.2 mouseup 1");
  PumpUntil([&] { return WindowRect(Columns(w)[0]).top == top + 30; }, 3000);
  for (HWND c : Columns(w)) EXPECT_EQ(WindowRect(c).top, top + 30);
  // The first column's bar dragged 40 to the right widens it by 40 and
  // shifts the others.
  ASSERT_GE(cols.size(), 2u);
  const RECT c0 = WindowRect(cols[0]), c1 = WindowRect(cols[1]);
  HWND bar = Bar(w, 0, true);
  ASSERT_NE(bar, nullptr);
  const RECT b = WindowRect(bar);
  const POINT grip = {(b.left + b.right) / 2, (b.top + b.bottom) / 2};
  Xdotool(XdoAt(grip) + "mousedown 1 sleep 0.2 mousemove " + std::to_string(grip.x + 20) + " " + std::to_string(grip.y) +
    " sleep 0.2 mousemove " + std::to_string(grip.x + 40) + " " + std::to_string(grip.y) + " sleep 0.2 mouseup 1");
  PumpUntil([&] { return WindowRect(cols[1]).left == c1.left + 40; }, 3000);
  EXPECT_EQ(WindowRect(cols[0]).right, c0.right + 40) << "widened by 40";
  EXPECT_EQ(WindowRect(cols[1]).left, c1.left + 40) << "the next shifted";
  // Dragged far left in steps of 20 it stops at the last accepted width:
  // the smallest width of at least 10 that a step reached.
  const RECT b2 = WindowRect(bar);
  const POINT grip2 = {(b2.left + b2.right) / 2, (b2.top + b2.bottom) / 2};
  const int before = WindowRect(cols[0]).right - WindowRect(cols[0]).left;
  std::string sweep = XdoAt(grip2) + "mousedown 1 sleep 0.2 ";
  int expected = before;
  for (int dx = 20; dx <= 400; dx += 20) {
    const int x = std::max(0, static_cast<int>(grip2.x) - dx);
    sweep += "mousemove " + std::to_string(x) + " " + std::to_string(grip2.y) + " sleep 0.15 ";
    const int width = before - (static_cast<int>(grip2.x) - x);
    if (width >= 10 && width < expected) expected = width;
  }
  Xdotool(sweep + "mouseup 1");
  PumpUntil([&] { return WindowRect(cols[0]).right - WindowRect(cols[0]).left == expected; }, 3000);
  EXPECT_EQ(WindowRect(cols[0]).right - WindowRect(cols[0]).left, expected) << "from " << before;
  EXPECT_EQ(WindowRect(cols[1]).left, WindowRect(cols[0]).right + g);
  Screenshot(w, "browser-moved.png");
  PostMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(w); }, 4000));
}

// The title entry of a popup whose record asks for the Browser opens one.
TEST_F(Browser, APopupsTitleOpensTheBrowserItsRecordAsksFor) {
  Program program("", 3, "iDefaultPinForm=3;");
  ASSERT_TRUE(program.up);
  HWND w = nullptr;
  for (int attempt = 0; attempt < 3 && !w; ++attempt) {
    Xdotool(XdoAt(POINT{600, 300}) + "click 3");
    HWND menu = nullptr;
    if (!PumpUntil([&] { return (menu = testsupport::VisibleMenu()) != nullptr; }, 4000)) continue;
    PumpFor(300);
    const RECT r = WindowRect(menu);
    Xdotool(XdoAt(POINT{r.left + 20, r.top + 8}) + "click 1");
    PumpUntil([&] { return (w = FindWindowA("PWZPopClass_T", nullptr)) != nullptr && IsWindowVisible(w); }, 5000);
    for (int i = 0; i < 3 && testsupport::VisibleMenu(); ++i) {
      keybd_event(VK_ESCAPE, 0, 0, 0);
      keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
      PumpFor(300);
    }
  }
  ASSERT_NE(w, nullptr) << "the title opened no Browser";
  PumpFor(500);
  EXPECT_EQ(CountWindows("PWZPopClass_T"), 1);
  EXPECT_FALSE(BoxShown()) << "no not-yet box";
  auto cols = Columns(w);
  ASSERT_EQ(cols.size(), 1u);
  EXPECT_EQ(SendMessageA(cols[0], LB_GETCOUNT, 0, 0), 4) << "the main menu's four entries";
  char title[64] = "";
  GetWindowTextA(w, title, sizeof title);
  EXPECT_STREQ(title, "Main Menu");
  PostMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(w); }, 4000));
}

// The shelves above the columns: the named menu "Browser's SysShelf" as a
// row of 30 x 38 cells with labels, worked with real double clicks; the
// main splitter gives the system shelf the height it moves; and ROOT.MNU,
// which holds the named menu, stays as it was byte for byte.
TEST_F(Browser, TheNamedMenuShelfRunsItsEntriesAndTheSplitterSizesTheSystemShelf) {
  const std::string& cfg = g_desktop->cfg;
  const std::string shelfMenu = "[Shelf]\r\n1Type=0\r\n1Label=Run\r\n1Cmd=" + BinDir() +
                                "\\e2e_window.exe\r\n1Params=Shelf Helper\r\n"
                                "2Type=1\r\n2Label=Tools\r\n2Cmd=MAIN.MNU\r\n"
                                "3Type=0\r\n3Label=Pad\r\n3Cmd=notepad.exe\r\n";
  WriteBytes(cfg + "\\SHELF.MNU", shelfMenu);
  Program program("", 3, "", "[Browser's SysShelf]\r\n1Type=1\r\n1Label=Shelf\r\n1Cmd=SHELF.MNU\r\n");
  ASSERT_TRUE(program.up);
  const std::string root = testsupport::ReadBytes(cfg + "\\ROOT.MNU");
  const std::string tree = MakeTree(cfg);
  RunProgram("\"" + BinDir() + "\\qlmx32.exe\" /CMD ^Type=8^Label=Tree^Cmd=" + tree +
                 "^SubItemFlags=iDefaultPinForm=3;",
             15000, kDesktop);
  HWND w = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (w = FindWindowA("PWZPopClass_T", nullptr)) != nullptr && IsWindowVisible(w); },
                        8000))
      << "no Browser opened";
  PumpFor(800);
  // The shelves by their control ids: directory 1001, system 1002, named
  // menu 1003.
  HWND named = GetDlgItem(w, 1003), sys = GetDlgItem(w, 1002), dir = GetDlgItem(w, 1001);
  ASSERT_TRUE(named && sys && dir);
  EXPECT_EQ(WindowRect(named).bottom - WindowRect(named).top, 38 + 4) << "cells of 30 x 38";
  Screenshot(w, "browser-shelves.png");
  auto cell = [&](int index) {
    POINT p = {5 + index * 35 + 12, 2 + 19};
    ClientToScreen(named, &p);
    return p;
  };
  auto helpers = [] {
    int n = 0;
    for (HWND h = FindWindowA(nullptr, "Shelf Helper"); h; h = FindWindowExA(nullptr, h, nullptr, "Shelf Helper")) ++n;
    return n;
  };
  // A double click on the program's cell runs it once.
  Xdotool(XdoAt(cell(0)) + "click --repeat 2 --delay 80 1");
  EXPECT_TRUE(PumpUntil([&] { return helpers() == 1; }, 8000)) << "the entry did not run";
  PumpFor(1500);
  EXPECT_EQ(helpers(), 1) << "run once";
  for (HWND h; (h = FindWindowA(nullptr, "Shelf Helper")) != nullptr;) {
    PostMessageA(h, WM_CLOSE, 0, 0);
    PumpUntil([&] { return !IsWindow(h); }, 4000);
  }
  // A double click on the submenu's cell shows it in the columns.
  Xdotool(XdoAt(cell(1)) + "click --repeat 2 --delay 80 1");
  EXPECT_TRUE(PumpUntil(
      [&] {
        for (HWND c : Columns(w))
          if (SendMessageA(c, LB_GETCOUNT, 0, 0) == 1) return true;
        return false;
      },
      4000))
      << "no column shows the submenu's one entry";
  EXPECT_FALSE(BoxShown());

  // The main splitter 30 down: the system shelf takes the 30, the
  // directory shelf moves down with the splitter as high as before.
  HWND mainBar = Bar(w, 0, false);
  ASSERT_NE(mainBar, nullptr);
  const RECT sys0 = WindowRect(sys), dir0 = WindowRect(dir), named0 = WindowRect(named);
  const RECT m = WindowRect(mainBar);
  const POINT grip = {m.left + 200, (m.top + m.bottom) / 2};
  Xdotool(XdoAt(grip) + "mousedown 1 sleep 0.2 mousemove " + std::to_string(grip.x) + " " +
          std::to_string(grip.y + 15) + " sleep 0.2 mousemove " + std::to_string(grip.x) + " " +
          std::to_string(grip.y + 30) + " sleep 0.2 mouseup 1");
  PumpUntil([&] { return WindowRect(sys).bottom == sys0.bottom + 30; }, 3000);
  EXPECT_EQ(WindowRect(sys).top, sys0.top);
  EXPECT_EQ(WindowRect(sys).bottom, sys0.bottom + 30) << "the system shelf takes the height";
  EXPECT_EQ(WindowRect(dir).top, dir0.top + 30);
  EXPECT_EQ(WindowRect(dir).bottom - WindowRect(dir).top, dir0.bottom - dir0.top) << "the directory shelf's height";
  const RECT named1 = WindowRect(named);
  EXPECT_TRUE(EqualRect(&named0, &named1) != FALSE) << "the named-menu shelf stays";
  Screenshot(w, "browser-shelves-split.png");

  PostMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(w); }, 4000));
  EXPECT_EQ(testsupport::ReadBytes(cfg + "\\ROOT.MNU"), root) << "ROOT.MNU byte for byte";
  EXPECT_EQ(testsupport::ReadBytes(cfg + "\\SHELF.MNU"), shelfMenu);
}

// The xdotool words of a drag from one point to another in small steps,
// so that the drag starts and the target sees the pointer over it.
// With a key name, that key is held from the press to the release.
std::string DragWords(POINT from, POINT to, const std::string& key = "") {
  std::string words = XdoAt(from) + (key.empty() ? "" : "keydown " + key + " sleep 0.2 ") + "mousedown 1 sleep 0.3 ";
  for (int i = 1; i <= 6; ++i)
    words += "mousemove " + std::to_string(from.x + (to.x - from.x) * i / 6) + " " +
             std::to_string(from.y + (to.y - from.y) * i / 6) + " sleep 0.1 ";
  return words + "sleep 0.3 mousemove " + std::to_string(to.x) + " " + std::to_string(to.y + 1) + " mousemove " +
         std::to_string(to.x) + " " + std::to_string(to.y) + " sleep 0.4 mouseup 1" +
         (key.empty() ? "" : " sleep 0.2 keyup " + key);
}

// The directory shelf shows the file selected in the second column in a
// cell of its own; that cell dragged onto the cell above the first column
// (the tree's directory) with Ctrl held copies the file there; the
// original stays.
TEST_F(Browser, AFileDroppedOnADirectoryShelfCellIsCopiedThere) {
  Program program;
  ASSERT_TRUE(program.up);
  const std::string tree = MakeTree(g_desktop->cfg);
  DeleteFileA((tree + "\\zfile.txt").c_str());
  RunProgram("\"" + BinDir() + "\\qlmx32.exe\" /CMD ^Type=8^Label=Tree^Cmd=" + tree +
                 "^SubItemFlags=iDefaultPinForm=3;",
             15000, kDesktop);
  HWND w = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (w = FindWindowA("PWZPopClass_T", nullptr)) != nullptr && IsWindowVisible(w); },
                        8000))
      << "no Browser opened";
  PumpFor(800);
  Xdotool(XdoAt(EntryPoint(Columns(w)[0], 0)) + "click 1");
  ASSERT_TRUE(PumpUntil([&] { return Columns(w).size() == 2; }, 4000)) << "A opened no column";
  PumpFor(GetDoubleClickTime() + 300);
  auto cols = Columns(w);
  ASSERT_EQ(SendMessageA(cols[1], LB_GETCOUNT, 0, 0), 2) << "B and zfile.txt";
  Xdotool(XdoAt(EntryPoint(cols[1], 1)) + "click 1");
  PumpFor(GetDoubleClickTime() + 300);
  HWND dir = GetDlgItem(w, 1001);
  ASSERT_NE(dir, nullptr);
  const RECT c0 = WindowRect(cols[0]), c1 = WindowRect(cols[1]), d = WindowRect(dir);
  // The file's cell: the first drawn pixel right of the second column, on
  // the icons' row.
  const int row = d.top + 2 + 16;
  HDC screen = GetDC(nullptr);
  const COLORREF back = GetPixel(screen, d.right - 3, row);
  int left = -1;
  for (int x = c1.right + 2; x < d.right - 3 && left < 0; ++x)
    if (GetPixel(screen, x, row) != back) left = x;
  ReleaseDC(nullptr, screen);
  Screenshot(w, "browser-dirshelf-file.png");
  ASSERT_GE(left, 0) << "no cell for the selected file";
  const POINT from = {left + 12, row};
  const POINT target = {(c0.left + c0.right) / 2, row};
  Xdotool(DragWords(from, target, "ctrl"));
  EXPECT_TRUE(PumpUntil([&] { return GetFileAttributesA((tree + "\\zfile.txt").c_str()) != INVALID_FILE_ATTRIBUTES; },
                        8000))
      << "not copied into the tree's directory";
  EXPECT_EQ(testsupport::ReadBytes(tree + "\\zfile.txt"), "x");
  EXPECT_EQ(testsupport::ReadBytes(tree + "\\A\\zfile.txt"), "x") << "the original stays";
  // The copy's progress window may show for a moment; no box stays.
  PumpUntil([] { return !BoxShown(); }, 5000);
  char title[128] = "";
  if (HWND box = FindWindowA("#32770", nullptr)) GetWindowTextA(box, title, sizeof title);
  EXPECT_FALSE(BoxShown()) << "a box: " << title;
  Screenshot(w, "browser-dirshelf-drop.png");
  PostMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(w); }, 4000));
  DeleteFileA((tree + "\\zfile.txt").c_str());
}

// Drawn pixels in the icon place of a 50 x 50 cell of a shelf (the system
// and directory shelves' cells): cell i spans 5 + 55 i to 50 + 55 i.
int CellPixels(HWND shelf, int index) {
  const RECT r = WindowRect(shelf);
  HDC screen = GetDC(nullptr);
  const COLORREF back = GetPixel(screen, r.right - 4, r.top + 20);
  const int left = r.left + 5 + 55 * index;
  int n = 0;
  for (int y = r.top + 4; y < r.top + 34; y += 2)
    for (int x = left + 8; x < left + 40; x += 2) n += GetPixel(screen, x, y) != back ? 1 : 0;
  ReleaseDC(nullptr, screen);
  return n;
}
POINT CellCentre(HWND shelf, int index) {
  const RECT r = WindowRect(shelf);
  return POINT{r.left + 5 + 55 * index + 22, r.top + 2 + 18};
}
// Drawn pixels around a point of the screen (a directory shelf's cell sits
// above the middle of its column).
int PixelsAround(POINT p, HWND shelf) {
  const RECT r = WindowRect(shelf);
  HDC screen = GetDC(nullptr);
  const COLORREF back = GetPixel(screen, r.right - 4, r.top + 20);
  int n = 0;
  for (int y = p.y - 14; y < p.y + 14; y += 2)
    for (int x = p.x - 14; x < p.x + 14; x += 2) n += GetPixel(screen, x, y) != back ? 1 : 0;
  ReleaseDC(nullptr, screen);
  return n;
}

// The system shelf takes a directory shelf's cell dropped on an empty
// place; its cell dragged onto another Browser's system shelf is copied
// there and stays; dragged to an empty cell of its own shelf it moves.
TEST_F(Browser, SystemShelfCellsMoveWithinTheirShelfAndAreCopiedToAnotherBrowser) {
  Program program;
  ASSERT_TRUE(program.up);
  const std::string tree = MakeTree(g_desktop->cfg);
  auto open = [&](const char* label) {
    std::vector<HWND> before;
    for (HWND h = FindWindowA("PWZPopClass_T", nullptr); h; h = FindWindowExA(nullptr, h, "PWZPopClass_T", nullptr))
      before.push_back(h);
    RunProgram("\"" + BinDir() + "\\qlmx32.exe\" /CMD ^Type=8^Label=" + label + "^Cmd=" + tree +
                   "^SubItemFlags=iDefaultPinForm=3;",
               15000, kDesktop);
    HWND made = nullptr;
    PumpUntil(
        [&] {
          for (HWND h = FindWindowA("PWZPopClass_T", nullptr); h; h = FindWindowExA(nullptr, h, "PWZPopClass_T", nullptr))
            if (IsWindowVisible(h) && std::find(before.begin(), before.end(), h) == before.end()) made = h;
          return made != nullptr;
        },
        8000);
    return made;
  };
  HWND one = open("One");
  ASSERT_NE(one, nullptr);
  PumpFor(800);
  HWND two = open("Two");
  ASSERT_NE(two, nullptr);
  PumpFor(800);
  // One above, Two below it, neither covering the other's shelves.
  SetWindowPos(one, nullptr, 0, 0, 600, 360, SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(two, nullptr, 0, 380, 600, 360, SWP_NOZORDER | SWP_NOACTIVATE);
  PumpFor(800);
  HWND sysOne = GetDlgItem(one, 1002), dirOne = GetDlgItem(one, 1001), sysTwo = GetDlgItem(two, 1002);
  ASSERT_TRUE(sysOne && dirOne && sysTwo);
  ASSERT_EQ(CellPixels(sysOne, 0), 0) << "the system shelf starts empty";
  ASSERT_EQ(CellPixels(sysTwo, 0), 0);
  const RECT c0 = WindowRect(Columns(one)[0]);
  const POINT treeCell = {(c0.left + c0.right) / 2, WindowRect(dirOne).top + 20};
  ASSERT_GT(PixelsAround(treeCell, dirOne), 0) << "the directory shelf shows the tree";

  Xdotool(DragWords(treeCell, CellCentre(sysOne, 0)));
  EXPECT_TRUE(PumpUntil([&] { return CellPixels(sysOne, 0) > 0; }, 4000)) << "the empty cell took the item";
  EXPECT_GT(PixelsAround(treeCell, dirOne), 0) << "the directory shelf keeps its cell";
  PumpFor(GetDoubleClickTime() + 200);

  Xdotool(DragWords(CellCentre(sysOne, 0), CellCentre(sysTwo, 1)));
  EXPECT_TRUE(PumpUntil([&] { return CellPixels(sysTwo, 1) > 0; }, 4000)) << "the other Browser took a copy";
  PumpFor(500);
  EXPECT_GT(CellPixels(sysOne, 0), 0) << "the cell stays in its own Browser";
  PumpFor(GetDoubleClickTime() + 200);

  Xdotool(DragWords(CellCentre(sysOne, 0), CellCentre(sysOne, 2)));
  EXPECT_TRUE(PumpUntil([&] { return CellPixels(sysOne, 2) > 0 && CellPixels(sysOne, 0) == 0; }, 4000))
      << "moved within its shelf";
  EXPECT_GT(CellPixels(sysTwo, 1), 0);
  EXPECT_FALSE(BoxShown());
  Screenshot(one, "browser-two-shelves.png");
  for (HWND w : {one, two}) {
    PostMessageA(w, WM_CLOSE, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(w); }, 4000));
  }
}

// Pixels of the selection colour in the label place of a 50 x 50 cell:
// the selected cell's label stands on it.
int SelectionPixels(HWND shelf, int index) {
  const RECT r = WindowRect(shelf);
  const COLORREF selected = GetSysColor(COLOR_HIGHLIGHT);
  HDC screen = GetDC(nullptr);
  int n = 0;
  for (int y = r.top + 2 + 33; y < r.top + 2 + 50; ++y)
    for (int x = r.left + 5 + 55 * index; x < r.left + 50 + 55 * index; ++x)
      n += GetPixel(screen, x, y) == selected ? 1 : 0;
  ReleaseDC(nullptr, screen);
  return n;
}

// A click selects a system shelf cell; Right and Left step over the empty
// cell between two items and wrap at the ends.
TEST_F(Browser, AClickSelectsAShelfCellAndTheArrowsSkipEmptyCellsAndWrap) {
  Program program;
  ASSERT_TRUE(program.up);
  const std::string tree = MakeTree(g_desktop->cfg);
  RunProgram("\"" + BinDir() + "\\qlmx32.exe\" /CMD ^Type=8^Label=Tree^Cmd=" + tree +
                 "^SubItemFlags=iDefaultPinForm=3;",
             15000, kDesktop);
  HWND w = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (w = FindWindowA("PWZPopClass_T", nullptr)) != nullptr && IsWindowVisible(w); },
                        8000))
      << "no Browser opened";
  SetWindowPos(w, nullptr, 0, 0, 600, 360, SWP_NOZORDER | SWP_NOACTIVATE);
  PumpFor(800);
  HWND sys = GetDlgItem(w, 1002), dir = GetDlgItem(w, 1001);
  ASSERT_TRUE(sys && dir);
  const RECT c0 = WindowRect(Columns(w)[0]);
  const POINT treeCell = {(c0.left + c0.right) / 2, WindowRect(dir).top + 20};
  for (int cell : {0, 2}) {
    Xdotool(DragWords(treeCell, CellCentre(sys, cell)));
    ASSERT_TRUE(PumpUntil([&] { return CellPixels(sys, cell) > 0; }, 4000)) << "cell " << cell << " took no item";
    PumpFor(GetDoubleClickTime() + 200);
  }
  ASSERT_EQ(CellPixels(sys, 1), 0);
  Xdotool(XdoAt(CellCentre(sys, 0)) + "click 1");
  const struct {
    const char* key;
    int selected, other;
  } steps[] = {{nullptr, 0, 2}, {"Right", 2, 0}, {"Right", 0, 2}, {"Left", 2, 0}};
  for (const auto& step : steps) {
    if (step.key) Xdotool(std::string("key ") + step.key);
    const char* what = step.key ? step.key : "the click";
    EXPECT_TRUE(PumpUntil([&] { return SelectionPixels(sys, step.selected) > 0; }, 3000))
        << what << ": cell " << step.selected << " not selected";
    EXPECT_EQ(SelectionPixels(sys, step.other), 0) << what << ": cell " << step.other << " still selected";
    EXPECT_EQ(SelectionPixels(sys, 1), 0) << what << ": the empty cell";
  }
  Screenshot(w, "browser-shelf-keys.png");
  PostMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(w); }, 4000));
}

