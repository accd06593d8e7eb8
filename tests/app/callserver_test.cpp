// The call server BRG16DLL.EXE and its client: the real stand-in process is
// started from the bin folder and driven through the client functions; its
// "MouseEvent" and "KbdEvent" command lines reach a real window; diagnostics
// reach the "DBWin" window.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "app/Application.h"
#include "app/CallServer.h"
#include "base/Debug.h"
#include "app/InputEmulation.h"
#include "app/WinUtil.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::PumpFor;
using testsupport::PumpUntil;

HWND ServerWindow() { return FindWindowA(HELPER_SERVER_CLASS, nullptr); }

// Sends a raw request to a server window, as another client would.
LRESULT RawRequest(HWND server, ULONG_PTR dwData, const void* data, DWORD size) {
  COPYDATASTRUCT cds{dwData, size, const_cast<void*>(data)};
  DWORD_PTR answer = 0;
  SendMessageTimeoutA(server, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, 5000, &answer);
  return static_cast<LRESULT>(answer);
}

std::vector<MSG> g_input;

LRESULT CALLBACK InputRecorder(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
      MSG m{};
      m.message = msg;
      m.wParam = wParam;
      g_input.push_back(m);
      break;
    }
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

std::string InputText() {
  std::string s;
  for (const auto& m : g_input) {
    switch (m.message) {
      case WM_KEYDOWN: s += "down " + std::to_string(m.wParam) + ", "; break;
      case WM_KEYUP: s += "up " + std::to_string(m.wParam) + ", "; break;
      case WM_CHAR: s += std::string("char ") + static_cast<char>(m.wParam) + ", "; break;
      case WM_LBUTTONDOWN: s += "ldown, "; break;
      case WM_LBUTTONUP: s += "lup, "; break;
      case WM_RBUTTONDOWN: s += "rdown, "; break;
      case WM_RBUTTONUP: s += "rup, "; break;
    }
  }
  return s;
}

const char kInputClass[] = "QlCompanionInput";

// Under Wine without a window manager, destroying a window that was ever
// activated waits two seconds; the windows these tests activate come from a
// pool that lives for the whole run and is minimised between tests.
HWND g_front[2];

HWND FrontWindow(int slot) {
  HWND& hwnd = g_front[slot];
  if (!hwnd || !IsWindow(hwnd))
    hwnd = CreateWindowExA(0, kInputClass, "call server test", WS_POPUP | WS_BORDER, 200 + 250 * slot, 200, 200, 150,
                           nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (IsIconic(hwnd) || !IsWindowVisible(hwnd)) ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  PumpFor(20);
  return hwnd;
}

// Ends any server left running and gives every test a client that knows
// nothing; the server a test started is ended afterwards.
class CallServerTest : public ::testing::Test {
protected:
  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = InputRecorder;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.lpszClassName = kInputClass;
    RegisterClassA(&wc);
    saved_ = App;
    EndAnyServer();
    ResetHelperServerClient();
    SetHelperServerCommandLine(nullptr);
  }
  void TearDown() override {
    StopHelperServer();
    EndAnyServer();
    ResetHelperServerClient();
    SetHelperServerCommandLine(nullptr);
    SetEmulatedInputObserver(nullptr);
    for (HWND w : g_front)
      if (w && IsWindow(w) && !IsIconic(w)) ShowWindow(w, SW_MINIMIZE);
    App.osKind = saved_.osKind;
    App.isWindows4 = saved_.isWindows4;
  }
  static void EndAnyServer() {
    if (HWND w = ServerWindow()) {
      HelperServerRequest r = HelperRequest(HELPER_FN_END_SERVER);
      RawRequest(w, 0, &r, sizeof r);
    }
    // A loaded machine has taken more than three seconds to end it.
    PumpUntil([] { return ServerWindow() == nullptr; }, 20000);
  }
  ApplicationObject saved_;
};

// ---- the real server -------------------------------------------------------

