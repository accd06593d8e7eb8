// Item execution: working directory, environment references, the failure
// message, refusals, the waiting window search and real starts.
#include <gtest/gtest.h>
#include <windows.h>
#include <fstream>
#include <string>
#include <vector>
#include "MenuTestSupport.h"
#include "app/Application.h"
#include "base/MsgBox.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "items/ItemExecute.h"
#include "shell/PathResolution.h"
#include "resources/LanguageStrings.h"

using namespace menutest;

namespace {

// One message box the code under test asked for, kept so that a test can check its wording and
// flags.
struct Box {
  std::string text;
  UINT flags;
};
std::vector<Box> g_boxes;
// Takes the place of the real box and answers IDOK at once, so a failing start does not stop the
// run. A null text is stored as an empty string, because a std::string must not be built from a
// null pointer.
int RecordBox(HWND, const char* text, const char* title, UINT flags) {
  g_boxes.push_back({text ? text : "", flags});
  return IDOK;
}
std::vector<std::string> g_recent;
void RecordRecent(GItem* item) { g_recent.push_back(item->Label.c_str()); }

// Execution is watched from outside: message boxes go to g_boxes and entries reported for the
// recent list go to g_recent. A test can thus tell a refusal, which leaves both empty, from a
// reported failure and from a real start.
class ExecuteTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureMenuEnvironment();
    g_boxes.clear();
    g_recent.clear();
    SetMessageBoxAnswerer(RecordBox);
    SetRecentListObserver(RecordRecent);
    live_ = GItem::LiveItems();
  }
  void TearDown() override {
    SetMessageBoxAnswerer(nullptr);
    SetRecentListObserver(nullptr);
    // Besides the item count, the waiting state must be back to nothing. A slot pointer left set
    // would make the next execution be refused as busy.
    EXPECT_EQ(GItem::LiveItems(), live_);
    EXPECT_EQ(WaitingWindowSlots, nullptr);
    EXPECT_EQ(WaitingForWindows, 0);
  }
  // Builds a throwaway entry, executes it and releases it, so a caller handles only the result:
  // above 32 for a started program and 0 for a refusal or a reported failure.
  INT_PTR Run(const std::string& label, const std::string& cmd, const std::string& params = "",
              const std::string& dir = "") {
    GItem* item = new INIItem;
    item->Label = label.c_str();
    item->Cmd = cmd.c_str();
    item->Params = params.c_str();
    item->WorkDir = dir.c_str();
    const INT_PTR r = ExecuteFileItem(&App, item, 0, nullptr);
    item->Release();
    return r;
  }
  TempDir dir;
  long live_ = 0;
};

}  // namespace

TEST(ExecutePaths, DefaultWorkingDirectoryOfACommand) {
  // A program in the root of a drive keeps the backslash, since "C:" alone means the current
  // directory of that drive. A bare name has no directory to offer and gives an empty string.
  struct Case {
    const char* command;
    const char* directory;
  } cases[] = {
      {"C:\\TOOLS\\X.EXE", "C:\\TOOLS"},
      {"C:\\X.EXE", "C:\\"},
      {"X.EXE", ""},
      {"\\\\server\\share\\x.exe", "\\\\server\\share"},
      {"C:\\A B\\C D\\run.exe", "C:\\A B\\C D"},
  };
  for (const Case& c : cases) EXPECT_STREQ(DefaultWorkingDirectory(c.command).c_str(), c.directory) << c.command;
}

