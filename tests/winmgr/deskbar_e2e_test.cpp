// The deskbar end to end: the real program on the shipped settings (own
// mode, auto-hiding at the bottom), driven with xdotool. A right click on
// the bar's empty space opens the deskbar menu, read back from the menu
// dump (QLMX_MENU_DUMP); its entries move the bar to the top and back,
// switch auto-hide, and cascade, tile and minimize a helper program's
// windows. While a button's submenu or context menu is open, the bar stays
// shown wherever the cursor goes.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include "app/Application.h"
#include "app/Texts.h"
#include "resources/LanguageStrings.h"
#include "tests/support/TestSupport.h"
#include "tests/winmgr/WinMgrTestSupport.h"

using namespace wmtest;

namespace {

// The entries of the last dumped menu titled so, each with its access key's
// mark ("&").
std::vector<std::string> LastDumpedMenu(const std::string& file, const std::string& title) {
  std::vector<std::string> entries;
  const std::string head = title + ": ";
  for (const std::string& l : testsupport::FileLines(file)) {
    if (l.compare(0, head.size(), head) != 0) continue;
    entries.clear();
    std::string rest = l.substr(head.size());
    for (size_t bar; (bar = rest.find('|')) != std::string::npos; rest = rest.substr(bar + 1))
      entries.push_back(rest.substr(0, bar));
    entries.push_back(rest);
  }
  return entries;
}

std::string Plain(std::string label) {
  for (size_t amp; (amp = label.find('&')) != std::string::npos;) label.erase(amp, 1);
  return label;
}

std::string Joined(const std::vector<std::string>& entries) {
  std::string s;
  for (const std::string& e : entries) s += (s.empty() ? "" : "|") + Plain(e);
  return s;
}

// The access key the dumped entry of this label shows, or 0.
char AccessKeyOf(const std::vector<std::string>& entries, const std::string& label) {
  for (const std::string& e : entries) {
    const size_t amp = e.find('&');
    std::string plain = Plain(e);
    if (!plain.empty() && plain.back() == '>') plain.pop_back();
    if (plain == Plain(label) && amp != std::string::npos && amp + 1 < e.size()) return e[amp + 1];
  }
  return 0;
}

void Type(BYTE vk) {
  keybd_event(vk, 0, 0, 0);
  keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
  testsupport::PumpFor(150);
}

void TypeKey(char key) { Type(static_cast<BYTE>(VkKeyScanA(key) & 0xFF)); }

std::string Text(UINT id) { return LoadLanguageText(id); }

class DeskBarEndToEnd : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(FindWindowA("ZDLLMSG", nullptr), nullptr) << "a program is left from another test";
    // The shipped files, with the splash screen off.
    for (const char* f : {"QLMX.INI", "ROOT.MNU", "MAIN.MNU", "TOOLS.MNU"})
      ASSERT_TRUE(CopyFileA((testsupport::BinDir() + "\\" + f).c_str(), cfg_.File(f).c_str(), FALSE)) << f;
    ini_ = cfg_.File("QLMX.INI");
    dump_ = cfg_.File("menus.txt");
    WritePrivateProfileStringA("Language", "NoSplashScreen", "1", ini_.c_str());
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, ini_.c_str());
    // A short row of known places: a submenu button at the left, one
    // centre button (the helper program, which adds a line to a marker file
    // and ends), the shipped icons at the right; between the centre button
    // and the icons the bar is empty.
    const std::string root = cfg_.File("ROOT.MNU"), row = cfg_.File("BAR.MNU");
    marker_ = cfg_.File("runs.txt");
    WritePrivateProfileStringA("Deskbar, left aligned", "1Label", "Left", root.c_str());
    WritePrivateProfileStringA("Deskbar, left aligned", "1Cmd", "BAR.MNU", root.c_str());
    WritePrivateProfileStringA("Deskbar, centered", "1Label", "Centre", root.c_str());
    WritePrivateProfileStringA("Deskbar, centered", "1Cmd", "BAR.MNU", root.c_str());
    ASSERT_TRUE(testsupport::WriteBytes(row,
                                        "[Left]\r\n1Type=1\r\n1Label=Sub\r\n1Cmd=BAR.MNU\r\n"
                                        "[Sub]\r\n1Type=0\r\n1Label=Inner\r\n1Cmd=inner.exe\r\n"
                                        "[Centre]\r\n1Type=0\r\n1Label=Middle\r\n1Cmd=" + testsupport::BinDir() +
                                            "\\qlwmwindows.exe\r\n1Params=@" + marker_ + "\r\n"));
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, root.c_str());
    Prepare();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(testsupport::PlaceCursorAndWait(500, 300));
    SetEnvironmentVariableA("QLMX_MENU_DUMP", dump_.c_str());
    const std::string problem = program_.Start(cfg_.path, "qlwinmgr");
    SetEnvironmentVariableA("QLMX_MENU_DUMP", nullptr);
    ASSERT_EQ(problem, "");
    ASSERT_TRUE(PumpUntil([&] { return (bar_ = ProgramBar()) != nullptr; }, 5000)) << "no deskbar";
  }
  void TearDown() override {
    if (testsupport::VisibleMenu()) testsupport::Xdotool("key Escape");
    program_.Stop();
    testsupport::PlaceCursorAndWait(500, 300);
  }

  // What a case sets up before the program starts.
  virtual void Prepare() {}

  // The program's top-level window of a class (not one of an earlier
  // program's), or null.
  HWND ProgramWindow(const char* cls) const {
    for (HWND w = FindWindowExA(nullptr, nullptr, cls, nullptr); w; w = FindWindowExA(nullptr, w, cls, nullptr)) {
      DWORD pid = 0;
      GetWindowThreadProcessId(w, &pid);
      if (pid == program_.Id()) return w;
    }
    return nullptr;
  }
  // The program's deskbar window, or null.
  HWND ProgramBar() const { return ProgramWindow("ZPanel"); }
  int IniValue(const char* key) const {
    return static_cast<int>(GetPrivateProfileIntA("QLTaskBar", key, -5, ini_.c_str()));
  }
  bool Visible() const { return IsWindowVisible(bar_) != FALSE; }
  bool AtTop() const { return RectOf(bar_).top < 0; }
  // The cursor to the bar's edge until the bar shows.
  bool ShowBar() {
    const int y = AtTop() ? 0 : H - 1;
    testsupport::Xdotool("mousemove 500 " + std::to_string(y));
    return PumpUntil([&] { return Visible(); }, 4000);
  }
  int BarMiddle() const {
    const RECT r = RectOf(bar_);
    return (r.top > 0 ? r.top : 0) + (r.bottom - (r.top > 0 ? r.top : 0)) / 2;
  }
  bool ProgramInFront() const {
    return PumpUntil(
        [&] {
          DWORD pid = 0;
          GetWindowThreadProcessId(GetForegroundWindow(), &pid);
          return pid == program_.Id();
        },
        3000);
  }
  // A right click on the bar's empty space (between the centre button and
  // the right icons); the deskbar menu's dumped entries, or none.
  std::vector<std::string> OpenDeskBarMenu() {
    if (!ShowBar()) return {};
    DeleteFileA(dump_.c_str());
    for (int attempt = 0; attempt < 3 && !testsupport::VisibleMenu(); ++attempt) {
      testsupport::Xdotool(testsupport::XdoAt({700, BarMiddle()}) + "click 3");
      PumpUntil([] { return testsupport::VisibleMenu() != nullptr; }, 3000);
    }
    std::vector<std::string> entries;
    PumpUntil([&] { return !(entries = LastDumpedMenu(dump_, Text(IDL_TASK_LIST))).empty(); }, 3000);
    // Keys typed at once may come before the menu takes the keyboard.
    ProgramInFront();
    testsupport::PumpFor(500);
    return entries;
  }
  // Chooses an entry of the deskbar menu's properties submenu by its key.
  void ChooseProperty(UINT label) {
    const std::vector<std::string> menu = OpenDeskBarMenu();
    ASSERT_FALSE(menu.empty()) << "no deskbar menu";
    const char properties = AccessKeyOf(menu, Text(IDL_CTX_FILE_PROPERTIES));
    if (properties) {
      TypeKey(properties);
    } else {
      Type(VK_UP);  // the last entry
      Type(VK_RIGHT);
    }
    std::vector<std::string> sub;
    ASSERT_TRUE(PumpUntil([&] { return !(sub = LastDumpedMenu(dump_, Text(IDL_CTX_FILE_PROPERTIES))).empty(); }, 3000))
        << "the properties submenu did not open";
    props_ = sub;
    testsupport::PumpFor(300);
    const char key = AccessKeyOf(sub, Text(label));
    ASSERT_NE(key, 0) << Joined(sub);
    TypeKey(key);
    EXPECT_TRUE(PumpUntil([] { return testsupport::VisibleMenu() == nullptr; }, 3000));
  }
  // Chooses an entry of the deskbar menu (or, with inAll, of its "All
  // Windows" submenu) by its key.
  void ChooseCommand(UINT label, bool inAll) {
    const std::vector<std::string> menu = OpenDeskBarMenu();
    ASSERT_FALSE(menu.empty()) << "no deskbar menu";
    std::vector<std::string> entries = menu;
    if (inAll) {
      const char all = AccessKeyOf(menu, Text(IDL_TASKS_ALL_WINDOWS));
      ASSERT_NE(all, 0) << Joined(menu);
      TypeKey(all);
      ASSERT_TRUE(PumpUntil([&] { return !(entries = LastDumpedMenu(dump_, Text(IDL_TASKS_ALL_WINDOWS))).empty(); },
                            3000));
      testsupport::PumpFor(300);
    }
    const char key = AccessKeyOf(entries, Text(label));
    ASSERT_NE(key, 0) << Joined(entries);
    TypeKey(key);
    EXPECT_TRUE(PumpUntil([] { return testsupport::VisibleMenu() == nullptr; }, 3000));
  }

  testsupport::TempDir cfg_{"qlbare2e"};
  std::string ini_, dump_, marker_;
  testsupport::QlmxProcess program_;
  HWND bar_ = nullptr;
  std::vector<std::string> props_;
};

