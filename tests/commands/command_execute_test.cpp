// Running the internal commands: the questions they ask and what each
// answer leads to, ending the program or the session (seen through the
// message window and the session-ending seam), library calls, environment
// settings, printing, arranging windows, the dustbin and the converter.
#include <gtest/gtest.h>
#include <ole2.h>
#include <windows.h>
#include <string>
#include <vector>
#include "CommandTestSupport.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "items/ClipboardItems.h"
#include "items/ItemClipboardExit.h"
#include "shell/FileTypes.h"
#include "app/ExitWindows.h"
#include "base/Messages.h"
#include "program/CommandLine.h"
#include "commands/CommandExecute.h"
#include "commands/CommandItems.h"
#include "items/CommandLineItem.h"
#include "items/INIItem.h"
#include "items/ItemExecution.h"
#include "items/ItemTree.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "tests/archive/ZipBuilder.h"

using namespace cmdtest;

namespace {

// The ending seams: WM_QUITAPP reaching the message window, and the flags
// that would have gone to ExitWindowsEx.
int g_quitPosts = 0;
// RecordExit adds one entry per call, so comparing the whole vector checks both the flags and that
// the session was ended once at most.
std::vector<UINT> g_exitFlags;
std::vector<DWORD> g_exitReserved;
// What RecordExit answers; FALSE plays a session that refuses to end.
BOOL g_exitSucceeds = TRUE;

// Counts WM_QUITAPP and swallows it, so a quit is seen without ending the test process. The rest
// goes to DefWindowProcA, which the creation messages need for the window to come up at all.
LRESULT CALLBACK MessageWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_QUITAPP) {
    ++g_quitPosts;
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}
// Takes the place of ExitWindowsEx once SetUp has installed it, so the ending commands can run to
// their end without closing the tester's session.
BOOL RecordExit(UINT flags, DWORD reserved) {
  g_exitFlags.push_back(flags);
  g_exitReserved.push_back(reserved);
  return g_exitSucceeds;
}

// Empties this thread's queue and returns at once when nothing is left. GetMessage would block
// here in the cases where no quit was posted.
void PumpPosted() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

// Gives each test its own message window and a recorder in place of the session's end. The
// program's globals that it changes are saved in SetUp and put back in TearDown, as all tests of
// the process share them.
class Execute : public CommandFixture {
protected:
  void SetUp() override {
    CommandFixture::SetUp();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = MessageWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QLCmdTestMessages";
    // The class stays registered after the first test of the process. Later calls fail for that
    // reason, which does no harm: CreateWindowA then uses the class already there.
    RegisterClassA(&wc);
    savedMessageWindow = App.hMessageWindow;
    // A child of HWND_MESSAGE is never shown and gets no broadcasts, so what it counts was posted
    // to App.hMessageWindow itself.
    App.hMessageWindow = CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(App.hMessageWindow, nullptr);
    g_quitPosts = 0;
    g_exitFlags.clear();
    g_exitSucceeds = TRUE;
    // Must be in place before a command runs: MNU_REBOOT, or MNU_END as the shell, would otherwise
    // act on the real session.
    SetExitWindowsSeam(RecordExit);
    savedShell = App.isShell;
    savedSavePrivateDesktop = Config.SavePrivateDesktop;
    // Fixed at 0 so the results do not hang on the value the process happened to hold.
    Config.SavePrivateDesktop = 0;
  }
  void TearDown() override {
    SetExitWindowsSeam(nullptr);
    DestroyWindow(App.hMessageWindow);
    App.hMessageWindow = savedMessageWindow;
    App.isShell = savedShell;
    Config.SavePrivateDesktop = savedSavePrivateDesktop;
    CommandFixture::TearDown();
  }
  // Runs a leaf command and lets the posted messages arrive.
  int Run(const char* cmd, const char* params = "", GItem* dropped = nullptr) {
    // The item is owned here and released before the pumping; a dropped chain stays the caller's
    // to release. The result is the one Execute gave, whatever the posted messages do afterwards.
    auto* item = new InternalMNUExecItem(cmd);
    item->Params = params;
    const int result = item->Execute(dropped);
    item->Release();
    PumpPosted();
    return result;
  }
  HWND savedMessageWindow = nullptr;
  int savedShell = 0;
  int savedSavePrivateDesktop = 0;
};

// The tests compare box flags as a whole, so a box that loses its icon or no longer stays on top
// fails as well.
const UINT kQuestion = MB_YESNO | MB_ICONQUESTION | MB_TOPMOST;
const UINT kError = MB_OK | MB_ICONSTOP | MB_TOPMOST;

}  // namespace

