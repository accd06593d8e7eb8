// The self-drawn window frame end to end: qlmx32.exe runs in a Wine virtual
// desktop, once per look (DrawStyle) and FullDrag setting; a right click on
// the desktop opens its menu, whose "Debug" entry (MNU_DEBUG) opens a debug
// host window; real clicks and drags (xdotool) work its caption, buttons
// and sizing frame. Pictures of the looks are kept in the build tree.
#include <gtest/gtest.h>
#include <windows.h>
#include <fstream>
#include <string>
#include <vector>
#include "tests/support/DesktopEnvironment.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::BinDir;
using testsupport::VisibleMenu;
using testsupport::PumpFor;
using testsupport::PumpUntil;
using testsupport::UnixPath;
using testsupport::Xdotool;
using testsupport::Screenshot;
using testsupport::WindowRect;
using testsupport::WriteBytes;
using testsupport::XdoAt;

const char kDesktop[] = "qlframes";

// The debug host windows on the screen, topmost first.
std::vector<HWND> DebugWindows() {
  std::vector<HWND> found;
  for (HWND w = FindWindowExA(nullptr, nullptr, "PWZPopClass", "Hallo"); w;
       w = FindWindowExA(nullptr, w, "PWZPopClass", "Hallo"))
    if (IsWindowVisible(w)) found.push_back(w);
  return found;
}

bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

COLORREF ScreenPixel(int x, int y) {
  HDC dc = GetDC(nullptr);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(nullptr, dc);
  return c;
}

// The places of a framed window with a sizing frame (WS_OVERLAPPEDWINDOW)
// in screen coordinates, from the system metrics.
struct FrameGeometry {
  RECT window;
  int F = GetSystemMetrics(SM_CXFRAME), G = GetSystemMetrics(SM_CYFRAME);
  int bw = GetSystemMetrics(SM_CXSIZE), bh = GetSystemMetrics(SM_CYSIZE);
  int cap = GetSystemMetrics(SM_CYCAPTION);
  explicit FrameGeometry(HWND w) : window(WindowRect(w)) {}
  RECT MaximizeButton() const {
    const int right = window.right - F - 1;
    return RECT{right - bw, window.top + G, right, window.top + G + bh};
  }
  RECT SysMenuButton() const { return RECT{window.left + F, window.top + G, window.left + F + bw, window.top + G + bh}; }
  POINT Caption() const { return POINT{(window.left + window.right) / 2, window.top + G + cap / 2}; }
  POINT BottomRight() const { return POINT{window.right - 2, window.bottom - 2}; }
  POINT LeftEdge() const { return POINT{window.left + 1, (window.top + window.bottom) / 2}; }
};
POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// ------------------------------------------------------------ the rig

testsupport::DesktopEnvironment* g_desktop = testsupport::AddDesktopEnvironment(kDesktop);