// The deskbar menu of a right click on empty space: its entries, then the
// edge entries move the bar to the top and back and the auto-hide entry
// switches auto-hide, each written to QLMX.INI.
TEST_F(DeskBarEndToEnd, ARightClickOnEmptySpaceOpensTheMenuWhoseEntriesMoveAndDockTheBar) {
  const int b = GetSystemMetrics(SM_CXBORDER);
  EXPECT_EQ(RectOf(bar_).bottom, H);
  EXPECT_TRUE(PumpUntil([&] { return !Visible(); }, 4000)) << "auto-hiding with the cursor away";

  const std::vector<std::string> menu = OpenDeskBarMenu();
  ASSERT_FALSE(menu.empty()) << "no deskbar menu";
  const std::string expected = Text(IDL_TASKS_CASCADE) + "|" + Text(IDL_TASKS_TILE_H) + "|" + Text(IDL_TASKS_TILE_V) +
                               "|" + Text(IDL_TASKS_ALL_WINDOWS) + ">|-|" + Text(IDL_TASKS_ARRANGE_ICONS) + "|-|" +
                               Text(IDL_CTX_FILE_PROPERTIES) + ">";
  EXPECT_EQ(Joined(menu), Plain(expected));
  testsupport::Xdotool("key Escape");
  ASSERT_TRUE(PumpUntil([] { return testsupport::VisibleMenu() == nullptr; }, 3000));

  const struct {
    UINT label;
    int align, autohide;
  } steps[] = {
      {IDL_DESKBAR_TOP, 1, 1},
      {IDL_DESKBAR_BOTTOM, 0, 1},
      {IDL_DESKBAR_AUTOHIDE, 0, 0},
      {IDL_DESKBAR_AUTOHIDE, 0, 1},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(Text(s.label) + " to align " + std::to_string(s.align) + ", auto-hide " + std::to_string(s.autohide));
    ChooseProperty(s.label);
    if (HasFatalFailure()) return;
    EXPECT_EQ(Joined(props_), Plain(Text(IDL_DESKBAR_AUTOHIDE) + "|-|" + Text(IDL_DESKBAR_TOP) + "|" +
                                    Text(IDL_DESKBAR_BOTTOM)));
    EXPECT_TRUE(PumpUntil([&] { return IniValue("Align") == s.align && IniValue("AutoHide") == s.autohide; }, 3000))
        << "Align=" << IniValue("Align") << " AutoHide=" << IniValue("AutoHide");
    EXPECT_TRUE(PumpUntil([&] { return s.align ? RectOf(bar_).top == -b : RectOf(bar_).bottom == H; }, 3000))
        << RectOf(bar_).top << ".." << RectOf(bar_).bottom;
    // Away from the edge: an auto-hiding bar goes, a docked one stays.
    testsupport::Xdotool("mousemove 500 300 sleep 0.2 mousemove 510 310");
    if (s.autohide) {
      EXPECT_TRUE(PumpUntil([&] { return !Visible(); }, 4000)) << "still shown";
    } else {
      EXPECT_FALSE(PumpUntil([&] { return !Visible(); }, 1000)) << "a docked bar hid";
    }
  }
}