// Each row sets the program's state and the user's answers, runs one command and compares three
// traces: the box shown, the flags handed to the exit function and the quits posted. The rows fix
// their order: question first, then the session, and the quit only if the session agreed to end.
TEST_F(Execute, EndingTheProgramOrTheSession) {
  struct Case {
    const char* what;
    const char* cmd;
    const char* params;
    // Copied to App.isShell. With 1, MNU_END passes flag 1 to the exit function and posts no quit;
    // with 0 it only posts the quit.
    int isShell;
    std::vector<int> answers;
    UINT question;                  // 0: nothing asked
    std::vector<UINT> exitFlags;    // what reached ExitWindowsEx
    BOOL exitSucceeds;
    int quitPosts;
  } cases[] = {
      {"end with ! asks nothing", "MNU_END", "!", 0, {}, 0, {}, TRUE, 1},
      {"end asks, Yes quits", "MNU_END", "", 0, {IDYES}, IDL_QUIT_QUERY, {}, TRUE, 1},
      {"end asks, No leaves all", "MNU_END", "", 0, {IDNO}, IDL_QUIT_QUERY, {}, TRUE, 0},
      {"end as the shell shuts Windows down", "MNU_END", "", 1, {IDYES}, IDL_SHELL_QUIT_QUERY, {1}, TRUE, 0},
      {"end as the shell, No", "MNU_END", "", 1, {IDNO}, IDL_SHELL_QUIT_QUERY, {}, TRUE, 0},
      {"end as the shell with !", "MNU_END", "!now", 1, {}, 0, {1}, TRUE, 0},
      {"reboot !2 asks nothing", "MNU_REBOOT", "!2", 0, {}, 0, {2}, TRUE, 1},
      {"reboot ! 2: one blank skipped", "MNU_REBOOT", "! 2", 0, {}, 0, {2}, TRUE, 1},
      {"reboot 66 asks to restart Windows", "MNU_REBOOT", "66", 0, {IDYES}, IDL_RESTART_WINDOWS_QUERY, {66}, TRUE, 1},
      {"reboot 67", "MNU_REBOOT", "67", 0, {IDYES}, IDL_REBOOT_SYSTEM_QUERY, {67}, TRUE, 1},
      {"reboot 0 logs off", "MNU_REBOOT", "0", 0, {IDYES}, IDL_LOGOFF_QUERY, {0}, TRUE, 1},
      {"reboot 1 shuts down", "MNU_REBOOT", "1", 0, {IDYES}, IDL_SHUTDOWN_QUERY, {1}, TRUE, 1},
      {"reboot 2 restarts", "MNU_REBOOT", "2", 0, {IDYES}, IDL_RESTART_COMPUTER_QUERY, {2}, TRUE, 1},
      {"reboot 3 asks the general question", "MNU_REBOOT", "3", 0, {IDYES}, IDL_END_SESSION_QUERY, {3}, TRUE, 1},
      {"reboot answered No", "MNU_REBOOT", "66", 0, {IDNO}, IDL_RESTART_WINDOWS_QUERY, {}, TRUE, 0},
      {"no quit when the session goes on", "MNU_REBOOT", "!2", 0, {}, 0, {2}, FALSE, 0},
  };
  // Traced for "! 2": the "!" drops the question, the blank after it is skipped and 2 reaches
  // RecordExit, which returns TRUE, so one quit is posted. The last row takes the same way with
  // FALSE and posts none.
  for (const Case& c : cases) {
    Boxes.clear();
    Answers = c.answers;
    g_quitPosts = 0;
    g_exitFlags.clear();
    g_exitSucceeds = c.exitSucceeds;
    App.isShell = c.isShell;
    // 1 comes back for a No and for a refused session end too, so the result cannot tell whether
    // anything ended.
    EXPECT_EQ(Run(c.cmd, c.params), 1) << c.what;
    if (c.question) {
      // An ASSERT, because the lines below index Boxes[0], which does not exist when no box was
      // shown.
      ASSERT_EQ(Boxes.size(), 1u) << c.what;
      EXPECT_EQ(Boxes[0].text, Language(c.question)) << c.what;
      EXPECT_EQ(Boxes[0].title, Language(IDL_TITLE)) << c.what;
      EXPECT_EQ(Boxes[0].flags, kQuestion) << c.what;
      EXPECT_EQ(Boxes[0].owner, nullptr) << c.what;
    } else {
      EXPECT_TRUE(Boxes.empty()) << c.what;
    }
    EXPECT_EQ(g_exitFlags, c.exitFlags) << c.what;
    EXPECT_EQ(g_quitPosts, c.quitPosts) << c.what;
    // Looked at only when the exit function was reached; otherwise the variable may still hold
    // what an earlier row left.
    if (!c.exitFlags.empty()) {
      EXPECT_EQ(ExitWindowsResult, c.exitSucceeds ? 1 : 0) << c.what;
    }
  }
  // Guards the table above: if both texts were equal, asking the wrong one of the two questions
  // would go unnoticed.
  EXPECT_NE(Language(IDL_QUIT_QUERY), Language(IDL_SHELL_QUIT_QUERY));
}