TEST_F(CallServerTest, FirstRequestStartsTheServerAndItAnswersFreeResources) {
  ASSERT_EQ(ServerWindow(), nullptr);
  int a = -99, b = -99, c = -99;
  ASSERT_EQ(GetFreeResources16(&a, &b, &c), 1) << "BRG16DLL.EXE did not answer";
  HWND server = ServerWindow();
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(HelperServerWindow(), server);
  EXPECT_FALSE(IsWindowVisible(server));
  for (int v : {a, b, c}) {
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 100);
  }
  EXPECT_EQ(a, b < c ? b : c) << "the first value is the smaller of the other two";
  // The values come from the server's process: free physical memory and free
  // commit space, as this process sees them too (within a few percent).
  MEMORYSTATUSEX ms{};
  ms.dwLength = sizeof ms;
  ASSERT_TRUE(GlobalMemoryStatusEx(&ms));
  EXPECT_NEAR(b, 100 - static_cast<int>(ms.dwMemoryLoad), 5);
  EXPECT_NEAR(c, static_cast<int>(ms.ullAvailPageFile * 100 / ms.ullTotalPageFile), 5);

  // The second request goes to the same server; no second one starts.
  DWORD start = GetTickCount();
  EXPECT_EQ(GetFreeResources16(&a, &b, &c), 1);
  EXPECT_LT(GetTickCount() - start, 900u) << "a running server was started again";
  EXPECT_EQ(ServerWindow(), server);

  // Its window answers no icon message of its own: the class icon.
  App.isWindows4 = 1;
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(GetWindowIcon(server)), GetClassLongPtrA(server, GCLP_HICON));
}

namespace {
int ServerWindowCount() {
  int count = 0;
  for (HWND w = FindWindowA(HELPER_SERVER_CLASS, nullptr); w; w = FindWindowExA(nullptr, w, HELPER_SERVER_CLASS, nullptr))
    ++count;
  return count;
}
}  // namespace

// The program launches the server as it starts and goes on at once; the
// first request finds it ready and neither waits nor starts another.
TEST_F(CallServerTest, ALaunchGoesOnAtOnceAndTheFirstRequestFindsTheServerReady) {
  ASSERT_EQ(ServerWindow(), nullptr);
  DWORD start = GetTickCount();
  LaunchHelperServer();
  EXPECT_LT(GetTickCount() - start, 100u) << "the launch waited for the server";
  EXPECT_EQ(HelperServerWindow(), nullptr) << "the window cannot be known yet";
  LaunchHelperServer();  // a second launch while the first comes up starts nothing
  ASSERT_TRUE(PumpUntil([] { return ServerWindow() != nullptr; }, 5000)) << "the launched server never came";
  start = GetTickCount();
  int a = -1, b = -1, c = -1;
  EXPECT_EQ(GetFreeResources16(&a, &b, &c), 1);
  EXPECT_LT(GetTickCount() - start, 100u) << "the first request waited for a server that was ready";
  EXPECT_EQ(HelperServerWindow(), ServerWindow());
  EXPECT_EQ(ServerWindowCount(), 1);
}

// A request right after the launch waits for the server that is coming up
// and is answered by it; stopping a server still coming up ends it too.
TEST_F(CallServerTest, ARequestRightAfterTheLaunchWaitsForThatServer) {
  LaunchHelperServer();
  int a = -1, b = -1, c = -1;
  EXPECT_EQ(GetFreeResources16(&a, &b, &c), 1);
  EXPECT_EQ(ServerWindowCount(), 1);
  StopHelperServer();
  EXPECT_TRUE(PumpUntil([] { return ServerWindow() == nullptr; }, 3000));
  LaunchHelperServer();
  StopHelperServer();
  EXPECT_TRUE(PumpUntil([] { return ServerWindow() == nullptr; }, 3000)) << "a server launched just before the stop stayed";
}

TEST_F(CallServerTest, ServerBringsAWindowToTheFront) {
  HWND a = FrontWindow(0);
  HWND b = FrontWindow(1);
  testsupport::ActivateAndWait(b);
  ASSERT_EQ(GetForegroundWindow(), b);
  EXPECT_EQ(HelperActivateWindow(a), 1);
  EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == a; }, 2000));
  HWND gone = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  EXPECT_EQ(HelperActivateWindow(gone), 0) << "a window that does not exist";
}

