// The debugger: tracing, the step prompt, interactive lines and the views,
// driven by keys posted to the real console window while the script runs
// in-process with its console text captured.
#include <gtest/gtest.h>
#include "interp/ConsoleWindow.h"
#include "interp/Debugger.h"
#include "tests/interp/InterpTestSupport.h"
#include "tests/support/TestSupport.h"
#include <fstream>
#include <sstream>
#include <thread>

using namespace interptest;

namespace {

// A key: a character, or a virtual key code times 256.
const int kEnter = VK_RETURN * 256;
const int kF1 = VK_F1 * 256;
const int kF7 = VK_F7 * 256;
const int kF8 = VK_F8 * 256;
const int kF9 = VK_F9 * 256;

std::vector<int> Keys(const std::string& chars, std::vector<int> more = {}) {
  std::vector<int> keys(chars.begin(), chars.end());
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class Debugger : public ::testing::Test {
protected:
  void SetUp() override {
    previous_ = InstalledConsoleSink();
    SetConsoleSink(nullptr);
    ResetConsoleState();
    // The console window that the keys go to (output goes to the capture).
    console_ = CurrentConsole();
    ASSERT_TRUE(console_);
  }
  void TearDown() override {
    CloseAllConsoles();
    MSG m;
    while (PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    ResetConsoleState();
    SetConsoleSink(previous_);
  }
  // Posts the keys to the console, then runs the script with the flags.
  ScriptRun Run(const std::string& script, uint32_t flags, const std::vector<int>& keys) {
    for (int key : keys) {
      if (key >= 256)  // with its scan code, as the keyboard sends it
        PostMessageA(console_->hwnd, WM_KEYDOWN, key / 256,
                     1 | static_cast<LPARAM>(MapVirtualKeyA(key / 256, MAPVK_VK_TO_VSC)) << 16);
      else
        PostMessageA(console_->hwnd, WM_CHAR, static_cast<unsigned char>(key), 1);
    }
    // A run that waits for more keys than it was given is closed.
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HWND hwnd = console_->hwnd;
    std::thread watcher([done, hwnd] {
      if (WaitForSingleObject(done, 10000) == WAIT_TIMEOUT) PostMessageA(hwnd, WM_CLOSE, 0, 0);
    });
    ScriptRun run = RunScriptText(script, "dbg.ZOT", flags);
    SetEvent(done);
    watcher.join();
    CloseHandle(done);
    return run;
  }

  WIO* console_ = nullptr;

private:
  ConsoleSink* previous_ = nullptr;
};

const char kHelp[] =
    "Help:\ng\tgo\nG\tGo: go silent\ns\tStep one line\nS\tStep into\nv\tView Mode\ni\tinteractive\n"
    "exit\t exit interactive mode\ne\tEcho on\no\tEcho off\nx\tExit interpreter\n?\tDisplay help\n";

const char kCalls[] =
    "sub inner()\n"
    "print \"i\"\n"
    "end sub\n"
    "sub main()\n"
    "inner()\n"
    "print \"m\"\n"
    "end sub\n";

}  // namespace

TEST_F(Debugger, TraceAndStepPrompt) {
  const char* ifScript =
      "sub main()\n"
      "if (0) then\n"
      "print \"no\"\n"
      "end if\n"
      "print \"yes\"\n"
      "end sub\n";
  const struct {
    const char* name;
    const char* script;
    uint32_t flags;
    std::vector<int> keys;
    std::string output;
    int mainResult;
  } rows[] = {
      // trace alone: each line with "E:" or "S:" for a skipped one, never a prompt
      {"trace", ifScript, kDebugTrace, {},
       "E:dbg.ZOT:2; if (0) then\nS:dbg.ZOT:3; print \"no\"\nS:dbg.ZOT:4; end if\n"
       "E:dbg.ZOT:5; print \"yes\"\nyesE:dbg.ZOT:6; end sub\n",
       0},
      // "s", Enter and F8 step over the call; "g" runs on
      {"step over", kCalls, kDebugStep, Keys("s", {kEnter, kF8}),
       "D> step\niD> step\nmD> step\n", 0},
      // "S" stops inside the callee, where "s" steps on; "g" goes on silent
      // without trace
      {"step into", kCalls, kDebugStep, Keys("Ssgg"),
       "D> Step into\nD> step\niD> go\nD> go\nm", 0},
      // F7 steps into as "S" does, F9 goes silent and ends the trace
      {"F7 F9", kCalls, kDebugStep | kDebugTrace, Keys("", {kF7, kF9, kF9}),
       "E:dbg.ZOT:5; inner()\nD> Step into\nE:dbg.ZOT:2; print \"i\"\nD> Go\niE:dbg.ZOT:6; print \"m\"\nD> Go\nm",
       0},
      // "g" with trace runs on traced
      {"go traced", kCalls, kDebugStep | kDebugTrace, Keys("g"),
       "E:dbg.ZOT:5; inner()\nD> go\nE:dbg.ZOT:2; print \"i\"\niE:dbg.ZOT:3; end sub\n"
       "E:dbg.ZOT:6; print \"m\"\nmE:dbg.ZOT:7; end sub\n",
       0},
      // "e" and "o" switch the echo; other keys are ignored
      {"echo", kCalls, kDebugStep, Keys("qe", {VK_LEFT * 256}) + Keys("sogg"),
       "D> Echo on\nD> step\nE:dbg.ZOT:2; print \"i\"\niE:dbg.ZOT:3; end sub\n"
       "E:dbg.ZOT:6; print \"m\"\nD> Echo off\nD> go\nm", 0},
      // help by "?", "h" and F1
      {"help", kCalls, kDebugStep, Keys("?h", {kF1}) + Keys("G"),
       std::string("D> ") + kHelp + "D> " + kHelp + "D> " + kHelp + "D> Go\nim", 0},
      // "x" in main ends the run
      {"exit main", kCalls, kDebugStep, Keys("x"), "D> Exit\n", 1},
      // "x" in a callee ends that function; main goes on
      {"exit callee", kCalls, kDebugStep, Keys("SxG"), "D> Step into\nD> Exit\nCalling function return TK_ERR\nD> Go\nm", 0},
  };
  for (const auto& row : rows) {
    ScriptRun run = Run(row.script, row.flags, row.keys);
    EXPECT_EQ(row.output, run.output) << row.name;
    EXPECT_EQ(row.mainResult, run.mainResult) << row.name;
    // Keys left over go with the console.
    MSG m;
    while (PeekMessageA(&m, console_->hwnd, 0, 0, PM_REMOVE)) {
    }
    console_->keyRead = console_->keyWrite;
  }
}

TEST_F(Debugger, StopLineStopsBeforeTheNextLine) {
  // without "/D": the prompt before the line after "stop"; a skipped
  // "stop" does nothing
  ScriptRun run = Run(ReadScriptFile("stop.ZOT"), 0, Keys("g"));
  EXPECT_EQ("a|D> go\nb|c", run.output);
  EXPECT_EQ(0, run.mainResult);
}

TEST_F(Debugger, InteractiveLinesRunInTheStoppedScope) {
  const char* script =
      "sub main()\n"
      "x = 1\n"
      "print x\n"
      "end sub\n";
  const char* withY =
      "sub main()\n"
      "x = 1\n"
      "print x\n"
      "print y\n"
      "end sub\n";
  const struct {
    const char* name;
    const char* script;
    std::string keys;  // from the second line's prompt on
    std::string output;
  } rows[] = {
      // an assignment stays; "exit" goes back to the prompt
      {"assign", script, "ix = 5\rexit\rG", "D> step\nD> interactive\nI> I> D> Go\n5"},
      // an empty line goes back as well
      {"empty line", script, "ix = 5\r\rG", "D> step\nD> interactive\nI> I> D> Go\n5"},
      // a line of one character is a key of the step prompt
      {"key", script, "ix = 5\rg\r", "D> step\nD> interactive\nI> I> D> go\n5"},
      // a declaration stays
      {"dim", withY, "idim y as integer\ry = 9\r\rG", "D> step\nD> interactive\nI> I> I> D> Go\n19"},
      // flow typed there leaves the function's own flow as it was
      {"goto", script, "igoto nowhere\r\rG", "D> step\nD> interactive\nI> I> D> Go\n1"},
      {"end sub", script, "iend sub\r\rG", "D> step\nD> interactive\nI> I> D> Go\n1"},
      {"while", script, "iwhile (0)\r\rG", "D> step\nD> interactive\nI> I> D> Go\n1"},
      {"header", script, "isub other()\r\rG", "D> step\nD> interactive\nI> I> D> Go\n1"},
  };
  for (const auto& row : rows) {
    // Enter ("s") first: the character translated from it is not taken
    // as a key of its own
    std::vector<int> keys = std::vector<int>{kEnter} + Keys(row.keys);
    ScriptRun run = Run(row.script, kDebugStep, keys);
    EXPECT_EQ(row.output, run.output) << row.name;
    EXPECT_EQ(0, run.mainResult) << row.name;
    MSG m;
    while (PeekMessageA(&m, console_->hwnd, 0, 0, PM_REMOVE)) {
    }
    console_->keyRead = console_->keyWrite;
  }
}

TEST_F(Debugger, Views) {
  const char* scopes =
      "global g as integer\n"
      "dim m as integer\n"
      "type Pt\n"
      "x as integer\n"
      "end type\n"
      "sub helper(a)\n"
      "end sub\n"
      "sub main()\n"
      "dim v as integer\n"
      "v = 3\n"
      "end sub\n";
  const char* nested =
      "sub inner()\n"
      "print \"i\"\n"
      "end sub\n"
      "sub outer()\n"
      "inner()\n"
      "end sub\n"
      "sub main()\n"
      "outer()\n"
      "end sub\n";
  const char* control =
      "sub main()\n"
      "if (1) then\n"
      "i = 0\n"
      "while i < 1\n"
      "stop\n"
      "i = i + 1\n"
      "wend\n"
      "end if\n"
      "end sub\n";
  const struct {
    const char* name;
    const char* script;
    uint32_t flags;
    std::string keys;
    std::string output;
  } rows[] = {
      // the current, module and global scopes' variables; Enter at the
      // step prompt after "x" is a character here, ignored
      {"variables", scopes, kDebugStep, "ssvlmgx\rG",
       "D> step\nD> step\nD> view mode\nV> Locals:\nv = integer: 3\n\nV> Module Vars:\nLocals:\nm = integer: 0\n\n"
       "V> Global vars:\nLocals:\ng = integer: 0\n\nV> Exit\nD> Go\n"},
      // the types of the enclosing scopes, outermost first; the view help
      {"types", scopes, kDebugStep, "vtq?xG",
       "D> view mode\nV> \nPt: \n\nV> Help\nl\tView Locals vars\nm\tView Modul vars\ng\tView Global vars\n"
       "e\tView Module definitions\nt\tView Types\ns\tView Calling Stack\ne\tView function in environment\n"
       "x\tExit View Mode\nV> Exit\nD> Go\n"},
      // two calls deep: the innermost first, marked
      {"stack", nested, kDebugStep, "SSvsxGGG",
       "D> Step into\nD> Step into\nD> view mode\nV> Stack\n> inner; print \"i\"\nouter; inner()\nmain; outer()\n\n"
       "V> Exit\nD> Go\niD> Go\nD> Go\n"},
      // a "while" within an "if", stopped by a "stop" line
      {"control", control, 0, "vcxG", "D> view mode\nV> TK_IF Finished Executing\nTK_WHILE  Executing\nV> Exit\nD> Go\n"},
      // "i" goes on to interactive mode, whose assignment the view shows
      {"interactive", scopes, kDebugStep, "sviv = 7\r\rvlxG",
       "D> step\nD> view mode\nV> interactive\nI> I> D> view mode\nV> Locals:\nv = integer: 7\n\nV> Exit\nD> Go\n"},
  };
  for (const auto& row : rows) {
    ScriptRun run = Run(row.script, row.flags, Keys(row.keys));
    EXPECT_EQ(row.output, run.output) << row.name;
    MSG m;
    while (PeekMessageA(&m, console_->hwnd, 0, 0, PM_REMOVE)) {
    }
    console_->keyRead = console_->keyWrite;
  }
}

TEST_F(Debugger, ModuleView) {
  ScriptRun run = Run("dim m as integer\nsub helper(a)\nend sub\nsub main()\nend sub\n", kDebugStep, Keys("vexG"));
  const std::string dashes = "----------------------------------------------\n";
  EXPECT_EQ(0u, run.output.find("D> view mode\nV> " + dashes + "Module: INTERNAL\nFunctions:\n"
                                "function GetMainArgCount() as integer\n"))
      << run.output;
  EXPECT_NE(std::string::npos, run.output.find("Module Scope:\n" + dashes + "Module: dbg.ZOT\nFunctions:\n"
                                               "sub helper(a)\n\nsub main()\n\nModule Scope:\nm = integer: 0\n"
                                               "V> Exit\nD> Go\n"))
      << run.output;
}

TEST_F(Debugger, ProgramStopsAtItsConsole) {
  // "/Dt": the prompt before main's first line, in the program's own
  // console; "G" runs on silent
  testsupport::TempDir temp("zotadbg");
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(StartInterpreter(QLMX_INTERP_SCRIPTS, "/Dt startup.ZOT", temp.File("tee.txt"), &pi));
  HWND console = WaitForConsoleOf(pi.dwProcessId);
  if (!console) TerminateProcess(pi.hProcess, 99);
  ASSERT_TRUE(console);
  // The run waits at the prompt until the key comes.
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(pi.hProcess, 200));
  PostMessageA(console, WM_CHAR, 'G', 1);
  long code = testsupport::WaitExitPumping(pi.hProcess, 10000);
  if (code == -99) TerminateProcess(pi.hProcess, 99);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  EXPECT_EQ(0, code);
  std::ifstream in(temp.File("tee.txt"), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ("D> Go\n1|" + testsupport::BinDir() + "\\ZOTAxx.exe", text.str());
}