// qlmx32 on a configuration with the look and FullDrag setting, for the
// time of one test; its menu holds the debug entry.
class Program {
public:
  Program(int drawStyle, int fullDrag) {
    const std::string& cfg = g_desktop->cfg;
    WriteBytes(cfg + "\\QLMX.INI",
              "[Language]\r\nNoSplashScreen=1\r\n"
              "[Style]\r\nDrawStyle=" + std::to_string(drawStyle) + "\r\nWithIcons=0\r\n"
              "[WindowManager]\r\nFullDrag=" + std::to_string(fullDrag) + "\r\n"
              "AutoDistributeShortCuts=1\r\nPopupAlign=0\r\nExtendedRBSysMenu=0\r\n"
              "[QLTaskBar]\r\nUseTasbar=0\r\n");
    WriteBytes(cfg + "\\ROOT.MNU",
              "[Right Mouse Button]\r\n1Type=1\r\n1Label=Main Menu\r\n1Cmd=MAIN.MNU\r\nOnly Desktop=1\r\n"
              "Deaktivated=0\r\n");
    WriteBytes(cfg + "\\MAIN.MNU", "[Main Menu]\r\n1Type=0\r\n1Label=Debug\r\n1Cmd=MNU_DEBUG\r\n");
    up = qlmx_.Start(cfg, kDesktop).empty();
  }
  ~Program() {
    for (HWND w : DebugWindows()) PostMessageA(w, WM_CLOSE, 0, 0);
    qlmx_.Stop();
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // A right click on the desktop and the debug entry's access key: the
  // new debug host window, or null. A machine under load may let a click
  // or a key go by: the opening is tried up to three times.
  HWND OpenDebugWindow() {
    const size_t before = DebugWindows().size();
    for (int attempt = 0; attempt < 3; ++attempt) {
      Xdotool(XdoAt(POINT{600, 500}) + "click 3");
      if (!PumpUntil([] { return VisibleMenu() != nullptr; }, 4000)) continue;
      PumpFor(300);
      keybd_event('D', 0, 0, 0);
      keybd_event('D', 0, KEYEVENTF_KEYUP, 0);
      std::vector<HWND> now;
      if (PumpUntil([&] { return (now = DebugWindows()).size() > before; }, 5000)) {
        // The popup model goes 500 ms after its menu closed.
        PumpFor(800);
        return now.front();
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

  bool up = false;

private:
  testsupport::QlmxProcess qlmx_;
};

class Frames : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(g_desktop->problem, ""); }
};

}  // namespace

TEST_F(Frames, TheDebugEntryOpensOneMoreFramedWindowEachTime) {
  Program program(0, 0);
  ASSERT_TRUE(program.up);
  HWND first = program.OpenDebugWindow();
  ASSERT_NE(first, nullptr);
  HWND second = program.OpenDebugWindow();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(DebugWindows().size(), 2u);
  for (HWND w : {first, second}) {
    const RECT r = WindowRect(w);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(r.bottom - r.top, 200);
    const LONG style = GetWindowLongA(w, GWL_STYLE);
    EXPECT_EQ(style & WS_CAPTION, 0) << "the system draws no caption";
    EXPECT_EQ(style & WS_SYSMENU, 0);
    EXPECT_EQ(style & WS_THICKFRAME, 0);
  }
  // The look's own caption: the caption colour across the caption area,
  // the button face in the buttons.
  const FrameGeometry g(second);
  const POINT caption = g.Caption();
  const COLORREF captionColour = ScreenPixel(caption.x, caption.y + 2);
  EXPECT_TRUE(captionColour == GetSysColor(COLOR_ACTIVECAPTION) || captionColour == GetSysColor(COLOR_INACTIVECAPTION))
      << std::hex << captionColour;
  const RECT max = g.MaximizeButton();
  EXPECT_EQ(ScreenPixel(max.left + 1, max.bottom - 3), GetSysColor(COLOR_BTNFACE)) << "the maximize button's face";
  Screenshot(second, "frame-look0.png");
}

TEST_F(Frames, CaptionButtonsAndTheSystemMenuButton) {
  Program program(0, 0);
  ASSERT_TRUE(program.up);
  HWND back = program.OpenDebugWindow();
  HWND w = program.OpenDebugWindow();
  ASSERT_TRUE(back && w);
  const RECT normal = WindowRect(w);

  // Pressed, left with the button held and released elsewhere: nothing.
  RECT max = FrameGeometry(w).MaximizeButton();
  Xdotool(XdoAt(Centre(max)) + "mousedown 1 sleep 0.2 " + XdoAt(POINT{normal.left + 150, normal.top + 120}) + "mouseup 1");
  PumpFor(500);
  EXPECT_FALSE(IsZoomed(w)) << "press, leave, release";
  EXPECT_TRUE(SameRect(normal, WindowRect(w)));

  // A click maximizes; the button then shows the restore glyph (a smaller
  // sunken box) and restores.
  Xdotool(XdoAt(Centre(max)) + "click 1");
  ASSERT_TRUE(PumpUntil([&] { return IsZoomed(w) != FALSE; }, 3000)) << "maximized";
  PumpFor(500);
  const FrameGeometry zoomed(w);
  max = zoomed.MaximizeButton();
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(ScreenPixel(max.left + 2, max.top + 3), face) << "no large box";
  EXPECT_EQ(ScreenPixel(max.left + 4, max.top + 5), shadow) << "the small box of the restore glyph";

  // A maximized window does not move by its caption.
  const RECT zoomedRect = WindowRect(w);
  const POINT caption = zoomed.Caption();
  Xdotool(XdoAt(caption) + "mousedown 1 sleep 0.2 mousemove " + std::to_string(caption.x + 60) + " " +
    std::to_string(caption.y + 80) + " sleep 0.3 mouseup 1");
  PumpFor(500);
  EXPECT_TRUE(SameRect(zoomedRect, WindowRect(w))) << "not moved";

  Xdotool(XdoAt(Centre(max)) + "click 1");
  ASSERT_TRUE(PumpUntil([&] { return !IsZoomed(w); }, 3000)) << "restored";
  PumpFor(300);
  EXPECT_TRUE(SameRect(normal, WindowRect(w)));
  max = FrameGeometry(w).MaximizeButton();
  EXPECT_EQ(ScreenPixel(max.left + 2, max.top + 3), shadow) << "the large box again";

  // A double click on the system-menu button closes the window, once.
  const RECT sys = FrameGeometry(w).SysMenuButton();
  Xdotool(XdoAt(Centre(sys)) + "click --repeat 2 --delay 80 1");
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(w); }, 3000)) << "closed";
  PumpFor(500);
  EXPECT_TRUE(IsWindow(back)) << "the window behind it stays";
  EXPECT_EQ(DebugWindows().size(), 1u);
}