TEST(ExecutePaths, EnvironmentReferencesAreReplacedOneAfterAnother) {
  SetEnvironmentVariableA("QLA", "alpha");
  // This value holds a reference itself, so "%QLB%" first becomes "%QLA%x" and then "alphax". That
  // is how "a%QLB%" ends as "aalphax".
  SetEnvironmentVariableA("QLB", "%QLA%x");
  SetEnvironmentVariableA("QLSELF", "[%QLSELF%]");
  struct Case {
    const char* what;
    const char* in;
    const char* out;
  } cases[] = {
      {"one reference", "%QLA%\\b", "alpha\\b"},
      {"a value with a reference", "a%QLB%", "aalphax"},
      {"an unknown name stops", "%QLNOSUCH%-%QLA%", "%QLNOSUCH%-%QLA%"},
      {"a backslash in the name stops", "%QL\\A%", "%QL\\A%"},
      {"a single percent sign stays", "50%", "50%"},
      {"no reference", "plain", "plain"},
  };
  for (const Case& c : cases) {
    Char text(c.in);
    ExpandEnvironmentRefs(text);
    EXPECT_STREQ(text.c_str(), c.out) << c.what;
  }
  // Each replacement wraps the reference in another pair of brackets: "[%QLSELF%]", then
  // "[[%QLSELF%]]". The check for "[[" asks for at least two rounds and leaves open where the
  // expansion gives up.
  Char self("%QLSELF%");
  ExpandEnvironmentRefs(self);  // must end
  EXPECT_NE(std::string(self.c_str()).find("[["), std::string::npos);
}

TEST_F(ExecuteTest, TheFailureMessageNamesFileParametersDirectoryAndReason) {
  struct Case {
    const char* what;
    const char* params;
    const char* dir;
    INT_PTR code;
    UINT reason;
    bool paramsLine, dirLine;
  } cases[] = {
      {"file not found, bare", "", "", 2, IDL_FILE_ERROR_FILE_NOT_FOUND, false, false},
      {"path not found with parameters", "-x", "", 3, IDL_FILE_ERROR_PATH_NOT_FOUND, true, false},
      {"no association with a directory", "", "C:\\work", 31, IDL_START_NO_ASSOCIATION, false, true},
      {"out of memory", "a", "C:\\", 0, IDL_START_OUT_OF_MEMORY, true, true},
      {"DDE busy", "", "", 30, IDL_START_DDE_BUSY, false, false},
  };
  for (const Case& c : cases) {
    const std::string text = StartFailureText(nullptr, "C:\\x.exe", c.params, c.dir, c.code).c_str();
    // The position must be 0, so the message has to begin with this text. The null verb passed
    // above comes out as the wording for opening.
    EXPECT_EQ(text.find(Language(IDL_START_FAILED) + Language(IDL_START_OPEN_VERB) + "\r\r" + Language(IDL_START_FILE) +
                        "\"C:\\x.exe\"\r\r"),
              0u)
        << c.what;
    EXPECT_EQ(text.find(Language(IDL_START_PARAMETERS)) != std::string::npos, c.paramsLine) << c.what;
    EXPECT_EQ(text.find(Language(IDL_START_DIRECTORY)) != std::string::npos, c.dirLine) << c.what;
    const std::string reason = Language(c.reason);
    // An empty language string would match the end of any text, so the check below would pass
    // without proving anything.
    ASSERT_FALSE(reason.empty()) << c.what;
    EXPECT_EQ(text.substr(text.size() - reason.size()), reason) << c.what;
  }
  const std::string other = StartFailureText("print", "f", "", "", 42).c_str();
  EXPECT_NE(other.find("print"), std::string::npos);
  // A code without its own wording ends in the general text followed by the number itself. The 2
  // added to the length stands for the digits of "42".
  EXPECT_EQ(other.substr(other.size() - (Language(IDL_START_UNKNOWN_ERROR).size() + 2)),
            Language(IDL_START_UNKNOWN_ERROR) + "42");
}

TEST_F(ExecuteTest, AMissingProgramIsReportedOnceAndNotRecorded) {
  const std::string missing = dir.File("missing.exe");
  EXPECT_EQ(Run("Missing", missing, "-a b", dir.path), 0);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_NE(g_boxes[0].text.find(missing), std::string::npos);
  // The parameters appear in the message within quotes, so blanks inside them remain recognisable.
  EXPECT_NE(g_boxes[0].text.find("\"-a b\""), std::string::npos);
  EXPECT_NE(g_boxes[0].text.find(Language(IDL_FILE_ERROR_FILE_NOT_FOUND)), std::string::npos);
  EXPECT_EQ(g_boxes[0].flags, static_cast<UINT>(MB_ICONHAND | MB_TOPMOST));
  EXPECT_TRUE(g_recent.empty());
}

