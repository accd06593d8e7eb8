// The program's spine: single instance and hand-over between real processes,
// start-up and the order of shutdown, the timed pump, OS detection.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "program/CommandLine.h"
#include "base/Messages.h"
#include "base/OsVersion.h"
#include "program/MessageWindow.h"
#include "app/Splash.h"
#include "menuview/DrawStyle.h"
#include "menuview/ItemColumns.h"
#include "tests/support/TestSupport.h"

namespace {

// Owns one started qlmx32.exe. The destructor ends a process that is still running, so a test left
// early by a failed ASSERT does not leave an instance behind for the next test; then it closes
// both handles.
struct Process {
  PROCESS_INFORMATION pi{};
  bool Start(const std::string& args) { return testsupport::StartBinProgram("qlmx32.exe", args, &pi); }
  // Waits for the end while handling this thread's messages; the exit code, or -99 on time-out.
  long WaitExit(DWORD ms) { return testsupport::WaitExitPumping(pi.hProcess, ms); }
  ~Process() {
    // pi starts zeroed, so a null hProcess marks an object that started nothing and has nothing to
    // close.
    if (pi.hProcess) {
      if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 1);
      CloseHandle(pi.hProcess);
      CloseHandle(pi.hThread);
    }
  }
};

// A configuration directory of its own for each test.
struct TempDir : testsupport::TempDir {
  TempDir() : testsupport::TempDir("qlspine") {
    // Written in the constructor, before the path goes into a "-d" argument, so the setting is in
    // place when the program starts. The Shutdown test relies on it when it expects no splash
    // window.
    WritePrivateProfileStringA("Language", "NoSplashScreen", "1", File("QLMX.INI").c_str());
  }
};

// Polls every 50 ms for a window of the class, whatever its title, and gives null after ms. The
// unsigned subtraction stays right when GetTickCount wraps: from 0xFFFFFFF0 to 0x10 it yields 32.
HWND WaitForWindow(const char* cls, DWORD ms) {
  DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    if (HWND w = FindWindowA(cls, nullptr)) return w;
    Sleep(50);
  }
  return nullptr;
}

using testsupport::RunningInstanceValue;

