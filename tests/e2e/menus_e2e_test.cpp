// The main road, end to end: qlmx32.exe runs in a Wine virtual desktop on a
// test configuration; real clicks and keys (xdotool) open its trigger menus,
// navigate them and start programs. The program writes every menu it builds
// into a text file (QLMX_MENU_DUMP), which the tests read back; entries
// that are not owner-drawn would carry a "[plain]" mark there.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>
#include "tests/support/TestSupport.h"

namespace {

using testsupport::BinDir;
using testsupport::RunningInstanceValue;
using testsupport::VisibleMenuCount;
using testsupport::VisibleMenu;
using testsupport::PumpFor;
using testsupport::PumpUntil;
using testsupport::RunProgram;
using testsupport::UnixPath;
using testsupport::Xdotool;
using testsupport::RunUnixCommand;

const char kDesktop[] = "qle2e";

// ------------------------------------------------------------ small helpers

// Keys are typed through the system's input (SendInput): in the virtual
// desktop, keys typed on the X display reach only the window that holds
// the X focus, not a menu of a program whose window is hidden. Each use
// waits afterwards for what the key brings about.
void KeyDown(BYTE vk) { keybd_event(vk, 0, 0, 0); }
void KeyUp(BYTE vk) { keybd_event(vk, 0, KEYEVENTF_KEYUP, 0); }
void Type(BYTE vk) {
  KeyDown(vk);
  KeyUp(vk);
}

void WriteText(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// ------------------------------------------------------------ the rig

// Button messages that reached the test's own window.
std::vector<UINT> g_clicks;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDOWN:
      g_clicks.push_back(msg);
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

class Rig : public ::testing::Environment {
public:
  void SetUp() override {
    // The program and the checks live on one virtual desktop: this thread
    // moves to it before it has any window.
    problem = desktop_.Open(kDesktop);
    if (!problem.empty()) return;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    cfg = std::string(temp) + "qle2e" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(cfg.c_str(), nullptr);
    dump = cfg + "\\menus.txt";
    WriteConfiguration();
    SetEnvironmentVariableA("QLMX_MENU_DUMP", dump.c_str());
    problem = program.Start(cfg, kDesktop);
    if (!problem.empty()) return;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "QLE2ETarget";
    RegisterClassA(&wc);
    target = CreateWindowExA(0, wc.lpszClassName, "Target", WS_POPUP | WS_BORDER | WS_VISIBLE, 700, 500, 250, 200,
                             nullptr, nullptr, wc.hInstance, nullptr);
    if (!PumpUntil([&] { return WindowFromPoint(POINT{800, 600}) == target; }, 5000)) problem = "no target window";
  }

  void TearDown() override {
    if (target) DestroyWindow(target);
    for (HWND w; (w = FindWindowA("QLE2EWindow", nullptr)) != nullptr;) {
      PostMessageA(w, WM_CLOSE, 0, 0);
      PumpUntil([&] { return !IsWindow(w); }, 5000);
    }
    if (program.Process()) {
      EXPECT_TRUE(program.Stop()) << "qlmx32 ends on WM_CLOSE";
      EXPECT_EQ(RunningInstanceValue(), "") << "RunningInstance is removed at shutdown";
    }
    desktop_.Close();
    for (const char* f : {"QLMX.INI", "ROOT.MNU", "MAIN.MNU", "SUB.MNU", "LONG.MNU", "menus.txt"})
      DeleteFileA((cfg + "\\" + f).c_str());
    RemoveDirectoryA(cfg.c_str());
  }

  void WriteConfiguration() {
    WriteText(cfg + "\\QLMX.INI",
              "[Language]\r\nNoSplashScreen=1\r\n"
              "[Style]\r\nDrawStyle=0\r\nWithIcons=0\r\nIconSize=16\r\n"
              "[Colors]\r\nClrText=0\r\nClrBackground=12632256\r\nClrSelectedText=16777215\r\n"
              "ClrSelectedBackground=8388608\r\n"
              "[ItemMenuFont]\r\nlfFaceName=Tahoma\r\nlfHeight=-13\r\nlfWeight=400\r\n"
              "[WindowManager]\r\nAutoDistributeShortCuts=1\r\nPopupAlign=0\r\nExtendedRBSysMenu=0\r\n"
              "[QLTaskBar]\r\nUseTasbar=0\r\n");
    auto trigger = [](const char* section, const char* label, int onlyDesktop, int off, bool withOnly = true) {
      std::string s = std::string("[") + section + "]\r\n1Type=1\r\n1Label=" + label + "\r\n1Cmd=MAIN.MNU\r\n";
      if (withOnly) s += "Only Desktop=" + std::to_string(onlyDesktop) + "\r\n";
      return s + "Deaktivated=" + std::to_string(off) + "\r\n";
    };
    WriteText(cfg + "\\ROOT.MNU", trigger("Right Mouse Button", "Main Menu", 1, 0) +
                                      trigger("Middle Mouse Button", "Middle Menu", 0, 0) +
                                      trigger("Ctrl + Right MouseButton", "Ctrl Menu", 1, 0) +
                                      trigger("Left + Right MouseButton", "Both Menu", 1, 0) +
                                      trigger("Left double click Mouse Button", "Double Menu", 0, 1, false));
    const std::string helper = BinDir() + "\\e2e_window.exe";
    std::string main =
        "[Main Menu]\r\n"
        "1Type=0\r\n1Label=Helper\r\n1Cmd=" + helper + "\r\n1Params=Placed Helper\r\n"
        "1WinPos=iShowCmd=1;iNormX=123;iNormY=77;iNormDX=300;iNormDY=200;\r\n"
        "2Type=0\r\n2Label=Missing\r\n2Cmd=Z:\\qle2e\\no such dir\\missing.exe\r\n"
        "3Type=1\r\n3Label=Sub\r\n3Cmd=SUB.MNU\r\n"
        "4Type=1\r\n4Label=Long\r\n4Cmd=LONG.MNU\r\n"
        "5Type=0\r\n5Label=Clicked\r\n5Cmd=" + helper + "\r\n5Params=Clicked Helper\r\n";
    for (const char* m : {"Middle Menu", "Ctrl Menu", "Double Menu", "Both Menu"})
      main += std::string("[") + m + "]\r\n1Type=0\r\n1Label=Only entry\r\n1Cmd=none.exe\r\n";
    WriteText(cfg + "\\MAIN.MNU", main);
    // A line between the first two entries, a new column for the third.
    WriteText(cfg + "\\SUB.MNU", "[Sub]\r\n1Type=0\r\n1Label=Inner One\r\n1Cmd=a.exe\r\n"
                                 "2Type=0\r\n2Label=-\r\n2Cmd=MNU_HDIVIDER\r\n"
                                 "3Type=0\r\n3Label=Inner Two\r\n3Cmd=b.exe\r\n"
                                 "4Type=0\r\n4Label=|\r\n4Cmd=MNU_HDIVIDER\r\n"
                                 "5Type=0\r\n5Label=Inner Three\r\n5Cmd=notepad.exe\r\n");
    std::string longMenu = "[Long]\r\n";
    for (int i = 1; i <= 80; ++i) {
      const std::string n = std::to_string(i);
      longMenu += n + "Type=0\r\n" + n + "Label=Entry " + n + "\r\n" + n + "Cmd=e" + n + ".exe\r\n";
    }
    WriteText(cfg + "\\LONG.MNU", longMenu);
  }

  std::string problem;
  std::string cfg, dump;
  testsupport::QlmxProcess program;
  HWND target = nullptr;

private:
  testsupport::VirtualDesktop desktop_;
};

Rig* g_rig = static_cast<Rig*>(::testing::AddGlobalTestEnvironment(new Rig));

// The lines of the menu dump written since the mark.
class Dump {
public:
  Dump() { mark_ = Lines().size(); }
  std::vector<std::string> Since() const {
    std::vector<std::string> all = Lines();
    return std::vector<std::string>(all.begin() + static_cast<long>(std::min(mark_, all.size())), all.end());
  }
  // The first line since the mark that starts with the title, or "".
  std::string Menu(const std::string& title) const {
    for (const std::string& l : Since())
      if (l.compare(0, title.size() + 1, title + ":") == 0) return l;
    return "";
  }
  static std::vector<std::string> Lines() {
    std::ifstream in(g_rig->dump);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      lines.push_back(l);
    }
    return lines;
  }
  // Whether no popup menu's model is held: no menu was built since the
  // program said the last one was released.
  static bool PopupReleased() {
    const std::vector<std::string> all = Lines();
    return all.empty() || all.back() == "[released]";
  }

private:
  size_t mark_ = 0;
};

class E2E : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(g_rig->problem, "");
    g_clicks.clear();
  }
  void TearDown() override { CloseMenus(); }
  static bool WaitMenuShown(DWORD ms = 4000) { return PumpUntil([] { return VisibleMenu() != nullptr; }, ms); }
  // A shown menu takes keys once its program holds the foreground.
  static bool WaitMenuTakesKeys() {
    return PumpUntil(
        [] {
          DWORD pid = 0;
          GetWindowThreadProcessId(GetForegroundWindow(), &pid);
          return VisibleMenu() != nullptr && pid == g_rig->program.Id();
        },
        3000);
  }
  // true when no menu is left on the screen.
  static bool CloseMenus() {
    for (int i = 0; i < 5 && VisibleMenu(); ++i) {
      const int before = VisibleMenuCount();
      Type(VK_ESCAPE);
      PumpUntil([&] { return VisibleMenuCount() < before; }, 1000);
    }
    // A click beside the menus ends the menu mode when the keys did not.
    for (int i = 0; i < 3 && VisibleMenu(); ++i) {
      Xdotool(Click(1010, 10, "click 1"));
      PumpUntil([] { return VisibleMenu() == nullptr; }, 1000);
    }
    // The popup model goes 500 ms after its menu closed; until then a
    // trigger opens nothing.
    PumpUntil(Dump::PopupReleased, 5000);
    return VisibleMenu() == nullptr;
  }
  static std::string Click(int x, int y, const std::string& what) {
    return "mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.2 " + what;
  }
  // Menu boxes of the program ("#32770" windows titled "qlmx32").
  static std::vector<HWND> MessageBoxes() {
    std::vector<HWND> boxes;
    for (HWND w = FindWindowExA(nullptr, nullptr, "#32770", nullptr); w; w = FindWindowExA(nullptr, w, "#32770", nullptr))
      if (IsWindowVisible(w)) boxes.push_back(w);
    return boxes;
  }
};

}  // namespace