// Calls ExitWindowsCommand directly to fix how its text is read. Leading digits count and the rest
// is ignored: "5 more" gives 5, "02" gives 2, and "x" or an empty text gives 0. With logoffOnly
// the text has no effect: "2" passes flags 0 and reserved -1.
TEST_F(Execute, EndingTheSessionReadsTheFlagsAsADecimalNumber) {
  struct Case {
    const char* flags;
    int logoffOnly;
    BOOL succeeds;
    UINT passed;
    DWORD reserved;
    // The command hands back the exit function's own answer, so a refusal gives 0.
    int result;
    int kept;  // ExitWindowsResult afterwards
  } cases[] = {
      {"66", 0, TRUE, 66, 0, 1, 1},   {"2", 0, FALSE, 2, 0, 0, 0},    {"x", 0, TRUE, 0, 0, 1, 1},
      {"5 more", 0, TRUE, 5, 0, 1, 1}, {"2", 1, TRUE, 0, static_cast<DWORD>(-1), 1, 7},
      {"6", 0, TRUE, 6, 0, 1, 1},      {"", 0, TRUE, 0, 0, 1, 1},      {"02", 0, TRUE, 2, 0, 1, 1},
  };
  for (const Case& c : cases) {
    g_exitFlags.clear();
    g_exitReserved.clear();
    g_exitSucceeds = c.succeeds;
    // 7 is a value the recorder never yields, so finding it afterwards proves that a log-off left
    // the variable alone.
    ExitWindowsResult = 7;
    EXPECT_EQ(ExitWindowsCommand(&App, c.flags, c.logoffOnly), c.result) << c.flags;
    // The braces build a vector of one element; round brackets would take the flags as a length.
    EXPECT_EQ(g_exitFlags, std::vector<UINT>{c.passed}) << c.flags;
    EXPECT_EQ(g_exitReserved, std::vector<DWORD>{c.reserved}) << c.flags;
    EXPECT_EQ(ExitWindowsResult, c.kept) << c.flags << ": log-off only keeps no result";
  }
}

namespace {
// Whether the process's shutdown privilege is enabled now; -1 when the
// token cannot tell.
int ShutdownPrivilegeEnabled() {
  HANDLE token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return -1;
  LUID luid;
  PRIVILEGE_SET set = {};
  BOOL enabled = FALSE;
  // Stays -1 unless both the lookup and the check succeed, so a failed query is not mistaken for a
  // disabled privilege.
  int result = -1;
  // The number of a privilege is not fixed across restarts of Windows, so it is looked up by name.
  if (LookupPrivilegeValueA(nullptr, SE_SHUTDOWN_NAME, &luid)) {
    set.PrivilegeCount = 1;
    set.Privilege[0].Luid = luid;
    // The return value only says that the check could be made; the answer itself is in enabled.
    if (PrivilegeCheck(token, &set, &enabled)) result = enabled ? 1 : 0;
  }
  CloseHandle(token);
  return result;
}
// True does not prove the change: AdjustTokenPrivileges also succeeds when the token lacks the
// privilege. The test therefore reads the state back with ShutdownPrivilegeEnabled.
bool SetShutdownPrivilege(bool on) {
  HANDLE token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return false;
  TOKEN_PRIVILEGES p = {};
  p.PrivilegeCount = 1;
  // 0 disables the privilege but leaves it in the token, so it can be enabled again later.
  p.Privileges[0].Attributes = on ? SE_PRIVILEGE_ENABLED : 0;
  // The lookup has to come first, as it fills the Luid that the adjustment uses; if it fails, the
  // && skips the adjustment.
  const bool ok = LookupPrivilegeValueA(nullptr, SE_SHUTDOWN_NAME, &p.Privileges[0].Luid) &&
                  AdjustTokenPrivileges(token, FALSE, &p, 0, nullptr, nullptr);
  CloseHandle(token);
  return ok;
}
// Sampled inside the exit call. A look after the command had returned could not show that the
// privilege was enabled before the call.
std::vector<int> g_privilegeAtExit;
BOOL RecordPrivilegeAtExit(UINT, DWORD) {
  g_privilegeAtExit.push_back(ShutdownPrivilegeEnabled());
  return TRUE;
}
}  // namespace

// The session of Windows NT ends only for a process holding the shutdown
// privilege: it is enabled before ExitWindowsEx, except on the systems
// before Windows 95, which have none, and for a log-off.
TEST_F(Execute, TheNTPathEnablesTheShutdownPrivilegeFirst) {
  // Replaces the recorder set by SetUp; TearDown takes out whichever one is installed.
  SetExitWindowsSeam(RecordPrivilegeAtExit);
  struct Case {
    const char* what;
    int osKind;
    int logoffOnly;
    int enabled;
  } cases[] = {{"Windows NT", 2, 0, 1}, {"Windows 95", 1, 0, 1}, {"before Windows 95", 0, 0, 0}, {"log-off", 2, 1, 0}};
  const int savedKind = App.osKind;
  for (const Case& c : cases) {
    // The privilege belongs to the whole process and stays enabled after a case that needed it.
    // Without this reset the rows expecting 0 would read the 1 of the row before them.
    ASSERT_TRUE(SetShutdownPrivilege(false)) << c.what;
    ASSERT_EQ(ShutdownPrivilegeEnabled(), 0) << c.what << ": disabled before";
    App.osKind = c.osKind;
    g_privilegeAtExit.clear();
    ExitWindowsCommand(&App, "2", c.logoffOnly);
    EXPECT_EQ(g_privilegeAtExit, std::vector<int>{c.enabled}) << c.what;
  }
  App.osKind = savedKind;
  SetShutdownPrivilege(false);
}

