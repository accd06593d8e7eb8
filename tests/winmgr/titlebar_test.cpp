// The title-bar buttons' tables: which windows get them, the caption and
// its limits, and the strip's size and the places of its buttons.
#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <thread>
#include <string>
#include <vector>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "draw/GdiHandles.h"
#include "hooklib/qlhc32.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "items/ItemTree.h"
#include "items/SimpleItems.h"
#include "menuview/DrawStyle.h"
#include "program/MessageWindow.h"
#include "program/TriggerWindow.h"
#include "tests/winmgr/WinMgrTestSupport.h"
#include "winmgr/TitleBarButtons.h"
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

// ---- The buttons end to end: another program's active window, the real
// hook library and message window, clicks through xdotool ----

namespace {

COLORREF ScreenPixel(POINT p) {
  HDC screen = GetDC(nullptr);
  const COLORREF c = GetPixel(screen, p.x, p.y);
  ReleaseDC(nullptr, screen);
  return c;
}

int Runs(const std::string& marker) {
  const std::string text = testsupport::ReadBytes(marker);
  int n = 0;
  for (size_t at = text.find("run"); at != std::string::npos; at = text.find("run", at + 1)) ++n;
  return n;
}

// A menu of a leaf that appends "run" to a marker file, a divider and a
// submenu as the "Title Bar" trigger; this thread is the program's: its
// message window takes the hook library's events and notices, its trigger
// window opens the popups.
class TitleBarEndToEnd : public ::testing::Test {
protected:
  void SetUp() override {
    savedOsKind_ = App.osKind;
    savedWindows4_ = App.isWindows4;
    App.osKind = 2;
    App.isWindows4 = 1;
    App.hInstance = GetModuleHandleA(nullptr);
    // The buttons in the menu colours a user sees: light, so that a sunk
    // button's dark edge shows.
    savedColors_[0] = Config.ClrBackground;
    savedColors_[1] = Config.ClrText;
    Config.ClrBackground = RGB(192, 192, 192);
    Config.ClrText = RGB(0, 0, 0);
    savedStyle_ = GlobalDrawStyle;
    ownStyle_ = GlobalDrawStyle = CreateDrawStyle(1, Config);
    // The program's current style, which no closing view may delete.
    ASSERT_NE(ownStyle_, nullptr);
    ownStyle_->installed = 1;
    _RemoveAllHooks();
    AppHookEventRecord = static_cast<HookEventRecord*>(std::calloc(1, sizeof(HookEventRecord)));
    // A notice left waiting by an earlier message window's timer would hold
    // back every repaint.
    TitleBarNotice = NoticeState{};
    CreateDLLMsgWindow(&App);
    ASSERT_NE(App.hMessageWindow, nullptr);
    HookManager.triggerWindow = GlobalMouseWindow::CreateTriggerWindow();
    ASSERT_NE(HookManager.triggerWindow, nullptr);
    savedOpener_ = HookManager.popupItemOpener;
    HookManager.popupItemOpener = [](GItem* item, POINT at, UINT alignment) {
      static_cast<GlobalMouseWindow*>(HookManager.triggerWindow)->PostPopup(item, at, alignment);
    };
    marker_ = dir_.File("marker.txt");
    inner_ = dir_.File("inner.txt");
    const std::string sub = dir_.File("SUB.MNU"), title = dir_.File("TITLE.MNU");
    ASSERT_TRUE(testsupport::WriteBytes(sub, "[Sub]\r\n1Type=0\r\n1Label=Inner\r\n1Cmd=" + testsupport::BinDir() +
                                                 "\\qlwmwindows.exe\r\n1Params=@" + inner_ + "\r\n"));
    ASSERT_TRUE(testsupport::WriteBytes(
        title, "[Title]\r\n1Type=0\r\n1Label=Leaf\r\n1Cmd=" + testsupport::BinDir() + "\\qlwmwindows.exe\r\n1Params=@" +
                   marker_ + "\r\n2Type=0\r\n2Label=-\r\n2Cmd=MNU_HDIVIDER\r\n3Type=1\r\n3Label=Sub\r\n3Cmd=" + sub +
                   "\r\n"));
    Config.TitleBarTrigger.Item = new SubINIItem("Title", title.c_str());
    Config.TitleBarTrigger.Deaktivated = 0;
    TitleButtons.Install();
    ASSERT_EQ(TitleButtons.installed, 1);
    _SetVWMHSMessages(1, TitleButtons.installed);
    _StartVWMHKSProc();
  }
  void TearDown() override {
    SetTriggerMenuObserver(nullptr);
    TitleButtons.Remove();
    _StopVWMHKSProc();
    _SetVWMHSMessages(0, 0);
    _RemoveAllHooks();
    HookManager.popupItemOpener = savedOpener_;
    if (GlobalMouseWindow* w = static_cast<GlobalMouseWindow*>(HookManager.triggerWindow)) {
      HookManager.triggerWindow = nullptr;
      if (w->hwnd) SendMessageA(w->hwnd, WM_CLOSE, 0, 0);
    }
    if (App.hMessageWindow) DestroyWindow(App.hMessageWindow);
    App.hMessageWindow = nullptr;
    _InitCallBackHooks(nullptr, nullptr);
    std::free(AppHookEventRecord);
    AppHookEventRecord = nullptr;
    if (Config.TitleBarTrigger.Item) Config.TitleBarTrigger.Item->Release();
    Config.TitleBarTrigger = TriggerMenu();
    if (ownStyle_) {
      delete ownStyle_;
      GlobalDrawStyle = savedStyle_;
    }
    Config.ClrBackground = savedColors_[0];
    Config.ClrText = savedColors_[1];
    App.osKind = savedOsKind_;
    App.isWindows4 = savedWindows4_;
  }