TEST_F(E2E, ARightClickOnTheDesktopOpensTheRightButtonMenuAtTheCursor) {
  Dump dump;
  Xdotool(Click(300, 200, "click 3"));
  ASSERT_TRUE(WaitMenuShown());
  WaitMenuTakesKeys();
  PumpUntil([&] { return !dump.Menu("Main Menu").empty(); }, 3000);
  EXPECT_EQ(dump.Menu("Main Menu"), "Main Menu: Main Menu|&Helper|&Missing|&Sub>|&Long>|&Clicked");
  RECT r;
  GetWindowRect(VisibleMenu(), &r);
  EXPECT_LE(std::abs(r.left - 300), 2) << "left edge at the cursor";
  EXPECT_LE(std::abs(r.top - 200), 2) << "top edge at the cursor";
}

TEST_F(E2E, EachTriggerOpensItsOwnMenuAndOnlyWhereAllowed) {
  auto click = [](int x, int y, const std::string& what, BYTE modifier = 0) {
    return [=] {
      if (modifier) KeyDown(modifier);
      Xdotool(Click(x, y, what));
      if (modifier) KeyUp(modifier);
    };
  };
  struct Case {
    const char* what;
    std::function<void()> input;
    const char* menu;  // nullptr: no menu opens
    UINT reached;      // the button message that reached the target window, 0 none
  } cases[] = {
      {"middle click on the desktop", click(300, 200, "click 2"), "Middle Menu", 0},
      {"Ctrl + right click on the desktop", click(300, 200, "click 3", VK_CONTROL), "Ctrl Menu", 0},
      {"double click: deactivated", click(300, 200, "click --repeat 2 --delay 80 1"), nullptr, 0},
      {"Shift + right click passes", click(300, 200, "click 3", VK_SHIFT), nullptr, 0},
      {"right click on another window: only desktop", click(800, 600, "click 3"), nullptr, WM_RBUTTONDOWN},
      {"middle click on another window: anywhere, swallowed", click(800, 600, "click 2"), "Middle Menu", 0},
  };
  for (const Case& c : cases) {
    Dump dump;
    g_clicks.clear();
    c.input();
    const bool shown = WaitMenuShown(c.menu ? 4000 : 1500);
    if (c.menu) PumpUntil([&] { return !dump.Menu(c.menu).empty(); }, 3000);
    if (c.reached) PumpUntil([&] { return std::find(g_clicks.begin(), g_clicks.end(), c.reached) != g_clicks.end(); }, 3000);
    EXPECT_EQ(shown, c.menu != nullptr) << c.what;
    if (c.menu) {
      EXPECT_NE(dump.Menu(c.menu), "") << c.what;
    }
    const bool reached = std::find(g_clicks.begin(), g_clicks.end(), c.reached) != g_clicks.end();
    if (c.reached) {
      EXPECT_TRUE(reached) << c.what << ": the click goes on to its window";
    } else {
      EXPECT_EQ(std::count(g_clicks.begin(), g_clicks.end(), static_cast<UINT>(WM_MBUTTONDOWN)), 0) << c.what;
      EXPECT_EQ(std::count(g_clicks.begin(), g_clicks.end(), static_cast<UINT>(WM_RBUTTONDOWN)), 0) << c.what;
    }
    EXPECT_TRUE(CloseMenus()) << c.what;
  }
}

