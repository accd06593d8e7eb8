// No window stays off the screen: the real program with virtual desktops on,
// commanded from this process through its pager's messages. Its Exit
// gathers every window back onto the screen; after it was killed, its next
// start brings back what it left on other desktops.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/ExitWindows.h"
#include "app/HandlerSlots.h"
#include "app/MouseHookManager.h"
#include "app/ShellSwitch.h"
#include "app/StagedFile.h"
#include "base/MsgBox.h"
#include "base/OsVersion.h"
#include "hooklib/qlhc32.h"
#include "program/HookServices.h"
#include "tests/support/TestSupport.h"
#include "winmgr/Pager.h"
#include "tests/winmgr/WinMgrTestSupport.h"

using namespace wmtest;

namespace {

constexpr UINT kVdCommand = WM_USER + 35;

struct Program {
  PROCESS_INFORMATION pi = {};
  bool Start(const std::string& config) {
    const std::string cmd = "\"" + testsupport::BinDir() + "\\qlmx32.exe\" -d \"" + config + "\"";
    return testsupport::RunProgram(cmd, 0, "qlwinmgr", &pi);
  }
  HWND WaitForPager() {
    HWND pager = nullptr;
    PumpUntil([&] { return (pager = FindWindowA("ZVWM", nullptr)) != nullptr; }, 20000);
    return pager;
  }
  // Exit through the program's message window, as its Exit command does.
  long Exit() {
    HWND message = FindWindowA("ZDLLMSG", nullptr);
    if (!message) return -1;
    PostMessageA(message, WM_CLOSE, 0, 0);
    return End(testsupport::WaitExitPumping(pi.hProcess, 30000));
  }
  void Kill() {
    TerminateProcess(pi.hProcess, 1);
    End(testsupport::WaitExitPumping(pi.hProcess, 10000));
  }
  long End(long code) {
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    pi = {};
    return code;
  }
  ~Program() {
    if (pi.hProcess) Kill();
  }
};

struct Expected {
  const char* title;
  LONG x, y;
};

void ExpectPlaces(const Helper& helper, const Expected* begin, const Expected* end, const char* when) {
  for (const Expected* e = begin; e != end; ++e) {
    const RECT r = RectOf(helper[e->title]);
    EXPECT_EQ(r.left, e->x) << e->title << ", " << when;
    EXPECT_EQ(r.top, e->y) << e->title << ", " << when;
  }
}

TEST(NoWindowLostTest, ExitGathersAndAStartAfterAKillBringsBack) {
  ASSERT_EQ(FindWindowA("ZDLLMSG", nullptr), nullptr) << "a program is left from another test";
  testsupport::TempDir cfg("qlnolost");
  const std::string ini = cfg.File("QLMX.INI");
  WritePrivateProfileStringA("Language", "NoSplashScreen", "1", ini.c_str());
  WritePrivateProfileStringA("WindowManager", "WithVirtualDesktop", "1", ini.c_str());
  WritePrivateProfileStringA("VirtualDesktop", "Cols", "2", ini.c_str());
  WritePrivateProfileStringA("VirtualDesktop", "Rows", "2", ini.c_str());
  WritePrivateProfileStringA("VirtualDesktop", "SwitchToActiveWindow", "0", ini.c_str());
  Helper helper({"OnOne:100:100:n", "OnTwo:1124:150:n", "OnThree:200:868:n", "OnFour:1324:968:n",
                 "Mini:300:300:m", "Far:100:100:n"});
  ASSERT_TRUE(helper.Started());
  const RECT mini = RectOf(helper["Mini"]);
  // Out of the plane until the kill.
  ShowWindow(helper["Far"], SW_HIDE);
  const Expected gathered[] = {{"OnOne", 100, 100}, {"OnTwo", 100, 150}, {"OnThree", 200, 100}, {"OnFour", 300, 200}};

  // On their desktops once the program runs (its start brings back what
  // it finds off the screen).
  auto placeOnDesktops = [&] {
    Place(helper["OnOne"], 100, 100);
    Place(helper["OnTwo"], 1124, 150);
    Place(helper["OnThree"], 200, 868);
    Place(helper["OnFour"], 1324, 968);
  };
  Program program;
  ASSERT_TRUE(program.Start(cfg.path));
  HWND pager = program.WaitForPager();
  ASSERT_NE(pager, nullptr) << "the program made no pager";
  placeOnDesktops();
  // From this process: column 2, row 2.
  DWORD_PTR answer = 0;
  ASSERT_TRUE(SendMessageTimeoutA(pager, kVdCommand, 1, MAKELONG(2, 2), SMTO_ABORTIFHUNG, 10000, &answer));
  EXPECT_EQ(answer, 1u);
  EXPECT_EQ(RectOf(helper["OnOne"]).left, 100 - W);
  EXPECT_EQ(RectOf(helper["OnFour"]).left, 1324 - W);
  // A command above 5 changes nothing.
  ASSERT_TRUE(SendMessageTimeoutA(pager, kVdCommand, 6, MAKELONG(1, 1), SMTO_ABORTIFHUNG, 10000, &answer));
  EXPECT_EQ(answer, 0u);
  EXPECT_EQ(RectOf(helper["OnOne"]).left, 100 - W);

  EXPECT_EQ(program.Exit(), 0);
  ExpectPlaces(helper, std::begin(gathered), std::end(gathered), "after Exit");
  EXPECT_TRUE(SameRect(RectOf(helper["Mini"]), mini)) << "minimized";
  EXPECT_TRUE(IsIconic(helper["Mini"]));

  // Killed while (2,2) is current.
  ASSERT_TRUE(program.Start(cfg.path));
  pager = program.WaitForPager();
  ASSERT_NE(pager, nullptr);
  placeOnDesktops();
  ASSERT_TRUE(SendMessageTimeoutA(pager, kVdCommand, 1, MAKELONG(2, 2), SMTO_ABORTIFHUNG, 10000, &answer));
  ASSERT_EQ(answer, 1u);
  program.Kill();
  EXPECT_EQ(RectOf(helper["OnOne"]).left, 100 - W) << "left off the screen";
  // Beyond the largest plane: not the program's doing, and left alone.
  Place(helper["Far"], 100 + 8 * W, 100);
  ShowWindow(helper["Far"], SW_SHOWNOACTIVATE);

  ASSERT_TRUE(program.Start(cfg.path));
  ASSERT_NE(program.WaitForPager(), nullptr);
  ExpectPlaces(helper, std::begin(gathered), std::end(gathered), "after a start that follows a kill");
  EXPECT_EQ(RectOf(helper["Far"]).left, 100 + 8 * W);
  EXPECT_TRUE(SameRect(RectOf(helper["Mini"]), mini)) << "minimized";
  ShowWindow(helper["Far"], SW_HIDE);
  EXPECT_EQ(program.Exit(), 0);
  ExpectPlaces(helper, std::begin(gathered), std::end(gathered), "after the second Exit");

  // The end of the session: the system may end the program as soon as it
  // has answered WM_ENDSESSION.
  ASSERT_TRUE(program.Start(cfg.path));
  pager = program.WaitForPager();
  ASSERT_NE(pager, nullptr);
  placeOnDesktops();
  ASSERT_TRUE(SendMessageTimeoutA(pager, kVdCommand, 1, MAKELONG(2, 2), SMTO_ABORTIFHUNG, 10000, &answer));
  HWND message = FindWindowA("ZDLLMSG", nullptr);
  ASSERT_NE(message, nullptr);
  ASSERT_TRUE(SendMessageTimeoutA(message, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer));
  ASSERT_TRUE(SendMessageTimeoutA(message, WM_ENDSESSION, 1, 0, SMTO_ABORTIFHUNG, 20000, &answer));
  program.Kill();
  ExpectPlaces(helper, std::begin(gathered), std::end(gathered), "after the end of the session");
}

// Virtual desktops switched off in the configuration: the pager closes and
// every window is on the screen at its place in its desktop.
TEST(NoWindowLostTest, SwitchingVirtualDesktopsOffGathersEveryWindow) {
  testsupport::TempDir cfg("qlvdoff");
  const std::string savedIni = Config.IniPath.c_str();
  Config.IniPath = cfg.File("QLMX.INI").c_str();
  Config.Cols = Config.Rows = 2;
  Config.SwitchToActiveWindow = 0;
  Config.WithVirtualDesktop = 1;
  Helper helper({"OnOne:100:100:n", "OnTwo:1124:150:n", "OnThree:200:868:n", "OnFour:1324:968:n"});
  ASSERT_TRUE(helper.Started());
  DesktopPager* pager = CreateDesktopPager();
  ASSERT_NE(pager, nullptr);
  ASSERT_EQ(SwitchDesktop(pager, 2, 2), 1);
  EXPECT_EQ(RectOf(helper["OnOne"]).left, 100 - W);
  Config.WithVirtualDesktop = 0;
  ApplyHookSettings(HookManager);
  EXPECT_EQ(Pager, nullptr);
  EXPECT_EQ(FindWindowA("ZVWM", nullptr), nullptr);
  const Expected gathered[] = {{"OnOne", 100, 100}, {"OnTwo", 100, 150}, {"OnThree", 200, 100}, {"OnFour", 300, 200}};
  ExpectPlaces(helper, std::begin(gathered), std::end(gathered), "after virtual desktops went off");
  // What the settings installed goes again.
  RemoveMouseTriggers(HookManager);
  _StopVWMHKSProc();
  Config.IniPath = savedIni.c_str();
}

// The shell switch: made the shell and asked to restart Windows, the
// program ends the session and stops; every window is on the screen at its
// place in its desktop before it goes. SYSTEM.INI and its copy come back
// as they were.
int g_restartAnswers = 0;
int AnswerRestart(HWND, const char*, const char*, UINT flags) {
  ++g_restartAnswers;
  return (flags & MB_YESNO) ? IDYES : IDOK;
}
std::vector<UINT> g_sessionEnds;
BOOL RecordSessionEnd(UINT flags, DWORD) {
  g_sessionEnds.push_back(flags);
  return TRUE;
}

TEST(NoWindowLostTest, TheShellSwitchGathersEveryWindowBeforeTheProgramGoes) {
  const std::string ini = SystemIniPath().c_str(), copy = SystemIniCopyPath().c_str();
  ASSERT_FALSE(ini.empty());
  bool hadIni = false, hadCopy = false;
  const std::string savedIni = testsupport::ReadBytes(ini, &hadIni), savedCopy = testsupport::ReadBytes(copy, &hadCopy);
  DeleteFileA(copy.c_str());
  testsupport::TempDir cfg("qlshellsw");
  const std::string savedConfigIni = Config.IniPath.c_str();
  Config.IniPath = cfg.File("QLMX.INI").c_str();
  const int savedSave = Config.SavePrivateDesktop;
  Config.SavePrivateDesktop = 0;
  Config.Cols = Config.Rows = 2;
  Config.SwitchToActiveWindow = 0;
  Config.WithVirtualDesktop = 1;
  const HandlerSlots savedSlots = FrameworkSlots;
  // The program's shutdown begins with the manager's stop; the rest of it
  // would end this test program.
  FrameworkSlots.shutdown = [](ApplicationObject*) { HookManager.Stop(); };
  SetMessageBoxAnswerer(AnswerRestart);
  SetExitWindowsSeam(RecordSessionEnd);
  SetOsVersionOverride(VER_PLATFORM_WIN32_WINDOWS, 4, 0);
  App.DetectOS();
  g_restartAnswers = 0;
  g_sessionEnds.clear();

  Helper helper({"OnOne:100:100:n", "OnTwo:1124:150:n", "OnThree:200:868:n", "OnFour:1324:968:n"});
  ASSERT_TRUE(helper.Started());
  DesktopPager* pager = CreateDesktopPager();
  ASSERT_NE(pager, nullptr);
  ASSERT_EQ(SwitchDesktop(pager, 2, 2), 1);
  EXPECT_EQ(RectOf(helper["OnOne"]).left, 100 - W);
  EXPECT_EQ(InstallAsShell(&App, 1), 1) << "SYSTEM.INI changed";
  EXPECT_EQ(g_restartAnswers, 1) << "asked to restart";
  EXPECT_EQ(g_sessionEnds.size(), 1u) << "the session ended";
  EXPECT_EQ(Pager, nullptr) << "the pager went with the program's stop";
  const Expected gathered[] = {{"OnOne", 100, 100}, {"OnTwo", 100, 150}, {"OnThree", 200, 100}, {"OnFour", 300, 200}};
  ExpectPlaces(helper, std::begin(gathered), std::end(gathered), "after the shell switch");

  if (Pager && Pager->hwnd) DestroyWindow(Pager->hwnd);
  Pager = nullptr;
  SetExitWindowsSeam(nullptr);
  SetMessageBoxAnswerer(nullptr);
  SetOsVersionOverride(-1);
  App.DetectOS();
  FrameworkSlots = savedSlots;
  Config.SavePrivateDesktop = savedSave;
  Config.IniPath = savedConfigIni.c_str();
  SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_NORMAL);
  SetFileAttributesA(copy.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (hadIni) testsupport::WriteBytes(ini, savedIni);
  else DeleteFileA(ini.c_str());
  if (hadCopy) testsupport::WriteBytes(copy, savedCopy);
  else DeleteFileA(copy.c_str());
  FlushProfileCache(ini.c_str());
}

}  // namespace