// Minimize-all and close-all of the deskbar menu act on another program's
// windows. (Cascading and tiling call the system's own functions, which do
// nothing under Wine.)
TEST_F(DeskBarEndToEnd, TheAllWindowsEntriesActOnAnotherProgramsWindows) {
  Helper helper({"One:60:80:n", "Two:420:300:n"});
  ASSERT_TRUE(helper.Started());
  HWND one = helper["One"], two = helper["Two"];
  ChooseCommand(IDL_TASKS_ALL_MINIMIZE, true);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(PumpUntil([&] { return IsIconic(one) && IsIconic(two); }, 4000)) << "not minimized";
  EXPECT_FALSE(IsIconic(bar_)) << "the bar itself stays";
  ChooseCommand(IDL_TASKS_ALL_CLOSE, true);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(one) && !IsWindow(two); }, 4000)) << "not closed";
  EXPECT_TRUE(IsWindow(bar_)) << "the bar itself stays";
}

// With auto-hide on, the bar stays shown while a button's submenu or its
// context menu is open, wherever the cursor goes; once the menu closed and
// the cursor moves away, it hides.
TEST_F(DeskBarEndToEnd, AnOpenSubmenuOrContextMenuKeepsAnAutoHidingBarShown) {
  const struct {
    const char* what;
    const char* click;
  } cases[] = {{"submenu", "click 1"}, {"context menu", "click 3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The left group's first button, the submenu "Sub".
    for (int attempt = 0; attempt < 3 && !testsupport::VisibleMenu(); ++attempt) {
      ASSERT_TRUE(ShowBar());
      testsupport::Xdotool(testsupport::XdoAt({14, BarMiddle()}) + c.click);
      PumpUntil([] { return testsupport::VisibleMenu() != nullptr; }, 3000);
    }
    ASSERT_NE(testsupport::VisibleMenu(), nullptr) << "no menu opened";
    testsupport::Xdotool("mousemove 900 200 sleep 0.2 mousemove 880 220 sleep 0.2 mousemove 900 240");
    EXPECT_FALSE(PumpUntil([&] { return !Visible(); }, 1500)) << "the bar hid under its open menu";
    EXPECT_NE(testsupport::VisibleMenu(), nullptr);
    if (ProgramInFront()) Type(VK_ESCAPE);
    for (int i = 0; i < 3 && testsupport::VisibleMenu(); ++i) {
      testsupport::Xdotool("key Escape");
      PumpUntil([] { return testsupport::VisibleMenu() == nullptr; }, 1000);
    }
    ASSERT_EQ(testsupport::VisibleMenu(), nullptr);
    testsupport::Xdotool("mousemove 880 260 sleep 0.2 mousemove 900 280");
    EXPECT_TRUE(PumpUntil([&] { return !Visible(); }, 4000)) << "still shown after the menu closed";
  }
}

// The auto-hiding bar's edges: it shows once the cursor rests within 5
// pixels of the screen's edge and hides once the cursor is more than 20
// pixels away from it.
TEST_F(DeskBarEndToEnd, ItShowsWithinFivePixelsOfTheEdgeAndHidesPastTwenty) {
  const int top = RectOf(bar_).top;
  const struct {
    const char* what;
    int y;
    bool startShown, shown;
  } rows[] = {
      {"5 pixels from the edge", H - 5, false, false},
      {"4 pixels from the edge", H - 4, false, true},
      {"20 pixels above the bar", top - 20, true, true},
      {"21 pixels above the bar", top - 21, true, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    if (row.startShown) {
      ASSERT_TRUE(ShowBar());
    } else {
      testsupport::Xdotool("mousemove 500 300 sleep 0.2 mousemove 510 310");
      ASSERT_TRUE(PumpUntil([&] { return !Visible(); }, 4000));
    }
    testsupport::Xdotool("mousemove 520 " + std::to_string(row.y));
    if (row.shown == row.startShown)
      EXPECT_FALSE(PumpUntil([&] { return Visible() != row.startShown; }, 1200));
    else
      EXPECT_TRUE(PumpUntil([&] { return Visible() == row.shown; }, 4000));
  }
}

// The centre button's leaf runs once for a click and once for a double
// click; released outside nothing runs, moved out and back it runs once.
TEST_F(DeskBarEndToEnd, ALeafButtonRunsOnceOnItsRelease) {
  const struct {
    const char* what;
    const char* mouse;
    size_t runs;
  } rows[] = {
      {"click", "click 1", 1},
      {"double click", "click --repeat 2 --delay 80 1", 1},
      {"released outside", "mousedown 1 sleep 0.2 mousemove 160 300 sleep 0.3 mouseup 1", 0},
      {"out and back", "mousedown 1 sleep 0.2 mousemove 160 300 sleep 0.3 mousemove 160 MID sleep 0.3 mouseup 1", 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    DeleteFileA(marker_.c_str());
    ASSERT_TRUE(ShowBar());
    std::string mouse = row.mouse;
    const size_t mid = mouse.find("MID");
    if (mid != std::string::npos) mouse.replace(mid, 3, std::to_string(BarMiddle()));
    testsupport::Xdotool(testsupport::XdoAt({160, BarMiddle()}) + mouse);
    if (row.runs) {
      EXPECT_TRUE(PumpUntil([&] { return testsupport::FileLines(marker_).size() >= row.runs; }, 5000));
    }
    EXPECT_FALSE(PumpUntil([&] { return testsupport::FileLines(marker_).size() > row.runs; }, 1500))
        << testsupport::FileLines(marker_).size() << " runs";
  }
}

// Other callers neither close nor move the bar: the close command, a real
// Ctrl+F4 on the active bar and another program's SetWindowPos leave it; a
// display change makes it anew in the same place; WM_CLOSE closes it for
// good.
TEST_F(DeskBarEndToEnd, OnlyWmCloseEndsTheBarAndADisplayChangeRenewsIt) {
  const RECT r = RectOf(bar_);
  DWORD_PTR answer = 0;
  enum Way { CloseCommand, CtrlF4, OtherProgramsMove };
  const struct {
    const char* what;
    Way way;
  } ways[] = {
      {"the close command", CloseCommand},
      {"Ctrl+F4 on the active bar", CtrlF4},
      {"another program's SetWindowPos", OtherProgramsMove},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.what);
    switch (w.way) {
      case CloseCommand:
        SendMessageTimeoutA(bar_, WM_SYSCOMMAND, SC_CLOSE, 0, SMTO_NORMAL, 5000, &answer);
        break;
      case CtrlF4:
        // A click on the bar's empty space makes it the active window.
        for (int attempt = 0; attempt < 3 && GetForegroundWindow() != bar_; ++attempt) {
          ASSERT_TRUE(ShowBar());
          testsupport::Xdotool(testsupport::XdoAt({700, BarMiddle()}) + "click 1");
          PumpUntil([&] { return GetForegroundWindow() == bar_; }, 2000);
        }
        ASSERT_EQ(GetForegroundWindow(), bar_) << "the bar is not active";
        testsupport::Xdotool("key ctrl+F4");
        break;
      case OtherProgramsMove:
        // This test program is another program to the bar's.
        SetWindowPos(bar_, nullptr, 10, 10, 300, 40, SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    }
    testsupport::PumpFor(300);
    ASSERT_TRUE(program_.WaitIdle());
    EXPECT_TRUE(IsWindow(bar_));
    EXPECT_TRUE(SameRect(RectOf(bar_), r)) << RectOf(bar_).left << "," << RectOf(bar_).top;
  }

  HWND messages = FindWindowA("ZDLLMSG", nullptr);
  ASSERT_NE(messages, nullptr);
  PostMessageA(messages, WM_DISPLAYCHANGE, 24, MAKELPARAM(W, H));
  HWND renewed = nullptr;
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(bar_) && (renewed = ProgramBar()) != nullptr; }, 5000));
  ASSERT_NE(renewed, nullptr);
  EXPECT_TRUE(PumpUntil([&] { return SameRect(RectOf(renewed), r); }, 3000))
      << RectOf(renewed).left << "," << RectOf(renewed).top << " " << RectOf(renewed).right << ","
      << RectOf(renewed).bottom;

  SendMessageTimeoutA(renewed, WM_CLOSE, 0, 0, SMTO_NORMAL, 5000, &answer);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(renewed); }, 3000));
  EXPECT_TRUE(program_.Running()) << "the program goes on without its bar";
}