TEST(SingleInstance, SecondStartEndsAndFirstShutsDownOnClose) {
  ASSERT_EQ(FindWindowA("ZDLLMSG", nullptr), nullptr) << "a message window is left from another test";
  TempDir cfg;
  Process first;
  ASSERT_TRUE(first.Start("-d \"" + cfg.path + "\""));
  HWND msgWindow = WaitForWindow("ZDLLMSG", 20000);
  ASSERT_NE(msgWindow, nullptr) << "the first instance opened no ZDLLMSG window";
  // The message window is never shown.
  EXPECT_FALSE(IsWindowVisible(msgWindow));
  // The message window comes up before the hook services write the value.
  std::string running;
  // The last value read stays in running, so if ten seconds pass without a match, the check below
  // fails and prints what was found instead.
  for (DWORD start = GetTickCount(); GetTickCount() - start < 10000; Sleep(50))
    if ((running = RunningInstanceValue()).find("qlmx32.exe") != std::string::npos) break;
  EXPECT_NE(running.find("qlmx32.exe"), std::string::npos);

  // Second starts: without a command line, and with one that is not "/CMD ".
  for (const char* args : {"", "-d C:\\elsewhere"}) {
    Process second;
    ASSERT_TRUE(second.Start(args));
    EXPECT_EQ(second.WaitExit(15000), 0) << "second start with '" << args << "'";
  }
  // A wait of 0 ms just asks for the state, and WAIT_TIMEOUT means still running. The unchanged
  // window handle on the next line shows that the window was not closed and made again.
  EXPECT_EQ(WaitForSingleObject(first.pi.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "first instance ended";
  EXPECT_EQ(FindWindowA("ZDLLMSG", nullptr), msgWindow);

  PostMessageA(msgWindow, WM_CLOSE, 0, 0);
  EXPECT_EQ(first.WaitExit(20000), 0);
  EXPECT_EQ(RunningInstanceValue(), "") << "RunningInstance is removed at shutdown";
}

// Destroys the in-process message window however the test ends.
struct MessageWindowGuard {
  // App.hMessageWindow can still hold the handle of a window that shutdown has destroyed, hence
  // the IsWindow test. AppCommandLine is reset because it points into a string local to the test.
  ~MessageWindowGuard() {
    if (App.hMessageWindow && IsWindow(App.hMessageWindow)) DestroyWindow(App.hMessageWindow);
    App.hMessageWindow = nullptr;
    SetCommandLineObserver(nullptr);
    AppCommandLine = nullptr;
  }
};

std::vector<std::string> g_received;
// Copies the text into a std::string, because data sent with WM_COPYDATA is valid only while the
// message is being handled.
void RecordCommandLine(const char* text) { g_received.push_back(text); }

TEST(SingleInstance, CmdLineIsHandedOverAsCopyData) {
  ASSERT_EQ(FindWindowA("ZDLLMSG", nullptr), nullptr);
  // This process plays the running instance with the real message window.
  MessageWindowGuard guard;
  App.hInstance = GetModuleHandleA(nullptr);
  CreateDLLMsgWindow(&App);
  ASSERT_NE(App.hMessageWindow, nullptr);
  g_received.clear();
  SetCommandLineObserver(RecordCommandLine);

  Process second;
  ASSERT_TRUE(second.Start("/CMD ^Label=x^Cmd=y"));
  // The wait must handle messages: the text comes as a message sent to a window of this thread,
  // and the second process cannot finish its send until this thread takes it.
  EXPECT_EQ(second.WaitExit(15000), 0);
  ASSERT_EQ(g_received.size(), 1u);
  // The five characters "/CMD " are cut off and the rest arrives unchanged.
  EXPECT_EQ(g_received[0], "^Label=x^Cmd=y");
}

TEST(SingleInstance, CopyDataPayloadIsChecked) {
  char ok[] = "^Label=a";
  char unterminated[4] = {'a', 'b', 'c', 'd'};
  // sizeof ok is 9, eight characters and the terminator, which is the accepted form. In the last
  // row the buffer still has 9 bytes with a terminator among them, so it is the claimed size that
  // must cause the refusal.
  struct Case { const char* what; ULONG_PTR dwData; void* data; DWORD size; bool valid; } cases[] = {
      {"well formed", 1, ok, sizeof ok, true},
      {"dwData 0", 0, ok, sizeof ok, false},
      {"dwData 2", 2, ok, sizeof ok, false},
      {"not terminated within cbData", 1, unterminated, sizeof unterminated, false},
      {"empty", 1, ok, 0, false},
      {"null data", 1, nullptr, 8, false},
      {"oversized", 1, ok, kMaxCommandLineBytes + 1, false},
  };
  for (const auto& c : cases) {
    // COPYDATASTRUCT has the size before the pointer, the other way round than Case.
    COPYDATASTRUCT cds{c.dwData, c.size, c.data};
    EXPECT_EQ(IsValidCommandLinePayload(&cds), c.valid) << c.what;
  }
}

std::vector<std::string> g_steps;
void RecordStep(const char* step) { g_steps.push_back(step); }

// Runs the real start-up and shutdown inside the test process, so the globals can be looked at
// afterwards. The observer notes the name of each step; comparing the whole list checks the order
// and also that no step ran twice.
TEST(Shutdown, RunsItsStepsInOrderOnceAndQuits) {
  ASSERT_EQ(FindWindowA("ZDLLMSG", nullptr), nullptr);
  TempDir cfg;
  MessageWindowGuard guard;
  std::string cmd = "-d \"" + cfg.path + "\"";
  AppCommandLine = cmd.c_str();
  StartupInProgress = 1;   // as at program load
  AppStartup(&App, GetModuleHandleA(nullptr));
  ASSERT_NE(App.hMessageWindow, nullptr);
  ASSERT_NE(AppHookEventRecord, nullptr);
  EXPECT_EQ(StartupInProgress, 0);
  EXPECT_EQ(IsSplashShown(), 0) << "the configuration asks for no splash window";
  // A list header measured its column widths in the draw style.
  ASSERT_NE(GlobalDrawStyle, nullptr);
  EXPECT_GT(ColumnCaptionTable::Width(ColumnLabel, GlobalDrawStyle), 0);
  EXPECT_EQ(ColumnCaptionTable::MeasuredWith(), GlobalDrawStyle);

  g_steps.clear();
  SetShutdownStepObserver(RecordStep);
  // A second WM_CLOSE arriving while the first shutdown pumps must not start another.
  PostMessageA(App.hMessageWindow, WM_CLOSE, 0, 0);
  // SendMessage to a window of the same thread calls its procedure directly, so this close runs
  // first and the whole shutdown is over when it returns. The posted one is already queued and
  // turns up as soon as the shutdown pumps.
  SendMessageA(App.hMessageWindow, WM_CLOSE, 0, 0);
  SetShutdownStepObserver(nullptr);

  const std::vector<std::string> expected = {"manager-stop", "remove-hooks", "close-windows", "file-types",
                                             "config",       "event-record", "menu-cache",    "resources",
                                             "desktop-rect", "quit"};
  EXPECT_EQ(g_steps, expected);
  EXPECT_EQ(AppHookEventRecord, nullptr);
  EXPECT_EQ(App.hResourceLibrary, nullptr);
  EXPECT_FALSE(IsWindow(App.hMessageWindow));
  EXPECT_EQ(ColumnCaptionTable::MeasuredWith(), nullptr) << "no widths of the deleted draw style are kept";

  // The posted WM_QUIT ends a message loop with code 0.
  MSG m;
  bool quit = false;
  // Empties the queue completely instead of stopping at WM_QUIT, so nothing is left over for the
  // next test in this process.
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      quit = true;
      EXPECT_EQ(m.wParam, 0u);
    }
  }
  EXPECT_TRUE(quit);
}

