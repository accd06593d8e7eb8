// The extended system menu end to end: the real program, a right click
// (xdotool) on another program's caption, and "Always on Top" chosen in
// the menu that opens makes that window topmost. The program writes every
// menu it builds into a text file (QLMX_MENU_DUMP), where the entry's
// place is read.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>
#include "app/Application.h"
#include "app/Texts.h"
#include "resources/LanguageStrings.h"
#include "tests/support/TestSupport.h"
#include "tests/winmgr/WinMgrTestSupport.h"

using namespace wmtest;

namespace {

std::vector<std::string> Lines(const std::string& file) { return testsupport::FileLines(file); }

// The entries of the last dumped menu whose line holds the text, each with
// its access key's mark.
std::vector<std::string> LastMenuWith(const std::string& file, const std::string& text) {
  std::vector<std::string> entries;
  for (const std::string& l : Lines(file)) {
    const size_t colon = l.find(": ");
    if (colon == std::string::npos || l.find(text) == std::string::npos || l.find(" icons:") != std::string::npos)
      continue;
    entries.clear();
    std::string rest = l.substr(colon + 2);
    for (size_t bar; (bar = rest.find('|')) != std::string::npos; rest = rest.substr(bar + 1))
      entries.push_back(rest.substr(0, bar));
    entries.push_back(rest);
  }
  return entries;
}

void Key(BYTE vk) {
  keybd_event(vk, 0, 0, 0);
  keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
}

TEST(CaptionMenuEndToEnd, AlwaysOnTopFromAnotherProgramsCaptionMakesItTopmost) {
  ASSERT_EQ(FindWindowA("ZDLLMSG", nullptr), nullptr) << "a program is left from another test";
  testsupport::TempDir cfg("qlcapmenu");
  const std::string ini = cfg.File("QLMX.INI"), dump = cfg.File("menus.txt");
  WritePrivateProfileStringA("Language", "NoSplashScreen", "1", ini.c_str());
  WritePrivateProfileStringA("WindowManager", "ExtendedRBSysMenu", "1", ini.c_str());
  WritePrivateProfileStringA("WindowManager", "WithVirtualDesktop", "0", ini.c_str());
  WritePrivateProfileStringA("QLTaskBar", "UseTasbar", "0", ini.c_str());
  Helper helper({"Captioned:300:200:n"});
  ASSERT_TRUE(helper.Started());
  HWND target = helper["Captioned"];
  ASSERT_FALSE(GetWindowLongPtrA(target, GWL_EXSTYLE) & WS_EX_TOPMOST);

  SetEnvironmentVariableA("QLMX_MENU_DUMP", dump.c_str());
  struct Program : testsupport::QlmxProcess {
    ~Program() { testsupport::Xdotool("key Escape"); }
  } program;
  const std::string problem = program.Start(cfg.path, "qlwinmgr");
  SetEnvironmentVariableA("QLMX_MENU_DUMP", nullptr);
  ASSERT_EQ(problem, "");

  const std::string onTop = LoadLanguageText(IDL_SYSMENU_ON_TOP);
  const RECT r = RectOf(target);
  const POINT caption = {(r.left + r.right) / 2,
                         r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
  HWND menu = nullptr;
  for (int attempt = 0; attempt < 3 && !menu; ++attempt) {
    testsupport::Xdotool(testsupport::XdoAt(caption) + "click 3");
    PumpUntil([&] { return (menu = testsupport::VisibleMenu()) != nullptr; }, 4000);
  }
  ASSERT_NE(menu, nullptr) << "no menu on the caption";
  std::vector<std::string> entries;
  PumpUntil([&] { return !(entries = LastMenuWith(dump, onTop)).empty(); }, 3000);
  // The entry and the access key the program gave it.
  char key = 0;
  for (const std::string& e : entries) {
    std::string plain = e;
    const size_t amp = plain.find('&');
    if (amp != std::string::npos) plain.erase(amp, 1);
    if (plain == onTop && amp != std::string::npos && amp < plain.size()) key = plain[amp];
  }
  if (!key)
    for (const std::string& l : Lines(dump)) std::printf("dump: %s\n", l.c_str());
  ASSERT_NE(key, 0) << "the menu has no \"" << onTop << "\" entry with an access key";
  // Chosen by its key once the program holds the foreground.
  ASSERT_TRUE(PumpUntil(
      [&] {
        DWORD pid = 0;
        GetWindowThreadProcessId(GetForegroundWindow(), &pid);
        return pid == program.Id();
      },
      3000));
  Key(static_cast<BYTE>(VkKeyScanA(key) & 0xFF));
  EXPECT_TRUE(PumpUntil([&] { return (GetWindowLongPtrA(target, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }, 4000))
      << "not topmost after \"" << onTop << "\"";
  EXPECT_TRUE(PumpUntil([] { return testsupport::VisibleMenu() == nullptr; }, 3000));
}

}  // namespace