// Moved to the top, the bar reads its row again: an edited bar menu file's
// row is the one whose button runs.
TEST_F(DeskBarEndToEnd, MovedToTheTopItShowsAnEditedRow) {
  const std::string edited = cfg_.File("edited.txt");
  ASSERT_TRUE(testsupport::WriteBytes(cfg_.File("BAR.MNU"),
                                      "[Left]\r\n1Type=1\r\n1Label=Sub\r\n1Cmd=BAR.MNU\r\n"
                                      "[Sub]\r\n1Type=0\r\n1Label=Inner\r\n1Cmd=inner.exe\r\n"
                                      "[Centre]\r\n1Type=0\r\n1Label=Middle\r\n1Cmd=" + testsupport::BinDir() +
                                          "\\qlwmwindows.exe\r\n1Params=@" + edited + "\r\n"));
  ChooseProperty(IDL_DESKBAR_TOP);
  if (HasFatalFailure()) return;
  const int b = GetSystemMetrics(SM_CXBORDER);
  ASSERT_TRUE(PumpUntil([&] { return IniValue("Align") == 1 && RectOf(bar_).top == -b; }, 3000))
      << "Align=" << IniValue("Align") << " top " << RectOf(bar_).top;
  ASSERT_TRUE(program_.WaitIdle());
  for (int attempt = 0; attempt < 3 && testsupport::FileLines(edited).empty(); ++attempt) {
    ASSERT_TRUE(ShowBar());
    testsupport::Xdotool(testsupport::XdoAt({160, BarMiddle()}) + "click 1");
    PumpUntil([&] { return !testsupport::FileLines(edited).empty() || !testsupport::FileLines(marker_).empty(); },
              5000);
    if (!testsupport::FileLines(marker_).empty()) break;
  }
  EXPECT_EQ(testsupport::FileLines(edited).size(), 1u) << "the edited row's button did not run";
  EXPECT_TRUE(testsupport::FileLines(marker_).empty()) << "the old row's button ran";
  EXPECT_TRUE(program_.Running());
}

