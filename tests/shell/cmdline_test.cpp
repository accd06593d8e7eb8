// The command line of hierarchical list windows: the prompt, the split of a
// typed line, each command against a recording stand-in of dirops32 and
// against the real one on a real tree, the programs a word starts, and the
// pane in a real list window (made and removed by its button, expanded and
// given back, Enter on an earlier line, keys and a close during a copy).
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "ShellTestSupport.h"
#include "app/AppConfig.h"
#include "app/Texts.h"
#include "app/window/Window.h"
#include "items/FileOperationSession.h"
#include "items/GItem.h"
#include "menuview/ItemListModel.h"
#include "menuview/ItemListWindow.h"
#include "menuview/ListWindows.h"
#include "menuview/MenuWindowStrip.h"
#include "menuview/MenuWindows.h"
#include "resources/LanguageStrings.h"
#include "shell/DirItems.h"
#include "shell/cmdline/CmdLine.h"

using namespace shelltest;

namespace {

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A set, so neither the order of a listing nor a repeated line matters. getline cuts at the line
// feed only, so the carriage return is taken off by hand: "one.txt\r\ntwo\r\n" gives {"one.txt",
// "two"}. Blank lines are dropped.
std::set<std::string> Lines(const std::string& text) {
  std::set<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.insert(line);
  }
  return lines;
}

// A text field without a pane in a hidden window of its own, with its
// interpreter bound to the library of the given file name (null: dirops32).
class FieldHost {
public:
  // The name has to be set before the interpreter is made, because the library is bound during
  // this constructor. If the edit control cannot be created, Interpreter is not set here.
  explicit FieldHost(const char* library) {
    SetFileOperationsLibraryName(library);
    parent_ = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 200, nullptr, nullptr, nullptr, nullptr);
    edit = new ZCmdLineEdit(nullptr, parent_);
    if (!edit->Create()) return;
    edit->Interpreter = new CmdLineInterpreter(edit, edit->hwnd);
  }
  // The parent is destroyed before the default library name returns, so the next test starts from
  // dirops32 again.
  ~FieldHost() {
    DestroyWindow(parent_);
    SetFileOperationsLibraryName(nullptr);
  }
  // What the line printed.
  std::string Run(const std::string& line) {
    // The interpreter prints into the field itself, so the field is emptied first; otherwise the
    // output of earlier lines would be returned too.
    edit->SetText("");
    edit->Interpreter->RunCommand(line.c_str());
    return edit->GetText();
  }
  ZCmdLineEdit* edit = nullptr;

private:
  HWND parent_ = nullptr;
};

// A full path for loading; FakeCalls and SetFakeStatus later find the loaded module by its base
// name alone.
std::string FakeLibrary() { return testsupport::BinDir() + "\\qlfakefop.dll"; }

// The calls the stand-in recorded since the last look, without the flags.
std::string FakeCalls(std::string* flags = nullptr) {
  // GetModuleHandle loads nothing, it only finds a DLL that is already in the process. When it is
  // absent, the marker text makes a comparison fail instead of passing as "no calls".
  HMODULE fake = GetModuleHandleA("qlfakefop.dll");
  auto log = fake ? reinterpret_cast<const char* (*)()>(GetProcAddress(fake, "FakeFopLog")) : nullptr;
  std::string all = log ? log() : "(stand-in not loaded)";
  std::string calls;
  std::istringstream in(all);
  for (std::string line; std::getline(in, line);) {
    // A log of "copy [a] [b]" and "flags FFFFFFFF00010000" gives "copy [a] [b];" as the calls and
    // the rest of the flags line in *flags. With several flags lines the last one wins; with none,
    // *flags keeps what the caller had in it.
    if (line.compare(0, 6, "flags ") == 0) {
      if (flags) *flags = line.substr(6);
    } else {
      calls += line + ";";
    }
  }
  return calls;
}

void SetFakeStatus(FOP_STATUS status) {
  HMODULE fake = GetModuleHandleA("qlfakefop.dll");
  auto set = fake ? reinterpret_cast<void (*)(FOP_STATUS)>(GetProcAddress(fake, "FakeFopSetStatus")) : nullptr;
  if (set) set(status);
}

}  // namespace