// "!" is chosen because MNU_END run with it quits without asking, so a submenu that wrongly ran
// its command would show up in the counters below.
TEST_F(Execute, ACommandSubmenuOpensAsAWindowAndRunsNothing) {
  GItem* sub = CreateInternalSubItem("MNU_END", "!", "Exit");
  EXPECT_EQ(sub->Execute(nullptr), 1);
  PumpPosted();
  EXPECT_EQ(g_quitPosts, 0);
  EXPECT_TRUE(g_exitFlags.empty());
  EXPECT_TRUE(Boxes.empty());
  // The pinned menu is recognised by its class and by its title, which is the submenu's label.
  HWND window = FindWindowA("PWZPopClass", "Exit");
  EXPECT_NE(window, nullptr) << "a pinned menu opened";
  if (window) DestroyWindow(window);
  sub->Release();
}

TEST_F(Execute, CommandsThatNeedDroppedItemsDoNothingWithout) {
  EXPECT_EQ(Run("MNU_PRINTER"), 0);
  EXPECT_EQ(Run("MNU_DUSTBIN"), 0);
  EXPECT_EQ(Run("MNU_SELECTICONITEM"), 0) << "an icon list entry runs nothing";
  EXPECT_EQ(Run("MNU_NOSUCHCOMMAND"), 0);
  EXPECT_TRUE(Boxes.empty());
}

namespace {
// Counts the calls through the library's own CallCount. A process holds one copy of a DLL, so
// calls the command makes through its own load are counted here too, and the handle kept open
// stops the count from starting over between commands.
class CallDll : public Execute {
protected:
  void SetUp() override {
    Execute::SetUp();
    library = LoadLibraryA("qlcalltest.dll");
    ASSERT_NE(library, nullptr);
    calls = reinterpret_cast<int (*)()>(reinterpret_cast<void*>(GetProcAddress(library, "CallCount")));
    ASSERT_NE(calls, nullptr);
  }
  void TearDown() override {
    // TearDown also runs after a failed ASSERT in SetUp, when library may still be null.
    if (library) FreeLibrary(library);
    Execute::TearDown();
  }
  HMODULE library = nullptr;
  int (*calls)() = nullptr;
};
}  // namespace