TEST_F(E2E, SubmenusFillWhenTheyOpenAndLongMenusOverflow) {
  Dump dump;
  Xdotool(Click(300, 200, "click 3"));
  ASSERT_TRUE(WaitMenuShown());
  WaitMenuTakesKeys();
  EXPECT_EQ(dump.Menu("Sub"), "") << "not read before it opens";
  Type('S');
  PumpUntil([&] { return !dump.Menu("Sub").empty(); }, 3000);
  EXPECT_EQ(dump.Menu("Sub"), "Sub: Sub|&Inner One|-|I&nner Two|[break]||Inn&er Three");
  PumpUntil([] { return VisibleMenuCount() == 2; }, 3000);
  // A picture of what the user sees, kept in the build tree.
  RunUnixCommand("/usr/bin/import -window root " + UnixPath(BinDir()) + "/../e2e-menu.png");
  Type(VK_ESCAPE);
  PumpUntil([] { return VisibleMenuCount() == 1; }, 3000);
  Type('L');
  PumpUntil([&] { return !dump.Menu("Long").empty(); }, 3000);
  const std::string longMenu = dump.Menu("Long");
  ASSERT_GE(longMenu.size(), 6u);
  EXPECT_EQ(longMenu.substr(longMenu.size() - 5), "More>") << longMenu;
  EXPECT_EQ(longMenu.substr(0, 29), "Long: Long|&Entry 1|E&ntry 2|") << longMenu;
  EXPECT_EQ(longMenu.find("Entry 80"), std::string::npos) << "the last entries are in the overflow entry";
}

