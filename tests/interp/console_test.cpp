// The console window "WIO" on the display: its text buffer, the keys and
// the clipboard, and the end of the program when its last console closes.
#include <gtest/gtest.h>
#include "interp/ConsoleWindow.h"
#include "tests/interp/InterpTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace interptest;

namespace {

class Console : public ::testing::Test {
protected:
  void SetUp() override {
    previous_ = InstalledConsoleSink();
    SetConsoleSink(nullptr);
    ResetConsoleState();
  }
  void TearDown() override {
    CloseAllConsoles();
    // The last console's end posted the quit message: take it away.
    MSG m;
    while (PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    ResetConsoleState();
    SetConsoleSink(previous_);
  }
  // Posts characters to the console window.
  static void Type(WIO* w, const std::string& text) {
    for (char c : text) PostMessageA(w->hwnd, WM_CHAR, static_cast<unsigned char>(c), 1);
  }
  static void CtrlKey(WIO* w, char key) {
    BYTE state[256];
    GetKeyboardState(state);
    state[VK_CONTROL] = 0x80;
    SetKeyboardState(state);
    SendMessageA(w->hwnd, WM_KEYDOWN, key, 1);
    state[VK_CONTROL] = 0;
    SetKeyboardState(state);
  }
  static void PutOnClipboard(const char* text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
    memcpy(GlobalLock(data), text, strlen(text) + 1);
    GlobalUnlock(data);
    SetClipboardData(CF_TEXT, data);
    CloseClipboard();
  }
  static std::string ClipboardText() {
    std::string text;
    if (!OpenClipboard(nullptr)) return "(not opened)";
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
      text = static_cast<const char*>(GlobalLock(data));
      GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
  }

private:
  ConsoleSink* previous_ = nullptr;
};

}  // namespace

TEST_F(Console, FirstOutputOpensTheWindow) {
  EXPECT_EQ(0, OpenConsoleCount());
  ConsolePrintf("%s", "hello");
  HWND hwnd = FindWindowA("WIO", "WIO");
  ASSERT_TRUE(hwnd);
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_EQ(1, OpenConsoleCount());
  WIO* w = CurrentConsole();
  ASSERT_TRUE(w);
  EXPECT_EQ(hwnd, w->hwnd);
  EXPECT_EQ(8192u, w->bufferSize);
  EXPECT_EQ("hello", w->Text());
  // The object sits in the window's second pointer-sized slot.
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(w), GetWindowLongPtrA(hwnd, sizeof(LONG_PTR)));
}

TEST_F(Console, ControlCharactersAndWrapping) {
  const struct {
    std::string text;
    std::string buffer;
  } rows[] = {
      {"a\tb", "a       b"},
      {"abcdefgh\tx", "abcdefgh        x"},
      {"abc\rx", "xbc"},
      {"ab\b", "a"},
      {"x\ny\b\b\bz", "x\nz"},  // not before the start of the input line
      {"abc\x1b" "d", "d"},
      {"one\ntwo", "one\ntwo"},
      {std::string(200, 'w'), std::string(127, 'w') + "\n" + std::string(73, 'w')},
      {std::string(127, 'w') + "\n", std::string(127, 'w') + "\n"},
  };
  for (const auto& row : rows) {
    WIO* w = CurrentConsole();
    ASSERT_TRUE(w);
    ConsoleReset(w);
    ConsoleWriteText(row.text.c_str(), row.text.size());
    EXPECT_EQ(row.buffer, w->Text()) << row.text.substr(0, 20);
  }
}

TEST_F(Console, OverflowKeepsTheNewestLines) {
  WIO* w = CurrentConsole();
  ASSERT_TRUE(w);
  for (int i = 0; i < 2000; ++i) ConsolePrintf("line %d\n", i);
  std::string text = w->Text();
  EXPECT_LT(w->used, 8192u);
  EXPECT_EQ(0u, text.find("line ")) << "whole lines are dropped";
  EXPECT_NE(std::string::npos, text.find("line 1999\n"));
  EXPECT_EQ(std::string::npos, text.find("line 0\n"));
  EXPECT_EQ(std::string::npos, text.find("line 1000\n"));
  // The kept lines follow one another.
  int first = atoi(text.c_str() + 5);
  std::string expected;
  for (int i = first; i < 2000; ++i) expected += "line " + std::to_string(i) + "\n";
  EXPECT_EQ(expected, text);
  // A text longer than the buffer keeps its end.
  std::string big(20000, 'b');
  big += "end";
  ConsoleWriteText(big.c_str(), big.size());
  EXPECT_NE(std::string::npos, w->Text().find("bbbend"));
  EXPECT_LT(w->used, 8192u);
}

