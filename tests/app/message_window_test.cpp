// The ZDLLMSG window: debounced notices, hook events, session end, copy data.
#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>
#include "app/Application.h"
#include "app/HookCallbacks.h"
#include "base/Messages.h"
#include "program/MessageWindow.h"
#include "items/ItemExecute.h"
#include "archive/ArchiveAccess.h"
#include "tests/support/TestSupport.h"
#include "winmgr/Pager.h"

namespace {

// Pumps this thread's messages for ms milliseconds (sleeping between polls).
void Pump(DWORD ms) {
  DWORD start = GetTickCount();
  MSG m;
  while (GetTickCount() - start < ms) {
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    Sleep(2);
  }
}

std::vector<std::pair<WPARAM, LPARAM>> g_pagerNotices;
LRESULT CALLBACK PagerProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_VWMCHANGE) g_pagerNotices.emplace_back(w, l);
  return DefWindowProcA(h, msg, w, l);
}

class MessageWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(FindWindowA("ZDLLMSG", nullptr), nullptr);
    App.hInstance = GetModuleHandleA(nullptr);
    record_ = HookEventRecord{};
    AppHookEventRecord = &record_;
    CreateDLLMsgWindow(&App);
    ASSERT_NE(App.hMessageWindow, nullptr);
    WNDCLASSA wc{};
    wc.lpfnWndProc = PagerProc;
    wc.hInstance = App.hInstance;
    wc.lpszClassName = "TestPager";
    RegisterClassA(&wc);
    pager_.hwnd = CreateWindowA("TestPager", "", 0, 0, 0, 1, 1, nullptr, nullptr, App.hInstance, nullptr);
    Pager = &pager_;
    g_pagerNotices.clear();
    WindowListNotice = NoticeState{};
  }
  void TearDown() override {
    Pager = nullptr;
    DestroyWindow(pager_.hwnd);
    DestroyWindow(App.hMessageWindow);
    App.hMessageWindow = nullptr;
    AppHookEventRecord = nullptr;
  }
  HookEventRecord record_{};
  DesktopPager pager_;
};

TEST_F(MessageWindowTest, BurstOfWindowNoticesReachesThePagerOnce) {
  HWND a = pager_.hwnd;  // any window handle will do as the subject
  for (int i = 0; i < 20; ++i) {
    PostMessageA(App.hMessageWindow, WM_VWMCHANGE, WM_WINDOWPOSCHANGED, reinterpret_cast<LPARAM>(a));
    Pump(10);
  }
  EXPECT_TRUE(g_pagerNotices.empty()) << "notices must wait for a quiet 50 ms";
  Pump(300);
  ASSERT_EQ(g_pagerNotices.size(), 1u);
  EXPECT_EQ(g_pagerNotices[0].first, static_cast<WPARAM>(WM_WINDOWPOSCHANGED));
  EXPECT_EQ(g_pagerNotices[0].second, reinterpret_cast<LPARAM>(a));
}

TEST_F(MessageWindowTest, CreatedWindowsFillTheWaitingSlots) {
  HWND slots[20] = {};
  WaitingWindowSlots = slots;
  WaitingForWindows = 1;
  for (INT_PTR i = 1; i <= 20; ++i)
    SendMessageA(App.hMessageWindow, WM_SHELLWINDOW, 1, static_cast<LPARAM>(0x10000 + i));
  WaitingForWindows = 0;
  WaitingWindowSlots = nullptr;
  for (int i = 0; i < 19; ++i) EXPECT_EQ(slots[i], reinterpret_cast<HWND>(static_cast<INT_PTR>(0x10001 + i))) << i;
  EXPECT_EQ(slots[19], nullptr) << "the 20th slot always ends the array";
  Pump(200);
  EXPECT_EQ(g_pagerNotices.size(), 1u);
}