// A docked bar (AutoHide=0) keeps its strip free of another program's
// windows: a maximized one ends at the bar's top, one reaching under it
// moves up, one maximized later ends there too; with the bar closed a
// window maximizes over the whole screen again.
class DockedDeskBarEndToEnd : public DeskBarEndToEnd {
protected:
  void Prepare() override {
    WritePrivateProfileStringA("QLTaskBar", "AutoHide", "0", ini_.c_str());
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, ini_.c_str());
    helper_.reset(new Helper({"Low:100:700:n", "Max:0:0:x"}));
    ASSERT_TRUE(helper_->Started());
  }
  void TearDown() override {
    DeskBarEndToEnd::TearDown();
    helper_.reset();
  }
  std::unique_ptr<Helper> helper_;
};

TEST_F(DockedDeskBarEndToEnd, ItsStripStaysFreeOfOtherWindowsUntilItCloses) {
  const RECT r = RectOf(bar_);
  EXPECT_EQ(r.bottom, H);
  const int frame = GetSystemMetrics(SM_CYFRAME);
  Helper& helper = *helper_;
  EXPECT_TRUE(PumpUntil([&] { return RectOf(helper["Low"]).bottom <= r.top; }, 4000)) << RectOf(helper["Low"]).bottom;
  EXPECT_TRUE(PumpUntil([&] { return RectOf(helper["Max"]).bottom <= r.top + frame; }, 4000))
      << RectOf(helper["Max"]).bottom;
  ShowWindow(helper["Low"], SW_MAXIMIZE);
  EXPECT_TRUE(PumpUntil([&] { return IsZoomed(helper["Low"]) && RectOf(helper["Low"]).bottom <= r.top + frame; }, 4000))
      << RectOf(helper["Low"]).bottom;
  // Away from the edge a docked bar stays.
  testsupport::Xdotool("mousemove 500 300 sleep 0.2 mousemove 510 310");
  EXPECT_FALSE(PumpUntil([&] { return !IsWindowVisible(bar_); }, 1000)) << "a docked bar hid";

  DWORD_PTR answer = 0;
  SendMessageTimeoutA(bar_, WM_CLOSE, 0, 0, SMTO_NORMAL, 5000, &answer);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(bar_); }, 3000));
  ShowWindow(helper["Low"], SW_RESTORE);
  ShowWindow(helper["Low"], SW_MAXIMIZE);
  EXPECT_TRUE(PumpUntil([&] { return IsZoomed(helper["Low"]) && RectOf(helper["Low"]).bottom >= H; }, 4000))
      << RectOf(helper["Low"]).bottom;
}