  // The window coordinates of the caption in screen coordinates.
  static POINT At(HWND w, int x, int y) {
    const RECT r = wmtest::RectOf(w);
    return POINT{r.left + x, r.top + y};
  }
  // Whether the strip shows in the window's caption: its light top-left
  // corner and its dark right edge.
  static bool StripShown(HWND w) {
    const CaptionGeometry g = CaptionGeometryOf(w);
    return ScreenPixel(At(w, g.rightLimit - Scaled(46), g.caption.top)) == RGB(255, 255, 255) &&
           ScreenPixel(At(w, g.rightLimit - 1, g.caption.top + 5)) == RGB(0, 0, 0);
  }
  // A new program's thread takes part in the global hooks from its next
  // message on: the pointer passes over the window first.
  static bool ActivateShowingStrip(HWND w) {
    const RECT r = wmtest::RectOf(w);
    testsupport::Xdotool(testsupport::XdoAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
    return testsupport::ActivateAndWait(w, 5000) && wmtest::PumpUntil([&] { return StripShown(w); }, 5000);
  }
  // An offset in the strip as painted: the strip is drawn 18 pixels high
  // and stretched to the caption height less 2.
  static int Scaled(int offset) { return offset * (GetSystemMetrics(SM_CYCAPTION) - 2) / 18; }
  // The middle of the leaf, the divider and the submenu's button: the
  // leaf's cell from 1 to 19 pixels left of the right limit, the divider's
  // to 28, the submenu's to 46.
  static POINT Leaf(HWND w) {
    const CaptionGeometry g = CaptionGeometryOf(w);
    return At(w, g.rightLimit - Scaled(10), g.caption.top + 8);
  }
  static POINT Divider(HWND w) {
    const CaptionGeometry g = CaptionGeometryOf(w);
    return At(w, g.rightLimit - Scaled(23), g.caption.top + 8);
  }
  static POINT Submenu(HWND w) {
    const CaptionGeometry g = CaptionGeometryOf(w);
    return At(w, g.rightLimit - Scaled(37), g.caption.top + 8);
  }
  static LRESULT FrameClicks(HWND w) {
    DWORD_PTR n = 0;
    SendMessageTimeoutA(w, WM_APP + 1, 0, 0, SMTO_ABORTIFHUNG, 2000, &n);
    return static_cast<LRESULT>(n);
  }

  testsupport::TempDir dir_{"qltitlebar"};
  std::string marker_, inner_;
  MenuDrawStyle* ownStyle_ = nullptr;
  MenuDrawStyle* savedStyle_ = nullptr;
  COLORREF savedColors_[2] = {};
  void (*savedOpener_)(GItem*, POINT, UINT) = nullptr;
  int savedOsKind_ = 0, savedWindows4_ = 0;
};

}  // namespace

// A click on the leaf runs it once and never reaches the window, which
// stays put; pressed and dragged off, nothing; the divider swallows its
// click; beside the buttons the click is the window's.
TEST_F(TitleBarEndToEnd, AClickRunsItsButtonAndTheWindowNeverSeesIt) {
  wmtest::Helper helper({"Target:300:200:n"});
  ASSERT_TRUE(helper.Started());
  HWND w = helper["Target"];
  ASSERT_TRUE(ActivateShowingStrip(w)) << "the buttons in the active caption";
  const RECT before = wmtest::RectOf(w);

  testsupport::Xdotool(testsupport::XdoAt(Leaf(w)) + "click 1");
  EXPECT_TRUE(wmtest::PumpUntil([&] { return Runs(marker_) >= 1; }, 10000)) << "the leaf ran";
  EXPECT_EQ(FrameClicks(w), 0) << "the press was swallowed";
  EXPECT_TRUE(wmtest::SameRect(wmtest::RectOf(w), before));
  EXPECT_EQ(TitleButtons.pressedItem, nullptr);
  EXPECT_EQ(TitleButtons.immediateRepaint, 0);

  // Pressed, dragged off the button and released there: nothing.
  const CaptionGeometry g = CaptionGeometryOf(w);
  testsupport::Xdotool(testsupport::XdoAt(Leaf(w)) + "mousedown 1 sleep 0.3 " +
                       testsupport::XdoAt(At(w, g.leftLimit + 20, g.caption.top + 8)) + "mouseup 1");
  EXPECT_EQ(FrameClicks(w), 0);
  EXPECT_TRUE(wmtest::SameRect(wmtest::RectOf(w), before));

  // The divider: swallowed, nothing runs.
  testsupport::Xdotool(testsupport::XdoAt(Divider(w)) + "click 1");
  EXPECT_EQ(FrameClicks(w), 0);
  EXPECT_TRUE(wmtest::SameRect(wmtest::RectOf(w), before));

  // Left of the strip the caption is the window's own.
  testsupport::Xdotool(testsupport::XdoAt(At(w, g.leftLimit + 20, g.caption.top + 8)) + "click 1");
  EXPECT_TRUE(wmtest::PumpUntil([&] { return FrameClicks(w) == 1; }, 5000)) << "a press beside the buttons goes on";

  EXPECT_EQ(FrameClicks(w), 1);
  EXPECT_EQ(Runs(marker_), 1) << "the leaf ran once, and only for its own click";
}

// A press on a button is followed until its release, and no longer than
// the window lives: the window gone, the press ends with the button still
// down, and nothing runs.
TEST_F(TitleBarEndToEnd, APressEndsWithTheWindow) {
  wmtest::Helper helper({"Doomed:300:200:n"});
  ASSERT_TRUE(helper.Started());
  HWND w = helper["Doomed"];
  ASSERT_TRUE(ActivateShowingStrip(w));
  HANDLE process = helper.ProcessHandle();
  std::atomic<bool> ended{false};
  std::thread ender([&] {
    // The press is being followed once the leaf shows pressed.
    for (int i = 0; i < 1000 && !*static_cast<GItem* volatile*>(&TitleButtons.pressedItem); ++i) Sleep(10);
    TerminateProcess(process, 0);
    ended = true;
  });
  testsupport::Xdotool(testsupport::XdoAt(Leaf(w)) + "mousedown 1");
  EXPECT_TRUE(wmtest::PumpUntil([&] { return ended.load() && !IsWindow(w); }, 15000));
  ender.join();
  EXPECT_TRUE(GetAsyncKeyState(VK_LBUTTON) & 0x8000) << "the button is still held";
  EXPECT_EQ(TitleButtons.pressedItem, nullptr);
  EXPECT_EQ(TitleButtons.immediateRepaint, 0);
  testsupport::Xdotool("mouseup 1");
  EXPECT_EQ(Runs(marker_), 0);
}

// The buttons follow the active window; a dialog gets none; switching the
// trigger off takes them away, and the caption's clicks are the window's
// again.
TEST_F(TitleBarEndToEnd, TheButtonsFollowTheActiveWindowUntilSwitchedOff) {
  wmtest::Helper helper({"One:100:150:n", "Two:500:150:n"});
  ASSERT_TRUE(helper.Started());
  HWND one = helper["One"], two = helper["Two"];
  wmtest::Helper dialogs({"Dialog:300:450:d", "Plain:700:450:n"});
  ASSERT_TRUE(dialogs.Started());
  HWND dialog = FindWindowA("#32770", "Dialog");
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(ActivateShowingStrip(one));
  ASSERT_TRUE(ActivateShowingStrip(two)) << "activation moves the buttons";
  EXPECT_TRUE(wmtest::PumpUntil([&] { return !StripShown(one); }, 5000)) << "the window left gets its frame back";
  EXPECT_EQ(TitleButtons.window, two);
  ASSERT_TRUE(testsupport::ActivateAndWait(dialog, 5000));
  testsupport::PumpFor(1000);  // the debounced repaint would have come
  EXPECT_FALSE(StripShown(dialog)) << "a dialog gets none";
  EXPECT_NE(TitleButtons.window, dialog);

  ASSERT_TRUE(ActivateShowingStrip(one));
  Config.TitleBarTrigger.Deaktivated = 1;
  TitleButtons.Reload();
  EXPECT_EQ(TitleButtons.installed, 0);
  EXPECT_TRUE(wmtest::PumpUntil([&] { return !StripShown(one); }, 5000)) << "the buttons are gone";
  testsupport::Xdotool(testsupport::XdoAt(Leaf(one)) + "click 1");
  EXPECT_TRUE(wmtest::PumpUntil([&] { return FrameClicks(one) == 1; }, 5000)) << "the press reaches the window";
  EXPECT_EQ(Runs(marker_), 0);
}

// Painting a thousand times and reloading a hundred times leaves the GDI
// objects as they were.
TEST_F(TitleBarEndToEnd, PaintsAndReloadsKeepTheGdiCount) {
  wmtest::Helper helper({"Painted:300:200:n"});
  ASSERT_TRUE(helper.Started());
  HWND w = helper["Painted"];
  ASSERT_TRUE(ActivateShowingStrip(w));
  GItem* leaf = SkipInlineHeads(TitleButtons.menu->FirstChild);
  TitleButtons.Paint(w, 0);
  const long counted = GdiLiveObjects();
  const DWORD objects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  for (int i = 0; i < 1000; ++i) {
    TitleButtons.pressedItem = i % 2 ? leaf : nullptr;
    TitleButtons.Paint(w, 0);
  }
  TitleButtons.pressedItem = nullptr;
  TitleButtons.Paint(w, 0);
  EXPECT_EQ(GdiLiveObjects(), counted);
  EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), objects);
  for (int i = 0; i < 100; ++i) {
    TitleButtons.Reload();
    ASSERT_EQ(TitleButtons.installed, 1);
    TitleButtons.Paint(w, 0);
  }
  EXPECT_EQ(GdiLiveObjects(), counted);
  EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), objects);
  // The last reload had the frame redrawn; the buttons come back after it.
  EXPECT_TRUE(wmtest::PumpUntil([&] { return StripShown(w); }, 5000));
}