TEST_F(ExecuteTest, AnExistingFileThatCannotStartIsReportedNotCountedAsStarted) {
  const std::string doc = dir.File("notes.qlzz");
  // The file has to exist, otherwise the start would fail with "file not found" before its missing
  // association mattered.
  std::ofstream(doc) << "text";
  EXPECT_EQ(Run("Document", doc), 0);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_NE(g_boxes[0].text.find(Language(IDL_START_NO_ASSOCIATION)), std::string::npos) << g_boxes[0].text;
  EXPECT_TRUE(g_recent.empty()) << "nothing started, nothing recorded";
}

namespace {
std::string g_runDialogCommand;
// Returning TRUE carries the enumeration on to the next window, and FALSE ends it once the dialog
// was found. The title is compared with the caption from the language strings, so the check
// follows the language in use.
BOOL CALLBACK CancelIfRunDialog(HWND window, LPARAM) {
  char title[64] = "";
  GetWindowTextA(window, title, sizeof title);
  if (!IsWindowVisible(window) || Language(IDL_RUN_DIALOG_CAPTION) != title) return TRUE;
  char command[260] = "";
  // The command is read before the cancel, because the field disappears together with the dialog.
  GetDlgItemTextA(window, 3103, command, sizeof command);
  g_runDialogCommand = command;
  // The cancel is posted, not sent, so the dialog handles it in its own message loop after this
  // callback has returned.
  PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
  return FALSE;
}
void CALLBACK CancelRunDialog(HWND, UINT, UINT_PTR, DWORD) {
  EnumThreadWindows(GetCurrentThreadId(), CancelIfRunDialog, 0);
}
}  // namespace

TEST_F(ExecuteTest, RefusalsStartNothing) {
  EXPECT_EQ(Run("Empty", ""), 0) << "an empty command";
  HWND slots[20] = {};
  // A non-null slot pointer is what marks an execution as waiting for its window. It points to a
  // local array here and must be cleared before the next Run and before the test ends.
  WaitingWindowSlots = slots;
  EXPECT_EQ(Run("Busy", "cmd.exe", "/c exit"), 0) << "another execution is waiting";
  WaitingWindowSlots = nullptr;
  keybd_event(VK_CONTROL, 0, 0, 0);
  // Asks whether the simulated key press really arrived, since the dialog expectations below make
  // sense only with Ctrl down.
  const bool ctrl = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
  // Ctrl asks for the Run dialog on the entry; it is cancelled as soon as
  // it shows (with the command it was given).
  g_runDialogCommand.clear();
  // Run does not return while the dialog is open, so the cancel has to come from inside. The timer
  // belongs to no window, and the dialog's own message loop calls it every 20 milliseconds.
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, CancelRunDialog);
  const INT_PTR r = Run("Edited", "cmd.exe", "/c exit");
  KillTimer(nullptr, timer);
  // The key goes up before anything is checked. It is system-wide state and would otherwise stay
  // down for the tests that follow.
  keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
  if (ctrl) {
    EXPECT_EQ(r, 0) << "the Run dialog was cancelled";
    EXPECT_EQ(g_runDialogCommand, "cmd.exe");
  }
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_TRUE(g_recent.empty());
}

TEST_F(ExecuteTest, AStartedProgramIsRecorded) {
  const INT_PTR r = Run("Shell", "cmd.exe", "/c exit", dir.path);
  // ShellExecute reports success with values above 32, which is also why the failure codes in the
  // message test stay below that.
  EXPECT_GT(r, 32);
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(g_recent, std::vector<std::string>{"Shell"});
}