// Codes are upper case: $D, $E, $N, $S, $T, $V and $X each become one blank, and so do the
// lower-case $p and $g. A null directory makes $P vanish, "$$" gives one dollar sign, and a lone
// dollar sign at the end is dropped.
TEST(CmdLinePrompt, EachCodeExpandsAndTheDirectoryComesFromTheInterpreter) {
  const struct {
    const char* prompt;
    const char* directory;
    const char* expanded;
  } cases[] = {
      {"$P$G", nullptr, ">"},
      {"$P$G", "c:\\", "c:\\>"},
      {"$$$A$B$C$F$G$L$Q", nullptr, "$&|()><="},
      {"a$Hb", nullptr, "a\bb"},
      {"1$_2", nullptr, "1\r\n2"},
      {"$D$E$N$S$T$V$X", nullptr, "       "},
      {"$p$g", "c:\\", "  "},
      {"end$", nullptr, "end"},
      {"plain", "c:\\", "plain"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandPrompt(c.prompt, c.directory), c.expanded) << c.prompt;
}

// Options count only directly after the word: in "copy a -r b" the first argument is "a" and "-r
// b" is the second, unsplit. The second argument is the whole rest of the line. Only a small r
// among the options means recursive, so "xr" sets it and "R" does not. Dots do not end a word,
// which leaves "cd.." whole.
TEST(CmdLineSplit, WordOptionsAndTwoArguments) {
  const struct {
    const char* line;
    const char* word;
    const char* options;
    const char* first;
    const char* second;
    bool recursive;
  } cases[] = {
      {"copy -r a b", "copy", "r", "a", "b", true},
      {"copy a -r b", "copy", "", "a", "-r b", false},
      {"copy -R a b", "copy", "R", "a", "b", false},
      {"copy a b c", "copy", "", "a", "b c", false},
      {"copy /xr a b", "copy", "xr", "a", "b", true},
      {"CD x", "CD", "", "x", "", false},
      {"DIR", "DIR", "", "", "", false},
      {"cd..", "cd..", "", "", "", false},
      {"cd.", "cd.", "", "", "", false},
      {"del -q", "del", "q", "", "", false},
      {"", "", "", "", "", false},
  };
  for (const auto& c : cases) {
    const CmdLineWords w = SplitCmdLine(c.line);
    EXPECT_EQ(w.word, c.word) << c.line;
    EXPECT_EQ(w.options, c.options) << c.line;
    EXPECT_EQ(w.first, c.first) << c.line;
    EXPECT_EQ(w.second, c.second) << c.line;
    EXPECT_EQ(w.recursive, c.recursive) << c.line;
  }
}

// The rows share one interpreter and must stay in order: "CD x" is what makes the later "cwd" and
// "cd." print x. The flags of the two rows with -r differ from the others in a single bit,
// 00010000 against 00000000 in the lower half.
TEST(CmdLineCommands, EachWordReachesTheLibraryAsTyped) {
  EnsureShellEnvironment();
  FieldHost host(FakeLibrary().c_str());
  ASSERT_NE(host.edit->Interpreter->Handle, nullptr);
  // This look also takes the open record out of the log, so the first row starts with no calls.
  EXPECT_EQ(FakeCalls(), "open [c:\\] FFFFFFFF00000000;") << "one handle, opened at c:\\";
  const struct {
    const char* line;
    FOP_STATUS status;
    const char* calls;
    const char* flags;
    const char* output;
  } cases[] = {
      {"cd", FOP_OK, "", "FFFFFFFF00000000", "c:\\\r\n"},
      {"copy -r a b", FOP_OK, "copy [a] [b];", "FFFFFFFF00010000", ""},
      {"copy a -r b", FOP_OK, "copy [a] [-r b];", "FFFFFFFF00000000", ""},
      {"COPY a b c", FOP_OK, "copy [a] [b c];", "FFFFFFFF00000000", ""},
      {"cp a b", -12, "copy [a] [b];", "FFFFFFFF00000000", "Fake failure: S, T\r\n"},
      {"move a b", FOP_OK, "move [a] [b];", "FFFFFFFF00000000", ""},
      {"mv -r a b", FOP_OK, "move [a] [b];", "FFFFFFFF00010000", ""},
      {"del a", FOP_OK, "delete [a];", "FFFFFFFF00000000", ""},
      {"rm a", -15, "delete [a];", "FFFFFFFF00000000", "Fake failure: S, T\r\n"},
      {"mkdir d", FOP_OK, "mkdir [d];", "FFFFFFFF00000000", ""},
      {"rmdir d", FOP_OK, "rmdir [d];", "FFFFFFFF00000000", ""},
      {"DIR", FOP_OK, "dir [*.*];", "FFFFFFFF00000000", "one.txt\r\ntwo\r\n"},
      {"ls *.txt", FOP_OK, "dir [*.txt];", "FFFFFFFF00000000", "one.txt\r\ntwo\r\n"},
      {"CD x", FOP_OK, "cd [x];", "FFFFFFFF00000000", ""},
      {"cwd", FOP_OK, "", "FFFFFFFF00000000", "x\r\n"},
      {"cd.", FOP_OK, "", "FFFFFFFF00000000", "x\r\n"},
      {"cd..", FOP_OK, "cd [..];", "FFFFFFFF00000000", ""},
      {"exit", FOP_OK, "", "FFFFFFFF00000000", ""},
      {"cls", FOP_OK, "", "FFFFFFFF00000000", ""},
      {"", FOP_OK, "", "", ""},
      {"qlnosuchprogram a", FOP_OK, "", "FFFFFFFF00000000", "unkown cmd\r\n"},
  };
  for (const auto& c : cases) {
    // Set before the line runs, since the failing rows (-12 and -15) need the library call itself
    // to fail for the reason to be printed.
    SetFakeStatus(c.status);
    const std::string output = host.Run(c.line);
    // Fresh for each row, so a line that records no flags leaves it empty. That is what the empty
    // command line expects, while exit, cls and an unknown program still record theirs.
    std::string flags;
    EXPECT_EQ(FakeCalls(&flags), c.calls) << c.line;
    EXPECT_EQ(flags, c.flags) << c.line;
    EXPECT_EQ(output, c.output) << c.line;
  }
  SetFakeStatus(FOP_OK);
  EXPECT_EQ(host.edit->Interpreter->CurrentDirectory(), "c:\\up");
}

TEST(CmdLineCommands, WithoutTheLibraryEachLibraryCommandSaysSoAndProgramsStillStart) {
  EnsureShellEnvironment();
  // Must exist before the host, because the message box appears while the host is being
  // constructed.
  BoxCounter boxes;
  FieldHost host("qlnosuchlibrary.dll");
  EXPECT_EQ(boxes.Count(), 1) << "the library missing is told once, when the pane binds it";
  const std::string missing = std::string(LoadLanguageText(IDL_NO_FILEOPS_LIBRARY)) + "\r\n";
  // Even a plain cd and cwd, which only print the directory, need the library handle and give this
  // text instead.
  for (const char* line : {"cd", "cd x", "copy a b", "del a", "move a b", "mkdir d", "rmdir d", "ls", "cwd"})
    EXPECT_EQ(host.Run(line), missing) << line;
  // A word that is no command goes on to the program search, which does not depend on the library.
  EXPECT_EQ(host.Run("qlnosuchprogram"), "unkown cmd\r\n");
  EXPECT_EQ(host.Run("exit"), "");
  // Still the one box from the start: the failed commands wrote their message to the field only.
  EXPECT_EQ(boxes.Count(), 1);
}

TEST(CmdLineCommands, TheRealLibraryListsAndRefusesWithoutLosingAFile) {
  EnsureShellEnvironment();
  testsupport::TempDir work("qlcmdline");
  // Each file holds a different byte, so a wrong overwrite shows in the content and not just in
  // whether a file exists.
  WriteBytes(work.File("a.txt"), "A");
  WriteBytes(work.File("b.txt"), "B");
  WriteBytes(work.File("ro.txt"), "R");
  SetFileAttributesA(work.File("ro.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  CreateDirectoryA(work.File("sub").c_str(), nullptr);
  // Declared after work, so the field and its window are gone before the scratch directory object
  // is destroyed.
  FieldHost host(nullptr);
  ASSERT_NE(host.edit->Interpreter->Handle, nullptr);
  EXPECT_EQ(host.Run("cd"), "c:\\\r\n");
  EXPECT_EQ(host.Run("cd " + work.path), "");
  EXPECT_EQ(host.Run("cd"), work.path + "\r\n");
  // The library's listing: "." and ".." with the files (it leaves out a
  // subdirectory without an extension under "*.*").
  const std::set<std::string> listed = Lines(host.Run("ls"));
  for (const char* name : {"a.txt", "b.txt", "ro.txt"}) EXPECT_EQ(listed.count(name), 1u) << name;
  EXPECT_EQ(Lines(host.Run("ls *.txt")), (std::set<std::string>{"a.txt", "b.txt", "ro.txt"}));
  // Every question is answered with cancel: the existing target stays and
  // the library's reason is printed as "text: source, target".
  for (const char* line : {"copy a.txt b.txt", "move a.txt b.txt", "copy -r a.txt b.txt"}) {
    const std::string output = host.Run(line);
    EXPECT_NE(output.find(": "), std::string::npos) << line << ": " << output;
    EXPECT_NE(output.find(", "), std::string::npos) << line << ": " << output;
    // Stops here on shorter output: size() - 2 would wrap around below zero and substr would
    // throw.
    ASSERT_GE(output.size(), 2u) << line;
    EXPECT_EQ(output.substr(output.size() - 2), "\r\n") << line;
    EXPECT_EQ(ReadBytes(work.File("a.txt")), "A") << line;
    EXPECT_EQ(ReadBytes(work.File("b.txt")), "B") << line;
  }
  const std::string refused = host.Run("del ro.txt");
  EXPECT_NE(refused.find(": "), std::string::npos) << refused;
  EXPECT_EQ(ReadBytes(work.File("ro.txt")), "R") << "a read-only file is not deleted without a yes";
  EXPECT_NE(host.Run("mkdir").find(": "), std::string::npos) << "a missing argument is reported";
  // sub is an existing directory, so the file goes into it under its own name, and with nothing in
  // the way no question stops the copy.
  EXPECT_NE(host.Run("copy a.txt sub").find(" -> "), std::string::npos) << "the library's progress line";
  EXPECT_EQ(ReadBytes(work.File("sub\\a.txt")), "A");
  EXPECT_EQ(host.Run("cd.."), "");
  // Everything before the last backslash, which is the parent of the scratch directory.
  EXPECT_EQ(host.edit->Interpreter->CurrentDirectory(), work.path.substr(0, work.path.rfind('\\')));
  // Windows refuses to delete a read-only file, so the attribute comes off before work goes out of
  // scope.
  SetFileAttributesA(work.File("ro.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(CmdLineCommands, AWordStartsTheProgramItNamesWithItsArgumentsInThePanesDirectory) {
  EnsureShellEnvironment();
  testsupport::TempDir work("qlcmdprog");
  const std::string log = work.File("probe.log");
  // A batch file only: found on the third try.
  WriteBytes(work.File("qlbatprobe.bat"), "@echo %1 %2> \"" + work.File("bat.log") + "\"\r\n@cd >> \"" +
                                              work.File("bat.log") + "\"\r\n");
  // A program in a folder with a blank, found through the search path.
  const std::string blank = work.File("dir with blank");
  CreateDirectoryA(blank.c_str(), nullptr);
  // The new name exists in this folder only, so the start can succeed only through the search
  // path. The assertion comes before PATH is changed, so a failure here leaves the environment as
  // it was.
  ASSERT_TRUE(CopyFileA((testsupport::BinDir() + "\\qlzhandler.exe").c_str(), (blank + "\\qlexeprobe.exe").c_str(), FALSE));
  char oldPath[8192] = "";
  GetEnvironmentVariableA("PATH", oldPath, sizeof oldPath);
  // The folder goes in front of the old search path. Started programs inherit this process's
  // environment, which is also how the probe gets the name of its log.
  SetEnvironmentVariableA("PATH", (blank + ";" + oldPath).c_str());
  SetEnvironmentVariableA("QLZ_HANDLER_LOG", log.c_str());
  SetEnvironmentVariableA("QLZ_HANDLER_GO", nullptr);
  {
    FieldHost host(nullptr);
    EXPECT_EQ(host.Run("cd " + work.path), "");
    EXPECT_EQ(host.Run("qlbatprobe one two"), "");
    // The batch file runs on after Run has returned and writes its arguments first and its
    // directory second, so the wait is for both lines and not merely for the file.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return Lines(ReadBytes(work.File("bat.log"))).size() == 2; }, 20000))
        << ReadBytes(work.File("bat.log"));
    EXPECT_EQ(Lines(ReadBytes(work.File("bat.log"))), (std::set<std::string>{"one two", work.path}));
    EXPECT_EQ(host.Run("qlexeprobe x y"), "");
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !ReadBytes(log).empty(); }, 20000));
    const std::string line = ReadBytes(log);
    // The nested searches find the third bar, and the text before it is compared: with the
    // arguments x and y the record has to begin with "2|x|" and the directory set by cd.
    EXPECT_EQ(line.substr(0, line.find('|', line.find('|', line.find('|') + 1) + 1)), "2|x|" + work.path) << line;
    // The searched text includes the quote after .exe, so it matches only if the path with the
    // blank was quoted and the arguments follow outside the quotes.
    EXPECT_NE(line.find("dir with blank\\qlexeprobe.exe\" x y"), std::string::npos) << "quoted path: " << line;
  }
  // The environment belongs to the whole test process, so it is put back for the tests that
  // follow.
  SetEnvironmentVariableA("PATH", oldPath);
  SetEnvironmentVariableA("QLZ_HANDLER_LOG", nullptr);
}

// ---------------------------------------------------------------- the pane

namespace {

// Opens a list window over a directory with one file, x.txt. SetUp returns quietly if that fails,
// so each test first asserts that window is set.
class CmdLinePaneTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureShellEnvironment();
    // The configured path can be a null pointer, from which a std::string must not be built.
    savedIni_ = Config.IniPath.c_str() ? Config.IniPath.c_str() : "";
    WriteBytes(work.File("qlmx.ini"), "[CmdLine]\r\nSupportCmdLine=1\r\n");
    // Switched before the window is opened, so that the window is made under the INI file that
    // turns the command line on.
    Config.IniPath = work.File("qlmx.ini").c_str();
    CreateDirectoryA(work.File("list").c_str(), nullptr);
    WriteBytes(work.File("list\\x.txt"), "x");
    GItem* menu = StoredDirMenu(work.File("list"));
    const int made = OpenHierListWindow(menu);
    menu->Release();
    if (!made) return;
    // Opening returns only success or failure, so the handle is looked up among the top-level
    // windows. The callback captures nothing and gets the fixture through its LPARAM.
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
          DWORD pid = 0;
          GetWindowThreadProcessId(w, &pid);
          auto* self = reinterpret_cast<CmdLinePaneTest*>(p);
          // The process id is compared first, so WindowObjectOf is not asked about windows of
          // other programs.
          if (pid == GetCurrentProcessId() && dynamic_cast<HierListWindow*>(WindowObjectOf(w))) self->window = w;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(this));
  }
  void TearDown() override {
    // A test may already have closed the window itself.
    if (window && IsWindow(window)) DestroyWindow(window);
    Config.IniPath = savedIni_.c_str();
  }
  MenuWindow* Window() { return dynamic_cast<MenuWindow*>(WindowObjectOf(window)); }
  int ListHeight() {
    RECT r = {};
    GetWindowRect(Window()->List->hwnd, &r);
    return r.bottom - r.top;
  }
  // Zero without a pane. A client rectangle starts at 0, so its bottom is the height.
  int PaneHeight() {
    RECT r = {};
    if (Window()->CommandLine) GetClientRect(Window()->CommandLine->Window, &r);
    return r.bottom;
  }
  // A click on a strip's button, as the mouse gives it.
  static void Click(CaptionStrip* strip, int id) {
    // Pending painting is done before the button's rectangle is read. The click then lands in its
    // middle: edges 10 and 30 give 20.
    UpdateWindow(strip->Window);
    PanelButton* button = strip->FindButton(id);
    ASSERT_NE(button, nullptr) << id;
    const LPARAM at = MAKELPARAM((button->Rect.left + button->Rect.right) / 2, (button->Rect.top + button->Rect.bottom) / 2);
    SendMessageA(strip->Window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(strip->Window, WM_LBUTTONUP, 0, at);
  }
  // The command runs inside the sent key-down, and a close during it can destroy the field. The
  // handle is therefore taken beforehand and tested before the key-up, whose two top bits mark a
  // key that was down and is being released.
  void Enter() {
    HWND edit = Window()->CommandLine->Edit->hwnd;
    SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 1);
    if (IsWindow(edit)) SendMessageA(edit, WM_KEYUP, VK_RETURN, 0xC0000001);
  }
  std::string Text() { return Window()->CommandLine->Edit->GetText(); }
  // Replaces the whole text, prompt included, so callers write the prompt in front of the command
  // themselves.
  void Type(const std::string& text) {
    ZCmdLineEdit* edit = Window()->CommandLine->Edit;
    edit->SetText(text.c_str());
    edit->CaretToEnd();
  }

  testsupport::TempDir work{"qlcmdpane"};
  HWND window = nullptr;

private:
  std::string savedIni_;
};

}  // namespace

