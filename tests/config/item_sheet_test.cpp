// The item property sheets run as real dialogs in this process: a script
// on a thread timer works the sheet by control id while its modal loop
// runs, the message-box helper answers (and records) every box, and the
// edited item is checked afterwards.
#include <gtest/gtest.h>
#include <windows.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "app/Texts.h"
#include "app/window/BrowseButtons.h"
#include "app/window/TabControl.h"
#include "base/MsgBox.h"
#include "commands/CommandFillers.h"
#include "config/EditItemDialog.h"
#include "config/ItemSheet.h"
#include "config/RunDialog.h"
#include "items/GItem.h"
#include "items/GlobalHotkeys.h"
#include "items/HotkeyEdit.h"
#include "items/INIItem.h"
#include "items/ItemTree.h"
#include "items/ProfileStore.h"
#include "menuview/ItemColumns.h"
#include "menuview/ItemListModel.h"
#include "menuview/ListWindows.h"
#include "menuview/MenuWindows.h"
#include "shell/DirItems.h"
#include "resources/LanguageStrings.h"
#include "tests/support/TestSupport.h"
#include "winmgr/WindowCommands.h"

namespace {

using testsupport::TempDir;

// One message box the code under test asked for. RecordBox turns a null text or title into an
// empty string, so the checks can compare both as plain strings.
struct Box {
  std::string text, title;
  UINT flags;
};
// The boxes in the order they were asked for. SetUp empties the list, and tests that run several
// cases empty it again per case, because the checks count boxes and look at index 0.
std::vector<Box> g_boxes;
// The reply to the next yes/no question, IDNO unless a test sets it. The loops over cases set it
// per case, since a value left by one case would carry over into the next.
int g_answer = IDNO;
// Stands in for the real box, so no second modal loop starts and the script is not held up. The
// single bit of MB_YESNO (4) decides the reply. For example MB_YESNO with MB_ICONQUESTION is 0x24,
// and 0x24 & 4 is not zero, so g_answer comes back. MB_ICONHAND with MB_TOPMOST has that bit clear
// and gets IDOK.
int RecordBox(HWND, const char* text, const char* title, UINT flags) {
  g_boxes.push_back({text ? text : "", title ? title : "", flags});
  return (flags & MB_YESNO) ? g_answer : IDOK;
}
// Looks up an expected text by its string id at run time, so the checks compare with the program's
// own wording instead of repeating it here.
std::string Text(UINT id) {
  char buf[1024];
  return LoadLanguageText(id, buf, sizeof buf);
}

// ---- the script that works the sheet

using Step = std::function<void(HWND)>;
// The dialog found on the current tick. ScriptTick sets it to null before it searches, so the
// handle of a dialog that has closed is not used again.
HWND g_sheet = nullptr;
// The title of the dialog the script works at the moment. A step may change it to move the script
// to another dialog; until a visible dialog with that title exists the script waits.
std::string g_caption;
std::vector<Step> g_steps;
// Index of the step to run on the next tick. It already points past the running step, and WaitFor
// relies on that when it counts it back by one to be run again.
size_t g_next = 0;
DWORD g_started = 0;
// Set by a step that RunScripted puts in front of the test's own steps, so it tells whether the
// dialog came up under the expected title at all.
bool g_seen = false;

// Accepts a window of the system's dialog class (#32770) with exactly the wanted title, once it is
// visible, so no step reaches a dialog still being set up. Returning FALSE ends the enumeration at
// the first match. The title is read into 64 bytes, so a caption longer than 63 characters would
// be cut and could not match.
BOOL CALLBACK FindSheet(HWND window, LPARAM) {
  char cls[32] = "", title[64] = "";
  GetClassNameA(window, cls, sizeof cls);
  GetWindowTextA(window, title, sizeof title);
  if (std::string(cls) == "#32770" && g_caption == title && IsWindowVisible(window)) {
    g_sheet = window;
    return FALSE;
  }
  return TRUE;
}

// Called from whatever message loop is running on this thread, which is the dialog's own modal
// loop. It runs at most one step per tick, so messages posted by one step can be handled before
// the next. A tick that finds no matching dialog uses up no step; the script just waits for the
// dialog to appear.
void CALLBACK ScriptTick(HWND, UINT, UINT_PTR, DWORD) {
  g_sheet = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindSheet, 0);
  if (!g_sheet) return;
  if (g_next < g_steps.size()) {
    // The index moves on before the step runs, because a step may open a further dialog whose loop
    // brings new ticks while this call is still active; these must go on with the following step.
    // The step is copied out of the vector so that it does not depend on the vector while it runs.
    Step step = g_steps[g_next++];
    step(g_sheet);
    return;
  }
  // Every step done and the sheet still open: a close was refused; the
  // test fails on its checks.
  if (GetTickCount() - g_started > 8000) SendMessageA(g_sheet, WM_COMMAND, IDCANCEL, 0);
}

// Runs what opens a dialog with the script's steps worked from a timer on
// this thread, from the first step.
template <class F>
void RunScripted(F&& run) {
  // The caption and the steps are globals that the caller must have set before this point; here
  // just the position and the start time are reset.
  g_next = 0;
  g_started = GetTickCount();
  // Without a window the timer belongs to the thread, the id passed in is ignored and Windows
  // makes up a new one. That returned id is what KillTimer needs. The call to run() blocks until
  // the dialog has closed, and the ticks arrive meanwhile.
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, ScriptTick);
  run();
  KillTimer(nullptr, timer);
}

// Runs the sheet with the script; whether the sheet was there for it, and
// its result.
bool RunScripted(TabbedPropertyDialog& sheet, const char* caption, std::vector<Step> steps, INT_PTR& result) {
  g_caption = caption;
  g_steps = std::move(steps);
  // This extra step takes the first tick on which the dialog is found. The tests wrap the call in
  // ASSERT_TRUE, so a dialog that did not show under its title is reported as such and not as a
  // row of wrong field values.
  g_steps.insert(g_steps.begin(), [](HWND) { g_seen = true; });
  g_seen = false;
  RunScripted([&] { result = sheet.Run(); });
  return g_seen;
}

// Sends the command a button click would give its parent. SendMessage returns after the dialog has
// handled it, so the boxes and stored values it caused are there when the next step runs.
void Press(HWND sheet, int id) { SendMessageA(sheet, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
// Makes a step that fills a field. The text is captured by value because the step runs later, from
// a copy. SetDlgItemText looks among the direct children of the window, so the tests count on the
// controls of the pages being children of the sheet itself, reachable while another tab is in
// front.
Step Set(int id, std::string text) {
  return [id, text](HWND s) { SetDlgItemTextA(s, id, text.c_str()); };
}
Step Ok() {
  return [](HWND s) { Press(s, IDOK); };
}
Step Cancel() {
  return [](HWND s) { Press(s, IDCANCEL); };
}
// Reads a control's text as it stands in the dialog, which may differ from what the item holds
// until OK has stored it. Text beyond 1099 characters would be cut.
std::string Field(HWND sheet, int id) {
  char text[1100] = "";
  GetDlgItemTextA(sheet, id, text, sizeof text);
  return text;
}
// A step that comes again on the next tick until the condition holds (for
// at most ten seconds from its own first run).
Step WaitFor(std::function<bool(HWND)> condition) {
  // The start time sits behind a shared pointer because ScriptTick runs a fresh copy of the step
  // on each tick. A time captured by value would be set in that copy and lost, and the ten seconds
  // would begin anew each time.
  auto since = std::make_shared<DWORD>(0);
  return [condition, since](HWND s) {
    // Zero means the step has not run yet, so the limit counts from its own first run and not from
    // the start of the script.
    if (!*since) *since = GetTickCount();
    // Takes back the advance ScriptTick has just made: while step 1 runs the index is 2, and this
    // makes it 1, so the same step comes again on the next tick. After ten seconds the script goes
    // on regardless and the test's own checks report the difference.
    if (!condition(s) && GetTickCount() - *since < 10000) --g_next;
  };
}
// Holds the script until the control with this id has the focus, because the focus may be set
// after the dialog has become visible.
Step WaitForFocus(int id) {
  return WaitFor([id](HWND) { return GetDlgCtrlID(GetFocus()) == id; });
}

// Records whether the sheet is still up and what a field holds.
Step Look(bool& open, int id = 0, std::string* text = nullptr) {
  // Writes to the caller's variables by reference, so they must outlive the run. If the dialog has
  // closed, ScriptTick does not find it and this step does not run; open then keeps its starting
  // value, which is why the tests start it as false.
  return [&open, id, text](HWND s) {
    open = IsWindowVisible(s) != 0;
    if (text) *text = Field(s, id);
  };
}

// Creates an empty file, or empties one that exists. That is enough for checks that a program
// exists, and the icon tests use the same empty file as one that holds no icons. A failed ASSERT
// leaves just this helper, though the test is marked as failed.
void Touch(const std::string& path) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
  CloseHandle(h);
}

// The four texts of the Executable page, copied out of an item so that a state taken before the
// dialog can be compared with the one after it.
struct Fields {
  std::string label, cmd, params, workDir;
};
// The strings are copied, so the result keeps its values when the sheet changes the item
// afterwards.
Fields Of(GItem* item) {
  return {item->Label.c_str(), item->Cmd.c_str(), item->Params.c_str(), item->WorkDir.c_str()};
}
bool operator==(const Fields& a, const Fields& b) {
  return a.label == b.label && a.cmd == b.cmd && a.params == b.params && a.workDir == b.workDir;
}
// Lets a failed comparison print the four texts readably, in the form {Editor|C:\x.exe|-q|C:\}.
std::ostream& operator<<(std::ostream& os, const Fields& f) {
  return os << "{" << f.label << "|" << f.cmd << "|" << f.params << "|" << f.workDir << "}";
}

// Gives each test a temporary directory with an empty EDIT.EXE in it, the program's resources, and
// a recorder in place of message boxes. Items made by a test belong to the test, which releases
// them before it compares the live count with the one at the start.
class ItemSheetTest : public ::testing::Test {
protected:
  TempDir dir{"qlisht"};
  std::string program = dir.File("EDIT.EXE");
  // The number of items alive when the test began. The tests compare with this and not with zero,
  // so items that live outside the test do not disturb the leak check.
  long liveAtStart = 0;

  // Runs before each test. The recorder is in place before a dialog can open, since a real message
  // box would wait for a user. The item count is taken last, after the rest of the setup.
  void SetUp() override {
    App.hInstance = GetModuleHandleA(nullptr);
    LoadResourceLibrary(&App);
    SetMessageBoxAnswerer(RecordBox);
    g_boxes.clear();
    g_answer = IDNO;
    Touch(program);
    liveAtStart = GItem::LiveItems();
  }
  // The recorder is taken out again, so that code running after this test does not add to its
  // list.
  void TearDown() override {
    SetMessageBoxAnswerer(nullptr);
    FreeResourceLibrary(&App);
  }

  // A program entry as a menu file would give it.
  GItem* Program() {
    // The caller gets the one reference the new item starts with and has to release it.
    auto* item = new INIItem;
    item->Label = "Editor";
    item->Cmd = program.c_str();
    item->Params = "/a b";
    item->WorkDir = dir.path.c_str();
    return item;
  }
};

}  // namespace

