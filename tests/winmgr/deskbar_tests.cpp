// The deskbar: its own mode (placing, auto-hide, the strip kept free, the
// desktop icons), its settings in QLMX.INI, its menu and edge command, and
// the application-bar mode against a fake shell.
#include <gtest/gtest.h>
#include <windows.h>
#include <memory>
#include <string>
#include <vector>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/Texts.h"
#include "app/window/WindowFrame.h"
#include "base/MsgBox.h"
#include "base/OsVersion.h"
#include "commands/CommandItems.h"
#include "config/ConfigWriter.h"
#include "hooklib/qlhc32.h"
#include "items/GItem.h"
#include "items/ItemAttributes.h"
#include "menuview/DrawStyle.h"
#include "resources/LanguageStrings.h"
#include "tests/winmgr/WinMgrTestSupport.h"
#include "winmgr/DeskBar.h"
#include "winmgr/DesktopMenus.h"
#include "winmgr/Panel.h"
#include "winmgr/WindowList.h"

using namespace wmtest;

namespace {

const auto* g_environment = ::testing::AddGlobalTestEnvironment(new WinMgrEnvironment);

std::vector<std::string> g_boxes;
int RecordBox(HWND, const char* text, const char*, UINT) {
  g_boxes.push_back(text);
  return IDOK;
}

// QLMX.INI as the profile writer leaves it (CR LF, no blank lines).
std::string IniText(const char* align, const char* autohide, const char* hideIcons = "0") {
  return std::string("; settings\r\n[Style]\r\nIconSize=16\r\n[QLTaskBar]\r\nUseTasbar=1\r\nAlign=") + align +
         "\r\nAutoHide=" + autohide + "\r\nOnTop=1\r\nResizeDesktop=0\r\nHideDesktopIcons=" + hideIcons +
         "\r\nMaxCenterItemWide=150\r\n[Monitor]\r\nMinRes=10\r\n";
}

int Border() { return GetSystemMetrics(SM_CXBORDER); }

class DeskBarTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetOsVersionOverride(VER_PLATFORM_WIN32_NT, 4, 0);
    App.DetectOS();
    savedConfig_ = Config;
    savedStyle_ = GlobalDrawStyle;
    ini_ = dir_.File("QLMX.INI");
    Config.IniPath = ini_.c_str();
    Config.UseTasbar = 1;
    Config.IconSize = 16;
    Config.HideDesktopIcons = 0;
    // A style of each case's own in the program's cell, not marked
    // installed: the bars draw with it and leave it where it is.
    style_ = CreateDrawStyle(Config.DrawStyle, Config);
    GlobalDrawStyle = style_;
    SetMessageBoxAnswerer(RecordBox);
    g_boxes.clear();
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &savedArea_, 0);
  }
  void TearDown() override {
    CloseDeskBar();
    PumpUntil([] { return TheDeskBar == nullptr; }, 3000);
    EXPECT_EQ(TheDeskBar, nullptr);
    SetAppBarShell(nullptr);
    SetMessageBoxAnswerer(nullptr);
    SystemParametersInfoA(SPI_SETWORKAREA, 0, &savedArea_, 0);
    _QLMXSetDesktopRect(nullptr, nullptr);
    EXPECT_EQ(GlobalDrawStyle, style_) << "the program's style stays in its cell";
    if (GlobalDrawStyle == style_) delete style_;
    GlobalDrawStyle = savedStyle_;
    Config = savedConfig_;
    SetOsVersionOverride(-1);
    App.DetectOS();
  }
  // Starts a bar over the settings of the file.
  HWND Start(const std::string& ini) {
    EXPECT_TRUE(testsupport::WriteBytes(ini_, ini));
    Config.Align = static_cast<int>(GetPrivateProfileIntA("QLTaskBar", "Align", 0, ini_.c_str()));
    Config.AutoHide = static_cast<int>(GetPrivateProfileIntA("QLTaskBar", "AutoHide", 1, ini_.c_str()));
    Config.HideDesktopIcons = static_cast<int>(GetPrivateProfileIntA("QLTaskBar", "HideDesktopIcons", 0, ini_.c_str()));
    EXPECT_EQ(CreateDeskBar(), 1);
    testsupport::PumpFor(100);
    return TheDeskBar ? TheDeskBar->hwnd : nullptr;
  }
  int RunAlign(const char* params) {
    auto* item = new InternalMNUExecItem("MNU_MTASKS_ALIGN");
    if (params) item->Params = params;
    const int result = ExecuteDeskBarAlign(item, nullptr);
    item->Release();
    testsupport::PumpFor(50);
    return result;
  }
  std::string IniBytes() { return testsupport::ReadBytes(ini_); }

  testsupport::TempDir dir_{"qldeskbar"};
  std::string ini_;
  AppConfig savedConfig_;
  MenuDrawStyle* savedStyle_ = nullptr;
  MenuDrawStyle* style_ = nullptr;
  RECT savedArea_ = {};
};