TEST_F(CmdLinePaneTest, TheButtonMakesThePaneWhoseLinesRunAndWhoseToggleTakesTheListsHeight) {
  ASSERT_NE(window, nullptr);
  MenuWindow* w = Window();
  ASSERT_NE(w->Strip, nullptr);
  // Measured before the pane exists; the later heights are checked against it.
  const int full = ListHeight();
  Click(w->Strip, 57);
  ASSERT_NE(w->CommandLine, nullptr) << "button 57 makes the pane";
  ASSERT_TRUE(testsupport::PumpUntil([&] { return PaneHeight() == 20; }, 5000)) << PaneHeight();
  EXPECT_EQ(ListHeight(), full - 20);
  EXPECT_EQ(Text(), ">") << "no directory before the first line";

  // One line: the output goes when the next prompt replaces the text.
  Type(">cd " + work.File("list"));
  Enter();
  EXPECT_EQ(Text(), work.File("list") + ">");
  Type(work.File("list") + ">ls");
  Enter();
  EXPECT_EQ(Text(), work.File("list") + ">");
  Type("cd");  // shorter than the prompt: an empty command
  Enter();
  EXPECT_EQ(Text(), work.File("list") + ">");

  // The console takes all the room above the strip; Enter on an earlier
  // line runs the last one.
  Click(w->CommandLine, 55);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return ListHeight() == 0; }, 5000)) << ListHeight();
  EXPECT_EQ(PaneHeight(), full);
  const std::string prompt = work.File("list") + ">";
  Type(prompt + "mkdir first\r\n" + prompt + "mkdir last");
  // Position 2 lies in the first line, while the command expected to run stands in the second.
  SendMessageA(w->CommandLine->Edit->hwnd, EM_SETSEL, 2, 2);
  Enter();
  EXPECT_TRUE(Exists(work.File("list\\last")));
  EXPECT_FALSE(Exists(work.File("list\\first")));
  EXPECT_EQ(Text(), prompt + "mkdir first\r\n" + prompt + "mkdir last\r\n" + prompt) << "the console keeps its lines";
  Type(prompt + "ls *.txt");
  Enter();
  EXPECT_EQ(Text(), prompt + "ls *.txt\r\nx.txt\r\n" + prompt);

  // The same button gives the list its room back, less the 20 pixels of the one-line pane; only
  // removing the pane restores the full height.
  Click(w->CommandLine, 55);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return ListHeight() == full - 20; }, 5000)) << ListHeight();
  Click(w->Strip, 57);
  EXPECT_EQ(w->CommandLine, nullptr) << "the button again removes the pane";
  ASSERT_TRUE(testsupport::PumpUntil([&] { return ListHeight() == full; }, 5000)) << ListHeight();
}