// Compares three things: what the fields show, what the item holds before the sheet, and what it
// holds after a plain OK. The fields alone would not reveal an OK that rewrites an untouched
// entry.
TEST_F(ItemSheetTest, TheProgramSheetShowsTheEntryOnItsTabsAndOkWithoutChangesKeepsIt) {
  GItem* item = Program();
  const Fields before = Of(item);
  std::string tabs, label, cmd, params, workDir;
  int focus = 0;
  bool definedInShown = true;
  INT_PTR result = 0;
  {
    // The inner braces end the sheet's life before the checks, so the reference count read below
    // shows what is left once the sheet object is gone.
    INIItemSheet sheet(nullptr, item);
    // The first step waits for the focus to reach the label field; the second reads the focus
    // along with the fields and would otherwise depend on how fast the dialog settles.
    ASSERT_TRUE(RunScripted(sheet, "Configuration Item",
                            {WaitForFocus(3102),
                             [&](HWND s) {
                               // The tab control is asked through its own messages for the number
                               // of pages and for each label. Each label is followed by a bar, so
                               // the joined text checks the names, their order and their count in
                               // one comparison.
                               HWND tab = GetDlgItem(s, 1666);
                               const int pages = static_cast<int>(SendMessageA(tab, TCM_PAGECOUNT, 0, 0));
                               for (int i = 0; i < pages; ++i) {
                                 char text[64] = "";
                                 SendMessageA(tab, TCM_GETLABEL, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                                 tabs += std::string(text) + "|";
                               }
                               label = Field(s, 3102);
                               cmd = Field(s, 3103);
                               params = Field(s, 3104);
                               workDir = Field(s, 3105);
                               focus = GetDlgCtrlID(GetFocus());
                               definedInShown = IsWindowVisible(GetDlgItem(s, 3101)) || IsWindowVisible(GetDlgItem(s, 3114));
                             },
                             Ok()},
                            result));
  }
  // A confirmed sheet returns 1, a cancelled one IDCANCEL; the tests below tell the two endings
  // apart by this value.
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(definedInShown) << "the unused pair below the page would lie over OK and Cancel";
  EXPECT_EQ(tabs, "Executable|Position|Icon|Hotkey|");
  EXPECT_EQ(label, before.label);
  EXPECT_EQ(cmd, before.cmd);
  EXPECT_EQ(params, before.params);
  EXPECT_EQ(workDir, before.workDir);
  EXPECT_EQ(focus, 3102);
  EXPECT_EQ(Of(item), before);
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(item->RefCount, 1) << "the sheet keeps no reference";
  item->Release();
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}

// Changes the four fields and then cancels. Neither the new command nor the new directory is
// judged, so no box may appear, and the item has to hold its former texts.
TEST_F(ItemSheetTest, CancelAfterEditsLeavesTheEntryAsItWas) {
  GItem* item = Program();
  const Fields before = Of(item);
  INT_PTR result = 0;
  {
    INIItemSheet sheet(nullptr, item);
    ASSERT_TRUE(RunScripted(sheet, "Configuration Item",
                            {Set(3102, "New"), Set(3103, "C:\\x.exe"), Set(3104, "-q"), Set(3105, "C:\\"), Cancel()},
                            result));
  }
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(Of(item), before);
  EXPECT_TRUE(g_boxes.empty());
  item->Release();
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}

// Each row types a label, a command and a working directory and presses OK. A row either ends with
// the values stored or with the sheet still open. The Yes rows show that a missing program or
// directory is a question the user can overrule, while an empty label or command is refused
// outright.
TEST_F(ItemSheetTest, ABadValueOnTheExecutablePageGetsItsMessageAndTheSheetStaysOpen) {
  // Lets a row name the program and the directory through a variable. The check has to expand it,
  // as the message for the missing program shows the full path, while the item must keep the text
  // as typed, percent signs included.
  SetEnvironmentVariableA("QLISHT_DIR", dir.path.c_str());
  const std::string missing = dir.File("NONE.EXE");
  const std::string missingDir = dir.File("NODIR");
  const struct {
    const char* what;
    const char* label;
    std::string cmd, workDir;
    int answer;
    std::string box;  // empty: no box
    bool stored;
  } cases[] = {
      {"empty label", "", program, dir.path, IDNO, Text(IDL_ITEM_LABEL_EMPTY), false},
      {"empty command", "L", "", dir.path, IDNO, Text(IDL_ITEM_COMMAND_EMPTY), false},
      {"missing program, No", "L", missing, dir.path, IDNO,
       Text(IDL_ITEM_PROGRAM_MISSING) + missing + Text(IDL_ITEM_PROGRAM_MISSING2), false},
      {"missing program, Yes", "L", missing, dir.path, IDYES,
       Text(IDL_ITEM_PROGRAM_MISSING) + missing + Text(IDL_ITEM_PROGRAM_MISSING2), true},
      {"missing directory, No", "L", program, missingDir, IDNO,
       Text(IDL_ITEM_WORKDIR_MISSING) + missingDir + Text(IDL_ITEM_WORKDIR_MISSING2), false},
      {"missing directory, Yes", "L", program, missingDir, IDYES,
       Text(IDL_ITEM_WORKDIR_MISSING) + missingDir + Text(IDL_ITEM_WORKDIR_MISSING2), true},
      {"program named through the environment", "L", "%QLISHT_DIR%\\EDIT.EXE", "%QLISHT_DIR%", IDNO, "", true},
      {"missing program named through the environment", "L", "%QLISHT_DIR%\\NONE.EXE", "", IDNO,
       Text(IDL_ITEM_PROGRAM_MISSING) + missing + Text(IDL_ITEM_PROGRAM_MISSING2), false},
      {"empty directory", "L", program, "", IDNO, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_boxes.clear();
    g_answer = c.answer;
    GItem* item = Program();
    const Fields before = Of(item);
    bool open = false;
    std::string labelAfter;
    INT_PTR result = 0;
    {
      INIItemSheet sheet(nullptr, item);
      std::vector<Step> steps = {Set(3102, c.label), Set(3103, c.cmd), Set(3105, c.workDir), Ok()};
      // A refused OK leaves the sheet open, so the script has to look at it and then cancel it
      // itself. For an accepted one these steps would find no dialog, so they are left out.
      if (!c.stored) {
        steps.push_back(Look(open, 3102, &labelAfter));
        steps.push_back(Cancel());
      }
      ASSERT_TRUE(RunScripted(sheet, "Configuration Item", steps, result));
    }
    if (c.box.empty()) {
      // The text after << is evaluated just when the expectation fails, which means a box was
      // recorded, so index 0 exists when it is read.
      EXPECT_TRUE(g_boxes.empty()) << g_boxes[0].text;
    } else {
      // An ASSERT and not an EXPECT, because the lines below read the first element, which would
      // not exist in an empty list.
      ASSERT_EQ(g_boxes.size(), 1u);
      EXPECT_EQ(g_boxes[0].text, c.box);
      EXPECT_EQ(g_boxes[0].title, Text(IDL_TITLE));
      // A refusal and a question carry different icons, so one of the two bits is enough here;
      // what the box says is settled by the text comparison above.
      EXPECT_NE(g_boxes[0].flags & (MB_ICONHAND | MB_ICONQUESTION), 0u);
    }
    if (c.stored) {
      EXPECT_EQ(result, 1);
      // The parameters are expected unchanged because no step touches that field. The command and
      // the directory are compared with the typed text, which for the environment row still holds
      // the variable and not its value.
      EXPECT_EQ(Of(item), (Fields{c.label, c.cmd, before.params, c.workDir})) << "stored as typed";
    } else {
      EXPECT_TRUE(open) << "the sheet stays open";
      EXPECT_EQ(labelAfter, c.label) << "the field keeps what was typed";
      EXPECT_EQ(result, IDCANCEL);
      EXPECT_EQ(Of(item), before);
    }
    item->Release();
  }
  // A null value removes the variable from the process, so later tests do not see it.
  SetEnvironmentVariableA("QLISHT_DIR", nullptr);
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}

// Calls the function that handles a picked path directly, so no file dialog has to be worked. From
// C:\TOOLS\EDIT.EXE it takes EDIT as the label, replacing what was typed before, and C:\TOOLS as
// the working directory.
TEST_F(ItemSheetTest, APickedProgramNamesTheLabelAndTheWorkingDirectory) {
  GItem* item = Program();
  std::string label, workDir, labelNoSlash;
  INT_PTR result = 0;
  {
    INIItemSheet sheet(nullptr, item);
    ASSERT_TRUE(RunScripted(sheet, "Configuration Item",
                            {Set(3102, "typed before"),
                             [&](HWND s) {
                               auto* picker = dynamic_cast<FilePicker*>(DialogObjectOf(s)->FindControl(106));
                               // Inside a step a failed ASSERT leaves just the step. The script
                               // then goes on to Cancel, so the dialog still closes.
                               ASSERT_NE(picker, nullptr);
                               ExecutableAfterPick("C:\\TOOLS\\EDIT.EXE", picker, picker->targetControl);
                               label = Field(s, 3102);
                               workDir = Field(s, 3105);
                               ExecutableAfterPick("NOSLASH.EXE", picker, picker->targetControl);
                               labelNoSlash = Field(s, 3102);
                             },
                             Cancel()},
                            result));
  }
  EXPECT_EQ(label, "EDIT");
  EXPECT_EQ(workDir, "C:\\TOOLS");
  EXPECT_EQ(labelNoSlash, "EDIT") << "a path without a backslash changes nothing";
  item->Release();
}

// With no label field to fill in, the label comes from the command: the part after the last
// backslash with its extension, or the whole text if there is none. So C:\TOOLS\EDIT.EXE gives
// EDIT.EXE, while a program picked in the property sheet is labelled EDIT.
TEST_F(ItemSheetTest, TheRunDialogStoresWhatWasTypedAndNamesAnUnlabelledProgram) {
  const struct {
    const char* cmd;
    const char* label;
  } cases[] = {{"C:\\TOOLS\\EDIT.EXE", "EDIT.EXE"}, {"notepad", "notepad"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cmd);
    g_boxes.clear();
    GItem* item = new INIItem;
    int focus = 0;
    INT_PTR result = 0;
    {
      RunItemSheet sheet(nullptr, item);
      // The working directory typed here does not exist, and still no box is expected: this dialog
      // stores its fields without the tests the property sheet makes.
      ASSERT_TRUE(RunScripted(sheet, Text(IDL_RUN_DIALOG_CAPTION).c_str(),
                              {WaitForFocus(3103), [&](HWND) { focus = GetDlgCtrlID(GetFocus()); }, Set(3103, c.cmd), Set(3104, "-x"),
                               Set(3105, "C:\\NOWHERE"), Ok()},
                              result));
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(focus, 3103);
    EXPECT_EQ(Of(item), (Fields{c.label, c.cmd, "-x", "C:\\NOWHERE"}));
    EXPECT_TRUE(g_boxes.empty()) << "nothing is tested";
    item->Release();
  }
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}

namespace {
// Checks one radio button of a group and clears the others, as a click
// would.
Step Choose(int id, std::vector<int> group) {
  return [id, group](HWND s) {
    // BM_SETCHECK changes one button and does not clear its neighbours or tell the dialog of a
    // click, so the whole group has to be set by hand.
    for (int other : group) SendDlgItemMessageA(s, other, BM_SETCHECK, other == id ? BST_CHECKED : BST_UNCHECKED, 0);
  };
}
// The three choices for the virtual desktop. The tests use 4026 together with the row and column
// fields 4021 and 4022, and 4020 to put row and column back to their default of -1.
const std::vector<int> kDesktopGroup = {4020, 4025, 4026};

// Writes the record as fourteen numbers separated by commas, or "none" without a record, so one
// comparison covers all the values.
std::string PositionText(const WindowPosition* p) {
  if (!p) return "none";
  std::string text;
  // Walks from the first member over the following ones as if they were an array. This needs
  // fourteen 32-bit members in a row from iShowCmd on; a member added or moved within them changes
  // the expected texts of the tests.
  const int32_t* v = &p->iShowCmd;
  for (int i = 0; i < 14; ++i) text += std::to_string(v[i]) + (i < 13 ? "," : "");
  return text;
}
}  // namespace

// Finds the accepted range from both sides: row 9 and column 0 are refused, row 8 and column 1 are
// stored. A letter and an empty field get different messages, IDL_FIELD_EMPTY for the letter and
// IDL_FIELD_RANGE for the empty one.
TEST_F(ItemSheetTest, ABadDesktopRowOrColumnGetsItsMessageAndAGoodOneIsStored) {
  const struct {
    int field;
    const char* text;
    UINT message;
  } cases[] = {
      {4021, "x", IDL_FIELD_EMPTY}, {4022, "x", IDL_FIELD_EMPTY}, {4021, "9", IDL_FIELD_RANGE},
      {4022, "0", IDL_FIELD_RANGE}, {4021, "", IDL_FIELD_RANGE},  {4022, "", IDL_FIELD_RANGE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " \"" + c.text + "\"");
    g_boxes.clear();
    GItem* item = Program();
    bool open = false;
    std::string typed;
    INT_PTR result = 0;
    {
      INIItemSheet sheet(nullptr, item);
      // Both fields first get good values and then one of them is overwritten, so the refusal can
      // come from no other field than the one under test.
      ASSERT_TRUE(RunScripted(sheet, "Configuration Item",
                              {Choose(4026, kDesktopGroup), Set(4021, "2"), Set(4022, "3"), Set(c.field, c.text), Ok(),
                               Look(open, c.field, &typed), Cancel()},
                              result));
    }
    EXPECT_TRUE(open);
    EXPECT_EQ(typed, c.text);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, Text(c.message));
    EXPECT_EQ(g_boxes[0].title, Text(IDL_FIELD_TITLE));
    EXPECT_NE(g_boxes[0].flags & MB_ICONHAND, 0u);
    // The other pages hold good values here. That the item still has no record shows that OK does
    // not store a position the page has refused.
    EXPECT_EQ(item->WindowPosition, nullptr) << "nothing reached the entry";
    item->Release();
  }
  g_boxes.clear();
  GItem* item = Program();
  INT_PTR result = 0;
  {
    INIItemSheet sheet(nullptr, item);
    ASSERT_TRUE(RunScripted(sheet, "Configuration Item",
                            {Choose(4026, kDesktopGroup), Set(4021, "8"), Set(4022, "1"), Ok()}, result));
  }
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(g_boxes.empty());
  // Reading the list: show state 1, eight unset values of -1, two zeros, then row 8 and column 1,
  // and a last 0.
  EXPECT_EQ(PositionText(item->WindowPosition), "1,-1,-1,-1,-1,-1,-1,-1,-1,0,0,8,1,0");
  item->Release();
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}

// Fills a record with values the page cannot show exactly and checks that OK does not round them
// to what the controls display. A value may change when the user changes its control, as the third
// row does.
TEST_F(ItemSheetTest, OkKeepsAPositionRecordAsItWasAndDropsOneSetBackToDefaults) {
  WindowPosition stored;
  stored.iShowCmd = 7;  // a state the page does not offer
  stored.iNormX = 10;
  stored.iNormY = 20;
  stored.iNormDX = 300;
  stored.iNormDY = 200;
  stored.iMaxX = 5;
  stored.iWPFlags = 2;
  // A two-state box has no way to show -1. If OK simply stored the state of the box, this would
  // turn into 0 without a click by the user.
  stored.bTopmost = -1;  // inherited, on a two-state box
  stored.iVDRow = -2;
  stored.iVDCol = -2;
  const struct {
    const char* what;
    bool withRecord;
    std::vector<Step> edits;
    std::string after;
  } cases[] = {
      {"no record", false, {}, "none"},
      {"a record", true, {}, PositionText(&stored)},
      {"a record set back", true,
       {[](HWND s) {
          SendDlgItemMessageA(s, 4007, BM_SETCHECK, BST_CHECKED, 0);
          SendDlgItemMessageA(s, 4014, BM_SETCHECK, BST_CHECKED, 0);
        },
        Choose(4020, kDesktopGroup)},
       "1,10,20,300,200,-1,-1,5,-1,2,1,-1,-1,0"},
  };
  // In the row that is set back, the show state goes from 7 to 1, topmost from -1 to 1 and both
  // desktop values from -2 to -1. The sizes, the maximized position and the flags stay as they
  // were.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GItem* item = Program();
    // The entry gets its own copy, so a change made by the sheet does not reach the record that
    // the next row starts from.
    if (c.withRecord) item->WindowPosition = new WindowPosition(stored);
    std::vector<Step> steps = c.edits;
    steps.push_back(Ok());
    INT_PTR result = 0;
    {
      INIItemSheet sheet(nullptr, item);
      ASSERT_TRUE(RunScripted(sheet, "Configuration Item", steps, result));
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(PositionText(item->WindowPosition), c.after);
    item->Release();
  }
  // Every field back at its default: the record goes.
  GItem* item = Program();
  // A new record holds the defaults, and the next line moves just row and column away from them.
  // Choosing 4020 takes these two back, so nothing is left worth keeping and the entry ends
  // without a record.
  item->WindowPosition = new WindowPosition;
  item->WindowPosition->iVDRow = item->WindowPosition->iVDCol = 3;
  INT_PTR result = 0;
  {
    INIItemSheet sheet(nullptr, item);
    ASSERT_TRUE(RunScripted(sheet, "Configuration Item", {Choose(4020, kDesktopGroup), Ok()}, result));
  }
  EXPECT_EQ(PositionText(item->WindowPosition), "none");
  item->Release();
}

// A submenu whose pin form is 0 or 1 gets neither choice, and its stored state 3 becomes 1 on OK.
// With pin form 2 both buttons are shown and the 3 survives.
TEST_F(ItemSheetTest, AStickedMenuOffersNeitherMinimizedNorMaximizedAndStoresNormal) {
  const struct {
    int form;
    bool offered;
    int stored;
  } cases[] = {{1, false, 1}, {0, false, 1}, {2, true, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    auto* menu = new SubINIItem("Tools", program.c_str());
    menu->SubItemFlags = new SubItemFlags;
    menu->SubItemFlags->iDefaultPinForm = c.form;
    menu->WindowPosition = new WindowPosition;
    menu->WindowPosition->iShowCmd = 3;
    // One value away from its default. Without it a show state put back to 1 could leave a record
    // of nothing but defaults, which OK drops, and there would be no iShowCmd to check.
    menu->WindowPosition->iNormX = 10;  // the record stays
    bool minimized = true, maximized = true;
    INT_PTR result = 0;
    {
      INIItemSheet sheet(nullptr, menu);
      ASSERT_TRUE(RunScripted(sheet, "Configuration Item",
                              {[&](HWND s) {
                                 HWND tab = GetDlgItem(s, 1666);
                                 // Brings the second tab to the front. Controls of a page in the
                                 // background count as not visible, so without this both buttons
                                 // would look missing in each row.
                                 SendMessageA(tab, TCM_SELECTPAGE, 1, 0);
                                 minimized = IsWindowVisible(GetDlgItem(s, 4008)) != 0;
                                 maximized = IsWindowVisible(GetDlgItem(s, 4009)) != 0;
                               },
                               Ok()},
                              result));
    }
    EXPECT_EQ(minimized, c.offered);
    EXPECT_EQ(maximized, c.offered);
    ASSERT_NE(menu->WindowPosition, nullptr);
    EXPECT_EQ(menu->WindowPosition->iShowCmd, c.stored);
    menu->Release();
  }
}

// Here the dialog itself is the input: its place and size on the screen are the rectangle being
// edited. OK takes them over, button 101 sets the four values to -1, and Cancel leaves
// 40,50,400,300.
TEST_F(ItemSheetTest, TheWindowSizeDialogTakesItsRectangleClearsItOrKeepsIt) {
  const struct {
    const char* what;
    int button;
    INT_PTR result;
    std::string after;
  } cases[] = {
      {"OK after moving", IDOK, IDOK, "moved"},
      {"Default Size", 101, 101, "-1,-1,-1,-1"},
      {"Cancel", IDCANCEL, IDCANCEL, "40,50,400,300"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WindowPosition record;
    record.iNormX = 40;
    record.iNormY = 50;
    record.iNormDX = 400;
    record.iNormDY = 300;
    RECT opened{}, moved{};
    INT_PTR result = 0;
    {
      HMODULE library = LoadLibraryA("QLCF32E.DLL");
      ASSERT_NE(library, nullptr);
      WindowSizeDialog dialog(nullptr, library, &record);
      // This dialog is not a property sheet, so the test sets caption and steps itself and passes
      // the modal call to the general form of RunScripted.
      g_caption = "Select a Window-size";
      g_steps = {[&](HWND s) {
                   GetWindowRect(s, &opened);
                   // Windows may grant a different size than asked for, so the expected rectangle
                   // is read back afterwards and not taken from these numbers.
                   MoveWindow(s, 70, 80, 350, 250, TRUE);
                   GetWindowRect(s, &moved);
                 },
                 [&](HWND s) { Press(s, c.button); }};
      RunScripted([&] { result = dialog.DoModal(); });
      FreeLibrary(library);
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(opened.left, 40);
    EXPECT_EQ(opened.top, 50);
    EXPECT_EQ(opened.right - opened.left, 400);
    EXPECT_EQ(opened.bottom - opened.top, 300);
    // The record holds left, top, width and height, while a RECT holds the right and bottom edges;
    // the expected text below therefore subtracts.
    const std::string after = std::to_string(record.iNormX) + "," + std::to_string(record.iNormY) + "," +
                              std::to_string(record.iNormDX) + "," + std::to_string(record.iNormDY);
    if (c.after == "moved")
      EXPECT_EQ(after, std::to_string(moved.left) + "," + std::to_string(moved.top) + "," +
                           std::to_string(moved.right - moved.left) + "," + std::to_string(moved.bottom - moved.top));
    else
      EXPECT_EQ(after, c.after);
  }
}

// The empty label on the first page and the bad row on the Position page are both wrong at once.
// One box is expected: the first page that refuses ends the validation, so the user deals with one
// message at a time.
TEST_F(ItemSheetTest, WithTwoPagesRefusingTheEarlierInValidateOrderSpeaks) {
  GItem* item = Program();
  INT_PTR result = 0;
  {
    INIItemSheet sheet(nullptr, item);
    ASSERT_TRUE(RunScripted(sheet, "Configuration Item",
                            {Choose(4026, kDesktopGroup), Set(4021, "x"), Set(3102, ""), Ok(), Cancel()}, result));
  }
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].text, Text(IDL_ITEM_LABEL_EMPTY));
  item->Release();
}

// The function reports 1 for OK and 0 for Cancel, and the same number picks the expected command:
// the typed one, or the empty text the new item started with.
TEST_F(ItemSheetTest, TheRunDialogAnswersOkOnlyWhenConfirmed) {
  const struct {
    Step close;
    int answer;
  } cases[] = {{Ok(), 1}, {Cancel(), 0}};
  for (const auto& c : cases) {
    GItem* item = new INIItem;
    g_caption = Text(IDL_RUN_DIALOG_CAPTION);
    g_steps = {Set(3103, "notepad"), c.close};
    RunScripted([&] { EXPECT_EQ(ShowRunDialog(item), c.answer); });
    EXPECT_EQ(std::string(item->Cmd.c_str()), c.answer ? "notepad" : "");
    item->Release();
  }
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}

namespace {
// Both icons in one text, the normal one before the bar and the selected one after it, as file and
// index. INTERNAL_ICON,12|,0 means icon 12 of the program itself and no selected icon.
std::string IconsText(const GItem* item) {
  if (!item->ItemIcons) return "none";
  const ItemIcons& i = *item->ItemIcons;
  return std::string(i.IconUpFile.c_str()) + "," + std::to_string(i.IconUpIndex) + "|" + i.IconDownFile.c_str() +
         "," + std::to_string(i.IconDownIndex);
}
// A copy of this test program, which carries the program's icons, under a
// path with blanks.
std::string IconFileWithBlanks(const TempDir& dir) {
  // Both the folder and the file have a blank in their name. An icon field separates file and
  // index by a blank too, so such a path shows whether the file name is taken apart in the wrong
  // place.
  const std::string folder = dir.File("My Icons");
  CreateDirectoryA(folder.c_str(), nullptr);
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, sizeof self);
  const std::string copy = folder + "\\app one.exe";
  CopyFileA(self, copy.c_str(), FALSE);
  return copy;
}
}  // namespace

// An icon field holds a file and, after a blank, an index. The refused rows check that the message
// repeats the index the way it was typed, as +3 or 007, and leaves it out if none was given.
// EDIT.EXE serves as the file that exists but has no icons.
TEST_F(ItemSheetTest, ABadIconTextGetsItsMessageAndAGoodOneIsStored) {
  const std::string withBlanks = IconFileWithBlanks(dir);
  const std::string missing = dir.File("none.ico");
  const struct {
    const char* what;
    std::string up, down;
    std::string box;     // empty: accepted
    std::string stored;  // the icons afterwards when accepted
  } cases[] = {
      {"a missing file", missing + " 0", "", Text(IDL_ICON_FILE_MISSING) + missing + Text(IDL_ICON_FILE_MISSING2), ""},
      {"a file without that icon", program + " 3", "",
       Text(IDL_ICON_NOT_IN_FILE) + program + Text(IDL_ICON_NOT_IN_FILE2) + "3", ""},
      {"an index typed with a sign", program + " +3", "",
       Text(IDL_ICON_NOT_IN_FILE) + program + Text(IDL_ICON_NOT_IN_FILE2) + "+3", ""},
      {"an index typed with leading zeros", program + " 007", "",
       Text(IDL_ICON_NOT_IN_FILE) + program + Text(IDL_ICON_NOT_IN_FILE2) + "007", ""},
      {"a file without icons, no index", program, "",
       Text(IDL_ICON_NOT_IN_FILE) + program + Text(IDL_ICON_NOT_IN_FILE2), ""},
      {"the selected icon missing", "INTERNAL_ICON 12", missing,
       Text(IDL_ICON_FILE_MISSING) + missing + Text(IDL_ICON_FILE_MISSING2), ""},
      {"the program's own icon 12", "INTERNAL_ICON 12", "", "", "INTERNAL_ICON,12|,0"},
      {"a path with blanks and no index", withBlanks, "INTERNAL_ICON 3", "", withBlanks + ",0|INTERNAL_ICON,3"},
      {"no unselected icon drops both", "", "INTERNAL_ICON 3", "", "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_boxes.clear();
    GItem* item = Program();
    // The entry starts with an icon that none of the rows types, so a refused OK that changed the
    // record after all would show up against the text taken before.
    item->ItemIcons = new ItemIcons;
    item->ItemIcons->IconUpFile = "INTERNAL_ICON";
    item->ItemIcons->IconUpIndex = 5;
    const std::string before = IconsText(item);
    bool open = false;
    std::string typed;
    INT_PTR result = 0;
    {
      INIItemSheet sheet(nullptr, item);
      std::vector<Step> steps = {Set(2007, c.up), Set(2008, c.down), Ok()};
      if (!c.box.empty()) {
        steps.push_back(Look(open, 2007, &typed));
        steps.push_back(Cancel());
      }
      ASSERT_TRUE(RunScripted(sheet, "Configuration Item", steps, result));
    }
    if (c.box.empty()) {
      EXPECT_TRUE(g_boxes.empty()) << g_boxes[0].text;
      EXPECT_EQ(result, 1);
      // A path without an index stands for icon 0. The row with an empty first field shows that
      // the selected icon does not stand alone: the whole record goes, although a valid one was
      // typed.
      EXPECT_EQ(IconsText(item), c.stored);
    } else {
      ASSERT_EQ(g_boxes.size(), 1u);
      EXPECT_EQ(g_boxes[0].text, c.box);
      EXPECT_EQ(g_boxes[0].title, Text(IDL_TITLE));
      EXPECT_EQ(g_boxes[0].flags, static_cast<UINT>(MB_ICONHAND | MB_TOPMOST));
      EXPECT_TRUE(open);
      EXPECT_EQ(typed, c.up);
      EXPECT_EQ(IconsText(item), before);
    }
    item->Release();
  }
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}

// Position in the list and stored index are not the same thing. Position 3 of a file is stored as
// index 2, position 3 of the internal icons as index 3. The first internal entry means no icon: it
// drops the record, or empties just the normal icon when a selected one is there.
TEST_F(ItemSheetTest, SelectIconStoresTheIndexOfThePickedEntry) {
  const std::string file = IconFileWithBlanks(dir);
  const struct {
    const char* what;
    const char* source;  // listed file: "" this program's copy, else INTERNAL_ICON
    int which, position;
    const char* downBefore;
    std::string after;
  } cases[] = {
      {"position 3 of a file", "", 0, 3, "", file + ",2|,1"},
      {"position 3 of the internal icons", "INTERNAL_ICON", 0, 3, "", "INTERNAL_ICON,3|,1"},
      {"the first entry, no selected icon", "INTERNAL_ICON", 0, 0, "", "none"},
      {"the first entry beside a selected icon", "INTERNAL_ICON", 0, 0, "INTERNAL_ICON", ",0|INTERNAL_ICON,1"},
      {"the selected icon", "INTERNAL_ICON", 1, 2, "", "INTERNAL_ICON,4|INTERNAL_ICON,2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GItem* item = Program();
    item->ItemIcons = new ItemIcons;
    // An empty source stands for the copy of this program with blanks in its path. Its name is not
    // known until the test runs, so the table cannot hold it.
    item->ItemIcons->IconUpFile = *c.source ? c.source : file.c_str();
    item->ItemIcons->IconUpIndex = 4;
    item->ItemIcons->IconDownFile = c.downBefore;
    item->ItemIcons->IconDownIndex = 1;
    // When the selected icon is being chosen, its file decides which icons are listed, so it gets
    // the source as well. The normal icon keeps index 4, which shows that the dialog wrote to the
    // right one of the two.
    if (c.which) item->ItemIcons->IconDownFile = c.source;
    int entries = 0;
    HMODULE library = LoadLibraryA("QLCF32E.DLL");
    ASSERT_NE(library, nullptr);
    {
      SelectIconDialog chooser(nullptr, library, item, c.which);
      g_caption = "Select Icon";
      // The list may still be filling when the dialog appears. Position 3 needs at least four
      // entries, so the script waits for these before it selects.
      g_steps = {WaitFor([](HWND s) { return SendDlgItemMessageA(s, 101, LB_GETCOUNT, 0, 0) > 3; }),
                 [&](HWND s) {
                   entries = static_cast<int>(SendDlgItemMessageA(s, 101, LB_GETCOUNT, 0, 0));
                   SendDlgItemMessageA(s, 101, LB_SETCURSEL, static_cast<WPARAM>(c.position), 0);
                 },
                 Ok()};
      RunScripted([&] { chooser.DoModal(); });
    }
    FreeLibrary(library);
    EXPECT_GT(entries, 3);
    EXPECT_EQ(IconsText(item), c.after);
    item->Release();
  }
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}

namespace {
// Reads the whole file unchanged, so two states can be compared byte for byte. A file that cannot
// be opened gives a marker text and not an empty one, which could be mistaken for an empty file.
std::string FileBytes(const std::string& path) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<missing>";
  std::string s;
  char buf[4096];
  DWORD n = 0;
  while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n) s.append(buf, n);
  CloseHandle(h);
  return s;
}
// Replaces the file with exactly these bytes, with no line end added or converted, as the
// comparisons afterwards depend on them.
void PutBytes(const std::string& path, const std::string& bytes) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
}
// Splits at CR LF. Text after the last line end is dropped, so "a\r\nb" gives just "a"; the menu
// files written by these tests end with a line end for that reason.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  return lines;
}
}  // namespace