TEST_F(DeskBarTest, UseTasbarZeroMakesNoBar) {
  Config.UseTasbar = 0;
  EXPECT_EQ(CreateDeskBar(), 0);
  EXPECT_EQ(TheDeskBar, nullptr);
  EXPECT_EQ(FindWindowA("ZPanel", nullptr), nullptr);
  // Turned on after the configuration dialog, the bar comes; off, it goes.
  testsupport::WriteBytes(ini_, IniText("0", "1"));
  Config.UseTasbar = 1;
  ApplyDeskBarSettings();
  ASSERT_NE(TheDeskBar, nullptr);
  HWND bar = TheDeskBar->hwnd;
  Config.UseTasbar = 0;
  ApplyDeskBarSettings();
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(bar) && !TheDeskBar; }, 3000));
}

// The shipped settings: a topmost bar along the bottom that hides when the
// cursor leaves it and comes back when the cursor rests at the edge.
TEST_F(DeskBarTest, TheShippedBarLiesAlongTheBottomAndHidesItself) {
  HWND bar = Start(IniText("0", "1"));
  ASSERT_NE(bar, nullptr);
  char cls[32] = "", title[32] = "x";
  GetClassNameA(bar, cls, sizeof cls);
  GetWindowTextA(bar, title, sizeof title);
  EXPECT_STREQ(cls, "ZPanel");
  EXPECT_STREQ(title, "");
  EXPECT_EQ(GetWindowLongPtrA(bar, GWL_STYLE) & ~(WS_VISIBLE | WS_CLIPSIBLINGS), WS_POPUP);
  const LONG_PTR ex = GetWindowLongPtrA(bar, GWL_EXSTYLE);
  EXPECT_EQ(ex & 0x10080, 0x10080);
  EXPECT_TRUE(ex & WS_EX_TOPMOST);
  const RECT r = RectOf(bar);
  EXPECT_EQ(r.left, -Border());
  EXPECT_EQ(r.right - r.left, W + 2 * Border());
  EXPECT_EQ(r.bottom, H);
  EXPECT_EQ(r.bottom - r.top, TheDeskBar->ComputeBarHeight());
  EXPECT_EQ(TheDeskBar->BarHeight, TheDeskBar->ComputeBarHeight());
  RECT area;
  GetWorkArea(&area);
  EXPECT_EQ(area.bottom, H) << "an auto-hiding bar keeps no strip";
  ASSERT_TRUE(testsupport::PlaceCursorAndWait(500, 300));
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(bar); }, 3000)) << "hidden with the cursor away";
  ASSERT_TRUE(testsupport::PlaceCursorAndWait(500, H - 2));
  EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(bar) != FALSE; }, 3000)) << "shown at the edge";
  ASSERT_TRUE(testsupport::PlaceCursorAndWait(500, r.top - 10));
  testsupport::PumpFor(500);
  EXPECT_TRUE(IsWindowVisible(bar)) << "within 20 pixels it stays";
  testsupport::PlaceCursorAndWait(500, 300);
}