TEST_F(CallServerTest, StopEndsTheServerProcessAndTheClientForgetsIt) {
  int a, b, c;
  ASSERT_EQ(GetFreeResources16(&a, &b, &c), 1);
  HWND server = ServerWindow();
  ASSERT_NE(server, nullptr);
  DWORD pid = 0;
  GetWindowThreadProcessId(server, &pid);
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid);
  ASSERT_NE(process, nullptr);
  StopHelperServer();
  EXPECT_EQ(HelperServerWindow(), nullptr);
  EXPECT_EQ(ServerWindow(), nullptr) << "the server window outlived function 9999";
  EXPECT_EQ(WaitForSingleObject(process, 5000), static_cast<DWORD>(WAIT_OBJECT_0)) << "the server process did not end";
  DWORD code = 99;
  GetExitCodeProcess(process, &code);
  EXPECT_EQ(code, 0u);
  CloseHandle(process);
  // Stopping again with no server is harmless.
  StopHelperServer();
}

TEST_F(CallServerTest, ServerClosedInBetweenIsStartedAgain) {
  int a, b, c;
  ASSERT_EQ(GetFreeResources16(&a, &b, &c), 1);
  HWND first = ServerWindow();
  ASSERT_NE(first, nullptr);
  EndAnyServer();  // ended behind the client's back
  ASSERT_EQ(ServerWindow(), nullptr);
  EXPECT_EQ(GetFreeResources16(&a, &b, &c), 1);
  EXPECT_NE(ServerWindow(), nullptr);
  EXPECT_EQ(HelperServerWindow(), ServerWindow());
}

TEST_F(CallServerTest, ServerRefusesMalformedRequestsAndKeepsServing) {
  int a, b, c;
  ASSERT_EQ(GetFreeResources16(&a, &b, &c), 1);
  HWND server = ServerWindow();
  HelperServerRequest good = HelperRequest(HELPER_FN_FREE_RESOURCES);
  HelperServerRequest badFormat = good;
  badFormat.format = 2;
  HelperServerRequest unknown = HelperRequest(77);
  struct Case {
    const char* what;
    ULONG_PTR dwData;
    const HelperServerRequest* record;
    DWORD size;
  } cases[] = {
      {"another dwData", 1, &good, sizeof good},
      {"a short record", 0, &good, 100},
      {"no data", 0, nullptr, 0},
      {"format other than 1", 0, &badFormat, sizeof badFormat},
      {"unknown function", 0, &unknown, sizeof unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(RawRequest(server, c.dwData, c.record, c.size), 0) << c.what;
  EXPECT_EQ(ServerWindow(), server);
  EXPECT_NE(RawRequest(server, 0, &good, sizeof good), 0) << "the server stopped serving";
}

TEST_F(CallServerTest, AMissingServerIsTriedOnceOnly) {
  struct Case {
    const char* what;
    const char* command;
    DWORD firstAtLeast;
  } cases[] = {
      // The program starts but opens no server window: a 1000 ms wait.
      {"starts without a server window", "BRG16DLL.EXE NoSuchVerb", 900},
      // WinExec fails at once.
      {"no such program", "QLNOSUCHPROGRAM.EXE InstallServer", 0},
  };
  for (const auto& c : cases) {
    ResetHelperServerClient();
    SetHelperServerCommandLine(c.command);
    int a = 7, b = 7, cc = 7;
    DWORD start = GetTickCount();
    EXPECT_EQ(GetFreeResources16(&a, &b, &cc), 0) << c.what;
    EXPECT_GE(GetTickCount() - start, c.firstAtLeast) << c.what;
    EXPECT_EQ(a, 7) << c.what << ": outputs changed without an answer";
    start = GetTickCount();
    EXPECT_EQ(HelperActivateWindow(GetDesktopWindow()), 0) << c.what;
    EXPECT_EQ(GetFreeResources16(&a, &b, &cc), 0) << c.what;
    EXPECT_LT(GetTickCount() - start, 200u) << c.what << ": a failed start was tried again";
    EXPECT_EQ(ServerWindow(), nullptr) << c.what;
  }
}

// ---- input through the companion's command lines ---------------------------

TEST_F(CallServerTest, CompanionCommandLinesReachARealWindow) {
  HWND hwnd = FrontWindow(0);
  testsupport::ActivateAndWait(hwnd);
  SetFocus(hwnd);
  testsupport::PlaceCursorAndWait(300, 275);
  ASSERT_EQ(GetFocus(), hwnd);

  App.osKind = 0;
  // Each emulated event starts a companion process of its own, and two
  // processes started one after the other may run in either order: a case
  // of two events waits for the first to arrive before it sends the second.
  // Under load a companion can take seconds to start; the waits are long.
  struct Step {
    void (*call)();
    const char* expected;  // the input seen once this step arrived
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"a key with Shift applied by the companion",
       {{[] { EmulateKeyEvent('K', KEYMODE_DOWNUP, KEYMOD_SHIFT); }, "down 16, down 75, char K, up 75, up 16, "}}},
      {"a key down, then up",
       {{[] { EmulateKeyEvent('J', KEYMODE_DOWN, 0); }, "down 74, char j, "},
        {[] { EmulateKeyEvent('J', KEYMODE_UP, 0); }, "down 74, char j, up 74, "}}},
      {"a left click",
       {{[] { EmulateMouseEvent(MOUSEEVENTF_LEFTDOWN, 0, 0); }, "ldown, "},
        {[] { EmulateMouseEvent(MOUSEEVENTF_LEFTUP, 0, 0); }, "ldown, lup, "}}},
      {"a right click in one event",
       {{[] { EmulateMouseEvent(MOUSEEVENTF_RIGHTDOWN | MOUSEEVENTF_RIGHTUP, 0, 0); }, "rdown, rup, "}}},
  };
  for (const auto& c : cases) {
    g_input.clear();
    for (const Step& step : c.steps) {
      step.call();
      PumpUntil([&] { return InputText() == step.expected; }, 20000);
      ASSERT_EQ(InputText(), step.expected) << c.what;
    }
  }
}

// The companion refuses command lines it does not understand, and does
// nothing for them.
TEST(Companion, UnknownCommandLinesEndWithAnError) {
  for (const char* args : {"", "Frobnicate", "KbdEvent 65 2", "KbdEvent 65 x 0", "MouseEvent 1 2 3 4",
                           "KbdEvent 65 5 0", "InstallServer now"}) {
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(testsupport::StartBinProgram("BRG16DLL.EXE", args, &pi));
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 5000), static_cast<DWORD>(WAIT_OBJECT_0)) << args;
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 2u) << "'" << args << "'";
    if (code == STILL_ACTIVE) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
}