TEST_F(CmdLinePaneTest, KeysDuringACopyRunNothingAndACloseStopsItWithoutATrace) {
  ASSERT_NE(window, nullptr);
  const std::string big = work.File("list\\big.bin");
  {
    HANDLE f = CreateFileA(big.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    // 64 << 20 is 67108864 bytes. Moving the file pointer and setting the end there gives the file
    // its size without writing data, and makes the copy long enough for waiting messages to be
    // handled during it.
    size.QuadPart = 64ll << 20;
    SetFilePointerEx(f, size, nullptr, FILE_BEGIN);
    SetEndOfFile(f);
    CloseHandle(f);
  }
  Click(Window()->Strip, 57);
  ASSERT_NE(Window()->CommandLine, nullptr);
  Type(">cd " + work.File("list"));
  Enter();
  const std::string prompt = work.File("list") + ">";

  // Keys that wait while the copy runs go nowhere.
  HWND edit = Window()->CommandLine->Edit->hwnd;
  // Posted messages stay in the queue while Type and Enter act at once through direct calls and
  // sent messages. The keys are therefore first fetched when the running copy handles messages.
  for (char c : std::string("mkdir zz")) PostMessageA(edit, WM_CHAR, static_cast<WPARAM>(c), 1);
  PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 1);
  Type(prompt + "copy big.bin copy1.bin");
  Enter();
  // Gives any key still queued the chance to arrive, so the checks below would see its text or its
  // directory.
  testsupport::PumpFor(50);
  EXPECT_EQ(shelltest::FileSize(work.File("list\\copy1.bin")), 64ll << 20);
  EXPECT_FALSE(Exists(work.File("list\\zz")));
  EXPECT_EQ(Text().find("mkdir zz"), std::string::npos) << Text();

  // A close while the copy runs: the copy stops, no partial target stays,
  // and the window goes once the library returned.
  PostMessageA(window, WM_CLOSE, 0, 0);
  Type(prompt + "copy big.bin copy2.bin");
  Enter();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(Exists(work.File("list\\copy2.bin")));
  EXPECT_EQ(shelltest::FileSize(big), 64ll << 20);
  // The window is gone and its handle may be reused, so TearDown must not try it.
  window = nullptr;
}