// A docked bar keeps its strip free: a maximized window ends at its top, a
// window reaching under it moves up, the work area loses the strip; the
// close command, Ctrl+F4's system command and other callers' moves leave
// it; WM_CLOSE closes it and gives everything back.
TEST_F(DeskBarTest, ADockedBarKeepsItsStripFreeUntilItCloses) {
  Helper helper({"Low:100:700:n", "Max:0:0:x"});
  ASSERT_TRUE(helper.Started());
  HWND bar = Start(IniText("0", "0"));
  ASSERT_NE(bar, nullptr);
  const RECT r = RectOf(bar);
  EXPECT_EQ(r.bottom, H);
  RECT area;
  GetWorkArea(&area);
  EXPECT_EQ(area.bottom, r.top) << "the work area loses the bar's height";
  EXPECT_TRUE(PumpUntil([&] { return RectOf(helper["Low"]).bottom <= r.top; }, 3000)) << RectOf(helper["Low"]).bottom;
  EXPECT_TRUE(PumpUntil([&] { return RectOf(helper["Max"]).bottom <= r.top + GetSystemMetrics(SM_CYFRAME); }, 3000))
      << RectOf(helper["Max"]).bottom;
  // A window maximized now ends there too.
  ShowWindow(helper["Low"], SW_MAXIMIZE);
  EXPECT_TRUE(PumpUntil([&] { return RectOf(helper["Low"]).bottom <= r.top + GetSystemMetrics(SM_CYFRAME); }, 3000))
      << RectOf(helper["Low"]).bottom;
  ShowWindow(helper["Low"], SW_RESTORE);

  SendMessageA(bar, WM_SYSCOMMAND, SC_CLOSE, 0);
  SetWindowPos(bar, nullptr, 10, 10, 300, 40, SWP_NOZORDER | SWP_NOACTIVATE);
  testsupport::PumpFor(100);
  EXPECT_TRUE(IsWindow(bar));
  EXPECT_TRUE(SameRect(RectOf(bar), r)) << "nobody else moves the bar";

  // A display change makes the bar anew, in place.
  RestartDeskBar();
  ASSERT_TRUE(PumpUntil([&] { return TheDeskBar && !IsWindow(bar); }, 3000));
  bar = TheDeskBar->hwnd;
  EXPECT_TRUE(SameRect(RectOf(bar), r));

  SendMessageA(bar, WM_CLOSE, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(bar) && !TheDeskBar; }, 3000));
  GetWorkArea(&area);
  EXPECT_EQ(area.bottom, H) << "closing gives the strip back";
}

// A bar whose window cannot be made answers 0 and touches nothing: no
// window is refitted, the work area stays.
TEST_F(DeskBarTest, ABarWhoseWindowCannotBeMadeTouchesNothing) {
  Helper helper({"Low:100:700:n"});
  ASSERT_TRUE(helper.Started());
  const RECT low = RectOf(helper["Low"]);
  ASSERT_GT(low.bottom, H) << "the window reaches below the screen";
  RECT before;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &before, 0);
  // The system refuses the panel's window.
  HHOOK refuse = SetWindowsHookExA(
      WH_CBT,
      [](int code, WPARAM w, LPARAM l) -> LRESULT {
        if (code == HCBT_CREATEWND) {
          char cls[32] = "";
          GetClassNameA(reinterpret_cast<HWND>(w), cls, sizeof cls);
          if (lstrcmpA(cls, "ZPanel") == 0) return 1;
        }
        return CallNextHookEx(nullptr, code, w, l);
      },
      nullptr, GetCurrentThreadId());
  ASSERT_NE(refuse, nullptr);
  testsupport::WriteBytes(ini_, IniText("0", "0"));
  Config.Align = 0;
  Config.AutoHide = 0;
  const int made = CreateDeskBar();
  UnhookWindowsHookEx(refuse);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(TheDeskBar, nullptr);
  testsupport::PumpFor(300);
  EXPECT_TRUE(SameRect(RectOf(helper["Low"]), low)) << RectOf(helper["Low"]).bottom;
  RECT after;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &after, 0);
  EXPECT_TRUE(SameRect(after, before));
  EXPECT_EQ(IniBytes(), IniText("0", "0")) << "nothing written";
}

// With HideDesktopIcons minimized windows, later ones too, go out of view;
// turned off, they come back to the screen.
TEST_F(DeskBarTest, HiddenDesktopIconsGoOutOfViewAndComeBack) {
  Helper helper({"Iconic:100:100:m", "Later:300:100:n"});
  ASSERT_TRUE(helper.Started());
  HWND bar = Start(IniText("0", "0", "1"));
  ASSERT_NE(bar, nullptr);
  HWND iconic = helper["Iconic"], later = helper["Later"];
  EXPECT_TRUE(PumpUntil([&] { return RectOf(iconic).left == -200 && RectOf(iconic).top == -200; }, 3000))
      << RectOf(iconic).left << "," << RectOf(iconic).top;
  ShowWindow(later, SW_MINIMIZE);
  EXPECT_TRUE(PumpUntil([&] { return RectOf(later).left == -200 && RectOf(later).top == -200; }, 3000))
      << RectOf(later).left << "," << RectOf(later).top;
  TheDeskBar->SetHideDesktopIcons(0);
  for (HWND w : {iconic, later}) {
    EXPECT_TRUE(PumpUntil([&] { return RectOf(w).right > 0 && RectOf(w).bottom > 0; }, 3000))
        << RectOf(w).left << "," << RectOf(w).top;
  }
  // Minimized again, a window stays where the system puts it.
  ShowWindow(later, SW_RESTORE);
  ShowWindow(later, SW_MINIMIZE);
  testsupport::PumpFor(300);
  EXPECT_GT(RectOf(later).right, 0);
}