// The program's exit gives the docked bar's strip back.
TEST_F(DockedDeskBarEndToEnd, TheProgramsExitGivesTheStripBack) {
  const RECT r = RectOf(bar_);
  Helper& helper = *helper_;
  EXPECT_TRUE(PumpUntil([&] { return RectOf(helper["Max"]).bottom <= r.top + GetSystemMetrics(SM_CYFRAME); }, 4000));
  ASSERT_TRUE(program_.Stop());
  ShowWindow(helper["Low"], SW_MAXIMIZE);
  EXPECT_TRUE(PumpUntil([&] { return IsZoomed(helper["Low"]) && RectOf(helper["Low"]).bottom >= H; }, 4000))
      << RectOf(helper["Low"]).bottom;
}

// The edge entry moves a docked bar to the top: Align=1 written, and the
// windows refitted below it.
TEST_F(DockedDeskBarEndToEnd, MovedToTheTopItRefitsTheWindows) {
  Helper high({"High:300:2:n"});
  ASSERT_TRUE(high.Started());
  ChooseProperty(IDL_DESKBAR_TOP);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(PumpUntil([&] { return IniValue("Align") == 1 && IniValue("AutoHide") == 0; }, 3000))
      << "Align=" << IniValue("Align") << " AutoHide=" << IniValue("AutoHide");
  const int b = GetSystemMetrics(SM_CXBORDER), frame = GetSystemMetrics(SM_CYFRAME);
  ASSERT_TRUE(PumpUntil([&] { return RectOf(bar_).top == -b; }, 3000)) << RectOf(bar_).top;
  const int below = RectOf(bar_).bottom;
  EXPECT_TRUE(PumpUntil([&] { return RectOf(high["High"]).top >= below; }, 4000)) << RectOf(high["High"]).top;
  EXPECT_TRUE(PumpUntil([&] { return RectOf((*helper_)["Max"]).top >= below - frame; }, 4000))
      << RectOf((*helper_)["Max"]).top;
}