uint32_t AnswerFive(uint32_t type, uintptr_t, HookEvent* ev, uintptr_t object) {
  return type == 7 && ev->mouse.x == 12 && object == 99 ? 5 : 1;
}
uint32_t NeverRegistered(uint32_t, uintptr_t, HookEvent*, uintptr_t) { return 7; }

TEST_F(MessageWindowTest, HookEventCallsOnlyOwnCallbacks) {
  record_.event.mouse.x = 12;
  record_.object = 99;
  record_.callback = 0;
  EXPECT_EQ(SendMessageA(App.hMessageWindow, WM_HOOKEVENT, 7, 0), 0) << "no callback: pass the event on";

  record_.callback = reinterpret_cast<uint64_t>(&NeverRegistered);
  EXPECT_EQ(SendMessageA(App.hMessageWindow, WM_HOOKEVENT, 7, 0), 0) << "a pointer we did not register is refused";

  AddOwnHookCallback(AnswerFive, 99);
  record_.callback = reinterpret_cast<uint64_t>(&AnswerFive);
  EXPECT_EQ(SendMessageA(App.hMessageWindow, WM_HOOKEVENT, 7, 0), 5);
  // The object travels in the record too: a registered callback with an
  // object it was not registered for is refused as well.
  record_.object = 98;
  EXPECT_EQ(SendMessageA(App.hMessageWindow, WM_HOOKEVENT, 7, 0), 0) << "callback with a foreign object";
  record_.object = 99;
  RemoveOwnHookCallback(AnswerFive, 99);
  EXPECT_EQ(SendMessageA(App.hMessageWindow, WM_HOOKEVENT, 7, 0), 0);
}

TEST_F(MessageWindowTest, SessionMessagesAndCopyData) {
  EXPECT_EQ(SendMessageA(App.hMessageWindow, WM_QUERYENDSESSION, 0, 0), 1);
  // The session goes on: the program must not end.
  SendMessageA(App.hMessageWindow, WM_ENDSESSION, 0, 0);
  Pump(100);
  EXPECT_TRUE(IsWindow(App.hMessageWindow));
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, App.hMessageWindow, WM_CLOSE, WM_CLOSE, PM_NOREMOVE));

  char text[] = "^Label=x";
  COPYDATASTRUCT cds{0, sizeof text, text};
  EXPECT_EQ(SendMessageA(App.hMessageWindow, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)), 0);
}

// The archiver kit's own messages belong to the message window: a request
// carries it as its owner, so a failed extract shows the kit's message box
// over it. Once the window is gone, requests carry no owner.
TEST_F(MessageWindowTest, ArchiveRequestsAreOwnedByTheMessageWindow) {
  ArchiveRequest request;
  InitArchiveRequest(&request);
  EXPECT_EQ(request.OwnerWindow, App.hMessageWindow);

  // A watcher finds the kit's box, notes its owner and closes it.
  std::atomic<HWND> boxOwner{nullptr};
  std::atomic<bool> seen{false}, done{false};
  std::thread watcher([&] {
    for (DWORD start = GetTickCount(); !done && GetTickCount() - start < 10000; Sleep(20)) {
      HWND box = FindWindowA("#32770", "Archiver");
      if (!box || !IsWindowVisible(box)) continue;
      boxOwner = GetWindow(box, GW_OWNER);
      seen = true;
      PostMessageA(box, WM_COMMAND, IDOK, 0);
      return;
    }
  });
  testsupport::TempDir dir("qlarcown");
  EXPECT_EQ(ExtractArchiveMember(nullptr, dir.File("MISSING.ZIP/A.TXT").c_str(), dir.path.c_str(), 0), 0);
  done = true;
  watcher.join();
  EXPECT_TRUE(seen) << "the kit showed no message";
  EXPECT_EQ(boxOwner.load(), App.hMessageWindow);

  HWND window = App.hMessageWindow;
  DestroyWindow(window);
  App.hMessageWindow = nullptr;
  InitArchiveRequest(&request);
  EXPECT_EQ(request.OwnerWindow, nullptr);
}

}  // namespace