TEST_F(E2E, AnAccessKeyStartsTheProgramWithItsWindowPlaced) {
  Xdotool(Click(300, 200, "click 3"));
  ASSERT_TRUE(WaitMenuShown());
  WaitMenuTakesKeys();
  Type('H');
  HWND started = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (started = FindWindowA("QLE2EWindow", "Placed Helper")) != nullptr; }, 10000))
      << "the program started";
  // The placement follows once the program's window has appeared.
  RECT r = {};
  PumpUntil(
      [&] {
        GetWindowRect(started, &r);
        return r.left == 123 && r.top == 77;
      },
      3000);
  EXPECT_EQ(r.left, 123);
  EXPECT_EQ(r.top, 77);
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(r.bottom - r.top, 200);
  PostMessageA(started, WM_CLOSE, 0, 0);
  PumpUntil([&] { return !IsWindow(started); }, 5000);
}

TEST_F(E2E, AnEntryOfASubmenuStartsNotepad) {
  auto notepads = [] {
    int n = 0;
    for (HWND w = FindWindowExA(nullptr, nullptr, "Notepad", nullptr); w; w = FindWindowExA(nullptr, w, "Notepad", nullptr))
      ++n;
    return n;
  };
  const int before = notepads();
  Xdotool(Click(300, 200, "click 3"));
  ASSERT_TRUE(WaitMenuShown());
  WaitMenuTakesKeys();
  Type('S');
  PumpUntil([] { return VisibleMenuCount() == 2; }, 3000);
  Type('E');
  EXPECT_TRUE(PumpUntil([&] { return notepads() > before; }, 15000)) << "a new notepad window";
  for (HWND w = FindWindowExA(nullptr, nullptr, "Notepad", nullptr); w; w = FindWindowExA(nullptr, w, "Notepad", nullptr))
    PostMessageA(w, WM_CLOSE, 0, 0);
  PumpUntil([&] { return notepads() == 0; }, 5000);
}

TEST_F(E2E, AClickOnAnEntryStartsItsProgram) {
  Xdotool(Click(300, 200, "click 3"));
  ASSERT_TRUE(WaitMenuShown());
  WaitMenuTakesKeys();
  // The menu of another process cannot be asked for its entries' places:
  // the Clicked entry is the last one, at the bottom of the menu window.
  RECT r;
  GetWindowRect(VisibleMenu(), &r);
  Xdotool(Click((r.left + r.right) / 2, r.bottom - 10, "click 1"));
  HWND started = nullptr;
  EXPECT_TRUE(PumpUntil([&] { return (started = FindWindowA("QLE2EWindow", "Clicked Helper")) != nullptr; }, 10000));
  if (started) PostMessageA(started, WM_CLOSE, 0, 0);
  PumpUntil([&] { return !started || !IsWindow(started); }, 5000);
}