namespace {

// The black pixels on the screen in the submenu's button, which lies from
// 28 to 46 pixels left of the right limit in the strip as laid out: its
// sunk edge, drawn while it is pressed, adds a black top and left side.
int DarkInSubmenuButton(HWND w) {
  const RECT r = wmtest::RectOf(w);
  const CaptionGeometry g = CaptionGeometryOf(w);
  const int scale = GetSystemMetrics(SM_CYCAPTION) - 2;
  const int left = g.rightLimit - 46 * scale / 18, right = g.rightLimit - 28 * scale / 18;
  HDC screen = GetDC(nullptr);
  int dark = 0;
  for (int y = g.caption.top; y < g.caption.top + scale - 1; ++y)
    for (int x = left; x < right; ++x) dark += GetPixel(screen, r.left + x, r.top + y) == RGB(0, 0, 0);
  ReleaseDC(nullptr, screen);
  return dark;
}

// What a watcher thread saw of a popup while this thread ran its menu loop.
struct PopupSeen {
  RECT rect = {};
  bool shown = false, pressed = false, closed = false, forced = false;
};

// Runs on a thread of its own while the test's thread is in the popup's
// menu loop: waits for the popup, notes its place and whether the button
// looked pressed, then does `close` and waits for the popup to go; a popup
// still open after that is ended here, so that the menu loop never
// outlives the test.
PopupSeen WatchPopup(HDESK desktop, HWND w, int darkBefore, std::function<void(const RECT&)> close) {
  PopupSeen seen;
  // A new thread starts on the process's first desktop: the popup and the
  // window are on the test's own.
  SetThreadDesktop(desktop);
  HWND menu = nullptr;
  const DWORD start = GetTickCount();
  while (!(menu = testsupport::VisibleMenu()) && GetTickCount() - start < 10000) Sleep(20);
  if (!menu) {
    EndMenu();
    return seen;
  }
  seen.shown = true;
  // The menu may still be growing to its size.
  for (RECT last = {}; GetTickCount() - start < 12000; Sleep(50)) {
    GetWindowRect(menu, &seen.rect);
    if (EqualRect(&last, &seen.rect)) break;
    last = seen.rect;
  }
  for (DWORD t = GetTickCount(); !seen.pressed && GetTickCount() - t < 5000; Sleep(20))
    seen.pressed = DarkInSubmenuButton(w) > darkBefore + 8;
  close(seen.rect);
  for (DWORD t = GetTickCount(); !seen.closed && GetTickCount() - t < 5000; Sleep(20))
    seen.closed = testsupport::VisibleMenu() == nullptr;
  if (!seen.closed) {
    seen.forced = true;
    EndMenu();
  }
  return seen;
}

}  // namespace

