// Wine's virtual desktop: clicks on its desktop window reach only a
// low-level mouse hook, and the library feeds them to the mouse table.
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include "HookTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

const uintptr_t kCallback = 0x7000;
const uintptr_t kObject = 0x7001;

const char kChildSwitch[] = "QLHC32_TEST_VIRTUAL_DESKTOP_CHILD";

// Runs in a process of its own (see below). The registering thread lives on
// that desktop, as the program's does when it is started inside it.
TEST(VirtualDesktopChild, RightClickOnTheDesktopReachesTheMouseCallbackOnce) {
  if (!GetEnvironmentVariableA(kChildSwitch, nullptr, 0)) GTEST_SKIP() << "runs only as the child of the test below";
  char cmd[] = "explorer.exe /desktop=qltest,1024x768";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION explorer;
  ASSERT_TRUE(CreateProcessA(nullptr, cmd, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &explorer));
  HDESK desk = nullptr;
  PumpUntil([&] { return (desk = OpenDesktopA("qltest", 0, FALSE, GENERIC_ALL)) != nullptr; }, 10000);
  ASSERT_NE(desk, nullptr);

  std::vector<ReceivedEvent> events;
  uint64_t desktopWindow = 0;
  bool ok = false;
  std::string problem;
  std::thread onDesktop([&] {
    if (!SetThreadDesktop(desk)) {
      problem = "SetThreadDesktop failed";
      return;
    }
    // The desktop window comes up: shown, and the window at the click point.
    PumpUntil(
        [] { return IsWindowVisible(GetDesktopWindow()) && WindowFromPoint(POINT{400, 400}) == GetDesktopWindow(); },
        15000);
    _RemoveAllHooks();
    EventSink sink;
    sink.answer = 1;
    if (_SetHookCallbackFn(kHookTypeMouse, nullptr, WM_RBUTTONDOWN, kCallback, kObject, 0) != 1) {
      problem = "registration failed";
      return;
    }
    PumpFor(300);
    POINT p = {400, 400};
    if (WindowFromPoint(p) != GetDesktopWindow()) problem = "no desktop window under the click point";
    testsupport::RunUnixCommand("/usr/bin/xdotool mousemove 400 400 click 3");
    PumpUntil([&] { return !sink.events.empty(); }, 3000);
    PumpFor(500);   // a second delivery would arrive now
    desktopWindow = reinterpret_cast<uint64_t>(GetDesktopWindow());
    events = sink.events;
    _RemoveAllHooks();
    ok = true;
  });
  onDesktop.join();
  TerminateProcess(explorer.hProcess, 0);
  WaitForSingleObject(explorer.hProcess, 5000);
  CloseHandle(explorer.hProcess);
  CloseHandle(explorer.hThread);
  CloseDesktop(desk);
  ASSERT_TRUE(ok) << problem;
  EXPECT_EQ(problem, "");
  ASSERT_EQ(events.size(), 1u) << "exactly once";
  const ReceivedEvent& e = events[0];
  EXPECT_EQ(e.kind, static_cast<uint32_t>(kHookTypeMouse));
  EXPECT_EQ(e.record.callback, kCallback);
  EXPECT_EQ(e.record.object, kObject);
  EXPECT_EQ(e.record.event.mouse.message, static_cast<uint32_t>(WM_RBUTTONDOWN));
  EXPECT_EQ(e.record.event.mouse.window, desktopWindow) << "the event names the desktop window";
  EXPECT_EQ(e.record.event.mouse.x, 400);
  EXPECT_EQ(e.record.event.mouse.y, 400);
}

// A process whose thread has used a virtual desktop keeps drawing into it,
// so once it ends the process can make no more windows: the check runs in a
// child process of this test program.
TEST(VirtualDesktop, RightClickOnTheDesktopReachesTheMouseCallbackOnce) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string cmd = std::string("\"") + self + "\" --gtest_filter=VirtualDesktopChild.* --gtest_color=no";
  SetEnvironmentVariableA(kChildSwitch, "1");
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi;
  BOOL started = CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
  SetEnvironmentVariableA(kChildSwitch, nullptr);
  ASSERT_TRUE(started);
  bool ended = PumpUntil([&] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, 60000);
  if (!ended) TerminateProcess(pi.hProcess, 9);
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  EXPECT_TRUE(ended);
  EXPECT_EQ(code, 0u) << "the child's result is in the output above";
}

}  // namespace