namespace {

struct DragResult {
  RECT before, during, after;
};

// Presses at the point, moves by (dx, dy) in three steps, reads the window
// while the button is still held, releases.
DragResult Drag(HWND w, POINT from, int dx, int dy) {
  DragResult r;
  r.before = WindowRect(w);
  std::string moves;
  for (int step = 1; step <= 3; ++step)
    moves += "mousemove " + std::to_string(from.x + dx * step / 3) + " " + std::to_string(from.y + dy * step / 3) +
             " sleep 0.2 ";
  Xdotool(XdoAt(from) + "mousedown 1 sleep 0.2 " + moves);
  PumpFor(400);
  r.during = WindowRect(w);
  Xdotool("mouseup 1");
  PumpFor(600);
  r.after = WindowRect(w);
  return r;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

TEST_F(Frames, EachLookSizesAndMovesByItsFrame) {
  struct Case {
    int look;
    bool ownSizing;      // the look's own trackers: the size changes once, at the release
    bool edgeMoves;      // a drag on the left edge moves the window
    const char* picture;
  } cases[] = {
      {0, false, false, nullptr},
      {1, true, true, "frame-look1.png"},
      {2, true, false, "frame-look2.png"},
      {3, false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("DrawStyle " + std::to_string(c.look));
    Program program(c.look, 0);
    ASSERT_TRUE(program.up);
    HWND w = program.OpenDebugWindow();
    ASSERT_NE(w, nullptr);
    if (c.picture) Screenshot(w, c.picture);

    // The system keeps the pointer's distance to the edge; the look's own
    // trackers put the edge where the pointer is released.
    const POINT cornerFrom = FrameGeometry(w).BottomRight();
    const DragResult corner = Drag(w, cornerFrom, 60, 45);
    const int slackX = c.ownSizing ? cornerFrom.x - corner.before.right : 0;
    const int slackY = c.ownSizing ? cornerFrom.y - corner.before.bottom : 0;
    EXPECT_EQ(corner.after.right, corner.before.right + 60 + slackX) << "a corner drag sizes";
    EXPECT_EQ(corner.after.bottom, corner.before.bottom + 45 + slackY);
    EXPECT_EQ(corner.after.left, corner.before.left);
    EXPECT_EQ(corner.after.top, corner.before.top);
    if (c.ownSizing) {
      EXPECT_TRUE(SameRect(corner.during, corner.before)) << "only a band follows the pointer";
    }

    const POINT edgeFrom = FrameGeometry(w).LeftEdge();
    const DragResult edge = Drag(w, edgeFrom, 30, 0);
    if (c.edgeMoves) {
      EXPECT_EQ(edge.after.left, edge.before.left + 30) << "the edge moves the window";
      EXPECT_EQ(Width(edge.after), Width(edge.before));
    } else {
      const int slack = c.ownSizing ? edgeFrom.x - edge.before.left : 0;
      EXPECT_EQ(edge.after.left, edge.before.left + 30 + slack) << "the edge sizes the window";
      EXPECT_EQ(edge.after.right, edge.before.right);
    }
    EXPECT_EQ(Height(edge.after), Height(edge.before));
  }
}

TEST_F(Frames, FullDragMovesTheWholeWindowWithTheCursor) {
  Program program(0, 1);
  ASSERT_TRUE(program.up);
  HWND w = program.OpenDebugWindow();
  ASSERT_NE(w, nullptr);
  const DragResult drag = Drag(w, FrameGeometry(w).Caption(), 90, 60);
  EXPECT_EQ(drag.during.left, drag.before.left + 90) << "the window follows while the button is held";
  EXPECT_EQ(drag.during.top, drag.before.top + 60);
  EXPECT_EQ(drag.after.left, drag.before.left + 90);
  EXPECT_EQ(drag.after.top, drag.before.top + 60);
  EXPECT_EQ(Width(drag.after), Width(drag.before));

  // After the release the mouse works as before: a double click on the
  // caption does not maximize.
  Xdotool(XdoAt(FrameGeometry(w).Caption()) + "click --repeat 2 --delay 80 1");
  PumpFor(800);
  EXPECT_FALSE(IsZoomed(w));
  const RECT r = WindowRect(w);
  EXPECT_TRUE(EqualRect(&r, &drag.after)) << "and does not move it";
}
