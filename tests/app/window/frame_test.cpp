// The self-drawn window frame on real windows: the sizing hit test of each
// map, the non-client size by style and frame flags, the window text, the
// system-menu popup (also when the window closes from it), repainting after
// display and colour changes, rolling up, the limits of the own sizing and
// the GDI objects of many debug host windows.
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "TestSupport.h"
#include "app/AppConfig.h"
#include "app/HookCallbacks.h"
#include "app/MouseHookManager.h"
#include "program/MessageWindow.h"
#include "app/window/DebugHostWindow.h"
#include "app/window/FrameElements.h"
#include "hooklib/qlhc32.h"
#include "app/window/Window.h"
#include "app/window/WindowFrame.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "items/ItemAttributes.h"
#include "items/MenuFileCache.h"
#include "menuview/DrawStyle.h"
#include "menuview/PopupMenu.h"
#include "draw/GdiHandles.h"
#include "tests/support/TestSupport.h"

using namespace wintest;

namespace {

// A window of the library with a self-drawn frame painted by the style in
// the holder. Made by the library's allocator: it goes with its window.
class FramedWindow : public ZWindow {
public:
  // The class name QLFrameTest is also what TearDown searches for, so a window left behind by a
  // failed ASSERT is still found and destroyed. The default rectangle gives a window of 300 x 200
  // at (100, 100).
  FramedWindow(DWORD style, MenuDrawStyle** holder, uint32_t frameFlags = 0, GItem* systemMenu = nullptr,
               RECT at = RECT{100, 100, 400, 300})
      : ZWindow(GetModuleHandleA(nullptr), "QLFrameTest", nullptr, 0, nullptr, CS_DBLCLKS) {
    // The frame and its flags are set before Create(), because creating a window already sends
    // WM_NCCALCSIZE. Set afterwards, they would come too late for the client area that the tests
    // measure right after construction.
    frame = new WindowFrame(nullptr, DefWindowProcA, holder, systemMenu);
    frame->frameFlags = frameFlags;
    WindowCreationBlock.title = "Framed";
    WindowCreationBlock.style = style;
    WindowCreationBlock.x = at.left;
    WindowCreationBlock.y = at.top;
    // The block wants a size and not a far corner: the default right edge 400 less the left edge
    // 100 gives a width of 300.
    WindowCreationBlock.width = at.right - at.left;
    WindowCreationBlock.height = at.bottom - at.top;
    Create();
  }
};

RECT WindowRect(HWND w) {
  RECT r = {};
  GetWindowRect(w, &r);
  return r;
}

// The insets of the client area in the window: left, top, right, bottom.
RECT ClientInsets(HWND w) {
  // GetClientRect answers in client coordinates, starting at 0, 0, so both corners are mapped to
  // the screen before the subtraction. With a window from 100 to 400 and a client area from 104 to
  // 396, the left and right insets are both 4.
  RECT window = WindowRect(w), client;
  GetClientRect(w, &client);
  MapWindowPoints(w, nullptr, reinterpret_cast<POINT*>(&client), 2);
  return RECT{client.left - window.left, client.top - window.top, window.right - client.right,
              window.bottom - client.bottom};
}

bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// The DC covers the whole window with its frame, so x and y count from the window's top left
// corner and not from the client area's. Button rectangles use the same origin and can be passed
// on without conversion.
COLORREF WindowPixel(HWND w, int x, int y) {
  HDC dc = GetWindowDC(w);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(w, dc);
  return c;
}

// GoogleTest builds a new fixture for each test, so the metrics below are read again every time.
// They are fixed from then on: a test that changes the system metrics still has the old caption
// height in cap.
class FrameTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApp();
    SharedFrameMetrics.Fill();
    // Whole-window dragging is off by default. The full-drag tests switch it on just while they
    // construct their window, then off again.
    Config.FullDrag = 0;
    // The global style is made once and kept, since TearDown deletes just the four styles of the
    // fixture. Windows given &GlobalDrawStyle therefore do not depend on the life of styles_.
    if (!GlobalDrawStyle) {
      GlobalDrawStyle = CreateDrawStyle(0, Config);
      GlobalDrawStyle->installed = 1;
    }
    // The index in styles_ is the number of the look, so styles_[0] is the base look and
    // styles_[2] is look 2 throughout the tests.
    for (int look = 0; look < 4; ++look) {
      styles_[look] = CreateDrawStyle(look, Config);
      styles_[look]->installed = 1;
    }
  }
  void TearDown() override {
    // Each DestroyWindow takes one window out of the search, so the loop ends when none of the
    // class is left. The windows must go before the styles are deleted below, because their frames
    // were given the address of a slot in styles_.
    for (HWND w; (w = FindWindowA("QLFrameTest", nullptr)) != nullptr;) DestroyWindow(w);
    for (HWND w; (w = FindWindowA("PWZPopClass", nullptr)) != nullptr;) DestroyWindow(w);
    ClosePopupMenuModel(HookManager, 1);
    for (MenuDrawStyle*& s : styles_) {
      delete s;
      s = nullptr;
    }
  }
  // Frames receive the address of a slot and not the style itself, so the slots have to outlive
  // every window that uses them.
  MenuDrawStyle* styles_[4] = {};
  const int F = GetSystemMetrics(SM_CXFRAME), G = GetSystemMetrics(SM_CYFRAME);
  const int W = GetSystemMetrics(SM_CXSIZE), H = GetSystemMetrics(SM_CYSIZE);
  const int cap = GetSystemMetrics(SM_CYCAPTION);
  const int bx = GetSystemMetrics(SM_CXBORDER), by = GetSystemMetrics(SM_CYBORDER);
};

}  // namespace