// The parameters are library, blank, function, blank, arguments, and the second blank is needed
// even without arguments. "qlcalltest.dll NoArguments" has only one, so it is malformed and the
// count stays put; with a blank at its end the same text makes one call.
TEST_F(CallDll, TheCallAndItsFailures) {
  struct Case {
    const char* what;
    const char* params;
    int called;     // calls that reached the library
    UINT reason;    // 0: no box
  } cases[] = {
      {"library, function, no arguments", "qlcalltest.dll NoArguments ", 1, 0},
      {"one blank only: nothing called", "qlcalltest.dll NoArguments", 0, IDL_CALL_MALFORMED},
      {"no blank at all", "qlcalltest.dll", 0, IDL_CALL_MALFORMED},
      {"no such library", "qlnosuchlib.dll NoArguments ", 0, IDL_CALL_NO_LIBRARY},
      {"no such function", "qlcalltest.dll NoSuchFunction ", 0, IDL_CALL_NO_FUNCTION},
      {"the function fails", "qlcalltest.dll ReadsNull ", 1, IDL_CALL_ERROR},
  };
  for (const Case& c : cases) {
    Boxes.clear();
    // The library keeps counting across rows and tests, so only the difference means anything.
    const int before = calls();
    // Failures give 1 as well; the user learns of them from the box. In the ReadsNull row the
    // function is entered and fails, and the process lives on to report it.
    EXPECT_EQ(Run("MNU_CALLDLL", c.params), 1) << c.what;
    EXPECT_EQ(calls() - before, c.called) << c.what;
    if (!c.reason) {
      EXPECT_TRUE(Boxes.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(Boxes.size(), 1u) << c.what;
    EXPECT_EQ(Boxes[0].text, Language(IDL_CALL_FAILED) + Language(c.reason)) << c.what;
    EXPECT_EQ(Boxes[0].title, Language(IDL_CALL_TITLE)) << c.what;
    EXPECT_EQ(Boxes[0].flags, kError) << c.what;
  }
}

TEST_F(CallDll, AnItemFromAnotherProcessMayNotCallLibrariesOrSetTheEnvironment) {
  // Null removes the variable. It has to be absent at the start for the length of 0 below to prove
  // that nothing set it.
  SetEnvironmentVariableA("QLFOREIGN", nullptr);
  const int before = calls();
  {
    // The commands count as foreign only while this object lives, hence the block around it. A
    // refusal gives 0 and shows no box, unlike a call that fails.
    ForeignCommandScope foreign;
    EXPECT_EQ(Run("MNU_CALLDLL", "qlcalltest.dll NoArguments "), 0);
    EXPECT_EQ(Run("MNU_SETENV", "QLFOREIGN=1"), 0);
  }
  EXPECT_EQ(calls(), before);
  EXPECT_EQ(GetEnvironmentVariableA("QLFOREIGN", nullptr, 0), 0u);
  EXPECT_TRUE(Boxes.empty());

  // The way such items come: a command line handed over with WM_COPYDATA.
  ExecuteCommandLine("^Type=0^Label=Env^Cmd=MNU_SETENV^Params=QLFOREIGN=2");
  ExecuteCommandLine("^Type=0^Label=Call^Cmd=MNU_CALLDLL^Params=qlcalltest.dll NoArguments ");
  EXPECT_EQ(GetEnvironmentVariableA("QLFOREIGN", nullptr, 0), 0u);
  EXPECT_EQ(calls(), before);
  EXPECT_EQ(RunningForeignCommand(), 0) << "the refusal ends with the item";

  // The same items from the program's own hotkeys and menus run.
  RunCommandLineItem("^Type=0^Label=Env^Cmd=MNU_SETENV^Params=QLFOREIGN=3");
  RunCommandLineItem("^Type=0^Label=Call^Cmd=MNU_CALLDLL^Params=qlcalltest.dll NoArguments ");
  char value[16] = "";
  GetEnvironmentVariableA("QLFOREIGN", value, sizeof value);
  EXPECT_STREQ(value, "3");
  // One more than at the start: of the four attempts to call the library, only the one from the
  // program's own item got through.
  EXPECT_EQ(calls(), before + 1);
  SetEnvironmentVariableA("QLFOREIGN", nullptr);
}

// A batch handed over by another process runs its entries as foreign
// too, however deep: a nested call or environment entry is refused, while
// the same batch from the program's own menus runs them all.
TEST_F(CallDll, ABatchFromAnotherProcessRefusesItsNestedCalls) {
  SetEnvironmentVariableA("QLFOREIGN", nullptr);
  const std::string batch = dir.File("BATCH.MNU");
  // Outer calls the library and then runs Inner from the same file; Inner calls it again and sets
  // the variable. The quotes keep the blank at the end of Params, which a profile read would trim
  // and without which the call is malformed.
  WriteBytes(batch, "[Outer]\r\n1Type=0\r\n1Label=Call\r\n1Cmd=MNU_CALLDLL\r\n1Params=\"qlcalltest.dll NoArguments \"\r\n"
                    "2Type=0\r\n2Label=Inner\r\n2Cmd=MNU_MBATCH\r\n2Params=Inner;" + batch + "\r\n"
                    "[Inner]\r\n1Type=0\r\n1Label=Call\r\n1Cmd=MNU_CALLDLL\r\n1Params=\"qlcalltest.dll NoArguments \"\r\n"
                    "2Type=0\r\n2Label=Env\r\n2Cmd=MNU_SETENV\r\n2Params=QLFOREIGN=1\r\n");
  // A batch is named as section;file, the same form the nested entry uses.
  const std::string line = "^Type=0^Label=Batch^Cmd=MNU_MBATCH^Params=Outer;" + batch;
  const int before = calls();
  ExecuteCommandLine(line.c_str());
  EXPECT_EQ(calls(), before) << "a call of the batch, or of the batch in it, reached the library";
  EXPECT_EQ(GetEnvironmentVariableA("QLFOREIGN", nullptr, 0), 0u);
  EXPECT_EQ(RunningForeignCommand(), 0);
  RunCommandLineItem(line.c_str());
  EXPECT_EQ(calls(), before + 2) << "the program's own batch calls at both depths";
  // Asked with no buffer, the function returns the size needed: one character for "1" and one for
  // the closing null.
  EXPECT_EQ(GetEnvironmentVariableA("QLFOREIGN", nullptr, 0), 2u);
  SetEnvironmentVariableA("QLFOREIGN", nullptr);
}

// A text without "=" still gives 1 but sets nothing; the box shows the refused text on a line of
// its own, and the value set before must survive.
TEST_F(Execute, SettingTheEnvironment) {
  SetEnvironmentVariableA("QLCMDTEST", nullptr);
  EXPECT_EQ(Run("MNU_SETENV", "QLCMDTEST=some value"), 1);
  char value[64] = "";
  GetEnvironmentVariableA("QLCMDTEST", value, sizeof value);
  EXPECT_STREQ(value, "some value");
  EXPECT_TRUE(Boxes.empty());

  EXPECT_EQ(Run("MNU_SETENV", "QLCMDTEST"), 1) << "no = : refused";
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0].text, Language(IDL_SETENV_FAILED) + "\nQLCMDTEST");
  EXPECT_EQ(Boxes[0].title, Language(IDL_TITLE));
  EXPECT_EQ(Boxes[0].flags, kError);
  GetEnvironmentVariableA("QLCMDTEST", value, sizeof value);
  EXPECT_STREQ(value, "some value") << "the setting was left as it was";
  SetEnvironmentVariableA("QLCMDTEST", nullptr);
}