TEST_F(ExecuteTest, AProgramWhoseWindowNeverComesIsNotPlacedAndNothingWaits) {
  GItem* item = new INIItem;
  item->Label = "Windowless";
  item->Cmd = "cmd.exe";
  item->Params = "/c exit";
  // A stored window position is what makes the execution wait for a window to place. The item is
  // built by hand because Run has no argument for it.
  item->WindowPosition = new WindowPosition;
  item->WindowPosition->iNormX = 10;
  const DWORD start = GetTickCount();
  EXPECT_EQ(ExecuteFileItem(&App, item, 0, nullptr), 0) << "no awaited window";
  // The limit of 900 leaves room for the coarse steps of GetTickCount. The unsigned subtraction
  // stays right even if the counter wraps during the wait.
  EXPECT_GE(GetTickCount() - start, 900u) << "about a second of waiting";
  EXPECT_EQ(WaitingWindowSlots, nullptr);
  EXPECT_EQ(WaitingForWindows, 0);
  EXPECT_EQ(g_recent, std::vector<std::string>{"Windowless"}) << "it was started";
  item->Release();
}

TEST(ExecuteWindows, TheFirstVisibleTitledWindowWithASystemMenuIsTaken) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "QLWaitTest";
  RegisterClassA(&wc);
  auto make = [&](const char* title, DWORD style, bool show) {
    HWND w = CreateWindowExA(0, wc.lpszClassName, title, style, 10, 10, 100, 80, nullptr, nullptr, wc.hInstance,
                             nullptr);
    // The window is shown without being activated, so the test does not take the focus away.
    if (show) ShowWindow(w, SW_SHOWNOACTIVATE);
    return w;
  };
  HWND hidden = make("Hidden", WS_OVERLAPPEDWINDOW, false);
  HWND untitled = make("", WS_OVERLAPPEDWINDOW, true);
  // WS_CAPTION alone does not include WS_SYSMENU, so this window is visible and titled but lacks
  // the system menu.
  HWND noMenu = make("No menu", WS_POPUP | WS_CAPTION, true);
  HWND good = make("Good", WS_OVERLAPPEDWINDOW, true);
  HWND later = make("Later", WS_OVERLAPPEDWINDOW, true);
  HWND gone = make("Gone", WS_OVERLAPPEDWINDOW, true);
  DestroyWindow(gone);
  // Each handle before "Good" fails for one reason: destroyed, hidden, without a title or without
  // a system menu. "Later" would qualify too, which shows that the slot order decides.
  HWND slots[20] = {gone, hidden, untitled, noMenu, good, later};
  EXPECT_EQ(FindWaitingWindow(slots), good);
  HWND none[20] = {hidden, untitled, noMenu};
  EXPECT_EQ(FindWaitingWindow(none), nullptr);
  HWND ended[20] = {untitled, nullptr, good};
  EXPECT_EQ(FindWaitingWindow(ended), nullptr) << "the walk ends at the first 0";
  for (HWND w : {hidden, untitled, noMenu, good, later}) DestroyWindow(w);
}

TEST_F(ExecuteTest, DroppedFilesBecomeArguments) {
  const std::string a = dir.File("a.txt");
  const std::string b = dir.File("b c.txt");
  std::ofstream(a) << "a";
  std::ofstream(b) << "b";
  GItem* first = new INIItem;
  first->Cmd = a.c_str();
  GItem* second = new INIItem;
  // This file is never created, and its path must be left out without ending the walk along the
  // chain.
  second->Cmd = dir.File("none.txt").c_str();
  GItem* third = new INIItem;
  third->Cmd = b.c_str();
  first->SetNext(second);
  second->SetNext(third);
  Char out;
  EXPECT_EQ(CollectItemPaths(first, out), 1);
  EXPECT_EQ(std::string(out.c_str()), a + " \"" + b + "\"");
  Char nothing;
  EXPECT_EQ(CollectItemPaths(nullptr, nothing), 0);
  third->Release();
  second->Release();
  first->Release();
}