TEST_F(FrameTest, SizingHitTestOfEachBandUnderBothMaps) {
  // Map A (the base look) keeps the sizing codes; map B (look 1) turns the
  // plain edges into the caption, so that they move the window.
  auto* a = new FramedWindow(WS_OVERLAPPEDWINDOW, &styles_[0]);
  // Both windows get the same default rectangle, which is asserted below, so one set of screen
  // points can test both maps.
  auto* b = new FramedWindow(WS_OVERLAPPEDWINDOW, &styles_[1]);
  ASSERT_TRUE(a->hwnd && b->hwnd);
  const RECT r = WindowRect(a->hwnd);
  ASSERT_TRUE(SameRect(r, WindowRect(b->hwnd)));
  // The right and bottom of a window rectangle are exclusive. For the window from (100, 100) to
  // (400, 300) the last pixels inside are therefore 399 and 299.
  const int l = r.left, t = r.top, rr = r.right - 1, bb = r.bottom - 1;
  const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
  // The rows sit on both sides of each limit. With a button height H of 20, row 119 is still the
  // top left corner and row 120 is the plain edge. At the bottom, 281 is the corner and 280 the
  // plain edge, so the distance to the exclusive bottom must be less than H.
  struct Case {
    const char* what;
    int x, y;
    LRESULT mapA, mapB;
  } cases[] = {
      {"left band", l + 1, midY, HTLEFT, HTCAPTION},
      {"left band, within a button height of the top", l + 1, t + H - 1, HTTOPLEFT, HTTOPLEFT},
      {"left band, a button height below the top", l + 1, t + H, HTLEFT, HTCAPTION},
      {"left band, within a button height of the bottom", l + 1, r.bottom - H + 1, HTBOTTOMLEFT, HTBOTTOMLEFT},
      {"left band, a button height above the bottom", l + 1, r.bottom - H, HTLEFT, HTCAPTION},
      {"right band", rr, midY, HTRIGHT, HTCAPTION},
      {"right band, top corner", rr, t + 1, HTTOPRIGHT, HTTOPRIGHT},
      {"right band, bottom corner", rr, bb, HTBOTTOMRIGHT, HTBOTTOMRIGHT},
      {"top band", midX, t + 1, HTTOP, HTCAPTION},
      {"top band, within a button width of the left", l + W - 1, t + 1, HTTOPLEFT, HTTOPLEFT},
      {"top band, a button width from the left", l + W, t + 1, HTTOP, HTCAPTION},
      {"top band, within a button width of the right", r.right - W + 1, t + 1, HTTOPRIGHT, HTTOPRIGHT},
      {"bottom band", midX, bb, HTBOTTOM, HTCAPTION},
      {"bottom band, within a button width of the left", l + W - 1, bb, HTBOTTOMLEFT, HTBOTTOMLEFT},
      {"bottom band, within a button width of the right", r.right - W + 1, bb, HTBOTTOMRIGHT, HTBOTTOMRIGHT},
      {"the band's inner edge", l + F, midY, HTCLIENT, HTCLIENT},
      {"the caption", midX, t + G + cap / 2, HTCAPTION, HTCAPTION},
      {"the client area", midX, midY, HTCLIENT, HTCLIENT},
  };
  for (const Case& c : cases) {
    // WM_NCHITTEST carries screen coordinates, which is why the cases are built from the window
    // rectangle. The message goes straight to the window procedure, so the windows need not be
    // visible.
    const LPARAM p = MAKELPARAM(c.x, c.y);
    EXPECT_EQ(SendMessageA(a->hwnd, WM_NCHITTEST, 0, p), c.mapA) << c.what << " (map A)";
    EXPECT_EQ(SendMessageA(b->hwnd, WM_NCHITTEST, 0, p), c.mapB) << c.what << " (map B)";
  }
  // The buttons answer their own ids, in both maps.
  RECT max;
  // The button's rectangle is relative to the window, so l and t are added for the screen point.
  // Two pixels further in keeps the point off the button's edge.
  a->frame->FindButton(kMaximizeButtonId)->GetRect(&max);
  EXPECT_EQ(SendMessageA(a->hwnd, WM_NCHITTEST, 0, MAKELPARAM(l + max.left + 2, t + max.top + 2)), kMaximizeButtonId);
  EXPECT_EQ(SendMessageA(b->hwnd, WM_NCHITTEST, 0, MAKELPARAM(l + max.left + 2, t + max.top + 2)), kMaximizeButtonId);
}