// The submenu's button opens its popup right-aligned at the button's right
// edge below the caption; the button looks pressed while the popup shows
// and flat once it is closed, by Escape or by a click elsewhere; the window
// goes on taking its own clicks; an entry chosen in the popup runs once.
TEST_F(TitleBarEndToEnd, TheSubmenuOpensBelowItsButtonWhichLooksPressedWhileItShows) {
  wmtest::Helper helper({"Owner:300:200:n"});
  ASSERT_TRUE(helper.Started());
  HWND w = helper["Owner"];
  ASSERT_TRUE(ActivateShowingStrip(w));
  const int darkBefore = DarkInSubmenuButton(w);
  const CaptionGeometry g = CaptionGeometryOf(w);
  const POINT corner = At(w, g.rightLimit - Scaled(28), g.caption.bottom);
  const POINT beside = At(w, g.leftLimit + 20, g.caption.top + 8);

  struct Close {
    const char* how;
    std::function<void(const RECT&)> act;
  } closes[] = {
      // Typed into this process's input: the X focus stays with the
      // window that was clicked, which xdotool's keys would go to.
      {"Escape",
       [](const RECT&) {
         keybd_event(VK_ESCAPE, 0, 0, 0);
         keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
       }},
      {"a click elsewhere", [](const RECT&) { testsupport::Xdotool(testsupport::XdoAt(POINT{900, 80}) + "click 1"); }},
      {"its entry chosen",
       [](const RECT& m) {
         testsupport::Xdotool(testsupport::XdoAt(POINT{(m.left + m.right) / 2, m.bottom - 8}) + "click 1");
       }},
  };
  const HDESK desktop = GetThreadDesktop(GetCurrentThreadId());
  LRESULT clicks = FrameClicks(w);
  for (const Close& c : closes) {
    SCOPED_TRACE(c.how);
    ASSERT_TRUE(ActivateShowingStrip(w));
    PopupSeen seen;
    std::thread watcher([&] { seen = WatchPopup(desktop, w, darkBefore, c.act); });
    // The popup's menu loop runs on this thread, inside the pump that
    // waits for xdotool, until the watcher has closed it.
    testsupport::Xdotool(testsupport::XdoAt(Submenu(w)) + "click 1");
    watcher.join();
    ASSERT_TRUE(seen.shown) << "no popup";
    EXPECT_EQ(seen.rect.right, corner.x) << "right-aligned at the button's right edge";
    EXPECT_EQ(seen.rect.top, corner.y) << "below the caption";
    EXPECT_TRUE(seen.pressed) << "the button looks pressed while its popup shows";
    EXPECT_TRUE(seen.closed) << "the popup stayed open";
    EXPECT_FALSE(seen.forced);
    EXPECT_TRUE(wmtest::PumpUntil([&] { return DarkInSubmenuButton(w) == darkBefore; }, 5000))
        << "the button is drawn unpressed again";
    EXPECT_EQ(TitleButtons.pressedItem, nullptr);
    EXPECT_EQ(TitleButtons.currentItem, nullptr);
    EXPECT_EQ(TitleButtons.immediateRepaint, 0);
    EXPECT_EQ(FrameClicks(w), clicks) << "the window saw nothing of the press";
    // The window goes on: a press beside the buttons is its own. (A plain
    // click on a caption moves nothing: the next popup's pressed button
    // must still be drawn again after the window's caption is.)
    ASSERT_TRUE(ActivateShowingStrip(w));
    testsupport::Xdotool(testsupport::XdoAt(beside) + "click 1");
    EXPECT_TRUE(wmtest::PumpUntil([&] { return FrameClicks(w) == clicks + 1; }, 5000)) << "the window takes its clicks";
    clicks = FrameClicks(w);
  }
  EXPECT_TRUE(wmtest::PumpUntil([&] { return Runs(inner_) >= 1; }, 10000)) << "the chosen entry ran";
  EXPECT_EQ(Runs(inner_), 1) << "once";
  EXPECT_EQ(Runs(marker_), 0);
}
