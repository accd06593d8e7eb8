// Events of other processes reaching the message window through the
// callback tables: the record's contents, swallowing, and the matching rules.
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>
#include "HookTestSupport.h"

namespace {

const uint64_t kKey1 = 0x1122334455667788ull;   // 64-bit on purpose: no bit may be lost
const uint64_t kKey2 = 0x0badf00d12345678ull;
const RECT kHelperRect = {300, 200, 500, 350};

class HookEvents : public ::testing::Test {
protected:
  void SetUp() override {
    _RemoveAllHooks();
    ASSERT_TRUE(helper.Start(kHelperRect));
    PumpFor(200);
  }
  void TearDown() override {
    _RemoveAllHooks();
    helper.Stop();
  }
  int EventsOfKind(uint32_t kind) const {
    int n = 0;
    for (const ReceivedEvent& e : sink.events) n += e.kind == kind;
    return n;
  }
  EventSink sink;
  HelperProcess helper;
};

struct SwallowCase {
  const char* name;
  uint32_t answer;
  LRESULT seenByWindow;
};
const SwallowCase kSwallow[] = {{"zero_lets_it_through", 0, 1}, {"nonzero_swallows", 1, 0}, {"five_swallows", 5, 0}};

class MouseEvents : public HookEvents, public ::testing::WithParamInterface<SwallowCase> {};

TEST_P(MouseEvents, RightClickOverAnotherProcessFillsTheRecord) {
  sink.answer = GetParam().answer;
  ASSERT_EQ(_SetHookCallbackFn(kHookTypeMouse, nullptr, WM_RBUTTONDOWN, kKey1, kKey2, 0), 1);
  ASSERT_TRUE(helper.PointAt(400, 275));
  MouseButton(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  ASSERT_TRUE(PumpUntil([&] { return helper.Ask(HM_COUNT, WM_RBUTTONUP) >= 1; }, 5000));
  ASSERT_EQ(EventsOfKind(kHookTypeMouse), 1);
  const ReceivedEvent& e = sink.events[0];
  EXPECT_EQ(e.record.callback, kKey1);
  EXPECT_EQ(e.record.object, kKey2);
  EXPECT_EQ(e.record.event.mouse.x, 400);
  EXPECT_EQ(e.record.event.mouse.y, 275);
  EXPECT_EQ(e.record.event.mouse.window, reinterpret_cast<uint64_t>(helper.window()));
  EXPECT_EQ(e.record.event.mouse.hitTest, HTCLIENT);
  EXPECT_EQ(e.record.event.mouse.message, static_cast<uint32_t>(WM_RBUTTONDOWN));
  EXPECT_EQ(helper.Ask(HM_COUNT, WM_RBUTTONDOWN), GetParam().seenByWindow);
}

INSTANTIATE_TEST_SUITE_P(Answers, MouseEvents, ::testing::ValuesIn(kSwallow),
                         [](const ::testing::TestParamInfo<SwallowCase>& i) { return std::string(i.param.name); });

class KeyboardEvents : public HookEvents, public ::testing::WithParamInterface<SwallowCase> {};

TEST_P(KeyboardEvents, KeyInAnotherProcessFillsTheRecord) {
  sink.answer = GetParam().answer;
  ASSERT_TRUE(BringToFront(helper.window()));
  ASSERT_EQ(_SetHookCallbackFn(kHookTypeKeyboard, nullptr, 'K', kKey1, kKey2, 0), 1);
  PressKey('K');
  ASSERT_TRUE(PumpUntil([&] { return EventsOfKind(kHookTypeKeyboard) >= 2; }, 5000)) << "the press and the release";
  PumpFor(300);
  bool sawPress = false, sawRelease = false;
  for (const ReceivedEvent& e : sink.events) {
    EXPECT_EQ(e.record.callback, kKey1);
    EXPECT_EQ(e.record.object, kKey2);
    EXPECT_EQ(e.record.event.keyboard.virtualKey, static_cast<uint32_t>('K'));
    if (e.record.event.keyboard.keyFlags & 0x80000000u) sawRelease = true;
    else sawPress = true;
  }
  EXPECT_TRUE(sawPress);
  EXPECT_TRUE(sawRelease);
  EXPECT_EQ(helper.Ask(HM_COUNT, WM_KEYDOWN), GetParam().seenByWindow);
}

INSTANTIATE_TEST_SUITE_P(Answers, KeyboardEvents, ::testing::ValuesIn(kSwallow),
                         [](const ::testing::TestParamInfo<SwallowCase>& i) { return std::string(i.param.name); });

// A keyboard filter with modifiers in its high word takes its key only
// while exactly those modifiers are held; the other presses of the key
// never leave the typing process. With the presses-only bit, neither do its
// releases and repeats.
TEST_F(HookEvents, AKeyboardFilterWithModifiersTakesOnlyThatChord) {
  ASSERT_TRUE(BringToFront(helper.window()));
  const UINT chord = (2u << 16) | 'K';
  const UINT pressesOnly = ((2u | kKeyFilterPressesOnly) << 16) | 'K';
  struct Case {
    const char* what;
    std::vector<WORD> held;
    int presses;    // K pressed this often before its release: a repeat from the second on
    int events;     // with the chord's filter: the presses and the release while the chord is held
    int firstOnly;  // with the presses-only filter
  } cases[] = {
      {"K alone", {}, 1, 0, 0},
      {"Alt+K", {VK_MENU}, 1, 0, 0},
      {"Ctrl+Shift+K", {VK_CONTROL, VK_SHIFT}, 1, 0, 0},
      {"Ctrl+K", {VK_CONTROL}, 1, 2, 1},
      {"Ctrl+K repeated", {VK_CONTROL}, 3, 4, 1},
      {"Shift+K", {VK_SHIFT}, 1, 0, 0},
  };
  for (UINT filter : {chord, pressesOnly}) {
    ASSERT_EQ(_SetHookCallbackFn(kHookTypeKeyboard, nullptr, filter, kKey1, kKey2, 0), 1);
    for (const Case& c : cases) {
      sink.events.clear();
      const LRESULT before = helper.Ask(HM_COUNT, WM_KEYUP);
      std::vector<INPUT> in;
      auto add = [&](WORD vk, DWORD flags) {
        INPUT i = {};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = vk;
        i.ki.dwFlags = flags;
        in.push_back(i);
      };
      for (WORD vk : c.held) add(vk, 0);
      for (int i = 0; i < c.presses; ++i) add('K', 0);
      add('K', KEYEVENTF_KEYUP);
      for (auto it = c.held.rbegin(); it != c.held.rend(); ++it) add(*it, KEYEVENTF_KEYUP);
      SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
      ASSERT_TRUE(PumpUntil([&] { return helper.Ask(HM_COUNT, WM_KEYUP) > before; }, 5000)) << c.what;
      PumpFor(200);
      EXPECT_EQ(EventsOfKind(kHookTypeKeyboard), filter == chord ? c.events : c.firstOnly)
          << c.what << (filter == chord ? "" : ", first presses only");
    }
    ASSERT_EQ(_RemoveHookCallbackFn(kHookTypeKeyboard, nullptr, filter, kKey1), 1);
  }
}

// A keyboard entry that names a window takes the keys typed while that
// window has the focus, and only those.
TEST_F(HookEvents, AKeyboardEntryForAWindowTakesTheKeysTypedIntoIt) {
  ASSERT_TRUE(BringToFront(helper.window()));
  // A first entry with window 0 sets the table's hook for every thread.
  ASSERT_EQ(_SetHookCallbackFn(kHookTypeKeyboard, nullptr, 0xFFFF, 0x4000, 0, 0), 1);
  ASSERT_EQ(_SetHookCallbackFn(kHookTypeKeyboard, GetDesktopWindow(), 'K', 0x4001, 0, 0), 1);
  ASSERT_EQ(_SetHookCallbackFn(kHookTypeKeyboard, helper.window(), 'K', 0x4002, 0, 0), 1);
  const LRESULT before = helper.Ask(HM_COUNT, WM_KEYUP);
  PressKey('K');
  ASSERT_TRUE(PumpUntil([&] { return helper.Ask(HM_COUNT, WM_KEYUP) > before; }, 5000));
  PumpFor(200);
  ASSERT_EQ(EventsOfKind(kHookTypeKeyboard), 2) << "the press and the release";
  for (const ReceivedEvent& e : sink.events) EXPECT_EQ(e.record.callback, 0x4002u);
}

TEST_F(HookEvents, MessageSentToAnotherProcessFillsTheRecordAndStillArrives) {
  const UINT watched = WM_APP + 50;
  sink.answer = 1;   // cannot stop a sent message
  ASSERT_EQ(_SetHookCallbackFn(kHookTypeCallWnd, helper.window(), watched, kKey1, kKey2, 0), 1);
  helper.Ask(watched, 0x7777, 0x123456789aLL);
  helper.Ask(WM_APP + 51, 1, 2);   // another message: not matched
  ASSERT_EQ(EventsOfKind(kHookTypeCallWnd), 1);
  const HookCallWndEvent& c = sink.events[0].record.event.callWnd;
  EXPECT_EQ(c.message, watched);
  EXPECT_EQ(c.wParam, 0x7777u);
  EXPECT_EQ(c.lParam, 0x123456789aull);
  EXPECT_EQ(c.window, reinterpret_cast<uint64_t>(helper.window()));
  EXPECT_EQ(sink.events[0].record.object, kKey2);
}

TEST_F(HookEvents, EntriesForTheSameMessageAreAskedInTableOrder) {
  const uint64_t first = 0x1001, second = 0x1002;
  ASSERT_EQ(_SetHookCallbackFn(kHookTypeMouse, nullptr, WM_RBUTTONDOWN, first, 1, 0), 1);
  ASSERT_EQ(_SetHookCallbackFn(kHookTypeMouse, nullptr, WM_RBUTTONDOWN, second, 2, 0), 1);
  ASSERT_TRUE(helper.PointAt(410, 280));
  // The first answers 0: the second is asked too, after its own write.
  MouseButton(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  ASSERT_TRUE(PumpUntil([&] { return sink.events.size() >= 2; }, 5000));
  EXPECT_EQ(sink.events[0].record.callback, first);
  EXPECT_EQ(sink.events[0].record.object, 1u);
  EXPECT_EQ(sink.events[1].record.callback, second);
  EXPECT_EQ(sink.events[1].record.object, 2u);
  // The first swallows: the second is not asked.
  sink.events.clear();
  sink.answerFor[first] = 1;
  MouseButton(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  ASSERT_TRUE(PumpUntil([&] { return !sink.events.empty(); }, 5000));
  PumpFor(300);
  ASSERT_EQ(sink.events.size(), 1u);
  EXPECT_EQ(sink.events[0].record.callback, first);
}

TEST_F(HookEvents, WindowAndMessageFiltersSelectTheEntries) {
  HWND other = GetDesktopWindow();
  // The first entry sets the table's hook, here for every thread.
  ASSERT_EQ(_SetHookCallbackFn(kHookTypeMouse, nullptr, WM_MBUTTONDOWN, 0x2002, 0, 0), 1);  // other message
  ASSERT_EQ(_SetHookCallbackFn(kHookTypeMouse, other, 0, 0x2001, 0, 0), 1);                 // other window
  ASSERT_EQ(_SetHookCallbackFn(kHookTypeMouse, helper.window(), WM_RBUTTONUP, 0x2003, 0, 0), 1);
  ASSERT_TRUE(helper.PointAt(420, 290));
  MouseButton(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  ASSERT_TRUE(PumpUntil([&] { return helper.Ask(HM_COUNT, WM_RBUTTONUP) >= 1; }, 5000));
  PumpFor(200);
  ASSERT_EQ(sink.events.size(), 1u);
  EXPECT_EQ(sink.events[0].record.callback, 0x2003u);
  EXPECT_EQ(sink.events[0].record.event.mouse.message, static_cast<uint32_t>(WM_RBUTTONUP));
}

// The record holds one event: writers on several threads take turns, none
// waits forever for another, and each event arrives with its own callback.
TEST_F(HookEvents, ConcurrentWritersAllArriveWithTheirOwnEvents) {
  const UINT watched = WM_APP + 60;
  const int kThreads = 3, kMessages = 150;
  sink.readDelayMs = 1;   // gives another writer the time to overwrite the record
  HWND windows[kThreads] = {};
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      windows[t] = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
      ++ready;
      while (!go) Sleep(1);
      // A Wine thread learns of hooks set meanwhile only when it takes a
      // message from its queue; sending to an own window does not ask.
      MSG msg;
      PostMessageA(windows[t], WM_NULL, 0, 0);
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      for (int i = 0; i < kMessages; ++i) SendMessageA(windows[t], watched, t, i);
      DestroyWindow(windows[t]);
    });
  }
  ASSERT_TRUE(PumpUntil([&] { return ready == kThreads; }, 5000));
  // A first entry with window 0 sets the table's hook for every thread.
  ASSERT_EQ(_SetHookCallbackFn(kHookTypeCallWnd, nullptr, 0xFFFF, 0x2fff, 0, 0), 1);
  for (int t = 0; t < kThreads; ++t)
    ASSERT_EQ(_SetHookCallbackFn(kHookTypeCallWnd, windows[t], watched, 0x3000 + t, t, 0), 1);
  for (int i = 0; i < 3; ++i) Sleep(0);
  go = true;
  PumpUntil([&] { return sink.events.size() >= static_cast<size_t>(kThreads * kMessages); }, 20000);
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(sink.events.size(), static_cast<size_t>(kThreads * kMessages));
  int mixed = 0;
  for (const ReceivedEvent& e : sink.events) {
    uint64_t t = e.record.callback - 0x3000;
    if (e.record.object != t || e.record.event.callWnd.wParam != t ||
        e.record.event.callWnd.window != reinterpret_cast<uint64_t>(windows[t]))
      ++mixed;
  }
  EXPECT_EQ(mixed, 0);
}

}  // namespace