TEST_F(FrameTest, NonClientSizeFollowsTheSavedStyleAndTheFrameFlags) {
  // With G = 4 and a caption height of 19, the overlapped window has a top inset of 4 + 19 - 1 =
  // 22, and 21 with flag 2. A border or a dialog frame alone already reserves the caption height,
  // while a sizing frame alone does not.
  struct Case {
    const char* what;
    DWORD style;
    uint32_t flags;
    RECT insets;  // left, top, right, bottom
  } cases[] = {
      {"overlapped window", WS_OVERLAPPEDWINDOW, 0, {F, G + cap - 1, F, G}},
      {"overlapped window with roll-up button", WS_OVERLAPPEDWINDOW, 2, {F, G + cap - 2, F, G}},
      {"pinned-menu style", WS_POPUP | WS_CAPTION | WS_SYSMENU, 2, {bx, by + cap - 2, bx, by}},
      {"caption and close button", WS_POPUP | WS_CAPTION, 1, {bx, by + cap - 1, bx, by}},
      {"border only", WS_POPUP | WS_BORDER, 0, {bx, by + cap - 1, bx, by}},
      {"dialog frame only", WS_POPUP | WS_DLGFRAME, 0, {0, cap - 1, 0, 0}},
      {"sizing frame without caption", WS_POPUP | WS_THICKFRAME, 0, {F, G, F, G}},
      {"no frame", WS_POPUP, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    auto* w = new FramedWindow(c.style | WS_VISIBLE, &styles_[0], c.flags);
    ASSERT_NE(w->hwnd, nullptr) << c.what;
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so this mask also covers the rows that set
    // just one of the two. The real style must have lost all these bits, while savedStyle must
    // still hold exactly those that were asked for.
    const LONG real = GetWindowLongA(w->hwnd, GWL_STYLE);
    EXPECT_EQ(real & (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME), 0) << c.what << ": the system draws nothing";
    EXPECT_EQ(w->frame->savedStyle & (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME),
              c.style & (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME))
        << c.what << ": the frame keeps the style";
    const RECT got = ClientInsets(w->hwnd);
    EXPECT_TRUE(SameRect(got, c.insets))
        << c.what << ": " << got.left << "," << got.top << "," << got.right << "," << got.bottom;
    // The FramedWindow goes with its window, so w must not be used after this call.
    DestroyWindow(w->hwnd);
  }
}

TEST_F(FrameTest, WindowTextIsCopiedIntoBuffersOfEverySize) {
  auto* w = new FramedWindow(WS_OVERLAPPEDWINDOW, &styles_[0]);
  ASSERT_NE(w->hwnd, nullptr);
  EXPECT_TRUE(SetWindowTextA(w->hwnd, "Hallo")) << "a set title reports success";
  // The size counts the terminating zero and the returned length does not. A size of 3 for "Hallo"
  // leaves room for "Ha" and the zero, so 2 is returned; a size of 1 leaves room for the zero
  // alone.
  struct Case {
    const char* what;
    WPARAM size;
    LRESULT length;
    const char* text;  // null: the buffer is not written
  } cases[] = {
      {"no buffer", 0, 0, nullptr},
      {"one character", 1, 0, ""},
      {"exact", 6, 5, "Hallo"},
      {"short", 3, 2, "Ha"},
      {"large", 100, 5, "Hallo"},
  };
  for (const Case& c : cases) {
    char buffer[128];
    // The fill makes untouched bytes visible. The zero in the last byte keeps the buffer a
    // terminated string even if the window writes nothing.
    std::memset(buffer, '#', sizeof buffer);
    buffer[sizeof buffer - 1] = 0;
    EXPECT_EQ(SendMessageA(w->hwnd, WM_GETTEXT, c.size, reinterpret_cast<LPARAM>(buffer)), c.length) << c.what;
    if (c.text) {
      EXPECT_STREQ(buffer, c.text) << c.what;
      // buffer[c.size] is the first byte the window was not allowed to use. The largest size is
      // 100, so the index stays within the filled part of the 128 bytes.
      EXPECT_EQ(buffer[c.size], '#') << c.what << ": nothing written past the buffer";
    } else {
      EXPECT_EQ(buffer[0], '#') << c.what;
    }
  }
  EXPECT_TRUE(SetWindowTextA(w->hwnd, ""));
  char empty[8] = "x";
  EXPECT_EQ(GetWindowTextA(w->hwnd, empty, sizeof empty), 0);
}

namespace {

// The popup menu window shown, seen from a timer while the popup is
// tracked; then the popup is ended (after an optional action).
RECT g_menuRect;
// The timer is killed at the first visible menu, so one opening adds at most 1. A value of 0 after
// an opening means that no popup was shown.
int g_menusSeen = 0;
// Tests that just want to see the popup leave this null. It is a global, as are the results,
// because a timer procedure gets no pointer to the test's own data.
void (*g_whileShown)() = nullptr;
// Tracking a popup blocks the SendMessage that opened it, but the menu's own message loop still
// dispatches timers, so this runs while the menu is up. "#32768" is the system's window class for
// menus. If no visible one is found, the timer stays and the search is repeated at the next tick.
void CALLBACK WatchMenu(HWND, UINT, UINT_PTR id, DWORD) {
  for (HWND m = FindWindowExA(nullptr, nullptr, "#32768", nullptr); m; m = FindWindowExA(nullptr, m, "#32768", nullptr)) {
    if (!IsWindowVisible(m)) continue;
    GetWindowRect(m, &g_menuRect);
    ++g_menusSeen;
    // The timer goes before the action, because an action that dispatches messages could otherwise
    // let another tick in and count the same menu twice.
    KillTimer(nullptr, id);
    if (g_whileShown) g_whileShown();
    // Ending the menu lets the blocked SendMessage of the test return; without it the test would
    // wait for user input.
    EndMenu();
    return;
  }
}

HWND g_closing = nullptr;
void CloseFromMenu() { DestroyWindow(g_closing); }

}  // namespace

TEST_F(FrameTest, SystemMenuButtonAndAltSpaceOpenTheMenuBelowTheButton) {
  testsupport::TempDir dir("qlframe");
  const std::string file = dir.File("SYS.MNU");
  WritePrivateProfileStringA("Sys", "1Type", "0", file.c_str());
  WritePrivateProfileStringA("Sys", "1Label", "First", file.c_str());
  WritePrivateProfileStringA("Sys", "1Cmd", "first.exe", file.c_str());
  WritePrivateProfileStringA("Sys", "2Type", "0", file.c_str());
  WritePrivateProfileStringA("Sys", "2Label", "Second", file.c_str());
  WritePrivateProfileStringA("Sys", "2Cmd", "second.exe", file.c_str());
  // A call with three null strings flushes the profile cache, so the entries are in the file
  // before the menu item reads it.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
  // Counted before the menu item exists, so the comparison at the end covers the item itself as
  // well as whatever was made from it.
  const long itemsBefore = GItem::LiveItems();
  GItem* menu = new SubINIItem("Sys", file.c_str());
  auto* w = new FramedWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, &GlobalDrawStyle, 0, menu);
  // The test gives up its own reference here. From now on the frame keeps the item alive, and the
  // count at the end shows whether the frame lets go of it with its window.
  menu->Release();
  ASSERT_NE(w->hwnd, nullptr);
  const RECT window = WindowRect(w->hwnd);
  RECT button;
  w->frame->FindButton(kSysMenuButtonId)->GetRect(&button);
  // The button's rectangle is relative to the window, so the window's position is added. The
  // popup's top left corner is expected exactly at this screen point, the button's bottom left
  // corner.
  const POINT below = {window.left + button.left, window.top + button.bottom};

  struct Case {
    const char* what;
    UINT message;
    WPARAM wParam;
  } openers[] = {
      {"a press on the system-menu button", WM_NCLBUTTONDOWN, kSysMenuButtonId},
      {"Alt+Space", WM_SYSCHAR, ' '},
  };
  for (const Case& c : openers) {
    g_menusSeen = 0;
    g_whileShown = nullptr;
    // The timer must run before the message is sent, as SendMessage does not return until the
    // popup has ended. Without a window the system picks the timer's id, which WatchMenu receives
    // and uses to kill it.
    SetTimer(nullptr, 0, 50, WatchMenu);
    // For WM_SYSCHAR the value 0x20000000 is bit 29, the sign that Alt is held down. The button
    // press carries a screen point instead.
    SendMessageA(w->hwnd, c.message, c.wParam, c.message == WM_SYSCHAR ? 0x20000000 : MAKELPARAM(below.x, below.y));
    EXPECT_EQ(g_menusSeen, 1) << c.what;
    EXPECT_EQ(g_menuRect.left, below.x) << c.what;
    EXPECT_EQ(g_menuRect.top, below.y) << c.what;
    EXPECT_FALSE(w->frame->FindButton(kSysMenuButtonId)->pressed) << c.what << ": the button is released";
    ClosePopupMenuModel(HookManager, 1);
  }

  // The window closes from its own menu: the frame and the button are gone
  // when the popup returns, and nothing touches them.
  g_closing = w->hwnd;
  // WatchMenu now destroys the window first and ends the menu afterwards, so the window procedure
  // that opened the popup returns into a window that no longer exists.
  g_whileShown = CloseFromMenu;
  g_menusSeen = 0;
  SetTimer(nullptr, 0, 50, WatchMenu);
  SendMessageA(w->hwnd, WM_NCLBUTTONDOWN, kSysMenuButtonId, MAKELPARAM(below.x, below.y));
  g_whileShown = nullptr;
  EXPECT_EQ(g_menusSeen, 1);
  // The handle was copied to g_closing beforehand, because w is gone with its window and w->hwnd
  // can no longer be read.
  EXPECT_FALSE(IsWindow(g_closing));
  ClosePopupMenuModel(HookManager, 1);
  Pump(100);
  // The count is taken after pending messages have been handled and the menu file cache has been
  // flushed, so that neither can still hold an item.
  FlushMenuFileCache();
  EXPECT_EQ(GItem::LiveItems(), itemsBefore) << "the frame's menu item and its copies are released";
}