// With virtual desktops, a desktop switch moves another program's window
// by a screen and leaves the bar where it is.
class PagedDeskBarEndToEnd : public DeskBarEndToEnd {
protected:
  void Prepare() override {
    WritePrivateProfileStringA("WindowManager", "WithVirtualDesktop", "1", ini_.c_str());
    WritePrivateProfileStringA("VirtualDesktop", "Cols", "2", ini_.c_str());
    WritePrivateProfileStringA("VirtualDesktop", "Rows", "2", ini_.c_str());
    WritePrivateProfileStringA("VirtualDesktop", "SwitchToActiveWindow", "0", ini_.c_str());
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, ini_.c_str());
  }
};

TEST_F(PagedDeskBarEndToEnd, ADesktopSwitchLeavesTheBarInPlace) {
  Helper helper({"Plain:100:100:n"});
  ASSERT_TRUE(helper.Started());
  HWND pager = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (pager = ProgramWindow("ZVWM")) != nullptr; }, 10000)) << "no pager";
  ASSERT_TRUE(program_.WaitIdle());
  const RECT r = RectOf(bar_);
  const UINT vdCommand = WM_USER + 35;
  const struct {
    int col, row;
    LONG plainLeft;
  } steps[] = {{2, 2, 100 - W}, {1, 1, 100}};
  for (const auto& s : steps) {
    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendMessageTimeoutA(pager, vdCommand, 1, MAKELONG(s.col, s.row), SMTO_ABORTIFHUNG, 10000, &answer));
    EXPECT_EQ(answer, 1u) << s.col << "," << s.row;
    EXPECT_TRUE(PumpUntil([&] { return RectOf(helper["Plain"]).left == s.plainLeft; }, 3000))
        << "the other window moved: " << RectOf(helper["Plain"]).left;
    EXPECT_TRUE(SameRect(RectOf(bar_), r)) << RectOf(bar_).left << "," << RectOf(bar_).top;
  }
}