TEST_F(Console, TypedKeysMakeAnEditedLine) {
  ConsolePrintf("I> ");
  WIO* w = CurrentConsole();
  ASSERT_TRUE(w);
  Type(w, "abx\bc\x1bxyz\b!\r");
  char line[260];
  ASSERT_TRUE(ConsoleGetLine(line, sizeof line));
  EXPECT_STREQ("xy!", line);
  EXPECT_EQ("I> xy!\n", w->Text());

  // Beyond the capacity characters are dropped until the line ends.
  Type(w, "abcdefgh\r");
  char small[4];
  ASSERT_TRUE(ConsoleGetLine(small, sizeof small));
  EXPECT_STREQ("abc", small);

  // Ctrl+Z ends the input.
  Type(w, "q\x1a");
  EXPECT_EQ(nullptr, ConsoleGetLine(line, sizeof line));

  // A full key ring drops what does not fit.
  Type(w, std::string(300, 'k'));
  testsupport::PumpFor(200);
  EXPECT_EQ(255, (w->keyWrite - w->keyRead + 256) % 256);
}

TEST_F(Console, WaitKeyGivesACharacterOrAKeyCodeTimes256) {
  ConsolePrintf("D> ");
  WIO* w = CurrentConsole();
  ASSERT_TRUE(w);
  const struct {
    UINT message;
    WPARAM key;
    UINT thenMessage;  // 0: none
    WPARAM thenKey;
    int expected;
  } rows[] = {
      {WM_CHAR, 'g', 0, 0, 'g'},
      {WM_CHAR, 'G', 0, 0, 'G'},
      {WM_KEYDOWN, VK_RETURN, 0, 0, 3328},
      {WM_KEYDOWN, VK_F1, 0, 0, 28672},
      {WM_KEYDOWN, VK_F8, 0, 0, 30464},
      {WM_KEYDOWN, VK_LEFT, 0, 0, VK_LEFT * 256},
      // a key among the letters and digits waits for its character
      {WM_KEYDOWN, VK_LWIN, WM_CHAR, 'q', 'q'},
  };
  for (const auto& row : rows) {
    PostMessageA(w->hwnd, row.message, row.key, 1);
    if (row.thenMessage) PostMessageA(w->hwnd, row.thenMessage, row.thenKey, 1);
    EXPECT_EQ(row.expected, ConsoleWaitKey()) << row.key;
    // What the key left behind (a character translated from it) is not
    // the next row's.
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    w->keyRead = w->keyWrite;
  }
  // The key waited for goes nowhere else: the line input sees none of it.
  EXPECT_EQ("D> ", w->Text());

  // The console closed while waiting: 0.
  PostMessageA(w->hwnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(0, ConsoleWaitKey());
  EXPECT_EQ(0, OpenConsoleCount());
  // Without a console there is nothing to wait for.
  EXPECT_EQ(0, ConsoleWaitKey());
}

TEST_F(Console, PasteTypesTheClipboard) {
  ConsolePrintf("> ");
  WIO* w = CurrentConsole();
  ASSERT_TRUE(w);
  PutOnClipboard("pasted text\r\nnext");
  CtrlKey(w, 'V');
  char line[260];
  ASSERT_TRUE(ConsoleGetLine(line, sizeof line));
  EXPECT_STREQ("pasted text", line);
  Type(w, "\r");
  ASSERT_TRUE(ConsoleGetLine(line, sizeof line));
  EXPECT_STREQ("next", line);
}

// Pasted text is typed up to its zero, or up to the end of its block when
// another program left the zero out: here the block ends where readable
// memory ends.
TEST_F(Console, PasteStopsAtTheEndOfAnUnterminatedBlock) {
  ConsolePrintf("> ");
  WIO* w = CurrentConsole();
  ASSERT_TRUE(w);
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  const size_t page = info.dwPageSize;
  char* pages = static_cast<char*>(VirtualAlloc(nullptr, 2 * page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  ASSERT_TRUE(pages);
  DWORD old = 0;
  ASSERT_TRUE(VirtualProtect(pages + page, page, PAGE_NOACCESS, &old));
  const char text[] = "no\r\nzero";
  char* block = pages + page - (sizeof text - 1);
  memcpy(block, text, sizeof text - 1);
  w->TypePasted(block, sizeof text - 1);
  Type(w, "\r");
  char line[260];
  ASSERT_TRUE(ConsoleGetLine(line, sizeof line));
  EXPECT_STREQ("no", line);
  ASSERT_TRUE(ConsoleGetLine(line, sizeof line));
  EXPECT_STREQ("zero", line);
  VirtualFree(pages, 0, MEM_RELEASE);
}

TEST_F(Console, MouseSelectionCopiesWithLineFeeds) {
  ConsolePrintf("first line\nsecond line\nthird");
  WIO* w = CurrentConsole();
  ASSERT_TRUE(w);
  testsupport::PumpFor(50);
  int cw = w->charWidth, ch = w->charHeight;
  // From "line" of the first line to "sec" of the second.
  SendMessageA(w->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(6 * cw + 1, ch / 2));
  SendMessageA(w->hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2 * cw + 1, ch + ch / 2));
  SendMessageA(w->hwnd, WM_LBUTTONUP, 0, MAKELPARAM(2 * cw + 1, ch + ch / 2));
  PutOnClipboard("unchanged");
  CtrlKey(w, 'C');
  EXPECT_EQ("line\nsec", ClipboardText());
  // A single character is not copied.
  SendMessageA(w->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, ch / 2));
  CtrlKey(w, 'C');
  EXPECT_EQ("line\nsec", ClipboardText());
}

TEST_F(Console, ClosingTheLastConsoleWhileAScriptPrintsEndsTheProgram) {
  // ZOTAxx prints without end; its console is closed under it.
  testsupport::TempDir temp("zota");
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(StartInterpreter(QLMX_INTERP_SCRIPTS, "endless.ZOT", temp.File("tee.txt"), &pi));
  HWND console = WaitForConsoleOf(pi.dwProcessId);
  if (!console) TerminateProcess(pi.hProcess, 99);
  ASSERT_TRUE(console);
  PostMessageA(console, WM_CLOSE, 0, 0);
  long code = testsupport::WaitExitPumping(pi.hProcess, 10000);
  if (code == -99) TerminateProcess(pi.hProcess, 99);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  EXPECT_EQ(-1, code);
}

namespace {

LRESULT CALLBACK RefuseConsoles(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    auto* create = reinterpret_cast<CBT_CREATEWNDA*>(lParam);
    if (!IS_INTRESOURCE(create->lpcs->lpszClass) && strcmp(create->lpcs->lpszClass, "WIO") == 0) return 1;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

TEST_F(Console, AConsoleThatCannotBeMadeEndsTheProgram) {
  HHOOK hook = SetWindowsHookExA(WH_CBT, RefuseConsoles, nullptr, GetCurrentThreadId());
  ASSERT_TRUE(hook);
  EndCatcher catcher;
  int code = 0;
  try {
    ConsolePrintf("lost");
  } catch (const ProgramEnded& e) {
    code = e.code;
  }
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(-1, code);
  EXPECT_EQ(0, OpenConsoleCount());
  EXPECT_FALSE(FindWindowA("WIO", nullptr));
}

TEST_F(Console, AfterTheRunEscapeClosesTheInactiveConsole) {
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(StartInterpreter(QLMX_INTERP_SCRIPTS, "loops.ZOT", "", &pi));
  HWND console = WaitForConsoleOf(pi.dwProcessId);
  if (!console) TerminateProcess(pi.hProcess, 99);
  ASSERT_TRUE(console);
  char title[64] = "";
  EXPECT_TRUE(testsupport::PumpUntil(
      [&] {
        GetWindowTextA(console, title, sizeof title);
        return strcmp(title, "Inactive: WIO") == 0;
      },
      10000))
      << title;
  // The run is over but the program waits for its console.
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(pi.hProcess, 200));
  PostMessageA(console, WM_KEYDOWN, VK_ESCAPE, 1);
  long code = testsupport::WaitExitPumping(pi.hProcess, 10000);
  if (code == -99) TerminateProcess(pi.hProcess, 99);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  EXPECT_EQ(0, code);
}

TEST_F(Console, GetcAnswersAPostedKey) {
  ConsolePrintf("> ");
  WIO* w = CurrentConsole();
  ASSERT_TRUE(w);
  // A character, then a key without one.
  PostMessageA(w->hwnd, WM_CHAR, 'k', 1);
  PostMessageA(w->hwnd, WM_KEYDOWN, VK_F1, 1);
  ScriptRun run = RunScriptText("sub main()\n  a = getc()\n  b = getc()\n  print a + \"|\" + Len(b)\nend sub\n");
  EXPECT_EQ("k|0", run.output);
}