TEST(PumpMessages, ZeroTimeHandlesNothingAndQuitSurvivesANestedPump) {
  HWND w = CreateWindowA("STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  PostMessageA(w, WM_USER + 7, 0, 0);
  PumpMessages(&App, 0);
  MSG m;
  // The filter on window and message number makes sure that the message found is the one posted
  // above and not some other in the queue.
  EXPECT_TRUE(PeekMessageA(&m, w, WM_USER + 7, WM_USER + 7, PM_REMOVE)) << "0 ms must leave the message";

  // A WM_QUIT taken by a pump is posted again afterwards, so a shutdown that
  // happens inside a nested pump still ends the program.
  PostQuitMessage(5);
  DWORD start = GetTickCount();
  PumpMessages(&App, 100);
  // GetTickCount advances in steps of roughly 10 to 16 ms, so a wait of 100 ms can measure
  // slightly shorter.
  EXPECT_GE(GetTickCount() - start, 90u);
  bool quit = false;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
    if (m.message == WM_QUIT) quit = m.wParam == 5;
  EXPECT_TRUE(quit);
  DestroyWindow(w);
}

TEST(DetectOS, EnvironmentDecidesTheKind) {
  struct Case { const char* what; const char* os; const char* winboot; const char* windir; int kind; } cases[] = {
      {"OS set wins", "Windows_NT", "C:\\X", "C:\\Y", 2},
      {"winbootdir equals windir ignoring case", nullptr, "C:\\WINDOWS", "c:\\windows", 1},
      {"winbootdir differs from windir", nullptr, "C:\\A", "C:\\B", 0},
      {"no winbootdir", nullptr, nullptr, "C:\\B", 0},
  };
  char saved[3][1024];
  const char* names[3] = {"OS", "winbootdir", "windir"};
  bool had[3];
  // A return of 0 counts as not set, and the final loop then removes the variable again by passing
  // null.
  for (int i = 0; i < 3; ++i) had[i] = GetEnvironmentVariableA(names[i], saved[i], sizeof saved[i]) > 0;
  for (const auto& c : cases) {
    SetEnvironmentVariableA("OS", c.os);
    SetEnvironmentVariableA("winbootdir", c.winboot);
    SetEnvironmentVariableA("windir", c.windir);
    // A new object for each row, so that no result of the row before can show through.
    ApplicationObject app;
    app.DetectOS();
    EXPECT_EQ(app.osKind, c.kind) << c.what;
    if (c.kind == 1) {
      EXPECT_EQ(app.isWindows4, 1) << c.what;
    }
  }
  for (int i = 0; i < 3; ++i) SetEnvironmentVariableA(names[i], had[i] ? saved[i] : nullptr);

  // Through the version seam the version alone decides, whatever the
  // environment says.
  struct SeamCase {
    int platform, major, minor;
    int kind, windows4;
  } seamCases[] = {
      {VER_PLATFORM_WIN32s, 3, 10, 0, 0},
      {VER_PLATFORM_WIN32_WINDOWS, 4, 0, 1, 1},
      {VER_PLATFORM_WIN32_NT, 3, 51, 2, 0},
      {VER_PLATFORM_WIN32_NT, 4, 0, 2, 1},
  };
  // The rows separate the two results: osKind follows the platform, isWindows4 the major version.
  // NT 3.51 and NT 4.0 both give kind 2, but only the second gives isWindows4.
  for (const SeamCase& c : seamCases) {
    SetOsVersionOverride(c.platform, c.major, c.minor);
    ApplicationObject seam;
    seam.DetectOS();
    EXPECT_EQ(seam.osKind, c.kind) << c.platform << " " << c.major;
    EXPECT_EQ(seam.isWindows4, c.windows4) << c.platform << " " << c.major;
  }
  SetOsVersionOverride(-1);
}

TEST(IsThisProgramTheShell, FindsTheFileNameInBootShell) {
  char winDir[MAX_PATH];
  GetWindowsDirectoryA(winDir, MAX_PATH);
  std::string ini = std::string(winDir) + "\\SYSTEM.INI";
  // The default is empty, so an empty old after the call means there was no shell entry to put
  // back.
  char old[MAX_PATH] = "";
  GetPrivateProfileStringA("boot", "shell", "", old, MAX_PATH, ini.c_str());
  char module[MAX_PATH];
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  // With a null module the path is that of the test program itself, so this is the name that
  // IsThisProgramTheShell should look for here.
  std::string file = strrchr(module, '\\') + 1;
  for (auto& ch : file) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));

  struct Case { std::string value; int expected; } cases[] = {
      {"C:\\tools\\" + file + " /x", 1},
      {"explorer.exe", 0},
  };
  ApplicationObject app;
  app.osKind = 2;
  for (const auto& c : cases) {
    WritePrivateProfileStringA("boot", "shell", c.value.c_str(), ini.c_str());
    EXPECT_EQ(IsThisProgramTheShell(&app), c.expected) << c.value;
  }
  // A null value deletes the key, which restores a SYSTEM.INI that had no shell entry.
  WritePrivateProfileStringA("boot", "shell", old[0] ? old : nullptr, ini.c_str());
}

}  // namespace