// The settings dialog renews the program's style: the old one deleted, a
// new one in the cell. With the bar open it draws with the new one; closed,
// it leaves the style in place (it once deleted a style not marked
// installed and emptied the cell, and the next renewal deleted it twice).
TEST_F(DeskBarTest, TheStyleIsRenewedWithTheBarOpenAndAfterItCloses) {
  HWND bar = Start(IniText("0", "0"));
  ASSERT_NE(bar, nullptr);
  for (int round = 0; round < 2; ++round) {
    MenuDrawStyle* old = GlobalDrawStyle;
    GlobalDrawStyle = style_ = CreateDrawStyle(Config.DrawStyle, Config);
    delete old;
    SendMessageA(bar, WM_KEYDOWN, VK_F12, 0);
    RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_EQ(TheDeskBar->BarHeight, TheDeskBar->ComputeBarHeight()) << round;
  }
  CloseDeskBar();
  ASSERT_TRUE(PumpUntil([] { return TheDeskBar == nullptr; }, 3000));
  ASSERT_EQ(GlobalDrawStyle, style_) << "closing the bar leaves the style";
  delete GlobalDrawStyle;
  GlobalDrawStyle = style_ = CreateDrawStyle(Config.DrawStyle, Config);
  bar = Start(IniText("1", "0"));
  ASSERT_NE(bar, nullptr);
  RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  EXPECT_EQ(RectOf(bar).top, -Border());
}

// A panel, the deskbar too, draws its own frame with the program's style:
// no caption or border of the system's, the whole window its client area.
TEST_F(DeskBarTest, APanelDrawsItsOwnFrameWithTheProgramsStyle) {
  HWND bar = Start(IniText("0", "1"));
  ASSERT_NE(bar, nullptr);
  auto* item = new InternalMNUSubItem("Tasks", "MNU_QLTASKSSYSMENU", nullptr, 0);
  ZPanel* panel = OpenItemAsPanel(item);
  ASSERT_NE(panel, nullptr);
  HWND window = panel->hwnd;
  for (ZPanel* p : {static_cast<ZPanel*>(TheDeskBar), panel}) {
    ASSERT_NE(p->frame, nullptr);
    EXPECT_EQ(p->frame->window, p->hwnd);
    EXPECT_EQ(p->frame->Style(), GlobalDrawStyle);
    EXPECT_EQ(GetWindowLongPtrA(p->hwnd, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU), 0);
    RECT client, outer = RectOf(p->hwnd);
    GetClientRect(p->hwnd, &client);
    EXPECT_EQ(client.right, outer.right - outer.left);
    EXPECT_EQ(client.bottom, outer.bottom - outer.top);
    const POINT centre = {(outer.left + outer.right) / 2, (outer.top + outer.bottom) / 2};
    EXPECT_EQ(SendMessageA(p->hwnd, WM_NCHITTEST, 0, MAKELPARAM(centre.x, centre.y)), HTCLIENT);
  }
  char title[32] = "x";
  GetWindowTextA(window, title, sizeof title);
  EXPECT_STREQ(title, "Tasks") << "the frame shows the item's label";
  SendMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(window); }, 3000));
}

// ---------------------------------------------------------------- settings

// Every start writes Align and AutoHide unchanged and the rest of the file
// byte for byte; an edge other than 0 and 1 is the top, written as 1.
TEST_F(DeskBarTest, EveryStartWritesTheEdgeBackAndLeavesTheRest) {
  const struct {
    const char* align;
    int top;
    const char* written;
  } cases[] = {{"0", 0, "0"}, {"1", 1, "1"}, {"7", 1, "1"}};
  for (const auto& c : cases) {
    const std::string text = IniText(c.align, "1");
    HWND bar = Start(text);
    ASSERT_NE(bar, nullptr) << c.align;
    EXPECT_EQ(IniBytes(), IniText(c.written, "1")) << c.align;
    EXPECT_EQ(TheDeskBar->Align, c.top) << c.align;
    EXPECT_EQ(RectOf(bar).top == -Border(), c.top == 1) << c.align;
    CloseDeskBar();
    ASSERT_TRUE(PumpUntil([] { return TheDeskBar == nullptr; }, 3000));
  }
  EXPECT_TRUE(g_boxes.empty());
}