namespace {
// What happens to the other framed windows while the first one's menu is
// shown: one may close, one may repaint its frame.
HWND g_closedWhileShown = nullptr;
HWND g_repaintedWhileShown = nullptr;
// The close comes before the repaint, so the repainting frame runs when the other one is already
// gone. The wParam 1 of WM_NCPAINT stands for the whole frame.
void CloseAndRepaint() {
  if (g_closedWhileShown) DestroyWindow(g_closedWhileShown);
  if (g_repaintedWhileShown) SendMessageA(g_repaintedWhileShown, WM_NCPAINT, 1, 0);
}
}  // namespace

// Whether a frame went while its system-menu popup was shown is a matter
// of that frame alone: another frame that closes or repaints meanwhile
// neither has the gone frame and its button written to nor keeps a live
// frame's menu from opening again.
TEST_F(FrameTest, AFrameGoneDuringAnotherFramesMenuLeavesEveryMenuWorking) {
  testsupport::TempDir dir("qlframe");
  const std::string file = dir.File("SYS.MNU");
  WritePrivateProfileStringA("Sys", "1Type", "0", file.c_str());
  WritePrivateProfileStringA("Sys", "1Label", "First", file.c_str());
  WritePrivateProfileStringA("Sys", "1Cmd", "first.exe", file.c_str());
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
  // All windows of all cases share this one item. The test keeps its own reference until the end,
  // so the item outlives the windows that close on the way.
  GItem* menu = new SubINIItem("Sys", file.c_str());
  // In the row with 3, 2, 1, 0 three windows exist and the menu of window 0 is opened. While it is
  // shown, window 2 is destroyed and window 1 repaints its frame; afterwards the menu of window 0
  // must open a second time.
  struct Case {
    const char* what;
    int windows;
    int closed;     // the window closed while the first one's menu is shown, -1 none
    int repainted;  // the window whose frame repaints after that, -1 none
    int reopened;   // the window whose menu is opened afterwards
  } cases[] = {
      {"the first closes from its own menu", 2, 0, -1, 1},
      {"the first closes from its own menu, the second repaints", 2, 0, 1, 1},
      {"the second closes", 2, 1, -1, 0},
      {"the third closes", 3, 2, -1, 0},
      {"the third closes, the second repaints", 3, 2, 1, 0},
      {"the first closes from its own menu, the third repaints", 3, 0, 2, 1},
  };
  for (const Case& c : cases) {
    std::vector<FramedWindow*> windows;
    for (int i = 0; i < c.windows; ++i) {
      // Each window is shifted by 60 pixels, so window 2 lies at (220, 220) to (520, 420) and no
      // window covers another's system-menu button completely by sharing its position.
      const RECT at = {100 + 60 * i, 100 + 60 * i, 400 + 60 * i, 300 + 60 * i};
      windows.push_back(new FramedWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, &GlobalDrawStyle, 0, menu, at));
      ASSERT_NE(windows.back()->hwnd, nullptr) << c.what;
    }
    // The handles are copied because a FramedWindow goes with its window. After a close,
    // windows[i] dangles, while handles[i] can still be given to IsWindow.
    std::vector<HWND> handles;
    for (FramedWindow* w : windows) handles.push_back(w->hwnd);
    // Window i must be alive when this is called, as its frame is read for the button's position.
    // After SendMessage just the globals are used, so window i may close from its own menu
    // meanwhile.
    auto openMenu = [&](int i) {
      const RECT window = WindowRect(handles[i]);
      RECT button;
      windows[i]->frame->FindButton(kSysMenuButtonId)->GetRect(&button);
      g_menusSeen = 0;
      SetTimer(nullptr, 0, 50, WatchMenu);
      SendMessageA(handles[i], WM_NCLBUTTONDOWN, kSysMenuButtonId,
                   MAKELPARAM(window.left + button.left, window.top + button.bottom));
      ClosePopupMenuModel(HookManager, 1);
      return g_menusSeen;
    };
    g_closedWhileShown = c.closed >= 0 ? handles[c.closed] : nullptr;
    g_repaintedWhileShown = c.repainted >= 0 ? handles[c.repainted] : nullptr;
    g_whileShown = CloseAndRepaint;
    EXPECT_EQ(openMenu(0), 1) << c.what;
    g_whileShown = nullptr;
    if (c.closed >= 0) {
      EXPECT_FALSE(IsWindow(handles[c.closed])) << c.what;
    }
    Pump(50);
    EXPECT_EQ(openMenu(c.reopened), 1) << c.what << ": the menu opens again";
    EXPECT_FALSE(windows[c.reopened]->frame->FindButton(kSysMenuButtonId)->pressed) << c.what;
    // windows[0] may be read only if the first window was not the one that closed.
    if (c.closed != 0) {
      EXPECT_EQ(windows[0]->frame->pressedElement, 0) << c.what << ": the first window's button was released";
      EXPECT_FALSE(windows[0]->frame->FindButton(kSysMenuButtonId)->pressed) << c.what;
    }
    for (HWND h : handles)
      if (IsWindow(h)) DestroyWindow(h);
    Pump(50);
  }
  menu->Release();
}

