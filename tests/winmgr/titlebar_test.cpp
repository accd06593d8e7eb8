// The title-bar buttons' tables: which windows get them, the caption and
// its limits, and the strip's size and the places of its buttons.
#include <gtest/gtest.h>
#include <windows.h>
#include <initializer_list>
#include <string>
#include <vector>
#include "draw/GdiHandles.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "items/ItemTree.h"
#include "items/SimpleItems.h"
#include "tests/winmgr/WinMgrTestSupport.h"
#include "winmgr/TitleBarGeometry.h"

TEST(TitleBarTables, WhichWindowsGetButtons) {
  const LONG_PTR normal = WS_OVERLAPPEDWINDOW;
  struct Row {
    const char* what;
    TitleBarWindowFacts facts;
    int answer;
  } rows[] = {
      {"a program's window", {"Notepad", false, false, false, normal, 0}, 1},
      {"a dialog", {"#32770", false, false, false, normal, 0}, 0},
      {"the taskbar", {"Shell_TrayWnd", false, false, false, normal, 0}, 0},
      {"a console", {"ConsoleWindowClass", false, false, false, normal, 0}, 0},
      {"ours", {"Notepad", false, true, false, normal, 0}, 0},
      {"a child", {"Notepad", true, false, false, normal, 0}, 0},
      {"minimized", {"Notepad", false, false, true, normal, 0}, 0},
      {"no border", {"Notepad", false, false, false, WS_POPUP | WS_SYSMENU, 0}, 0},
      {"a dialog frame", {"Notepad", false, false, false, WS_POPUP | WS_DLGFRAME | WS_SYSMENU, 0}, 1},
      {"no system menu", {"Notepad", false, false, false, WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME, 0}, 0},
      {"a tool window", {"Notepad", false, false, false, normal, WS_EX_TOOLWINDOW}, 0},
      {"a DOS box without system menu", {"tty", false, false, false, WS_POPUP, 0}, 1},
  };
  for (const Row& row : rows) EXPECT_EQ(TitleBarQualifies(row.facts), row.answer) << row.what;
  HWND own = CreateWindowExA(0, "STATIC", "own", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                             nullptr, nullptr);
  EXPECT_EQ(TitleBarQualifies(own), 0) << "a window of this program";
  DestroyWindow(own);
  EXPECT_EQ(TitleBarQualifies(own), 0) << "no window";
}

TEST(TitleBarTables, CaptionAndItsLimits) {
  const int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
  const int box = GetSystemMetrics(SM_CXSIZE), caption = GetSystemMetrics(SM_CYCAPTION);
  const int width = 400;
  struct Row {
    const char* what;
    LONG_PTR style, exStyle;
    UINT classStyle;
    int windows4;
    int top, right, rightLimit, leftLimit;
  } rows[] = {
      {"thick frame, both boxes", WS_OVERLAPPEDWINDOW, 0, 0, 1, fy, width - fx, width - fx - 3 * box, fx + caption},
      {"no close box", WS_OVERLAPPEDWINDOW, 0, CS_NOCLOSE, 1, fy, width - fx, width - fx - 2 * box, fx + caption},
      {"help box", WS_OVERLAPPEDWINDOW, WS_EX_CONTEXTHELP, 0, 1, fy, width - fx, width - fx - 4 * box, fx + caption},
      {"plain border, no boxes", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 1, 1, width - 1, width - 1 - box, 1 + caption},
      {"one box before Windows 4.x", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 1, width - 1,
       width - 1 - box - 2, 1 + caption},
      {"both boxes before Windows 4.x", WS_OVERLAPPEDWINDOW, 0, 0, 0, fy, width - fx, width - fx - 2 * box - 2,
       fx + caption},
      {"no system menu", WS_POPUP | WS_CAPTION | WS_THICKFRAME, 0, 0, 1, fy, width - fx, width - fx - box, fx},
  };
  for (const Row& row : rows) {
    const CaptionGeometry g = CaptionGeometryFor(width, row.style, row.exStyle, row.classStyle, row.windows4);
    EXPECT_EQ(g.caption.top, row.top) << row.what;
    EXPECT_EQ(g.caption.bottom, row.top + caption) << row.what;
    EXPECT_EQ(g.caption.right, row.right) << row.what;
    EXPECT_EQ(g.rightLimit, row.rightLimit) << row.what;
    EXPECT_EQ(g.leftLimit, row.leftLimit) << row.what;
  }
}