TEST_F(E2E, AMissingProgramShowsOneMessageWithTheReason) {
  Xdotool(Click(300, 200, "click 3"));
  ASSERT_TRUE(WaitMenuShown());
  WaitMenuTakesKeys();
  Type('M');
  std::vector<HWND> boxes;
  ASSERT_TRUE(PumpUntil([&] { return !(boxes = MessageBoxes()).empty(); }, 8000));
  PumpFor(500);  // a second message would show now
  boxes = MessageBoxes();
  EXPECT_EQ(boxes.size(), 1u) << "one message";
  char title[64] = "";
  GetWindowTextA(boxes[0], title, sizeof title);
  EXPECT_STREQ(title, "qlmx32");
  char text[2048] = "";
  GetDlgItemTextA(boxes[0], 0xFFFF, text, sizeof text);
  EXPECT_NE(std::string(text).find("missing.exe"), std::string::npos) << text;
  EXPECT_NE(std::string(text).find("not found"), std::string::npos) << text;
  for (HWND b : boxes) PostMessageA(b, WM_COMMAND, IDOK, 0);
  PumpUntil([] { return MessageBoxes().empty(); }, 5000);
}

TEST_F(E2E, ASecondTriggerRightAfterAMenuClosedOpensNothing) {
  Xdotool(Click(300, 200, "click 3"));
  ASSERT_TRUE(WaitMenuShown());
  WaitMenuTakesKeys();
  Type(VK_ESCAPE);
  PumpUntil([] { return VisibleMenu() == nullptr; }, 2000);
  Xdotool("click 3");
  EXPECT_FALSE(WaitMenuShown(400)) << "within the 500 ms release of the last popup";
  CloseMenus();
  Xdotool(Click(300, 200, "click 3"));
  EXPECT_TRUE(WaitMenuShown()) << "after the release";
}

// The desktop menu opened by a right click takes the keys, also while
// another program's window is minimised on the desktop: Up selects its
// last entry and Enter runs it.
TEST_F(E2E, TheMenuTakesKeysWithOrWithoutAWindowMinimised) {
  for (bool minimise : {false, true}) {
    SCOPED_TRACE(minimise ? "a window minimised" : "no window minimised");
    PROCESS_INFORMATION other = {};
    HWND minimised = nullptr;
    if (minimise) {
      const std::string cmd = "\"" + BinDir() + "\\e2e_window.exe\" Minimised Window";
      ASSERT_TRUE(RunProgram(cmd, 0, kDesktop, &other));
      ASSERT_TRUE(
          PumpUntil([&] { return (minimised = FindWindowA("QLE2EWindow", "Minimised Window")) != nullptr; }, 10000));
      PumpUntil([&] { return IsWindowVisible(minimised) != FALSE; }, 5000);
      PostMessageA(minimised, WM_SYSCOMMAND, SC_MINIMIZE, 0);
      ASSERT_TRUE(PumpUntil([&] { return IsIconic(minimised) != FALSE; }, 5000));
      PumpFor(300);
    }
    Xdotool(Click(300, 200, "click 3"));
    ASSERT_TRUE(WaitMenuShown());
    EXPECT_TRUE(WaitMenuTakesKeys()) << "the menu's program holds the foreground";
    Type(VK_UP);
    PumpFor(300);
    Type(VK_RETURN);
    HWND started = nullptr;
    EXPECT_TRUE(PumpUntil([&] { return (started = FindWindowA("QLE2EWindow", "Clicked Helper")) != nullptr; }, 8000))
        << "Up and Enter ran the last entry";
    if (started) PostMessageA(started, WM_CLOSE, 0, 0);
    PumpUntil([&] { return !started || !IsWindow(started); }, 5000);
    CloseMenus();
    if (minimise) {
      PostMessageA(minimised, WM_CLOSE, 0, 0);
      WaitForSingleObject(other.hProcess, 5000);
      CloseHandle(other.hProcess);
      CloseHandle(other.hThread);
    }
  }
}

// Last of all: the program lets the held left button go by emulation before
// its menu opens, and under Wine the menu window of that opening may stay on
// the screen after its menu closed, which would confuse the checks above.
TEST_F(E2E, LeftAndRightTogetherOpenTheirOwnMenu) {
  Dump dump;
  Xdotool(Click(300, 200, "mousedown 1 click 3"));
  PumpUntil([&] { return !dump.Menu("Both Menu").empty(); }, 4000);
  Xdotool("mouseup 1");
  EXPECT_EQ(dump.Menu("Both Menu"), "Both Menu: Both Menu|&Only entry");
  EXPECT_EQ(dump.Menu("Main Menu"), "") << "not the right button's menu";
}