namespace {
// One arranging call: the names come from Bind, the window and the value from the call itself.
struct Arranged {
  std::string library, function;
  HWND window;
  UINT how;
};
std::vector<Arranged> g_arranged;
// Bind leaves the names here for RecordArrange, which stands in for both functions and cannot tell
// from its arguments which one was meant.
std::string g_boundLibrary, g_boundFunction;
bool g_bind = true;
// The casts in Bind hide this signature from the compiler, so the arguments and WINAPI must match
// the way the command calls the function.
WORD WINAPI RecordArrange(HWND window, UINT how) {
  g_arranged.push_back({g_boundLibrary, g_boundFunction, window, how});
  return 0;
}
// Plays the library binder. With g_bind false it returns null, like a system without the function.
// The module is null in both cases, so the caller gets no handle to free.
FARPROC Bind(const char* library, const char* function, HMODULE* module) {
  g_boundLibrary = library;
  g_boundFunction = function;
  if (module) *module = nullptr;
  return g_bind ? reinterpret_cast<FARPROC>(reinterpret_cast<void*>(RecordArrange)) : nullptr;
}
}  // namespace

TEST_F(Execute, CascadingAndTilingTheDesktopsWindows) {
  SetLibraryBinder(Bind);
  struct Case {
    const char* cmd;
    const char* function;
    // The two tile commands call the same function, so this value is all that tells them apart.
    UINT how;
  } cases[] = {{"MNU_TASKS_CASCADE", "CascadeChildWindows", 0},
               {"MNU_TASKS_TILE_H", "TileChildWindows", 0},
               {"MNU_TASKS_TILE_V", "TileChildWindows", 1}};
  for (const Case& c : cases) {
    g_arranged.clear();
    g_bind = true;
    EXPECT_EQ(Run(c.cmd), 1) << c.cmd;
    ASSERT_EQ(g_arranged.size(), 1u) << c.cmd;
    EXPECT_EQ(g_arranged[0].library, "USER32") << c.cmd;
    EXPECT_EQ(g_arranged[0].function, c.function) << c.cmd;
    EXPECT_EQ(g_arranged[0].window, GetDesktopWindow()) << c.cmd;
    EXPECT_EQ(g_arranged[0].how, c.how) << c.cmd;
    g_arranged.clear();
    g_bind = false;
    // The command still returns 1 when the function cannot be bound, and shows no box.
    EXPECT_EQ(Run(c.cmd), 1) << c.cmd << " unbound";
    EXPECT_TRUE(g_arranged.empty()) << c.cmd << " unbound: nothing happens";
  }
  SetLibraryBinder(nullptr);
  EXPECT_TRUE(Boxes.empty());

  // The real binder: a function USER32 has, and one it has not.
  HMODULE module = nullptr;
  // On success the caller receives the module handle and has to free it.
  EXPECT_NE(BindLibraryFunction("USER32", "GetDesktopWindow", &module), nullptr);
  EXPECT_NE(module, nullptr);
  if (module) FreeLibrary(module);
  // module still holds the handle freed above, so finding null below proves that a failed binding
  // clears it.
  EXPECT_EQ(BindLibraryFunction("USER32", "NoSuchFunctionAnywhere", &module), nullptr);
  EXPECT_EQ(module, nullptr);
  EXPECT_EQ(BindLibraryFunction("qlnosuchlib.dll", "X", &module), nullptr);
}

namespace {
// Holds copies of the texts, since the pointers given to RecordPrint need not outlive the call.
struct Printed {
  std::string verb, file, directory;
  int show;
};
std::vector<Printed> g_printed;
void RecordPrint(const char* verb, const char* file, const char* directory, int show) {
  g_printed.push_back({verb, file, directory, show});
}
// Builds a chain with one item per path, in order. The caller owns the head and gives it back with
// ReleaseItemChain followed by Release; an empty list gives null.
GItem* FileItems(const std::vector<std::string>& paths) {
  GItem* head = nullptr;
  GItem* last = nullptr;
  for (const std::string& p : paths) {
    INIItem* item = new INIItem;
    item->Cmd = p.c_str();
    if (last) {
      last->SetNext(item);
      // The link keeps the item alive from here on, so the reference from new is given up. The
      // head keeps its own for the caller.
      item->Release();
    } else {
      head = item;
    }
    last = item;
  }
  return head;
}
}  // namespace