// HideDesktopIcons: another program's minimized windows go out of view to
// (-200, -200), later ones too; with the bar closed they come back.
class HiddenIconsEndToEnd : public DockedDeskBarEndToEnd {
protected:
  void Prepare() override {
    WritePrivateProfileStringA("QLTaskBar", "HideDesktopIcons", "1", ini_.c_str());
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, ini_.c_str());
    helper_.reset(new Helper({"Iconic:100:100:m", "Later:300:100:n"}));
    ASSERT_TRUE(helper_->Started());
  }
};

TEST_F(HiddenIconsEndToEnd, MinimizedWindowsGoOutOfViewAndComeBack) {
  Helper& helper = *helper_;
  HWND iconic = helper["Iconic"], later = helper["Later"];
  auto outOfView = [](HWND w) { return RectOf(w).left == -200 && RectOf(w).top == -200; };
  EXPECT_TRUE(PumpUntil([&] { return outOfView(iconic); }, 4000)) << RectOf(iconic).left << "," << RectOf(iconic).top;
  // A window minimized later goes out of view too (Wine's virtual desktop,
  // which has a taskbar of its own, puts it at -32000 itself).
  ShowWindow(later, SW_MINIMIZE);
  EXPECT_TRUE(PumpUntil([&] { return IsIconic(later) && (RectOf(later).right <= 0 || RectOf(later).bottom <= 0); }, 4000))
      << RectOf(later).left << "," << RectOf(later).top;
  DWORD_PTR answer = 0;
  SendMessageTimeoutA(bar_, WM_CLOSE, 0, 0, SMTO_NORMAL, 5000, &answer);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(bar_); }, 3000));
  // The window the bar moved comes back; the one the system hides (its
  // minimized windows are arranged ARW_HIDE) stays minimized where it is.
  EXPECT_TRUE(PumpUntil([&] { return RectOf(iconic).right > 0 && RectOf(iconic).bottom > 0 && RectOf(iconic).top < H; },
                        4000))
      << RectOf(iconic).left << "," << RectOf(iconic).top;
  EXPECT_TRUE(IsIconic(iconic) && IsIconic(later));
}

}  // namespace