TEST_F(FrameTest, DisplayAndColourChangesRepaintWithTheNewMetricsAndColours) {
  HWND stand = App.hMessageWindow;
  // The field is cleared so that CreateDLLMsgWindow fills in a window of its own, to which the
  // notices below are sent. The previous handle is put back at the end for the tests that follow.
  App.hMessageWindow = nullptr;
  CreateDLLMsgWindow(&App);
  HWND messages = App.hMessageWindow;
  ASSERT_NE(messages, nullptr);
  auto* w = new FramedWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, &GlobalDrawStyle);
  ASSERT_NE(w->hwnd, nullptr);
  HookManager.MarkAppWindow(w);
  Pump(100);

  // A taller caption: after the display notice the frame has the new
  // caption height and the client area moved down by the difference.
  NONCLIENTMETRICSA saved = {};
  saved.cbSize = sizeof saved;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof saved, &saved, 0));
  NONCLIENTMETRICSA taller = saved;
  taller.iCaptionHeight += 8;
  // The last argument 0 means that the change is neither stored in the user profile nor broadcast.
  // The frame learns of it through the WM_DISPLAYCHANGE sent below.
  ASSERT_TRUE(SystemParametersInfoA(SPI_SETNONCLIENTMETRICS, sizeof taller, &taller, 0));
  const int newCaption = GetSystemMetrics(SM_CYCAPTION);
  // Read after the system's metric has changed but before the notice, when the frame still has its
  // old layout. With a caption growing from 19 to 27 and a top inset of 22, the notice must move
  // the client area to 30.
  const int topBefore = ClientInsets(w->hwnd).top;
  SendMessageA(messages, WM_DISPLAYCHANGE, 32, MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
  Pump(100);
  EXPECT_EQ(SharedFrameMetrics.captionHeight, newCaption);
  EXPECT_EQ(ClientInsets(w->hwnd).top, topBefore + (newCaption - cap));
  RECT caption;
  w->frame->FindButton(kCaptionMoveId)->GetRect(&caption);
  const COLORREF captionColour = GetSysColor(w->frame->IsActive() ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
  // The row lies in the part that was added. With G = 4 and heights of 19 and 27, it is row 28,
  // while the old caption ended at row 22, so a frame painted with the old height would fail here.
  EXPECT_EQ(WindowPixel(w->hwnd, (caption.left + caption.right) / 2, G + newCaption - 3), captionColour)
      << "the caption is painted down to its new height";
  SystemParametersInfoA(SPI_SETNONCLIENTMETRICS, sizeof saved, &saved, 0);
  SendMessageA(messages, WM_DISPLAYCHANGE, 32, MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));

  // New caption colours: after the colour notice the next paint uses them.
  const int ids[2] = {COLOR_ACTIVECAPTION, COLOR_INACTIVECAPTION};
  const COLORREF old[2] = {GetSysColor(ids[0]), GetSysColor(ids[1])};
  // Two clearly different colours, so that a caption painted in the colour of the wrong activation
  // state is noticed as well.
  const COLORREF fresh[2] = {RGB(200, 30, 40), RGB(30, 160, 50)};
  SetSysColors(2, ids, fresh);
  SendMessageA(messages, WM_SYSCOLORCHANGE, 0, 0);
  // The caption height was put back in between, so the rectangle from the first half no longer
  // holds and is read again.
  w->frame->FindButton(kCaptionMoveId)->GetRect(&caption);
  RedrawWindow(w->hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  const COLORREF expected = w->frame->IsActive() ? fresh[0] : fresh[1];
  // The pixel is kept in a variable so that the system colours, which are shared by the whole
  // desktop session, can be restored before the result is checked.
  const COLORREF painted = WindowPixel(w->hwnd, (caption.left + caption.right) / 2, caption.bottom - 4);
  SetSysColors(2, ids, old);
  SendMessageA(messages, WM_SYSCOLORCHANGE, 0, 0);
  EXPECT_EQ(painted, expected);

  DestroyWindow(w->hwnd);
  DestroyWindow(messages);
  App.hMessageWindow = stand;
}

TEST_F(FrameTest, RollUpToTheCaptionAndBackAfterAMove) {
  auto* w = new FramedWindow(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, &styles_[0],
                             WindowFrame::FlagRollUpButton, nullptr, RECT{200, 200, 400, 350});
  ASSERT_NE(w->hwnd, nullptr);
  SetForegroundWindow(w->hwnd);
  Pump(200);
  // This is real mouse input, which is merely queued, so the pumps let the window handle each
  // stage before the next. The button's place is worked out anew on each call, because the window
  // moves and changes its height between clicks.
  auto clickRollUp = [&] {
    RECT b, r = WindowRect(w->hwnd);
    w->frame->FindButton(kRollUpButtonId)->GetRect(&b);
    SetCursorPos(r.left + (b.left + b.right) / 2, r.top + (b.top + b.bottom) / 2);
    Pump(50);
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    Pump(50);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    Pump(200);
  };
  struct Step {
    const char* what;
    std::function<void()> act;
    POINT at;
    int height;
  };
  const int rolled = SharedFrameMetrics.captionHeight;
  // The steps build on one another and must keep their order. The window starts at (200, 200) with
  // a height of 350 - 200 = 150. After the move to (260, 240), rolling down must bring back the
  // height of 150 but not the old position.
  const std::vector<Step> steps = {
      {"the button rolls up", clickRollUp, {200, 200}, rolled},
      {"moved while rolled up", [&] { SetWindowPos(w->hwnd, nullptr, 260, 240, 0, 0, SWP_NOSIZE | SWP_NOZORDER); },
       {260, 240}, rolled},
      {"the button rolls down", clickRollUp, {260, 240}, 150},
      {"0xFF05 rolls up", [&] { SendMessageA(w->hwnd, WM_SYSCOMMAND, 0xFF05, 0); }, {260, 240}, rolled},
      {"0xFF06 rolls down", [&] { SendMessageA(w->hwnd, WM_SYSCOMMAND, 0xFF06, 0); }, {260, 240}, 150},
  };
  for (const Step& s : steps) {
    s.act();
    const RECT r = WindowRect(w->hwnd);
    EXPECT_EQ(r.left, s.at.x) << s.what;
    EXPECT_EQ(r.top, s.at.y) << s.what;
    // The width stays at 400 - 200 = 200 in every step; rolling changes the height alone.
    EXPECT_EQ(r.right - r.left, 200) << s.what;
    EXPECT_EQ(r.bottom - r.top, s.height) << s.what;
  }
}

TEST_F(FrameTest, OwnSizingKeepsTheMinimumSizeAndNeverTurnsInsideOut) {
  const POINT minimum = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  const RECT start = {300, 250, 600, 450};
  // The edge opposite the dragged one stays put. With a minimum of 136 x 39, dragging the bottom
  // right to (100, 100) stops at (300 + 136, 250 + 39) = (436, 289), and dragging the top left to
  // (800, 700) stops at (600 - 136, 450 - 39) = (464, 411). A plain edge changes one axis and
  // ignores the other.
  struct Case {
    const char* what;
    int code;
    POINT to;        // where the pointer goes
    RECT expected;   // the window afterwards
  } cases[] = {
      {"bottom right past the top left", HTBOTTOMRIGHT, {100, 100},
       {start.left, start.top, start.left + minimum.x, start.top + minimum.y}},
      {"top left past the bottom right", HTTOPLEFT, {800, 700},
       {start.right - minimum.x, start.bottom - minimum.y, start.right, start.bottom}},
      {"left edge past the right edge", HTLEFT, {900, 350}, {start.right - minimum.x, start.top, start.right, start.bottom}},
      {"bottom edge above the top", HTBOTTOM, {450, 50}, {start.left, start.top, start.right, start.top + minimum.y}},
      {"bottom right within reach", HTBOTTOMRIGHT, {650, 520}, {start.left, start.top, 650, 520}},
  };
  for (const Case& c : cases) {
    auto* w = new FramedWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, &styles_[2], 0, nullptr, start);
    ASSERT_NE(w->hwnd, nullptr) << c.what;
    // The press is reported at the window's top left whichever part is dragged. The row within
    // reach still ends at exactly (650, 520), so the edge goes to the pointer itself and is not
    // moved by the distance from the press.
    SendMessageA(w->hwnd, WM_NCLBUTTONDOWN, c.code, MAKELPARAM(start.left, start.top));
    EXPECT_EQ(w->frame->pressedElement, c.code) << c.what << ": the look's own tracker holds the mouse";
    // The move and the release below both carry 0 as their position, so the new size can come only
    // from the real cursor set here.
    SetCursorPos(c.to.x, c.to.y);
    SendMessageA(w->hwnd, WM_MOUSEMOVE, MK_LBUTTON, 0);
    EXPECT_TRUE(SameRect(start, WindowRect(w->hwnd))) << c.what << ": nothing moves before the release";
    SendMessageA(w->hwnd, WM_LBUTTONUP, 0, 0);
    const RECT got = WindowRect(w->hwnd);
    EXPECT_TRUE(SameRect(got, c.expected))
        << c.what << ": " << got.left << "," << got.top << "," << got.right << "," << got.bottom;
    EXPECT_EQ(w->frame->pressedElement, 0) << c.what;
    DestroyWindow(w->hwnd);
  }
}