TEST(TitleBarTables, StripSizeAndTheButtonsWhereTheyArePainted) {
  struct SizeRow {
    const char* what;
    int buttons, dividers, caption;
    int cx, cy;
  } sizes[] = {
      {"two buttons and a divider", 2, 1, 20, 46, 18},
      {"only inline heads", 0, 0, 20, 2, 18},
      {"a caption of 14", 2, 1, 14, 46 * 12 / 18, 12},
      {"a caption of 26", 1, 0, 26, 20 * 24 / 18, 24},
  };
  for (const SizeRow& row : sizes) {
    const SIZE s = TitleStripSize(row.buttons, row.dividers, row.caption);
    EXPECT_EQ(s.cx, row.cx) << row.what;
    EXPECT_EQ(s.cy, row.cy) << row.what;
  }

  // A leaf, a divider and a submenu, laid out from the right limit 300.
  const long live = GItem::LiveItems();
  GItem* menu = new SubINIItem("Title", "");
  GItem* leaf = new INIItem;
  GItem* divider = new HDivItem;
  GItem* sub = new SubINIItem("Sub", "");
  menu->SetFirstChild(leaf);
  leaf->SetNext(divider);
  divider->SetNext(sub);
  struct HitRow {
    int caption, x;
    GItem* child;
    int left, right;
  } hits[] = {
      {20, 299, nullptr, 0, 0},     {20, 298, leaf, 281, 299},    {20, 281, leaf, 281, 299},
      {20, 280, divider, 272, 281}, {20, 271, sub, 254, 272},     {20, 253, nullptr, 0, 0},
      {14, 299, leaf, 288, 300},    {14, 287, divider, 282, 288}, {14, 280, sub, 270, 282},
  };
  for (const HitRow& row : hits) {
    int left = 0, right = 0;
    GItem* hit = TitleStripChildAt(menu, 300, row.caption, row.x, &left, &right);
    EXPECT_EQ(hit, row.child) << "caption " << row.caption << ", x " << row.x;
    if (!row.child || hit != row.child) continue;
    EXPECT_EQ(left, row.left) << row.x;
    EXPECT_EQ(right, row.right) << row.x;
  }
  leaf->Release();
  divider->Release();
  sub->Release();
  ReleaseItemChain(menu);
  menu->Release();
  EXPECT_EQ(GItem::LiveItems(), live);
}

// The rendered strip: its size for the caption, raised outside, the pressed
// button sunk and the others flat; rendering it a thousand times leaves no
// GDI object behind.
TEST(TitleBarTables, TheStripIsRenderedRaisedWithThePressedButtonSunk) {
  const long live = GItem::LiveItems();
  GItem* menu = new SubINIItem("Title", "");
  GItem* leaf = new INIItem;
  GItem* divider = new HDivItem;
  GItem* sub = new SubINIItem("Sub", "");
  menu->SetFirstChild(leaf);
  leaf->SetNext(divider);
  divider->SetNext(sub);
  auto pixels = [](HBITMAP strip, std::initializer_list<POINT> points) {
    std::vector<COLORREF> found;
    GdiDC dc(GdiMemoryDC(nullptr));
    SelectGuard keep(dc.get(), strip);
    for (POINT p : points) found.push_back(GetPixel(dc.get(), p.x, p.y));
    return found;
  };
  const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
  for (GItem* pressed : {static_cast<GItem*>(nullptr), leaf}) {
    SIZE size = {0, 0};
    HBITMAP strip = RenderTitleStrip(menu, nullptr, pressed, nullptr, 20, &size);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(size.cx, 46);
    EXPECT_EQ(size.cy, 18);
    // The strip's own edge, then the leaf's cell (27..44, 1..16).
    const std::vector<COLORREF> got = pixels(strip, {{30, 0}, {45, 5}, {30, 17}, {27, 5}, {30, 1}, {44, 8}, {30, 16}, {36, 8}});
    EXPECT_EQ(got[0], white);
    EXPECT_EQ(got[1], black);
    EXPECT_EQ(got[2], black);
    if (pressed) {
      EXPECT_EQ(got[3], black) << "sunk: dark left";
      EXPECT_EQ(got[4], black) << "sunk: dark top";
      EXPECT_EQ(got[5], white) << "sunk: light right";
      EXPECT_EQ(got[6], white) << "sunk: light bottom";
    } else {
      EXPECT_EQ(got[3], got[7]) << "flat: the background";
      EXPECT_EQ(got[4], got[7]) << "flat: the background";
    }
    GdiDelete(strip);
  }
  SIZE small = {0, 0};
  HBITMAP scaled = RenderTitleStrip(menu, nullptr, nullptr, nullptr, 14, &small);
  ASSERT_NE(scaled, nullptr);
  EXPECT_EQ(small.cx, 46 * 12 / 18);
  EXPECT_EQ(small.cy, 12);
  BITMAP info = {};
  GetObjectA(scaled, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, small.cx);
  EXPECT_EQ(info.bmHeight, 12);
  GdiDelete(scaled);

  const long gdi = GdiLiveObjects();
  for (int i = 0; i < 1000; ++i) {
    SIZE s;
    HBITMAP strip = RenderTitleStrip(menu, nullptr, i % 2 ? leaf : sub, nullptr, i % 3 ? 20 : 14, &s);
    ASSERT_NE(strip, nullptr);
    GdiDelete(strip);
  }
  EXPECT_EQ(GdiLiveObjects(), gdi);
  leaf->Release();
  divider->Release();
  sub->Release();
  ReleaseItemChain(menu);
  menu->Release();
  EXPECT_EQ(GItem::LiveItems(), live);
}

