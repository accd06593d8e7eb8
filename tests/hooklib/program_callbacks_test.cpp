// Hook events through the main program's own message window and callback
// registration: a click over another program's window.
#include <gtest/gtest.h>
#include <cstdlib>
#include "HookTestSupport.h"
#include "app/Application.h"
#include "app/HookCallbacks.h"
#include "app/program/MessageWindow.h"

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
  ASSERT_EQ(UnregisterHookCallback(kHookTypeMouse, nullptr, WM_RBUTTONDOWN, CountingCallback), 1);
  EXPECT_EQ(FindOwnHookCallback(reinterpret_cast<uint64_t>(&CountingCallback)), nullptr);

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

}  // namespace