TEST_F(FrameTest, ElementListHoldsTwentyFour) {
  WindowFrame frame(nullptr, DefWindowProcA, &styles_[0], nullptr);
  std::vector<FrameButton*> made;
  // The constructor enters the button in the given frame, as no AddButton call is needed for
  // FindButton to see it. The ids run from 500 to 523, and all 24 fit because a frame without a
  // window starts with an empty list.
  for (int i = 0; i < WindowFrame::kMaxElements; ++i) made.push_back(new FrameButton(&frame, 500 + i));
  // With a null frame the button is entered nowhere, so the AddButton call below is the first
  // attempt to add it.
  FrameButton extra(nullptr, 999);
  EXPECT_EQ(frame.AddButton(&extra), 0) << "a 25th element is not added";
  EXPECT_EQ(frame.FindButton(500), made.front());
  EXPECT_EQ(frame.FindButton(523), made.back());
  EXPECT_EQ(frame.FindButton(999), nullptr);
}

// Every edge and corner of the sizing frame in every look, painted many
// times: the brushes and the corners' regions all go again.
TEST_F(FrameTest, FrameEdgesOfEveryLookLeaveNoGdiObjects) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen DC, because a fresh memory DC holds a monochrome bitmap and a bitmap
  // compatible with it would have no colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 300, 300);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT rect = {0, 0, 300, 300};
  const int hits[] = {HTLEFT, HTRIGHT, HTTOP, HTBOTTOM, HTTOPLEFT, HTTOPRIGHT, HTBOTTOMLEFT, HTBOTTOMRIGHT};
  for (int look = 0; look < 4; ++look) {
    if (!styles_[look]) continue;
    // Counted after the DC and the bitmap were made, so a difference can come only from the
    // painting.
    const long before = GdiLiveObjects();
    // The two low bits of round give the last two arguments, which run through (0,0), (1,0), (0,1)
    // and (1,1). Twenty rounds cover each pair five times for each of the eight hits, 160 calls
    // per look, so even one object kept per call would show clearly.
    for (int round = 0; round < 20; ++round)
      for (int hit : hits) styles_[look]->PaintFrameEdge(dc, &rect, hit, round & 1, (round >> 1) & 1);
    EXPECT_EQ(GdiLiveObjects(), before) << "look " << look;
  }
  // The bitmap has to be taken out of the DC first, as GDI does not delete a bitmap that is still
  // selected.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST_F(FrameTest, FiftyDebugHostWindowsLeaveNoGdiObjects) {
  const long before = GdiLiveObjects();
  for (int i = 0; i < 50; ++i) {
    DebugHostWindow* w = OpenDebugHostWindow();
    ASSERT_NE(w, nullptr);
    // The handle is copied because it is still needed for the calls up to DestroyWindow and does
    // not depend on w.
    HWND h = w->hwnd;
    EXPECT_EQ(GetWindowLongA(h, GWL_STYLE) & (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME), 0);
    // The frame is painted at once, so each round really uses the drawing objects whose release is
    // counted at the end.
    RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    Pump(5);
    DestroyWindow(h);
  }
  Pump(50);
  EXPECT_EQ(GdiLiveObjects(), before);
}

