// Hook events through the main program's own message window and callback
// registration: a click over another program's window.
#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>
#include "HookTestSupport.h"
#include "app/Application.h"
#include "app/HookCallbacks.h"
#include "program/MessageWindow.h"
#include "tests/support/TestSupport.h"

namespace {

struct Seen {
  int calls = 0;
  uint32_t message = 0;
  uint64_t window = 0;
  int x = 0, y = 0;
  uintptr_t object = 0;
};
Seen g_seen;

uint32_t CountingCallback(uint32_t type, uintptr_t, HookEvent* event, uintptr_t object) {
  if (type != kHookTypeMouse) return 0;
  ++g_seen.calls;
  g_seen.message = event->mouse.message;
  g_seen.window = event->mouse.window;
  g_seen.x = event->mouse.x;
  g_seen.y = event->mouse.y;
  g_seen.object = object;
  return 1;   // swallowed
}

uint32_t NeverRegistered(uint32_t, uintptr_t, HookEvent*, uintptr_t) {
  ++g_seen.calls;
  return 1;
}

// The main program's message window and event record for one test.
class ProgramSide {
public:
  ProgramSide() {
    AppHookEventRecord = static_cast<HookEventRecord*>(std::calloc(1, sizeof(HookEventRecord)));
    CreateDLLMsgWindow(&App);
  }
  ~ProgramSide() {
    _RemoveAllHooks();
    DestroyWindow(App.hMessageWindow);
    App.hMessageWindow = nullptr;
    _InitCallBackHooks(nullptr, nullptr);
    std::free(AppHookEventRecord);
    AppHookEventRecord = nullptr;
  }
};

TEST(ProgramCallbacks, ClickOverAnotherProgramReachesOnlyOwnCallbacks) {
  _RemoveAllHooks();
  ProgramSide program;
  HelperProcess helper;
  ASSERT_TRUE(helper.Start({300, 200, 500, 350}));
  g_seen = Seen();
  int object = 0;
  ASSERT_EQ(RegisterHookCallback(kHookTypeMouse, nullptr, WM_RBUTTONDOWN, CountingCallback, &object, 0), 1);
  ASSERT_TRUE(helper.PointAt(400, 275));
  MouseButton(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  ASSERT_TRUE(PumpUntil([&] { return helper.Ask(HM_COUNT, WM_RBUTTONUP) >= 1; }, 5000));
  EXPECT_EQ(g_seen.calls, 1);
  EXPECT_EQ(g_seen.message, static_cast<uint32_t>(WM_RBUTTONDOWN));
  EXPECT_EQ(g_seen.window, reinterpret_cast<uint64_t>(helper.window()));
  EXPECT_EQ(g_seen.object, reinterpret_cast<uintptr_t>(&object));
  EXPECT_EQ(helper.Ask(HM_COUNT, WM_RBUTTONDOWN), 0) << "swallowed by the callback's answer";
  ASSERT_EQ(UnregisterHookCallback(kHookTypeMouse, nullptr, WM_RBUTTONDOWN, CountingCallback, &object), 1);
  EXPECT_EQ(FindOwnHookCallback(reinterpret_cast<uint64_t>(&CountingCallback), reinterpret_cast<uintptr_t>(&object)),
            nullptr);

  // An entry whose callback this program never registered (as any process
  // could write into the shared table) is not called; the click goes through.
  g_seen = Seen();
  helper.Ask(HM_RESET);
  ASSERT_EQ(_SetHookCallbackFn(kHookTypeMouse, nullptr, WM_RBUTTONDOWN, reinterpret_cast<uintptr_t>(&NeverRegistered), 0, 0), 1);
  PumpFor(600);
  MouseButton(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  ASSERT_TRUE(PumpUntil([&] { return helper.Ask(HM_COUNT, WM_RBUTTONUP) >= 1; }, 5000));
  EXPECT_EQ(g_seen.calls, 0);
  EXPECT_EQ(helper.Ask(HM_COUNT, WM_RBUTTONDOWN), 1);
}

// The main program itself, started with an environment that holds nothing
// (no "OS" and no "winbootdir", so it cannot tell its system from the
// environment): a right click over another program's window still reaches
// its trigger, is swallowed and opens the menu, and the other program,
// whose hook wrote the event, runs on.
class RunningProgram {
public:
  ~RunningProgram() {
    if (pi.hProcess) {
      if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 1);
      CloseHandle(pi.hProcess);
      CloseHandle(pi.hThread);
    }
  }
  bool StartWithEmptyEnvironment(const std::string& configDir) {
    std::string bin = testsupport::BinDir();
    std::string cmd = "\"" + bin + "\\qlmx32.exe\" -d \"" + configDir + "\"";
    std::vector<char> line(cmd.begin(), cmd.end());
    line.push_back(0);
    static char empty[2] = {0, 0};
    STARTUPINFOA si{};
    si.cb = sizeof si;
    return CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, empty, bin.c_str(), &si, &pi) != FALSE;
  }
  PROCESS_INFORMATION pi{};
};

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The visible popup menu window of the process, or null.
HWND MenuWindowOf(DWORD processId) {
  for (HWND w = FindWindowExA(nullptr, nullptr, "#32768", nullptr); w; w = FindWindowExA(nullptr, w, "#32768", nullptr)) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == processId && IsWindowVisible(w)) return w;
  }
  return nullptr;
}