TEST_F(Execute, PrintingDroppedFiles) {
  // A file type of this test in the registry, with an open command.
  RegSetValueA(HKEY_CLASSES_ROOT, ".qlprt", REG_SZ, "QLPrintTest", 0);
  // Only an open command is registered and no print command, yet the file is expected to be handed
  // over with the verb "print".
  RegSetValueA(HKEY_CLASSES_ROOT, "QLPrintTest\\shell\\open\\command", REG_SZ, "notepad.exe %1", 0);
  BuildFileTypeTable(App.fileTypes);  // the table is read once, at start
  const int savedZip = Config.ShowZipAsDir;
  // Switched on so that the path into pack.zip below counts as an archive member.
  Config.ShowZipAsDir = 1;
  const std::string registered = dir.File("report.qlprt");
  const std::string second = dir.File("second.qlprt");
  const std::string unregistered = dir.File("data.qlzz");
  // Folder, archive member and missing file all carry the registered extension, so the type alone
  // would let them through and each has to be skipped for its own reason.
  const std::string folder = dir.File("folder.qlprt");
  const std::string zip = dir.File("pack.zip");
  WriteBytes(registered, "x");
  WriteBytes(second, "y");
  WriteBytes(unregistered, "z");
  CreateDirectoryA(folder.c_str(), nullptr);
  ziptest::ZipBuilder().Stored("inner.qlprt", "member").Write(zip);
  SetPrintSeam(RecordPrint);
  struct Case {
    const char* what;
    std::string path;
    bool printed;
  } cases[] = {
      {"a registered file", registered, true},
      {"a directory", folder, false},
      {"an archive member", zip + "/inner.qlprt", false},
      {"a missing file", dir.File("missing.qlprt"), false},
      {"a file of no registered type", unregistered, false},
  };
  for (const Case& c : cases) {
    g_printed.clear();
    GItem* dropped = FileItems({c.path});
    // 1 even when every file was skipped; only g_printed shows the difference.
    EXPECT_EQ(Run("MNU_PRINTER", "", dropped), 1) << c.what;
    if (c.printed) {
      ASSERT_EQ(g_printed.size(), 1u) << c.what;
      EXPECT_EQ(g_printed[0].verb, "print");
      EXPECT_EQ(g_printed[0].file, c.path);
      EXPECT_EQ(g_printed[0].directory, dir.path);
      EXPECT_EQ(g_printed[0].show, SW_SHOWNORMAL);
    } else {
      EXPECT_TRUE(g_printed.empty()) << c.what;
    }
    // The followers are reached through the head, so the chain is given back before the head
    // itself.
    ReleaseItemChain(dropped);
    dropped->Release();
  }
  // Several at once: the printable ones, in order.
  g_printed.clear();
  GItem* dropped = FileItems({registered, unregistered, folder, second});
  EXPECT_EQ(Run("MNU_PRINTER", "", dropped), 1);
  ASSERT_EQ(g_printed.size(), 2u);
  EXPECT_EQ(g_printed[0].file, registered);
  EXPECT_EQ(g_printed[1].file, second);
  ReleaseItemChain(dropped);
  dropped->Release();
  EXPECT_TRUE(Boxes.empty()) << "skipped files are not reported";
  SetPrintSeam(nullptr);
  Config.ShowZipAsDir = savedZip;
  // RegDeleteKeyA refuses a key that still has subkeys, so the deepest goes first.
  RegDeleteKeyA(HKEY_CLASSES_ROOT, "QLPrintTest\\shell\\open\\command");
  RegDeleteKeyA(HKEY_CLASSES_ROOT, "QLPrintTest\\shell\\open");
  RegDeleteKeyA(HKEY_CLASSES_ROOT, "QLPrintTest\\shell");
  RegDeleteKeyA(HKEY_CLASSES_ROOT, "QLPrintTest");
  RegDeleteKeyA(HKEY_CLASSES_ROOT, ".qlprt");
  // Read again so that later tests do not find the removed type in the table.
  BuildFileTypeTable(App.fileTypes);
}

// MNU_DEBUG opens one more debug host window each time.
TEST_F(Execute, TheDebugCommandOpensOneMoreHostWindow) {
  // Walks the top-level windows with this class and title, each search starting behind the last
  // hit. The test compares differences, as such windows may already be open.
  auto count = [] {
    int n = 0;
    for (HWND w = FindWindowExA(nullptr, nullptr, "PWZPopClass", "Hallo"); w;
         w = FindWindowExA(nullptr, w, "PWZPopClass", "Hallo"))
      ++n;
    return n;
  };
  const int before = count();
  EXPECT_EQ(Run("MNU_DEBUG"), 1);
  EXPECT_EQ(Run("MNU_DEBUG"), 1);
  EXPECT_EQ(count(), before + 2);
  while (HWND w = FindWindowExA(nullptr, nullptr, "PWZPopClass", "Hallo")) DestroyWindow(w);
}