// ---- diagnostics -----------------------------------------------------------

TEST(DebugOutput, AppendsLinesToTheDBWinEditAndRemembersItsAbsence) {
  ResetDebugWindowLookup();
  ASSERT_EQ(FindWindowA("DBWin", nullptr), nullptr);
  // No window: remembered as absent, so a window that comes later is not used.
  DebugWindowAppend("lost");
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "DBWin";
  RegisterClassA(&wc);
  HWND dbwin = CreateWindowExA(0, "DBWin", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, wc.hInstance, nullptr);
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | ES_MULTILINE, 0, 0, 300, 200, dbwin, nullptr, wc.hInstance,
                              nullptr);
  ASSERT_TRUE(dbwin && edit);
  char text[4096];
  DebugWindowAppend("ignored");
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "");

  ResetDebugWindowLookup();
  DebugWindowAppend("first");
  DebugWindowAppend("second");
  std::string long1(2000, 'x');
  DebugWindowAppend(long1.c_str());
  std::vector<char> all(8192);
  GetWindowTextA(edit, all.data(), static_cast<int>(all.size()));
  EXPECT_EQ(std::string(all.data()), "first\r\nsecond\r\n" + long1 + "\r\n");

  // Formatting is bounded whatever the arguments: nothing overruns.
  std::string huge(5000, 'y');
  DebugPrintf("%s %s", huge.c_str(), huge.c_str());
  DebugWindowPrintf("%s", huge.c_str());
  DebugPrintf(nullptr);
  DestroyWindow(dbwin);
  UnregisterClassA("DBWin", wc.hInstance);
  ResetDebugWindowLookup();
}

}  // namespace