TEST_F(FrameTest, AFramedWindowKeepsItsSizingFrameForItsPlacement) {
  // The frame took WS_THICKFRAME away from the real window; a stored
  // placement still sizes it, and a window without a sizing frame keeps
  // its own size.
  struct Case {
    const char* what;
    DWORD style;
    bool framed;
    int width, height;  // after a placement of 250 x 180
  } cases[] = {
      {"framed, sizable", WS_OVERLAPPEDWINDOW | WS_VISIBLE, true, 250, 180},
      {"framed, not sizable", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, true, 300, 200},
  };
  for (const Case& c : cases) {
    // Each window starts at 300 x 200. The placement moves both to x = 120, but just the sizable
    // one takes on 250 x 180; the other keeps 300 x 200.
    auto* w = new FramedWindow(c.style, &styles_[0]);
    ASSERT_NE(w->hwnd, nullptr) << c.what;
    EXPECT_EQ(GetWindowLongA(w->hwnd, GWL_STYLE) & WS_THICKFRAME, 0) << c.what;
    // The real style has no WS_THICKFRAME in either row, so the right answer for the sizable
    // window has to come from the style its frame has saved.
    EXPECT_EQ((GetWindowStyleForPosition(w->hwnd) & WS_THICKFRAME) != 0, (c.style & WS_THICKFRAME) != 0) << c.what;
    WindowPosition place;
    place.iNormX = 120;
    place.iNormY = 130;
    place.iNormDX = 250;
    place.iNormDY = 180;
    ApplyWindowPosition(&place, w->hwnd);
    const RECT r = WindowRect(w->hwnd);
    EXPECT_EQ(r.left, 120) << c.what;
    EXPECT_EQ(r.right - r.left, c.width) << c.what;
    EXPECT_EQ(r.bottom - r.top, c.height) << c.what;
    DestroyWindow(w->hwnd);
  }
  // Here the sizing bit is in the real style and there is no frame to ask, so the function must
  // return the real style unchanged.
  HWND plain = MakePlainWindow("plain", WS_POPUP | WS_THICKFRAME);
  EXPECT_EQ(GetWindowStyleForPosition(plain), GetWindowLongPtrA(plain, GWL_STYLE)) << "a window without a frame";
  DestroyWindow(plain);
}

TEST_F(FrameTest, AFullDragEndsWhenTheButtonIsFoundUp) {
  // The setting matters while the window is constructed: the caption then gets the element
  // kCaptionDragId. It can be switched off again at once without affecting this window.
  Config.FullDrag = 1;
  auto* w = new FramedWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, &styles_[0]);
  Config.FullDrag = 0;
  ASSERT_NE(w->hwnd, nullptr);
  ASSERT_NE(w->frame->FindButton(kCaptionDragId), nullptr) << "the caption drags the whole window";
  const RECT start = WindowRect(w->hwnd);
  RECT caption;
  w->frame->FindButton(kCaptionDragId)->GetRect(&caption);
  const POINT grab = {start.left + (caption.left + caption.right) / 2, start.top + caption.top + 5};
  // Builds the hook event that FullDragHook would receive, so the test can feed it positions of
  // its own without moving the real mouse there.
  auto event = [](UINT message, POINT at) {
    HookEvent e = {};
    e.mouse.message = message;
    e.mouse.x = at.x;
    e.mouse.y = at.y;
    return e;
  };
  // The left button held for real, away from every window of the test.
  SetCursorPos(grab.x, grab.y);
  // The drag is begun by message, without a real button press. The grab point becomes the origin
  // from which later positions are measured.
  SendMessageA(w->hwnd, WM_NCLBUTTONDOWN, kCaptionDragId, MAKELPARAM(grab.x, grab.y));
  ASSERT_TRUE(FullDragRunning());
  // The window lies between 100 and 400, so a real press at (5, 5) does not land on it. The press
  // is needed because the drag checks whether the left button is really down.
  SetCursorPos(5, 5);
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  // The pointer is 40 right and 25 below the grab point, so the window must go from (100, 100) to
  // (140, 125).
  HookEvent move = event(WM_MOUSEMOVE, POINT{grab.x + 40, grab.y + 25});
  EXPECT_EQ(FullDragHook(kHookTypeMouse, 0, &move, 0), 1u) << "every mouse message is swallowed";
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  Pump(50);
  RECT moved = WindowRect(w->hwnd);
  EXPECT_EQ(moved.left, start.left + 40);
  EXPECT_EQ(moved.top, start.top + 25);
  EXPECT_TRUE(FullDragRunning()) << "no release seen yet";
  // The release never arrives: the next event finds the button up.
  HookEvent late = event(WM_MOUSEMOVE, POINT{grab.x + 200, grab.y + 200});
  // The button is up by now, so this event ends the drag instead of moving the window by 200. It
  // is swallowed all the same.
  EXPECT_EQ(FullDragHook(kHookTypeMouse, 0, &late, 0), 1u);
  EXPECT_FALSE(FullDragRunning()) << "the drag ended";
  moved = WindowRect(w->hwnd);
  EXPECT_EQ(moved.left, start.left + 40) << "and the window stays where it was";
  DestroyWindow(w->hwnd);
}

namespace {
// Returns 0, so it swallows nothing, unlike the drag's own hook, which returns 1. It serves just
// to occupy entries in the hook table.
uint32_t IgnoreMouse(uint32_t, uintptr_t, HookEvent*, uintptr_t) { return 0; }
}  // namespace