// Entries dropped on the clipboard entry become the clipboard's content;
// with Ctrl held they are added to what it holds.
TEST_F(Execute, EntriesDroppedOnTheClipboardEntryGoOnTheClipboard) {
  OleInitialize(nullptr);  // as the program's start-up does
  GItem* first = FileItems({"C:\\one.txt", "C:\\two.txt"});
  first->Label = "One";
  first->Next->Label = "Two";
  EXPECT_EQ(Run("MNU_CLIPBOARD", "", first), 1);
  // Set by GetItemFromClipboard: non-zero means the returned chain is the caller's to release.
  int owned = 0;
  GItem* held = GetItemFromClipboard(&owned);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(Labels(held), "One|Two");
  if (owned) {
    ReleaseItemChain(held);
    held->Release();
  }
  GItem* third = FileItems({"C:\\three.txt"});
  third->Label = "Three";
  keybd_event(VK_CONTROL, 0, 0, 0);
  // Injected keys take effect with a delay. The sign bit of the state is set while the key is
  // down, so the loop runs until the value is negative, for about half a second at most.
  for (int i = 0; i < 50 && GetAsyncKeyState(VK_CONTROL) >= 0; ++i) Sleep(10);
  EXPECT_EQ(Run("MNU_CLIPBOARD", "", third), 1);
  // Let go before the next ASSERT can leave the test, or Ctrl would stay down for the whole
  // desktop.
  keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
  held = GetItemFromClipboard(&owned);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(Labels(held), "One|Two|Three");
  if (owned) {
    ReleaseItemChain(held);
    held->Release();
  }
  // Comes before the releases below, since the clipboard may still be using the items of first and
  // third.
  ClearItemClipboardAtExit();  // gives back the clipboard and the lent chain
  ReleaseItemChain(first);
  first->Release();
  ReleaseItemChain(third);
  third->Release();
  OleUninitialize();
}

TEST_F(Execute, TheDustbinRemovesDroppedEntriesFromTheirMenuFile) {
  const std::string file = dir.File("BIN.MNU");
  WriteRecords(file, "Menu", {{"0", "One", "one.exe"}, {"0", "Two", "two.exe"}, {"0", "Three", "three.exe"}});
  SubINIItem* menu = new SubINIItem("Menu", file.c_str());
  menu->Expand();
  ASSERT_EQ(Labels(menu->FirstChild), "One|Two|Three");
  // A dragged entry arrives as a detached copy that still knows its menu.
  GItem* dragged = CloneItemChainDetached(menu->FirstChild->Next);
  // The copy starts at Two and brings Three along. Three is cut off so that a single entry is
  // dropped.
  ReleaseItemChain(dragged->Next);
  dragged->SetNext(nullptr);

  // From a read-only menu file: the file stays as it is, and the user is told.
  const std::string before = ReadBytes(file);
  SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(Run("MNU_DUSTBIN", "", dragged), 1);
  // Made writable again for the second attempt, which uses the same dragged entry and must
  // succeed.
  SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadBytes(file), before) << "nothing lost";
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_NE(Boxes[0].text.find(file), std::string::npos) << Boxes[0].text;

  Boxes.clear();
  EXPECT_EQ(Run("MNU_DUSTBIN", "", dragged), 1);
  EXPECT_TRUE(Boxes.empty());
  char label[64] = "";
  // Records are numbered without gaps: with Two gone, Three moves from number 3 to 2, and number 3
  // must be absent from the file.
  GetPrivateProfileStringA("Menu", "2Label", "", label, sizeof label, file.c_str());
  EXPECT_STREQ(label, "Three") << "the later record moved up";
  GetPrivateProfileStringA("Menu", "3Type", "", label, sizeof label, file.c_str());
  EXPECT_STREQ(label, "");
  dragged->Release();
  // The menu that lost the entry was queued for its views.
  HookManager.PropagateChangedItems();
  // Only now, since the queue worked off above held this menu.
  DropMenu(menu);
}

namespace {
std::vector<std::string> g_started;
// Joins command, parameters and label with "|" so that one comparison covers all three.
void RecordStart(GItem* item, GItem*) {
  g_started.push_back(std::string(item->Cmd.c_str()) + "|" + item->Params.c_str() + "|" + item->Label.c_str());
}
}  // namespace

TEST_F(Execute, TheConverterGetsTheConfigurationDirectoryQuoted) {
  // The blank is the point of the test: without quotes the path after -w would break in two at it.
  const std::string blank = dir.File("with blank");
  CreateDirectoryA(blank.c_str(), nullptr);
  const Char savedDir = Config.ConfigDir;
  Config.ConfigDir = blank.c_str();
  g_started.clear();
  SetItemExecutionObserver(RecordStart);
  EXPECT_EQ(Run("MNU_GRPCVT"), 1);
  SetItemExecutionObserver(nullptr);
  Config.ConfigDir = savedDir;
  ASSERT_EQ(g_started.size(), 1u);
  EXPECT_EQ(g_started[0], testsupport::BinDir() + "\\GRPCVT32.EXE|-w \"" + blank + "\"|" +
                              Language(IDL_GROUP_CONVERTER));
}

TEST_F(Execute, ThePagerIsStartedOnlyWhenTheUserSaysYes) {
  // With a pager already on the desktop, the test could say nothing about starting one.
  ASSERT_EQ(FindWindowA("ZVWM", nullptr), nullptr);
  Answers = {IDNO};
  EXPECT_EQ(Run("MNU_VSCREEN"), 1);
  ASSERT_EQ(Boxes.size(), 1u) << "only the question: no pager was made";
  EXPECT_EQ(Boxes[0].text, Language(IDL_START_PAGER_QUERY));
  EXPECT_EQ(Boxes[0].flags, kQuestion);
}