// A menu file with a comment, three sections and ten records in one; the
// entry of record 2 edited in its sheet as a list edits it: a copy in the
// sheet, the menu's record replaced only after OK.
TEST_F(ItemSheetTest, AProgramEntryEditedInItsSheetChangesOnlyItsRecordsChangedLines) {
  // The rows cover the ways an edit can end: OK with and without changes, Cancel, and Cancel after
  // an OK that a later page refused. The last one matters because the label had already passed its
  // own page by then.
  const std::string menuFile = dir.File("MAIN.MNU");
  const struct {
    const char* what;
    std::string extraKeys;  // of record 2
    std::vector<Step> steps;
    bool ok;
    std::vector<std::string> changed;
  } cases[] = {
      {"OK without changes", "", {Ok()}, true, {}},
      {"OK without changes, with position and icon", "2WinPos=iNormX=10;iNormY=20;\r\n2IconUp=INTERNAL_ICON,12\r\n",
       {Ok()}, true, {}},
      {"new label and parameters", "", {Set(3102, "Notepad"), Set(3104, "-n"), Ok()}, true,
       {"2Label=Notepad", "2Params=-n"}},
      {"Cancel after edits on every page", "2IconUp=INTERNAL_ICON,12\r\n",
       {Set(3102, "Notepad"), Set(3104, "-n"), Choose(4026, kDesktopGroup), Set(4021, "2"), Set(2007, ""), Cancel()},
       false, {}},
      {"Cancel after an OK a later page refused", "",
       {Set(3102, "Notepad"), Choose(4026, kDesktopGroup), Set(4021, "x"), Ok(), Cancel()}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = "; the menus of this test\r\n[Top]\r\n1Type=0\r\n1Label=t\r\n1Cmd=t.exe\r\n[Main]\r\n";
    // Ten alike records surround the one being edited, and sections stand before and after it, so
    // a write that lands on a neighbour or reorders the file shows up as a changed line. Record 2
    // has more keys than the others.
    for (int i = 1; i <= 10; ++i) {
      const std::string n = std::to_string(i);
      text += n + "Type=0\r\n" + n + "Label=r" + n + "\r\n" + n + "Cmd=" + program + "\r\n";
      if (i == 2) text += "2Params=-a\r\n2WorkDir=" + dir.path + "\r\n" + c.extraKeys;
    }
    text += "[End]\r\nz=1\r\n";
    PutBytes(menuFile, text);
    g_boxes.clear();
    auto* menu = new SubINIItem("Main", menuFile.c_str());
    menu->Expand();
    GItem* second = menu->FirstChild->Next;
    GItem* copy = second->Clone();
    // Neither of the two values the call reports, so a call that does not set it fails the check
    // below.
    int cancelled = -1;
    g_caption = "Configuration Item";
    g_steps = c.steps;
    GItem* edited = nullptr;
    RunScripted([&] { edited = copy->EditProperties(nullptr, &cancelled); });
    EXPECT_EQ(edited, copy);
    EXPECT_EQ(cancelled, c.ok ? 0 : 1);
    // The count is taken after the sheet and before the replacement. An entry that comes back
    // unchanged must not cause the section to be written again, even if the bytes would come out
    // the same.
    const long writes = WholeSectionWrites();
    if (!cancelled) {
      EXPECT_EQ(menu->ReplaceChild(second, edited), 1);
    }
    const std::vector<std::string> before = LinesOf(text), after = LinesOf(FileBytes(menuFile));
    // The lines are compared by position, which makes sense just while their number is the same;
    // this also catches an added or lost line.
    ASSERT_EQ(after.size(), before.size());
    std::vector<std::string> differing;
    for (size_t i = 0; i < before.size(); ++i)
      if (before[i] != after[i]) differing.push_back(after[i]);
    EXPECT_EQ(differing, c.changed);
    if (c.changed.empty()) {
      EXPECT_EQ(FileBytes(menuFile), text);
      EXPECT_EQ(WholeSectionWrites(), writes);
    }
    // Read after the replacement, when the menu already holds the edited copy. The former entry is
    // still there to be looked at and has its old label.
    EXPECT_EQ(std::string(second->Label.c_str()), "r2") << "the caller's entry is untouched";
    // The copy lets go of its links before its own reference is given up; then follow the menu's
    // chain of children and the menu itself. The live count after the loop shows whether these
    // releases balance.
    copy->DropLinks();
    copy->Release();
    ReleaseItemChain(menu->FirstChild);
    menu->ReleaseTree();
  }
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}

TEST_F(ItemSheetTest, AnEmptySubmenuLabelOrFileGetsItsMessageAndTheNewLabelTextIsStored) {
  const struct {
    const char* what;
    const char* label;  // null: left as shown
    const char* file;
    bool refused;
    std::string storedLabel;
  } cases[] = {
      {"empty label", "", "MAIN.MNU", true, ""},
      {"empty file", "Tools", "", true, ""},
      {"the label shown for an empty one", nullptr, "MAIN.MNU", false, Text(IDL_NEW_SUBMENU_LABEL)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_boxes.clear();
    auto* menu = new SubINIItem("", "MAIN.MNU");
    bool open = false;
    std::string shownLabel;
    INT_PTR result = 0;
    {
      SubINIItemSheet sheet(nullptr, menu);
      // The first step reads the label field before a step changes it, so it sees what the sheet
      // itself put there.
      std::vector<Step> steps = {[&](HWND s) { shownLabel = Field(s, 6102); }, Set(6101, c.file)};
      if (c.label) steps.push_back(Set(6102, c.label));
      steps.push_back(Ok());
      if (c.refused) {
        steps.push_back(Look(open));
        steps.push_back(Cancel());
      }
      ASSERT_TRUE(RunScripted(sheet, "Configuration Item", steps, result));
    }
    EXPECT_EQ(shownLabel, Text(IDL_NEW_SUBMENU_LABEL));
    if (c.refused) {
      EXPECT_TRUE(open);
      ASSERT_EQ(g_boxes.size(), 1u);
      EXPECT_EQ(g_boxes[0].text, Text(IDL_SUBMENU_FIELD_EMPTY));
      EXPECT_EQ(g_boxes[0].title, Text(IDL_TITLE));
      EXPECT_NE(g_boxes[0].flags & MB_ICONHAND, 0u);
      EXPECT_EQ(std::string(menu->Label.c_str()), "");
    } else {
      EXPECT_TRUE(g_boxes.empty());
      EXPECT_EQ(std::string(menu->Label.c_str()), c.storedLabel);
    }
    menu->Release();
  }
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}

// Both files hold two sections, and the second one is picked. The file in the configuration
// directory is stored as TOOLS.MNU, the one in the folder below it with its full path, although
// both lie under the same temporary directory.
TEST_F(ItemSheetTest, SelectSubmenuStoresABareNameFromTheConfigurationDirectoryElseTheWholePath) {
  // The configuration directory is global to the process. Its text is copied here because the
  // original is overwritten below and has to be put back at the end.
  const std::string savedDir = Config.ConfigDir.c_str();
  const std::string inConfig = dir.File("TOOLS.MNU");
  const std::string elsewhereDir = dir.File("other");
  CreateDirectoryA(elsewhereDir.c_str(), nullptr);
  const std::string elsewhere = elsewhereDir + "\\GAMES.MNU";
  PutBytes(inConfig, "[Editors]\r\n1Type=0\r\n1Label=e\r\n1Cmd=e.exe\r\n[Viewers]\r\n1Type=0\r\n1Label=v\r\n1Cmd=v\r\n");
  PutBytes(elsewhere, "[Cards]\r\n1Type=0\r\n1Label=c\r\n1Cmd=c.exe\r\n[Chess]\r\n1Type=0\r\n1Label=h\r\n1Cmd=h\r\n");
  Config.ConfigDir = dir.path.c_str();
  const struct {
    std::string file;
    std::string label, cmd;
  } cases[] = {{inConfig, "Viewers", "TOOLS.MNU"}, {elsewhere, "Chess", elsewhere}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto* menu = new SubINIItem("Old", c.file.c_str());
    std::string entries;
    HMODULE library = LoadLibraryA("QLCF32E.DLL");
    ASSERT_NE(library, nullptr);
    {
      SelectSubmenuDialog chooser(nullptr, library, menu);
      g_caption = Text(IDL_SUBMENU_LIST_TITLE);
      // Waits for both sections to be listed, since entry 1, the second one, is selected in the
      // step that follows.
      g_steps = {WaitFor([](HWND s) { return SendDlgItemMessageA(s, 101, LB_GETCOUNT, 0, 0) >= 2; }),
                 [&](HWND s) {
                   entries = std::to_string(SendDlgItemMessageA(s, 101, LB_GETCOUNT, 0, 0));
                   SendDlgItemMessageA(s, 101, LB_SETCURSEL, 1, 0);
                 },
                 Ok()};
      RunScripted([&] { chooser.DoModal(); });
    }
    FreeLibrary(library);
    EXPECT_EQ(entries, "2");
    EXPECT_EQ(std::string(menu->Label.c_str()), c.label);
    EXPECT_EQ(std::string(menu->Cmd.c_str()), c.cmd);
    menu->Release();
  }
  Config.ConfigDir = savedDir.c_str();
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}

namespace {
// The submenu's flags as ten numbers in a fixed order, or "none" without a record. The expected
// texts below depend on this order: the fifth and sixth are text and icons, the seventh is
// bLocked.
std::string FlagsText(const GItem* item) {
  if (!item->SubItemFlags) return "none";
  const SubItemFlags& f = *item->SubItemFlags;
  return std::to_string(f.iIconSize) + "," + std::to_string(f.iDefaultPinForm) + "," + std::to_string(f.bWithoutHead) +
         "," + std::to_string(f.bNoPin) + "," + std::to_string(f.bShowWithText) + "," +
         std::to_string(f.bShowWithIcons) + "," + std::to_string(f.bLocked) + "," + std::to_string(f.bExpInline) +
         "," + std::to_string(f.iSortItems) + "," + std::to_string(f.iShowItemParts);
}
// Presses the left button on one entry of a list and lets it go on another.
void PressAndRelease(HWND sheet, int list, int from, int to) {
  HWND box = GetDlgItem(sheet, list);
  RECT a{}, b{};
  // An entry out of view is scrolled into it first, as the user would.
  SendMessageA(box, LB_SETTOPINDEX, static_cast<WPARAM>(from), 0);
  // The rectangles are asked for after the scrolling, because they are relative to the list's
  // visible area. The point lies 30 pixels in and halfway down the entry, and the release is
  // placed on its own entry in the same way.
  SendMessageA(box, LB_GETITEMRECT, static_cast<WPARAM>(from), reinterpret_cast<LPARAM>(&a));
  SendMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(a.left + 30, (a.top + a.bottom) / 2));
  SendMessageA(box, LB_GETITEMRECT, static_cast<WPARAM>(to), reinterpret_cast<LPARAM>(&b));
  SendMessageA(box, WM_LBUTTONUP, 0, MAKELPARAM(b.left + 30, (b.top + b.bottom) / 2));
}
}  // namespace

// The three answers to be told apart are yes, no and inherited (-1). Switching both text and icons
// off would leave entries with nothing to show, so the page asks first: No keeps the sheet open,
// Yes stores two zeros.
TEST_F(ItemSheetTest, TheSubitemFlagsPageKeepsUntouchedBoxesAndAsksWhenNothingIsShown) {
  const struct {
    const char* what;
    std::vector<Step> steps;
    int answer;
    bool stored;
    std::string after;  // empty: as before
    size_t boxes;
  } cases[] = {
      {"OK without changes", {Ok()}, IDNO, true, "", 0},
      {"text and icons off, No", {[](HWND s) {
                                    SendDlgItemMessageA(s, 8040, BM_SETCHECK, BST_UNCHECKED, 0);
                                    SendDlgItemMessageA(s, 8041, BM_SETCHECK, BST_UNCHECKED, 0);
                                  },
                                  Ok(), Cancel()},
       IDNO, false, "", 1},
      {"text and icons off, Yes", {[](HWND s) {
                                     SendDlgItemMessageA(s, 8040, BM_SETCHECK, BST_UNCHECKED, 0);
                                     SendDlgItemMessageA(s, 8041, BM_SETCHECK, BST_UNCHECKED, 0);
                                   },
                                   Ok()},
       IDYES, true, "24,2,-1,0,0,0,-1,0,1,1", 1},
      {"locked checked", {[](HWND s) { SendDlgItemMessageA(s, 8043, BM_SETCHECK, BST_CHECKED, 0); }, Ok()}, IDNO,
       true, "24,2,-1,0,1,-1,1,0,1,1", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_boxes.clear();
    g_answer = c.answer;
    auto* menu = new SubINIItem("Tools", "MAIN.MNU");
    menu->SubItemFlags = new SubItemFlags;
    SubItemFlags& f = *menu->SubItemFlags;
    f.iIconSize = 24;
    f.iDefaultPinForm = 2;
    f.bWithoutHead = -1;
    f.bNoPin = 0;
    f.bShowWithText = 1;
    f.bShowWithIcons = -1;
    // OK without a click must leave this at -1, though the box looks the same as for 0. In the row
    // that checks the box it becomes 1, the seventh number of the expected text.
    f.bLocked = -1;  // inherited, on a two-state box
    f.bExpInline = 0;
    f.iSortItems = ColumnLabel;
    f.iShowItemParts = ColumnLabel;
    const std::string before = FlagsText(menu);
    int lockedShown = -1, headShown = -1;
    INT_PTR result = 0;
    {
      SubINIItemSheet sheet(nullptr, menu);
      // Reads both boxes as the sheet first shows them; the row's own steps are added behind this
      // one and may change them.
      std::vector<Step> steps = {[&](HWND s) {
        lockedShown = static_cast<int>(SendDlgItemMessageA(s, 8043, BM_GETCHECK, 0, 0));
        headShown = static_cast<int>(SendDlgItemMessageA(s, 8030, BM_GETCHECK, 0, 0));
      }};
      steps.insert(steps.end(), c.steps.begin(), c.steps.end());
      ASSERT_TRUE(RunScripted(sheet, "Configuration Item", steps, result));
    }
    EXPECT_EQ(lockedShown, BST_UNCHECKED) << "two-state: inherited shows unchecked";
    EXPECT_EQ(headShown, BST_INDETERMINATE) << "three-state: inherited shows indeterminate";
    EXPECT_EQ(result, c.stored ? 1 : IDCANCEL);
    ASSERT_EQ(g_boxes.size(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(g_boxes[0].text, Text(IDL_NO_TEXT_NO_ICONS));
    }
    EXPECT_EQ(FlagsText(menu), c.after.empty() ? before : c.after);
    menu->Release();
  }
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}

// Clicks through the sort list and takes a picture of its entries after each action. Five pictures
// are taken: at the start, after entry 1, after entry 2, after the check entries, and after a
// press on entry 0 that is let go on entry 1.
TEST_F(ItemSheetTest, SortRadioEntriesAreExclusiveCheckEntriesIndependentAndADragAwayTogglesNothing) {
  auto* menu = new SubINIItem("Tools", "MAIN.MNU");
  // Starts without a record, so that the check after the sheet can tell that the page has made
  // one.
  delete menu->SubItemFlags;
  menu->SubItemFlags = nullptr;
  std::vector<std::string> states;
  INT_PTR result = 0;
  // Points into the sheet, so it is filled by the first step and used just by steps that run while
  // the sheet exists.
  ViewFlagList* sortList = nullptr;
  // Two characters per entry: r or c for radio or check, then 1 or 0 for its state. Entry n begins
  // at character 2n, so entry 1 is substr(2, 2) and entry 2 is substr(4, 2).
  auto snapshot = [&](HWND) {
    std::string text;
    for (const ViewFlagEntry* e : sortList->entries)
      text += std::string((e->state & ViewFlagEntry::Radio) ? "r" : "c") +
              ((e->state & ViewFlagEntry::Checked) ? "1" : "0");
    states.push_back(text);
  };
  {
    SubINIItemSheet sheet(nullptr, menu);
    ASSERT_TRUE(RunScripted(sheet, "Configuration Item",
                            {[&](HWND) { sortList = sheet.flags.sort; }, snapshot,
                             [](HWND s) { PressAndRelease(s, 8051, 1, 1); }, snapshot,
                             [](HWND s) { PressAndRelease(s, 8051, 2, 2); }, snapshot,
                             [&](HWND s) {
                               // the check entries: both may be on
                               for (size_t i = 0; i < sortList->entries.size(); ++i)
                                 if (sortList->entries[i]->state & ViewFlagEntry::Check)
                                   PressAndRelease(s, 8051, static_cast<int>(i), static_cast<int>(i));
                             },
                             snapshot, [](HWND s) { PressAndRelease(s, 8051, 0, 1); }, snapshot, Cancel()},
                            result));
  }
  ASSERT_NE(menu->SubItemFlags, nullptr) << "the page gives the submenu a record at once, even on Cancel";
  ASSERT_EQ(states.size(), 5u);
  const std::string& start = states[0];
  // Six characters are three entries, the least that the positions read below require.
  ASSERT_GE(start.size(), 6u) << start;
  // Entry 1 and 2 are radio entries (label, type...); one checked at a time.
  EXPECT_EQ(states[1].substr(2, 2), "r1");
  // Entry 1 was on in the picture before. Pressing entry 2 has to switch it off without a click on
  // entry 1 itself.
  EXPECT_EQ(states[2].substr(2, 2), "r0");
  EXPECT_EQ(states[2].substr(4, 2), "r1");
  int checkedRadios = 0, checkedChecks = 0;
  // Goes through the picture in pairs. After the check entries were pressed exactly one radio
  // entry may be on, but two or more check entries, which shows that the two kinds do not switch
  // each other off.
  for (size_t i = 0; i + 1 < states[3].size(); i += 2) {
    if (states[3][i] == 'r' && states[3][i + 1] == '1') ++checkedRadios;
    if (states[3][i] == 'c' && states[3][i + 1] == '1') ++checkedChecks;
  }
  EXPECT_EQ(checkedRadios, 1);
  EXPECT_GE(checkedChecks, 2) << states[3];
  EXPECT_EQ(states[4], states[3]) << "a press on one entry and release on another toggles nothing";
  menu->Release();
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}

// A submenu record edited in its sheet: OK without changes writes nothing,
// with or without its presentation record; a new label changes one line.
TEST_F(ItemSheetTest, ASubmenuEntryEditedInItsSheetChangesOnlyItsRecordsChangedLines) {
  // The rows differ in how much of the presentation record the file holds. The one where bLocked
  // is absent would gain text in its line if the sheet turned the inherited value into a plain 0.
  const std::string menuFile = dir.File("MAIN.MNU");
  const struct {
    const char* what;
    std::string keys;  // of record 2, after its Type
    std::vector<Step> steps;
    std::vector<std::string> changed;
  } cases[] = {
      {"without SubItemFlags", "2Label=Sub\r\n2Cmd=MAIN.MNU\r\n", {Ok()}, {}},
      {"with SubItemFlags", "2Label=Sub\r\n2Cmd=MAIN.MNU\r\n2SubItemFlags=bWithoutHead=1;iIconSize=32;\r\n", {Ok()}, {}},
      {"inheriting bLocked (absent: -1)", "2Label=Sub\r\n2Cmd=MAIN.MNU\r\n2SubItemFlags=bNoPin=1;\r\n", {Ok()}, {}},
      {"a new label", "2Label=Sub\r\n2Cmd=MAIN.MNU\r\n", {Set(6102, "Tools"), Ok()}, {"2Label=Tools"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = "; menus\r\n[Top]\r\n1Type=0\r\n1Label=t\r\n1Cmd=t.exe\r\n[Main]\r\n";
    for (int i = 1; i <= 10; ++i) {
      const std::string n = std::to_string(i);
      if (i == 2) text += "2Type=1\r\n" + c.keys;
      else text += n + "Type=0\r\n" + n + "Label=r" + n + "\r\n" + n + "Cmd=" + program + "\r\n";
    }
    text += "[End]\r\nz=1\r\n";
    PutBytes(menuFile, text);
    g_boxes.clear();
    auto* menu = new SubINIItem("Main", menuFile.c_str());
    menu->Expand();
    GItem* second = menu->FirstChild->Next;
    GItem* copy = second->Clone();
    int cancelled = -1;
    g_caption = "Configuration Item";
    g_steps = c.steps;
    GItem* edited = nullptr;
    RunScripted([&] { edited = copy->EditProperties(nullptr, &cancelled); });
    EXPECT_EQ(cancelled, 0);
    EXPECT_TRUE(g_boxes.empty());
    const long writes = WholeSectionWrites();
    // The replacement is made in the rows without changes too, since it is the step that could
    // write to the file.
    EXPECT_EQ(menu->ReplaceChild(second, edited), 1);
    const std::vector<std::string> before = LinesOf(text), after = LinesOf(FileBytes(menuFile));
    ASSERT_EQ(after.size(), before.size()) << FileBytes(menuFile);
    std::vector<std::string> differing;
    for (size_t i = 0; i < before.size(); ++i)
      if (before[i] != after[i]) differing.push_back(after[i]);
    EXPECT_EQ(differing, c.changed);
    if (c.changed.empty()) {
      EXPECT_EQ(WholeSectionWrites(), writes);
    }
    copy->DropLinks();
    copy->Release();
    ReleaseItemChain(menu->FirstChild);
    menu->ReleaseTree();
  }
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}

namespace {
// A submenu that lists the given directory with the pattern *.*, owned by the caller.
GItem* DirectoryMenu(const std::string& path) {
  auto* menu = new SubDirItem("*.*");
  menu->Label = "Docs";
  menu->Cmd = path.c_str();
  return menu;
}
}  // namespace

// Something that starts with a command word is not looked up as a directory. MNU_SHELLFOLDER 5 is
// split into the command and the parameter 5, while MNU_SHELLDIR nothing and a real path with
// blanks stay whole in the command.
TEST_F(ItemSheetTest, ABadDirectoryGetsItsMessageAndCommandWordsAreNotTested) {
  const std::string missing = dir.File("nodir");
  const struct {
    const char* what;
    std::string label, directory;
    std::string box;
    std::string cmd, params;  // stored
  } cases[] = {
      {"empty label", "", dir.path, Text(IDL_DIR_LABEL_EMPTY), "", ""},
      {"empty directory", "D", "", Text(IDL_DIR_EMPTY), "", ""},
      {"missing directory", "D", missing, Text(IDL_DIR_MISSING) + missing + Text(IDL_DIR_MISSING2), "", ""},
      {"a path with blanks", "D", "C:\\Program Files\\Common Files", "", "C:\\Program Files\\Common Files", ""},
      {"a named shell directory", "D", "MNU_SHELLDIR nothing", "", "MNU_SHELLDIR nothing", ""},
      {"a shell folder", "D", "MNU_SHELLFOLDER 5", "", "MNU_SHELLFOLDER", "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_boxes.clear();
    GItem* menu = DirectoryMenu(dir.path);
    bool open = false;
    INT_PTR result = 0;
    {
      SubDirItemSheet sheet(nullptr, menu);
      std::vector<Step> steps = {Set(5102, c.label), Set(5103, c.directory), Ok()};
      if (!c.box.empty()) {
        steps.push_back(Look(open));
        steps.push_back(Cancel());
      }
      ASSERT_TRUE(RunScripted(sheet, "Configuration Item", steps, result));
    }
    if (c.box.empty()) {
      EXPECT_TRUE(g_boxes.empty()) << g_boxes[0].text;
      EXPECT_EQ(std::string(menu->Cmd.c_str()), c.cmd);
      EXPECT_EQ(std::string(menu->Params.c_str()), c.params);
    } else {
      ASSERT_EQ(g_boxes.size(), 1u);
      EXPECT_EQ(g_boxes[0].text, c.box);
      EXPECT_TRUE(open);
      // A refused directory does not reach the item, which still has the one it was made with.
      EXPECT_EQ(std::string(menu->Cmd.c_str()), dir.path);
    }
    menu->Release();
  }
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}

// The three states of an attribute box go into two masks. Checked sets a bit in iSetAttr,
// undecided sets it in iIgnAttr, and clear sets neither. With 5133 checked and 5134 undecided this
// gives 2 and 4, the Windows bits for hidden and system.
TEST_F(ItemSheetTest, TheAttributeBoxesGiveSetAndIgnoredBits) {
  GItem* menu = DirectoryMenu(dir.path);
  INT_PTR result = 0;
  {
    SubDirItemSheet sheet(nullptr, menu);
    ASSERT_TRUE(RunScripted(sheet, "Configuration Item",
                            {[](HWND s) {
                               for (int id : {5131, 5132, 5135}) SendDlgItemMessageA(s, id, BM_SETCHECK, BST_UNCHECKED, 0);
                               SendDlgItemMessageA(s, 5133, BM_SETCHECK, BST_CHECKED, 0);
                               SendDlgItemMessageA(s, 5134, BM_SETCHECK, BST_INDETERMINATE, 0);
                             },
                             Ok()},
                            result));
  }
  SubDirFilterInfo* f = GetDirFilterInfo(menu);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->iSetAttr, 2);
  EXPECT_EQ(f->iIgnAttr, 4);
  menu->Release();
}

TEST_F(ItemSheetTest, WithTwoPagesRefusingTheEarlierInValidateOrderNotTabOrderSpeaks) {
  // Tab order: Directory, Filter, Subitem flags, Position, Icon; the Icon
  // page is validated before the Position page.
  GItem* menu = DirectoryMenu(dir.path);
  const std::string missing = dir.File("none.ico");
  INT_PTR result = 0;
  {
    SubDirItemSheet sheet(nullptr, menu);
    // The label and directory stay valid here, so the bad row and the missing icon file are the
    // two pages in conflict. The single box names the icon file.
    ASSERT_TRUE(RunScripted(sheet, "Configuration Item",
                            {Choose(4026, kDesktopGroup), Set(4021, "x"), Set(2007, missing), Ok(), Cancel()}, result));
  }
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].text, Text(IDL_ICON_FILE_MISSING) + missing + Text(IDL_ICON_FILE_MISSING2));
  menu->Release();
}

// The sheet of a directory submenu, the drives and a shell folder, as a
// list edits them: a copy in the sheet, the record replaced after OK.
TEST_F(ItemSheetTest, ADirectoryEntryEditedInItsSheetChangesOnlyItsRecordsChangedLines) {
  // The setting is global to the process, so it is kept here and put back after the last row.
  const int savedWindows4 = App.isWindows4;
  App.isWindows4 = 1;
  const std::string menuFile = dir.File("MAIN.MNU");
  // Pattern and flags are written the way the program writes them itself. Otherwise a plain OK
  // could produce a changed line merely by putting the same values in another form.
  const std::string directory = "2Label=Docs\r\n2Cmd=" + dir.path + "\r\n2FPattern=*.txt\r\n2FPFlags=bOnlyDocs=1;iSetAttr=2;\r\n";
  const std::string drives = "2Label=Drives\r\n2Cmd=MNU_DRIVES\r\n";
  const std::string folder = "2Label=Documents\r\n2Cmd=MNU_SHELLFOLDER\r\n2Params=5\r\n";
  // Checking this one box adds bOnlyExes=1 between the two flags already in the line, so the
  // expected change is that single line and the other flags keep their values.
  const Step onlyPrograms = [](HWND s) { SendDlgItemMessageA(s, 5108, BM_SETCHECK, BST_CHECKED, 0); };
  const struct {
    const char* what;
    std::string keys;  // of record 2, after its Type
    std::vector<Step> steps;
    bool ok;
    std::vector<std::string> changed;
  } cases[] = {
      {"a directory with pattern and flags, OK without changes", directory, {Ok()}, true, {}},
      {"the drives, OK without changes", drives, {Ok()}, true, {}},
      {"a shell folder, OK without changes", folder, {Ok()}, true, {}},
      {"a new label", directory, {Set(5102, "Papers"), Ok()}, true, {"2Label=Papers"}},
      {"a filter box", directory, {onlyPrograms, Ok()}, true, {"2FPFlags=bOnlyDocs=1;bOnlyExes=1;iSetAttr=2;"}},
      {"Cancel after edits on every page", directory,
       {Set(5102, "Papers"), Set(5104, "*.doc"), onlyPrograms, Choose(4026, kDesktopGroup), Set(4021, "2"),
        Set(2007, "INTERNAL_ICON 12"), Cancel()},
       false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = "; menus\r\n[Top]\r\n1Type=0\r\n1Label=t\r\n1Cmd=t.exe\r\n[Main]\r\n";
    for (int i = 1; i <= 10; ++i) {
      const std::string n = std::to_string(i);
      if (i == 2) text += "2Type=8\r\n" + c.keys;
      else text += n + "Type=0\r\n" + n + "Label=r" + n + "\r\n" + n + "Cmd=" + program + "\r\n";
    }
    text += "[End]\r\nz=1\r\n";
    PutBytes(menuFile, text);
    g_boxes.clear();
    auto* menu = new SubINIItem("Main", menuFile.c_str());
    menu->Expand();
    GItem* second = menu->FirstChild->Next;
    // Type 8 in the file has to give a directory entry. If it did not, another sheet would open
    // and the steps would talk to fields that are not there.
    ASSERT_TRUE(second->IsDirMenu);
    GItem* copy = second->Clone();
    int cancelled = -1;
    g_caption = "Configuration Item";
    g_steps = c.steps;
    GItem* edited = nullptr;
    RunScripted([&] { edited = copy->EditProperties(nullptr, &cancelled); });
    EXPECT_EQ(edited, copy);
    EXPECT_EQ(cancelled, c.ok ? 0 : 1);
    EXPECT_TRUE(g_boxes.empty()) << g_boxes[0].text;
    const long writes = WholeSectionWrites();
    if (!cancelled) {
      EXPECT_EQ(menu->ReplaceChild(second, edited), 1);
    }
    const std::vector<std::string> before = LinesOf(text), after = LinesOf(FileBytes(menuFile));
    ASSERT_EQ(after.size(), before.size()) << FileBytes(menuFile);
    std::vector<std::string> differing;
    for (size_t i = 0; i < before.size(); ++i)
      if (before[i] != after[i]) differing.push_back(after[i]);
    EXPECT_EQ(differing, c.changed);
    if (c.changed.empty()) {
      EXPECT_EQ(FileBytes(menuFile), text);
      EXPECT_EQ(WholeSectionWrites(), writes);
    }
    copy->DropLinks();
    copy->Release();
    ReleaseItemChain(menu->FirstChild);
    menu->ReleaseTree();
  }
  App.isWindows4 = savedWindows4;
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}

// ---------------------------------------------------------------- Edit Item

namespace {
// Runs the Edit Item dialog on the reference with a script that starts on
// the chooser; a step may move the script to the sheet that follows.
int RunEditItemScripted(GItem** item, int submenuCommands, std::vector<Step> steps) {
  // Starts on the chooser's title. Steps such as OkToSheet change it on the way, so it has to be
  // set anew for each run.
  g_caption = "Edit Item";
  g_steps = std::move(steps);
  int took = 0;
  RunScripted([&] { took = RunEditItemDialog(nullptr, nullptr, item, submenuCommands); });
  return took;
}
Step Pick(int choice) {
  // Checks one of the five choices and clears the others of the range 101 to 105. Nothing is
  // confirmed by this; the dialog reads the choice on OK.
  return [choice](HWND s) { CheckRadioButton(s, 101, 105, choice); };
}
// OK on the chooser; the script goes on in the sheet of the choice.
Step OkToSheet() {
  return [](HWND s) {
    // The title changes before the press. If the sheet opened while the press was still being
    // handled, the press would not return until that sheet had closed, and a change made after it
    // would come too late for the script.
    g_caption = "Configuration Item";
    Press(s, IDOK);
  };
}
}  // namespace

// Checks who holds which entry after each ending. A confirmed sheet puts a new entry into the
// caller's reference, a cancelled one leaves the old entry in place, and the old entry itself is
// not edited in either case. The item count after each row catches a lost or doubled release.
TEST_F(ItemSheetTest, EditItemLeavesTheCallersReferenceAsTheChoiceAndItsSheetDecide) {
  int offered = -1;
  // Reads the global while the sheet is open, as it is back to 0 once the dialog has returned. A
  // row without this step expects -1.
  const Step seeOffer = [&offered](HWND) { offered = SubmenuCommandsOnly; };
  const struct {
    const char* what;
    bool held;  // the reference holds a program entry
    std::vector<Step> steps;
    int took;
    const char* label;  // of the reference's entry afterwards ("" none)
    bool same;          // the reference still holds the entry it held
    int offered;        // SubmenuCommandsOnly seen in the sheet (-1 no sheet)
  } cases[] = {
      {"Cancel", true, {Cancel()}, 0, "Editor", true, -1},
      {"Edit Menu, OK", true, {OkToSheet(), seeOffer, Set(3102, "Notepad"), Ok()}, 1, "Notepad", false, 1},
      {"Edit Menu, Cancel", true, {OkToSheet(), seeOffer, Set(3102, "Notepad"), Cancel()}, 0, "Editor", true, 1},
      {"New Submenu, OK", true, {Pick(102), OkToSheet(), seeOffer, Set(6102, "Tools"), Set(6101, "TOOLS.MNU"), Ok()}, 1,
       "Tools", false, 0},
      {"New Submenu, cancelled", true, {Pick(102), OkToSheet(), Set(6102, "Tools"), Cancel()}, 0, "Editor", true, -1},
      {"New Directory Link, OK", true,
       {Pick(103), OkToSheet(), seeOffer, Set(5102, "Docs"), Set(5103, "C:\\"), Ok()}, 1, "Docs", false, 0},
      {"New Directory Link, cancelled", true, {Pick(103), OkToSheet(), Set(5102, "Docs"), Cancel()}, 0, "Editor", true,
       -1},
      {"New Executable, OK", true, {Pick(105), OkToSheet(), seeOffer, Set(3102, "Viewer"), Set(3103, program), Ok()},
       1, "Viewer", false, 0},
      {"New Executable, cancelled", true, {Pick(105), OkToSheet(), Set(3102, "Viewer"), Cancel()}, 0, "Editor", true,
       -1},
      {"nothing held: New Submenu is preselected", false,
       {OkToSheet(), Set(6102, "Tools"), Set(6101, "TOOLS.MNU"), Ok()}, 1, "Tools", false, -1},
      {"nothing held, Cancel", false, {Cancel()}, 0, "", true, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_boxes.clear();
    g_answer = IDNO;
    offered = -1;
    GItem* held = c.held ? Program() : nullptr;
    // The dialog may swap the entry in the reference for another one and give the old one up. This
    // second reference keeps the old entry readable for the checks afterwards.
    if (held) held->AddRef();  // the test's own look at the entry
    GItem* reference = held;
    bool editShown = true;
    int newChecked = -1;
    // Runs on the chooser before the row's own steps. Without an entry there is nothing to edit,
    // so the first choice is hidden and New Submenu is the one already chosen.
    std::vector<Step> steps = {[&](HWND s) {
      editShown = IsWindowVisible(GetDlgItem(s, 101)) != 0;
      newChecked = IsDlgButtonChecked(s, 102) == BST_CHECKED;
    }};
    steps.insert(steps.end(), c.steps.begin(), c.steps.end());
    // The submenu commands are not allowed by this call, and still the row that edits the existing
    // entry expects to see them offered. The argument matters for new entries, which here see 0.
    EXPECT_EQ(RunEditItemScripted(&reference, 0, steps), c.took);
    EXPECT_EQ(editShown, c.held);
    EXPECT_EQ(newChecked, c.held ? 0 : 1);
    EXPECT_EQ(offered, c.offered);
    EXPECT_EQ(SubmenuCommandsOnly, 0) << "the offer ends with the sheet";
    EXPECT_EQ(reference == held, c.same);
    EXPECT_EQ(std::string(reference ? reference->Label.c_str() : ""), c.label);
    if (held) {
      EXPECT_STREQ(held->Label.c_str(), "Editor") << "the entry held is not edited";
    }
    // Gives up the caller's reference, whichever entry it now holds. If that is still the old one,
    // the extra reference released next is its last.
    if (reference) {
      reference->DropLinks();
      reference->Release();
    }
    if (held) held->Release();
    EXPECT_EQ(GItem::LiveItems(), liveAtStart) << "nothing left over, nothing released twice";
  }
}

namespace {
// The value of SubmenuCommandsOnly at the moment a box was asked for, or -1 if there was none.
int g_offeredAtBox = -1;
// Notes the offer first and then records and answers the box like the normal recorder, so the rest
// of the fixture works as usual.
int RecordBoxAndOffer(HWND window, const char* text, const char* title, UINT flags) {
  g_offeredAtBox = SubmenuCommandsOnly;
  return RecordBox(window, text, title, flags);
}
}  // namespace

// The submenu commands are offered to a new internal item only when the
// caller allows them, and only while its sheet runs.
TEST_F(ItemSheetTest, EditItemOffersTheSubmenuCommandsToANewInternalItemOnlyWhenAllowed) {
  SetMessageBoxAnswerer(RecordBoxAndOffer);
  for (int allowed : {1, 0}) {
    SCOPED_TRACE(allowed);
    g_boxes.clear();
    g_offeredAtBox = -1;
    // The offer can be seen in two places, in the sheet or at a box. Both start at -1, and the
    // check below takes the sheet's value if there is one and the box's value if not.
    int offered = -1;
    GItem* held = Program();
    // No extra reference is taken, because the sheet is cancelled and the reference is expected to
    // hold the same entry at the end.
    GItem* reference = held;
    g_caption = "Edit Item";
    g_steps = {Pick(104), OkToSheet(), [&offered](HWND) { offered = SubmenuCommandsOnly; }, Cancel()};
    RunScripted([&] { EXPECT_EQ(RunEditItemDialog(nullptr, nullptr, &reference, allowed), 0); });
    // The sheet of the new item, or the box saying it is not there yet.
    EXPECT_EQ(offered != -1 ? offered : g_offeredAtBox, allowed);
    EXPECT_EQ(SubmenuCommandsOnly, 0);
    EXPECT_EQ(reference, held) << "nothing made, the entry stays";
    held->Release();
  }
  // Puts the fixture's own recorder back in place of the one this test installed.
  SetMessageBoxAnswerer(RecordBox);
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}

// A hierarchical list's directory properties (its window command) edit a
// copy of the directory it shows: Cancel leaves the list's directory as it
// was; OK shows the edited one in the same window.
TEST_F(ItemSheetTest, AListsDirectoryPropertiesShowTheEditedDirectoryInItsWindow) {
  GItem* shown = NewSubDirItem(dir.path.c_str());
  dynamic_cast<SubDirItem*>(shown)->InitItemPart();
  shown->Label = "Docs";
  ASSERT_TRUE(OpenHierListWindow(shown));
  // The test gives up its own reference once the window is open; from here on it reaches the
  // directory through the list.
  shown->Release();
  HWND window = FindWindowA("PWZPopClass", nullptr);
  ASSERT_NE(window, nullptr);
  auto* list = dynamic_cast<MenuWindow*>(WindowObjectOf(window));
  ASSERT_NE(list, nullptr);
  const auto run = [&](std::vector<Step> steps) {
    // The root is asked for anew on each run, since a confirmed edit puts another directory into
    // the list.
    GItem* root = list->GetItemAt(-1, 0);
    g_caption = "Configuration Item";
    g_steps = std::move(steps);
    RunScripted([&] { EditListDirectory(window, root); });
  };
  GItem* root = list->GetItemAt(-1, 0);
  ASSERT_NE(root, nullptr);
  // A copy of the text, so that it can still be compared after the sheet has run; the comparison
  // below is by content.
  const std::string pattern = dynamic_cast<SubDirItem*>(root)->Filter.Pattern.c_str();
  run({Set(5102, "Papers"), Set(5104, "*.doc"), Cancel()});
  EXPECT_EQ(list->GetItemAt(-1, 0), root) << "Cancel keeps the list's directory";
  EXPECT_STREQ(root->Label.c_str(), "Docs");
  EXPECT_EQ(dynamic_cast<SubDirItem*>(root)->Filter.Pattern.c_str(), pattern);
  run({Set(5102, "Papers"), Set(5104, "*.doc"), Ok()});
  // The pointer from before the edit may no longer be valid, as the list now shows the edited
  // copy, so it is fetched again before it is read.
  root = list->GetItemAt(-1, 0);
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->Label.c_str(), "Papers") << "OK shows the edited directory";
  EXPECT_STREQ(dynamic_cast<SubDirItem*>(root)->Filter.Pattern.c_str(), "*.doc");
  EXPECT_TRUE(IsWindow(window)) << "in the same window";
  EXPECT_TRUE(g_boxes.empty()) << g_boxes[0].text;
  DestroyWindow(window);
}

// ---------------------------------------------------------------- a hotkey and the menu file

// F5 on a menu-file entry whose sheet got a new hotkey: HOTKEYS.INI changes
// only once the menu file took the entry.
TEST_F(ItemSheetTest, AHotkeyIsWrittenOnlyOnceTheMenuFileTookTheEntry) {
  // The hotkey file gets a directory of its own, apart from the menu file, so that one of the two
  // can refuse writing while the other stays writable.
  TempDir cfg{"qlishk"};
  const std::string hotkeys = cfg.File("HOTKEYS.INI"), menuFile = dir.File("MAIN.MNU");
  const std::string savedDir = Config.ConfigDir.c_str();
  Config.ConfigDir = cfg.path.c_str();
  Config.EnableHotkeys = 0;
  const int32_t ctrlN = MakeHotkeyCode(kHotkeyCtrl, 'N');
  const std::string menuText = "[Main]\r\n1Type=0\r\n1Label=One\r\n1Cmd=" + program + "\r\n2Type=0\r\n2Label=Two\r\n2Cmd=" +
                               program + "\r\n";
  for (const bool readOnly : {true, false}) {
    SCOPED_TRACE(readOnly ? "a read-only menu file" : "a menu file that takes the entry");
    // Both files are written anew in each round, and before the hotkey table is created, so the
    // second round does not build on what the first one left.
    PutBytes(hotkeys, "[GlobalHotKeys]\r\n65652=Type=0^Label=Viewer^Cmd=viewer.exe\r\n");
    PutBytes(menuFile, menuText);
    CreateGlobalHotkeyTable();
    const std::string hotkeysBefore = FileBytes(hotkeys);
    auto* menu = new SubINIItem("Main", menuFile.c_str());
    menu->Expand();
    auto* model = new ItemListModel(menu, nullptr, nullptr);
    // Names the entry that the edit command works on. It is cleared again before the items are
    // released, so the global does not point to an entry that is gone.
    ContextCommandTarget = menu->FirstChild->Next;
    // Made read-only after the menu has been read, so that loading works and it is the write after
    // OK that fails.
    if (readOnly) SetFileAttributesA(menuFile.c_str(), FILE_ATTRIBUTE_READONLY);
    g_boxes.clear();
    g_caption = "Configuration Item";
    g_steps = {[&](HWND s) {
                 auto* sheet = dynamic_cast<INIItemSheet*>(DialogObjectOf(s));
                 // Enters the new hotkey through the control object, as no key is pressed here.
                 // Nothing is written yet; that has to wait for OK and for the menu file.
                 if (sheet && sheet->hotkey.global) sheet->hotkey.global->SetHotkey(ctrlN);
               },
               Set(3102, "Notepad"), Ok()};
    RunScripted([&] { model->EditSelectedItem(); });
    // Has to come before the next round, because a read-only file cannot be opened for writing and
    // PutBytes would fail.
    SetFileAttributesA(menuFile.c_str(), FILE_ATTRIBUTE_NORMAL);
    char stored[512];
    // The key of an entry in the hotkey file is its code as a decimal number. The default text
    // stands for a code that is not in the file.
    GetPrivateProfileStringA("GlobalHotKeys", std::to_string(ctrlN).c_str(), "<none>", stored, sizeof stored,
                             hotkeys.c_str());
    if (readOnly) {
      EXPECT_EQ(g_boxes.size(), 1u) << "the menu file cannot be written";
      EXPECT_EQ(FileBytes(menuFile), menuText);
      // The whole file is compared, not just the new key, so a write that removed or rearranged
      // the other hotkey would be noticed too.
      EXPECT_EQ(FileBytes(hotkeys), hotkeysBefore) << "the hotkey file as it was";
    } else {
      EXPECT_EQ(g_boxes.size(), 0u);
      EXPECT_NE(FileBytes(menuFile).find("2Label=Notepad"), std::string::npos);
      EXPECT_NE(std::string(stored).find("Label=Notepad"), std::string::npos) << stored;
    }
    ContextCommandTarget = nullptr;
    model->Release();
    HookManager.PropagateChangedItems();  // lets go of the changed menu
    ReleaseItemChain(menu->FirstChild);
    menu->ReleaseTree();
    DestroyGlobalHotkeyTable();
  }
  Config.ConfigDir = savedDir.c_str();
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}

// Three edits of one program: the first gives it a hotkey, the second replaces it, the third
// enters none. The file has to show the definition moving from one code to the other and then
// staying there, while the unrelated hotkey is left alone.
TEST_F(ItemSheetTest, ANewHotkeyTakesTheOldOnesPlaceAndNoneEnteredKeepsIt) {
  TempDir cfg{"qlishk"};
  const std::string hotkeys = cfg.File("HOTKEYS.INI");
  const std::string savedDir = Config.ConfigDir.c_str();
  Config.ConfigDir = cfg.path.c_str();
  Config.EnableHotkeys = 0;
  PutBytes(hotkeys, "[GlobalHotKeys]\r\n65652=Type=0^Label=Viewer^Cmd=viewer.exe\r\n");
  CreateGlobalHotkeyTable();
  const int32_t ctrlN = MakeHotkeyCode(kHotkeyCtrl, 'N'), altE = MakeHotkeyCode(kHotkeyAlt, 'E');
  // Reads the definition from the file itself, so the checks see what has been written and not
  // what the program holds in memory.
  auto stored = [&](int32_t code) {
    char value[512];
    GetPrivateProfileStringA("GlobalHotKeys", std::to_string(code).c_str(), "<none>", value, sizeof value,
                             hotkeys.c_str());
    return std::string(value);
  };
  // The entry (a new copy each time, as a menu gives it) in its sheet.
  auto edit = [&](int32_t code, std::string* shown) {
    GItem* item = Program();
    g_caption = "Configuration Item";
    g_steps = {[&](HWND s) {
                 auto* sheet = dynamic_cast<INIItemSheet*>(DialogObjectOf(s));
                 if (!sheet || !sheet->hotkey.global) return;
                 // The field is read before a new code is entered, so it shows the hotkey the
                 // entry came with. A code of 0 means that the step enters nothing.
                 if (shown) *shown = Field(s, 7701);
                 if (code) sheet->hotkey.global->SetHotkey(code);
               },
               Ok()};
    int cancelled = -1;
    RunScripted([&] { item->EditProperties(nullptr, &cancelled); });
    EXPECT_EQ(cancelled, 0);
    item->Release();
  };
  edit(altE, nullptr);
  const std::string definition = stored(altE);
  ASSERT_NE(definition.find("Label=Editor"), std::string::npos) << definition;
  std::string shown;
  // The item is a new object with the same contents as the one before. That the page shows a
  // hotkey for it means the hotkey was found from the contents and not from the object.
  edit(ctrlN, &shown);
  EXPECT_FALSE(shown.empty()) << "the page shows the entry's hotkey";
  EXPECT_EQ(stored(ctrlN), definition);
  EXPECT_EQ(stored(altE), "<none>") << "the old code no longer runs the entry";
  EXPECT_EQ(stored(65652), "Type=0^Label=Viewer^Cmd=viewer.exe") << "another hotkey stays";
  // Taken after the replacement, so the last edit is compared with the state it started from.
  const std::string before = FileBytes(hotkeys);
  edit(0, nullptr);
  EXPECT_EQ(stored(ctrlN), definition) << "nothing entered keeps the hotkey";
  EXPECT_EQ(FileBytes(hotkeys), before);
  DestroyGlobalHotkeyTable();
  Config.ConfigDir = savedDir.c_str();
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}

// ---- attribute boxes by clicks, a shell folder's filter, Cancel after a chooser

namespace {
// Clicks a box as the mouse does: pressed and let go on it.
void Click(HWND sheet, int id) { SendMessageA(GetDlgItem(sheet, id), BM_CLICK, 0, 0); }
// The state as a number: BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
int BoxState(HWND sheet, int id) { return static_cast<int>(SendDlgItemMessageA(sheet, id, BM_GETCHECK, 0, 0)); }

// A menu file of ten records in three sections whose record 2 has the keys.
std::string MenuWithRecord2(const std::string& keys, const std::string& program) {
  std::string text = "; menus\r\n[Top]\r\n1Type=0\r\n1Label=t\r\n1Cmd=t.exe\r\n[Main]\r\n";
  for (int i = 1; i <= 10; ++i) {
    const std::string n = std::to_string(i);
    // Unlike the texts built in the tests above, the record passed in brings its own Type line. It
    // has to end with a line end, or its last key would run into the next record.
    if (i == 2) text += keys;
    else text += n + "Type=0\r\n" + n + "Label=r" + n + "\r\n" + n + "Cmd=" + program + "\r\n";
  }
  return text + "[End]\r\nz=1\r\n";
}
}  // namespace

// BM_CLICK goes through the button's own handling of a click, which BM_SETCHECK in the other tests
// bypasses, so this is where the order of the three states is checked.
TEST_F(ItemSheetTest, AttributeBoxesCycleCheckedThenUndecidedThenClearOnClicks) {
  GItem* menu = DirectoryMenu(dir.path);
  std::vector<int> seen;
  INT_PTR result = 0;
  {
    SubDirItemSheet sheet(nullptr, menu);
    ASSERT_TRUE(RunScripted(sheet, "Configuration Item",
                            {[&seen](HWND s) {
                               // Clears the boxes first, so the clicks count from a known state:
                               // one click on 5133 leaves it checked, two on 5134 leave it
                               // undecided, and three on 5131 bring it back to clear.
                               for (int id : {5131, 5132, 5133, 5134, 5135})
                                 SendDlgItemMessageA(s, id, BM_SETCHECK, BST_UNCHECKED, 0);
                               for (int i = 0; i < 3; ++i) {
                                 Click(s, 5131);
                                 seen.push_back(BoxState(s, 5131));
                               }
                               Click(s, 5133);
                               Click(s, 5134);
                               Click(s, 5134);
                             },
                             Ok()},
                            result));
  }
  EXPECT_EQ(seen, (std::vector<int>{BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}));
  SubDirFilterInfo* f = GetDirFilterInfo(menu);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->iSetAttr, 2) << "hidden checked";
  EXPECT_EQ(f->iIgnAttr, 4) << "system undecided";
  menu->Release();
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}

TEST_F(ItemSheetTest, AShellFolderOffersNoFilterAndKeepsItsFolderNumber) {
  const int savedWindows4 = App.isWindows4;
  App.isWindows4 = 1;
  const std::string menuFile = dir.File("MAIN.MNU");
  const std::string text = MenuWithRecord2("2Type=8\r\n2Label=Documents\r\n2Cmd=MNU_SHELLFOLDER\r\n2Params=5\r\n", program);
  PutBytes(menuFile, text);
  auto* menu = new SubINIItem("Main", menuFile.c_str());
  menu->Expand();
  GItem* second = menu->FirstChild->Next;
  GItem* copy = second->Clone();
  // Collects the ids of filter controls that are not greyed out. Their ids are kept and not just
  // counted, so a failure can name the first one.
  std::vector<int> enabled;
  int cancelled = -1;
  g_caption = "Configuration Item";
  g_steps = {[&enabled](HWND s) {
               for (int id : {5104, 5131, 5132, 5133, 5134, 5135, 5021, 5020, 5107, 5108, 5105, 5137})
                 if (IsWindowEnabled(GetDlgItem(s, id))) enabled.push_back(id);
             },
             Set(5102, "Files"), Ok()};
  GItem* edited = nullptr;
  RunScripted([&] { edited = copy->EditProperties(nullptr, &cancelled); });
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(edited, copy);
  EXPECT_TRUE(enabled.empty()) << "first enabled: " << enabled[0];
  // The sheet shows command and folder number in one field. After OK they must be two values
  // again, or the record would change in more than its label.
  EXPECT_STREQ(copy->Cmd.c_str(), "MNU_SHELLFOLDER");
  EXPECT_STREQ(copy->Params.c_str(), "5");
  EXPECT_EQ(menu->ReplaceChild(second, edited), 1);
  const std::vector<std::string> before = LinesOf(text), after = LinesOf(FileBytes(menuFile));
  ASSERT_EQ(after.size(), before.size());
  std::vector<std::string> differing;
  for (size_t i = 0; i < before.size(); ++i)
    if (before[i] != after[i]) differing.push_back(after[i]);
  // The one expected difference is the label. The command and parameter lines of the record have
  // to come out exactly as they were read.
  EXPECT_EQ(differing, std::vector<std::string>{"2Label=Files"});
  copy->DropLinks();
  copy->Release();
  ReleaseItemChain(menu->FirstChild);
  menu->ReleaseTree();
  App.isWindows4 = savedWindows4;
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}

// A chooser confirmed inside the sheet writes into the sheet's copy; Cancel
// of the sheet then leaves the file and the caller's entry as they were.
TEST_F(ItemSheetTest, CancelAfterAConfirmedChooserLeavesFileAndEntryAsTheyWere) {
  const std::string menuFile = dir.File("MAIN.MNU");
  const auto openChooser = [](int button, std::string caption) {
    return [button, caption](HWND s) {
      g_caption = caption;  // the next steps work the chooser
      // Posted and not sent, so this step returns at once and the chooser opens from the sheet's
      // own message loop. The title was changed first, so the following steps wait until the
      // chooser is there.
      PostMessageA(s, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    };
  };
  const auto pickAndConfirm = [](int position, int atLeast) {
    std::vector<Step> steps = {
        WaitFor([atLeast](HWND s) { return SendDlgItemMessageA(s, 101, LB_GETCOUNT, 0, 0) >= atLeast; }),
        [position](HWND s) {
          SendDlgItemMessageA(s, 101, LB_SETCURSEL, static_cast<WPARAM>(position), 0);
          Press(s, IDOK);
          // The press has been handled by now, so the script can return to the sheet; the next
          // step waits for the sheet's title again.
          g_caption = "Configuration Item";  // back to the sheet
        }};
    return steps;
  };
  // The table is not constant here, because the steps shared by the cases are appended after it
  // has been filled.
  struct Case {
    const char* what;
    std::string keys;
    std::vector<Step> steps;
  };
  std::vector<Case> cases = {
      {"Select Icon", "2Type=0\r\n2Label=Editor\r\n2Cmd=" + program + "\r\n2IconUp=INTERNAL_ICON,4\r\n",
       {openChooser(2009, "Select Icon")}},
      {"Select Submenu", "2Type=1\r\n2Label=Sub\r\n2Cmd=" + menuFile + "\r\n",
       {openChooser(6103, Text(IDL_SUBMENU_LIST_TITLE))}},
  };
  for (Step step : pickAndConfirm(3, 4)) cases[0].steps.push_back(step);
  // The menu file has three sections, Top, Main and End, so the script waits for three entries and
  // picks position 2, the last one.
  for (Step step : pickAndConfirm(2, 3)) cases[1].steps.push_back(step);
  std::string changedInSheet;
  for (auto& c : cases) {
    // Reads the icon field and the submenu label together, so that one step serves both sheets. A
    // field that the open sheet does not have adds just an empty text.
    c.steps.push_back([&changedInSheet](HWND s) { changedInSheet = Field(s, 2007) + "|" + Field(s, 6102); });
    c.steps.push_back(Cancel());
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = MenuWithRecord2(c.keys, program);
    PutBytes(menuFile, text);
    g_boxes.clear();
    changedInSheet.clear();
    auto* menu = new SubINIItem("Main", menuFile.c_str());
    menu->Expand();
    GItem* second = menu->FirstChild->Next;
    // Kept as copied strings, because the entry itself is what the test suspects of being changed.
    const std::string label = second->Label.c_str(), cmd = second->Cmd.c_str(), icons = IconsText(second);
    GItem* copy = second->Clone();
    int cancelled = -1;
    g_caption = "Configuration Item";
    g_steps = c.steps;
    GItem* edited = nullptr;
    RunScripted([&] { edited = copy->EditProperties(nullptr, &cancelled); });
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(edited, copy) << "the caller holds its item";
    EXPECT_NE(changedInSheet, "") << "the chooser was confirmed";
    EXPECT_TRUE(g_boxes.empty()) << g_boxes[0].text;
    EXPECT_EQ(FileBytes(menuFile), text) << "byte for byte";
    // The menu still holds the same object in second place: nothing was replaced, not even by an
    // equal copy.
    EXPECT_EQ(menu->FirstChild->Next, second);
    EXPECT_EQ(std::string(second->Label.c_str()), label);
    EXPECT_EQ(std::string(second->Cmd.c_str()), cmd);
    EXPECT_EQ(IconsText(second), icons);
    copy->DropLinks();
    copy->Release();
    ReleaseItemChain(menu->FirstChild);
    menu->ReleaseTree();
  }
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}