// With FullDrag the caption drags a normal window only: a maximized window
// stays where it is, and a press whose drag hook cannot be registered
// starts no drag that nothing would ever end.
TEST_F(FrameTest, AFullDragNeedsANormalWindowAndItsHook) {
  Config.FullDrag = 1;
  auto* w = new FramedWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, &styles_[0]);
  Config.FullDrag = 0;
  ASSERT_NE(w->hwnd, nullptr);
  FrameButton* caption = w->frame->FindButton(kCaptionDragId);
  ASSERT_NE(caption, nullptr);
  // Both rectangles are read on each press, because the window is maximized for the first one and
  // restored for the later ones.
  auto press = [&] {
    RECT r, at;
    GetWindowRect(w->hwnd, &at);
    caption->GetRect(&r);
    const POINT grab = {at.left + (r.left + r.right) / 2, at.top + r.top + 5};
    SetCursorPos(grab.x, grab.y);
    SendMessageA(w->hwnd, WM_NCLBUTTONDOWN, kCaptionDragId, MAKELPARAM(grab.x, grab.y));
    return grab;
  };

  ShowWindow(w->hwnd, SW_MAXIMIZE);
  Pump(50);
  ASSERT_TRUE(IsZoomed(w->hwnd));
  const RECT zoomed = WindowRect(w->hwnd);
  const POINT grab = press();
  EXPECT_FALSE(FullDragRunning()) << "a maximized window is not dragged";
  HookEvent move = {};
  move.mouse.message = WM_MOUSEMOVE;
  move.mouse.x = grab.x + 40;
  move.mouse.y = grab.y + 25;
  // The hook is called directly although no drag is running. A move of 40 by 25 must then leave
  // the window alone.
  FullDragHook(kHookTypeMouse, 0, &move, 0);
  const RECT after = WindowRect(w->hwnd);
  EXPECT_EQ(after.left, zoomed.left);
  EXPECT_EQ(after.top, zoomed.top);

  // The hook library's mouse table full: the drag cannot begin.
  ShowWindow(w->hwnd, SW_RESTORE);
  Pump(50);
  int filled = 0;
  // Each entry gets its own context value, counting from 1, so that they count as separate
  // registrations. The loop ends at the first refusal, and the limit of 64 keeps it from running
  // on if none comes.
  while (filled < 64 && RegisterHookCallback(kHookTypeMouse, nullptr, 0, IgnoreMouse,
                                             reinterpret_cast<void*>(static_cast<uintptr_t>(filled + 1)), 0))
    ++filled;
  press();
  // The state is noted while the table is still full, and the entries are removed before the
  // check. After three successful registrations filled is 3 and the contexts were 1, 2 and 3,
  // which is what the loop below counts down through.
  const bool running = FullDragRunning() != 0;
  for (int i = filled; i > 0; --i)
    UnregisterHookCallback(kHookTypeMouse, nullptr, 0, IgnoreMouse, reinterpret_cast<void*>(static_cast<uintptr_t>(i)));
  EXPECT_FALSE(running) << "no drag without its hook";
  // With room again the caption drags as before.
  press();
  EXPECT_TRUE(FullDragRunning());
  // A release event ends the drag, so none is left running when the window is destroyed.
  HookEvent up = {};
  up.mouse.message = WM_LBUTTONUP;
  FullDragHook(kHookTypeMouse, 0, &up, 0);
  EXPECT_FALSE(FullDragRunning());
  DestroyWindow(w->hwnd);
}

// Each look paints the parts of a sizable window's frame and of a bordered
// window's outline: the window is first covered with a colour that no look
// uses, then its frame is repainted, and named pixels of each part are
// read back. A look that paints a part with nothing, or with another
// look's colours, leaves a row wrong.
TEST_F(FrameTest, EachLookPaintsTheNamedPixelsOfItsFrameParts) {
  constexpr COLORREF kUnpainted = RGB(1, 2, 3);
  const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
  // A marker and not a colour to compare with. Its top byte is 0xFF, while RGB() and GetSysColor
  // leave that byte 0, so no real colour in the table can be mistaken for it.
  constexpr COLORREF kBorderColour = 0xFF000001;  // the active or inactive border colour
  const int Wd = 300, Ht = 200;                   // the window's size
  enum Part { Sizing, Outline };
  // Positions count from the window's corner. F - 1 is the last column of the left sizing band,
  // column 3 if F is 4, and Wd - 1 = 299 is the last column of the window.
  struct Row {
    int look;
    Part part;
    const char* what;
    POINT at;
    COLORREF colour;
  } rows[] = {
      {0, Sizing, "base: white outer line of the left edge", {0, Ht / 2}, white},
      {0, Sizing, "base: the left edge's band", {F - 1, Ht / 2}, kBorderColour},
      {1, Sizing, "look 1: black outer band of the left edge", {0, Ht / 2}, black},
      {1, Sizing, "look 1: border colour inside the band", {F - 1, Ht / 2}, kBorderColour},
      {2, Sizing, "look 2: white outer line of the left piece", {0, Ht / 2}, white},
      {2, Sizing, "look 2: the ground inside the left piece", {F - 1, Ht / 2}, kBorderColour},
      {2, Sizing, "look 2: the ground below the top piece", {Wd / 2, G - 1}, kBorderColour},
      {3, Sizing, "look 3: white outer line", {0, Ht / 2}, white},
      {3, Sizing, "look 3: the left band", {1, Ht / 2}, kBorderColour},
      {3, Sizing, "look 3: black inner line", {F - 1, Ht / 2}, black},
      {0, Outline, "base: highlight on the left", {0, Ht / 2}, light},
      {0, Outline, "base: shadow on the right", {Wd - 1, Ht / 2}, shadow},
      {1, Outline, "look 1: highlight on the left", {0, Ht / 2}, light},
      {1, Outline, "look 1: shadow at the bottom", {Wd / 2, Ht - 1}, shadow},
      {2, Outline, "look 2: white on the left", {0, Ht / 2}, white},
      {2, Outline, "look 2: black on the right", {Wd - 1, Ht / 2}, black},
      {2, Outline, "look 2: black at the bottom", {Wd / 2, Ht - 1}, black},
      {3, Outline, "look 3: as look 2, black on the right", {Wd - 1, Ht / 2}, black},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const DWORD style = row.part == Sizing ? WS_OVERLAPPEDWINDOW : (WS_POPUP | WS_BORDER | WS_SYSMENU);
    auto* w = new FramedWindow(style | WS_VISIBLE, &styles_[row.look], 0, nullptr, RECT{120, 120, 120 + Wd, 120 + Ht});
    ASSERT_NE(w->hwnd, nullptr);
    // Lets the window finish its first painting; a late paint could otherwise cover the test
    // colour again before it is checked.
    Pump(20);
    {
      HDC dc = GetWindowDC(w->hwnd);
      // The brush is freed at the end of this block, after the fill has used it.
      GdiObject<HBRUSH> brush(GdiSolidBrush(kUnpainted));
      const RECT all = {0, 0, Wd, Ht};
      FillRect(dc, &all, brush.get());
      ReleaseDC(w->hwnd, dc);
    }
    // Proves that the fill reached this very pixel. Otherwise the colour left by the first
    // painting could pass for the result of the repaint.
    ASSERT_EQ(WindowPixel(w->hwnd, row.at.x, row.at.y), kUnpainted);
    RedrawWindow(w->hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    // The marker is resolved here for each window, because whether the frame is active depends on
    // which window has the activation at that moment.
    const COLORREF expected =
        row.colour == kBorderColour ? GetSysColor(w->frame->IsActive() ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)
                                    : row.colour;
    EXPECT_EQ(WindowPixel(w->hwnd, row.at.x, row.at.y), expected) << "look " << row.look;
    DestroyWindow(w->hwnd);
  }
}