TEST(ProgramCallbacks, AProgramStartedWithoutEnvironmentStillTakesClicksOfOtherPrograms) {
  ASSERT_EQ(FindWindowA("ZDLLMSG", nullptr), nullptr) << "a main program runs already";
  testsupport::TempDir cfg("qlnoenv");
  WriteText(cfg.File("QLMX.INI"), "[Language]\r\nNoSplashScreen=1\r\n[QLTaskBar]\r\nUseTasbar=0\r\n");
  WriteText(cfg.File("ROOT.MNU"),
            "[Right Mouse Button]\r\n1Type=1\r\n1Label=Main Menu\r\n1Cmd=MAIN.MNU\r\n"
            "Only Desktop=0\r\nDeaktivated=0\r\n");
  WriteText(cfg.File("MAIN.MNU"), "[Main Menu]\r\n1Type=0\r\n1Label=Entry\r\n1Cmd=none.exe\r\n");
  RunningProgram program;
  ASSERT_TRUE(program.StartWithEmptyEnvironment(cfg.path));
  // The trigger window comes with the hook services, the last of start-up.
  ASSERT_TRUE(PumpUntil([] { return FindWindowA("PWZGMW", nullptr) != nullptr; }, 20000)) << "no trigger window";
  HWND messageWindow = FindWindowA("ZDLLMSG", nullptr);
  ASSERT_NE(messageWindow, nullptr);

  HelperProcess helper;
  ASSERT_TRUE(helper.Start({300, 200, 500, 350}));
  MoveMouse(400, 275);
  PumpFor(300);
  MouseButton(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  const DWORD programId = program.pi.dwProcessId;
  const bool opened = PumpUntil([&] { return MenuWindowOf(programId) != nullptr; }, 5000);
  EXPECT_EQ(WaitForSingleObject(helper.process(), 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the clicked program ended";
  EXPECT_EQ(helper.Ask(HM_COUNT, WM_RBUTTONDOWN), 0) << "the click reached its window: the trigger never saw it";
  EXPECT_TRUE(opened) << "no trigger menu";

  // Escape, taken from the queue of the program's thread, closes the menu;
  // then the program ends as asked.
  if (opened) {
    PostMessageA(FindWindowA("PWZGMW", nullptr), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(PumpUntil([&] { return MenuWindowOf(programId) == nullptr; }, 5000));
  }
  PostMessageA(messageWindow, WM_CLOSE, 0, 0);
  EXPECT_EQ(testsupport::WaitExitPumping(program.pi.hProcess, 20000), 0);
}

}  // namespace