// The strip in a caption: right-aligned at the right limit; cut on its
// right where the caption is too short; nothing where no room is left.
TEST(TitleBarTables, TheStripGoesLeftOfTheCaptionButtons) {
  const long live = GItem::LiveItems();
  GItem* menu = new SubINIItem("Title", "");
  GItem* leaf = new INIItem;
  GItem* sub = new SubINIItem("Sub", "");
  menu->SetFirstChild(leaf);
  leaf->SetNext(sub);
  SIZE size = {0, 0};
  // Rendered for a caption of 20: the strip as laid out, 18 high.
  HBITMAP strip = RenderTitleStrip(menu, nullptr, leaf, nullptr, 20, &size);
  ASSERT_NE(strip, nullptr);
  HWND w = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "strip", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 400, 120, nullptr,
                           nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  UpdateWindow(w);
  const CaptionGeometry g = CaptionGeometryOf(w);
  HDC dc = GetWindowDC(w);
  ASSERT_EQ(CopyTitleStrip(dc, g, strip, size), 1);
  // The strip's top-left corner is light, the pressed leaf (the rightmost
  // button) dark on its left.
  const int left = g.rightLimit - size.cx;
  EXPECT_EQ(GetPixel(dc, left, g.caption.top), RGB(255, 255, 255));
  const int leafLeft = g.rightLimit - (1 + 18);
  EXPECT_EQ(GetPixel(dc, leafLeft, g.caption.top + size.cy / 2), RGB(0, 0, 0));
  // No room: nothing is painted.
  CaptionGeometry none = g;
  none.leftLimit = none.rightLimit;
  EXPECT_EQ(CopyTitleStrip(dc, none, strip, size), 0);
  // Too short: from the left limit, cut on the right.
  CaptionGeometry tight = g;
  tight.leftLimit = g.rightLimit - size.cx / 2;
  RECT clear = {0, 0, 400, g.caption.bottom};
  FillRect(dc, &clear, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  ASSERT_EQ(CopyTitleStrip(dc, tight, strip, size), 1);
  EXPECT_EQ(GetPixel(dc, tight.leftLimit, g.caption.top), RGB(255, 255, 255)) << "the strip's own left edge";
  EXPECT_NE(GetPixel(dc, tight.leftLimit - 1, g.caption.top), RGB(255, 255, 255)) << "nothing left of the limit";
  ReleaseDC(w, dc);
  DestroyWindow(w);
  GdiDelete(strip);
  leaf->Release();
  sub->Release();
  ReleaseItemChain(menu);
  menu->Release();
  EXPECT_EQ(GItem::LiveItems(), live);
}

// Another program's caption takes the strip painted from this process
// through its whole-window device context, and it qualifies for buttons.
TEST(TitleBarTables, AnotherProgramsCaptionShowsTheStrip) {
  wmtest::Helper helper({"Captioned:100:100:n"});
  ASSERT_TRUE(helper.Started());
  HWND w = helper["Captioned"];
  EXPECT_EQ(TitleBarQualifies(w), 1);
  SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  GItem* menu = new SubINIItem("Title", "");
  GItem* leaf = new INIItem;
  menu->SetFirstChild(leaf);
  SIZE size = {0, 0};
  HBITMAP strip = RenderTitleStrip(menu, nullptr, leaf, nullptr, 20, &size);
  ASSERT_NE(strip, nullptr);
  const CaptionGeometry g = CaptionGeometryOf(w);
  const int leafLeft = g.rightLimit - 19;
  const RECT r = wmtest::RectOf(w);
  // The helper may still be drawing its own frame: paint until the strip
  // stays, read back through the window's DC and from the screen (what the
  // user sees).
  COLORREF throughWindow = CLR_INVALID, onScreen = CLR_INVALID;
  EXPECT_TRUE(wmtest::PumpUntil(
      [&] {
        HDC dc = GetWindowDC(w);
        const int copied = CopyTitleStrip(dc, g, strip, size);
        throughWindow = GetPixel(dc, leafLeft, g.caption.top + 8);
        ReleaseDC(w, dc);
        HDC screen = GetDC(nullptr);
        onScreen = GetPixel(screen, r.left + leafLeft, r.top + g.caption.top + 8);
        ReleaseDC(nullptr, screen);
        return copied && throughWindow == RGB(0, 0, 0) && onScreen == RGB(0, 0, 0);
      },
      3000));
  EXPECT_EQ(throughWindow, RGB(0, 0, 0));
  EXPECT_EQ(onScreen, RGB(0, 0, 0));
  GdiDelete(strip);
  leaf->Release();
  ReleaseItemChain(menu);
  menu->Release();
}