// A read-only QLMX.INI stays as it is and the bar still moves; a change the
// user asked for says it could not be saved, the start's write only logs.
TEST_F(DeskBarTest, AReadOnlyFileStaysAndTheBarStillMoves) {
  const std::string text = IniText("0", "1");
  testsupport::WriteBytes(ini_, text);
  SetFileAttributesA(ini_.c_str(), FILE_ATTRIBUTE_READONLY);
  HWND bar = Start(text);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(g_boxes.empty()) << "the start only logs";
  EXPECT_EQ(RunAlign("1"), 1);
  EXPECT_EQ(RectOf(bar).top, -Border()) << "the bar moves";
  EXPECT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(IniBytes(), text);
  SetFileAttributesA(ini_.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A write that fails part-way is a failure: the file stays whole, the
// user is told, and -1 writes nothing.
TEST_F(DeskBarTest, AWriteFailingPartWayIsReportedAndLeavesTheFile) {
  const std::string text = IniText("0", "1");
  testsupport::WriteBytes(ini_, text);
  for (int step : {1, 2}) {
    g_boxes.clear();
    SetConfigWriteFault(step);
    EXPECT_EQ(WriteTaskBarSettings(Config, 1, 0, -1, -1, -1), 0) << step;
    SetConfigWriteFault(0);
    EXPECT_EQ(IniBytes(), text) << step;
    EXPECT_EQ(g_boxes.size(), 1u) << step;
    EXPECT_EQ(Config.Align, 1) << "the running program keeps the value";
  }
  g_boxes.clear();
  EXPECT_EQ(WriteTaskBarSettings(Config, -1, -1, -1, -1, -1, 0), 1);
  EXPECT_EQ(IniBytes(), text) << "nothing to write";
  EXPECT_EQ(WriteTaskBarSettings(Config, 1, -1, -1, -1, -1), 1);
  EXPECT_EQ(IniBytes(), IniText("1", "1"));
  EXPECT_TRUE(g_boxes.empty());
}

// ---------------------------------------------------------------- menu

// Each entry as its label's text id ("#126"), a divider "-", a submenu ">"
// with its entries in brackets, a checked entry "*".
std::string MenuDump(GItem* sub) {
  sub->Expand();
  std::string s;
  for (GItem* c = sub->FirstChild; c; c = c->Next) {
    if (!s.empty()) s += " ";
    std::string label = c->Label.c_str();
    for (UINT id : {2u, 126u, 127u, 128u, 129u, 130u, 131u, 132u, 133u, 134u, 135u, 136u})
      if (label == LoadLanguageText(id)) label = "#" + std::to_string(id);
    s += c->TypeCode == ItemTypeHDivItem ? std::string("-") : label;
    if (c->State & ItemStateChecked) s += "*";
    if (c->SubItemFlags) {
      GItem* copy = c->Clone();
      copy->DropLinks();
      s += ">(" + MenuDump(copy) + ")";
      copy->Release();
    }
  }
  return s;
}

std::string DeskBarMenu() {
  auto* menu = new InternalMNUSubItem("Tasks", "MNU_QLTASKSSYSMENU", nullptr, 0);
  const std::string dump = MenuDump(menu);
  menu->Release();
  return dump;
}

TEST_F(DeskBarTest, TheMenuShowsAndChangesTheEdgeAndAutoHide) {
  EXPECT_EQ(DeskBarMenu(), "#126 #127 #128 #129>(#131 #132) - #130 - #2>(#134)") << "no bar: the placeholder";
  EXPECT_EQ(RunAlign("1"), 0);
  HWND bar = Start(IniText("0", "0"));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(DeskBarMenu(), "#126 #127 #128 #129>(#131 #132) - #130 - #2>(#133 - #135 #136*)");
  const struct {
    const char* params;
    int top, autohide;
    const char* menu;
  } steps[] = {
      {"1", 1, 0, "#133 - #135* #136"},  {"10", 1, 1, "#133* - #135* #136"}, {"11", 1, 0, "#133 - #135* #136"},
      {"0", 0, 0, "#133 - #135 #136*"},  {"1", 1, 0, "#133 - #135* #136"},   {nullptr, 0, 0, "#133 - #135 #136*"},
      {"5", 1, 0, "#133 - #135* #136"},  {"-1", 1, 0, "#133 - #135* #136"},  {"abc", 0, 0, "#133 - #135 #136*"},
  };
  for (const auto& s : steps) {
    const char* name = s.params ? s.params : "(none)";
    EXPECT_EQ(RunAlign(s.params), 1) << name;
    EXPECT_EQ(TheDeskBar->Align, s.top) << name;
    EXPECT_EQ(TheDeskBar->AutoHide, s.autohide) << name;
    const RECT r = RectOf(bar);
    EXPECT_EQ(s.top ? r.top : r.bottom, s.top ? -Border() : H) << name;
    EXPECT_EQ(GetPrivateProfileIntA("QLTaskBar", "Align", -5, ini_.c_str()), static_cast<UINT>(s.top)) << name;
    EXPECT_EQ(GetPrivateProfileIntA("QLTaskBar", "AutoHide", -5, ini_.c_str()), static_cast<UINT>(s.autohide)) << name;
    const std::string menu = DeskBarMenu();
    EXPECT_EQ(menu.substr(menu.find("#2>(") + 4), std::string(s.menu) + ")") << name;
    RECT area;
    GetWorkArea(&area);
    // A top bar reaches b pixels above the screen; its whole height is
    // taken off.
    if (!s.autohide) EXPECT_EQ(s.top ? area.top : area.bottom, s.top ? r.bottom - r.top : r.top) << name;
    else EXPECT_TRUE(area.top == 0 && area.bottom == H) << name;
  }
  TheDeskBar->SetHideDesktopIcons(1);
  EXPECT_EQ(DeskBarMenu(), "#126 #127 #128 #129>(#131 #132) - #2>(#133 - #135 #136*)");
  EXPECT_TRUE(g_boxes.empty());
}

// ---------------------------------------------------------------- application bar

struct ShellCall {
  DWORD message;
  UINT edge;
  RECT rc;
  UINT callback;
  DWORD size;
};
std::vector<ShellCall> g_calls;
HWND g_autoHideBars[2] = {nullptr, nullptr};  // bottom, top
UINT_PTR g_state = ABS_ALWAYSONTOP;

UINT_PTR FakeShell(DWORD message, APPBARDATA* d) {
  g_calls.push_back({message, d->uEdge, d->rc, d->uCallbackMessage, d->cbSize});
  switch (message) {
    case ABM_NEW: return TRUE;
    case ABM_GETAUTOHIDEBAR: return reinterpret_cast<UINT_PTR>(g_autoHideBars[d->uEdge == ABE_TOP ? 1 : 0]);
    case ABM_GETSTATE: return g_state;
    default: return TRUE;
  }
}

std::vector<DWORD> Messages() {
  std::vector<DWORD> m;
  for (const auto& c : g_calls)
    if (c.message != ABM_WINDOWPOSCHANGED && c.message != ABM_ACTIVATE) m.push_back(c.message);
  return m;
}

class AppBarTest : public DeskBarTest {
protected:
  void SetUp() override {
    DeskBarTest::SetUp();
    g_calls.clear();
    g_autoHideBars[0] = g_autoHideBars[1] = nullptr;
    g_state = ABS_ALWAYSONTOP;
    SetAppBarShell(FakeShell);
    other_ = MakeWindow("QLOtherBar", "other bar", 0, 0);
  }
  void TearDown() override {
    DeskBarTest::TearDown();
    DestroyWindow(other_);
  }
  HWND other_ = nullptr;
};

TEST_F(AppBarTest, ADockedBarRegistersAndTheShellPlacesIt) {
  HWND bar = Start(IniText("0", "0"));
  ASSERT_NE(bar, nullptr);
  ASSERT_GE(g_calls.size(), 3u);
  EXPECT_EQ(Messages(), (std::vector<DWORD>{ABM_NEW, ABM_QUERYPOS, ABM_SETPOS}));
  const int h = TheDeskBar->ComputeBarHeight();
  EXPECT_EQ(g_calls[0].callback, 0x45Bu);
  EXPECT_EQ(g_calls[0].size, sizeof(APPBARDATA));
  const RECT query = {0, H - h, W, H};
  EXPECT_TRUE(SameRect(g_calls[1].rc, query));
  EXPECT_EQ(g_calls[2].rc.bottom - g_calls[2].rc.top, h);
  EXPECT_TRUE(SameRect(RectOf(bar), query));
  // The shell's taskbar not always on top: the bar goes to the bottom; a
  // new position of the shell's bars docks it again.
  g_state = 0;
  SendMessageA(bar, WM_APPBARCALLBACK, ABN_STATECHANGE, 0);
  EXPECT_EQ(GetWindow(bar, GW_HWNDNEXT), nullptr) << "at the bottom of the Z order";
  EXPECT_FALSE(GetWindowLongPtrA(bar, GWL_EXSTYLE) & WS_EX_TOPMOST);
  g_calls.clear();
  SendMessageA(bar, WM_APPBARCALLBACK, ABN_POSCHANGED, 0);
  EXPECT_EQ(Messages(), (std::vector<DWORD>{ABM_QUERYPOS, ABM_SETPOS}));
  g_calls.clear();
  CloseDeskBar();
  ASSERT_TRUE(PumpUntil([] { return TheDeskBar == nullptr; }, 3000));
  EXPECT_EQ(Messages(), (std::vector<DWORD>{ABM_REMOVE}));
}

TEST_F(AppBarTest, AnAutoHidingBarStaysUnregisteredAndGivesWayToAnother) {
  auto text = [](UINT id) { return std::string(LoadLanguageText(id)); };
  const std::string conflict = text(IDL_APPBAR_CONFLICT);
  const struct {
    const char* what;
    HWND bottom, top;
    std::string message;
    int align, autohide;
    std::vector<DWORD> calls;
  } cases[] = {
      {"free edge", nullptr, nullptr, "", 0, 1, {ABM_GETAUTOHIDEBAR}},
      {"bottom taken", other_, nullptr,
       conflict + text(IDL_APPBAR_CONFLICT_EDGE) + text(IDL_APPBAR_EDGE_BOTTOM) + text(IDL_APPBAR_CONFLICT_OTHER) +
           text(IDL_APPBAR_EDGE_TOP) + ".",
       1, 1, {ABM_GETAUTOHIDEBAR, ABM_GETAUTOHIDEBAR}},
      {"both taken", other_, other_, conflict + ".", 0, 0,
       {ABM_GETAUTOHIDEBAR, ABM_GETAUTOHIDEBAR, ABM_NEW, ABM_QUERYPOS, ABM_SETPOS}},
  };
  for (const auto& c : cases) {
    g_calls.clear();
    g_boxes.clear();
    g_autoHideBars[0] = c.bottom;
    g_autoHideBars[1] = c.top;
    HWND bar = Start(IniText("0", "1"));
    ASSERT_NE(bar, nullptr) << c.what;
    EXPECT_EQ(Messages(), c.calls) << c.what;
    EXPECT_EQ(g_boxes, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message})
        << c.what;
    EXPECT_EQ(TheDeskBar->Align, c.align) << c.what;
    EXPECT_EQ(TheDeskBar->AutoHide, c.autohide) << c.what;
    EXPECT_EQ(TheDeskBar->AppBarRegistered, c.autohide ? 0 : 1) << c.what;
    const RECT r = RectOf(bar);
    EXPECT_EQ(c.align ? r.top : r.bottom, c.align ? (c.autohide ? -Border() : 0) : H) << c.what;
    CloseDeskBar();
    ASSERT_TRUE(PumpUntil([] { return TheDeskBar == nullptr; }, 3000));
  }
}

// Once with the system's calls: Wine's shell takes the registration.
UINT_PTR g_newResult = 0;
UINT_PTR PassOn(DWORD message, APPBARDATA* d) {
  const UINT_PTR result = SHAppBarMessage(message, d);
  if (message == ABM_NEW) g_newResult = result;
  return result;
}

TEST_F(AppBarTest, WinesShellTakesTheRegistration) {
  SetAppBarShell(PassOn);
  g_newResult = 0;
  HWND bar = Start(IniText("0", "0"));
  ASSERT_NE(bar, nullptr);
  EXPECT_NE(g_newResult, 0u);
  EXPECT_EQ(TheDeskBar->AppBarRegistered, 1);
}

}  // namespace
