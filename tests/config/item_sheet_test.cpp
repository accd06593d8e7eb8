// The item property sheets run as real dialogs in this process: a script
// on a thread timer works the sheet by control id while its modal loop
// runs, the message-box helper answers (and records) every box, and the
// edited item is checked afterwards.
#include <gtest/gtest.h>
#include <windows.h>
#include <functional>
#include <string>
#include <vector>
#include "app/Application.h"
#include "app/Texts.h"
#include "app/window/BrowseButtons.h"
#include "app/window/TabControl.h"
#include "base/MsgBox.h"
#include "config/ItemSheet.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "resources/LanguageStrings.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::TempDir;

struct Box {
  std::string text, title;
  UINT flags;
};
std::vector<Box> g_boxes;
int g_answer = IDNO;
int RecordBox(HWND, const char* text, const char* title, UINT flags) {
  g_boxes.push_back({text ? text : "", title ? title : "", flags});
  return (flags & MB_YESNO) ? g_answer : IDOK;
}
std::string Text(UINT id) {
  char buf[1024];
  return LoadLanguageText(id, buf, sizeof buf);
}

// ---- the script that works the sheet

using Step = std::function<void(HWND)>;
HWND g_sheet = nullptr;
std::string g_caption;
std::vector<Step> g_steps;
size_t g_next = 0;
DWORD g_started = 0;
bool g_seen = false;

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

void CALLBACK ScriptTick(HWND, UINT, UINT_PTR, DWORD) {
  g_sheet = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindSheet, 0);
  if (!g_sheet) return;
  if (g_next < g_steps.size()) {
    Step step = g_steps[g_next++];
    step(g_sheet);
    return;
  }
  // Every step done and the sheet still open: a close was refused; the
  // test fails on its checks.
  if (GetTickCount() - g_started > 8000) SendMessageA(g_sheet, WM_COMMAND, IDCANCEL, 0);
}

// Runs the sheet with the script; whether the sheet was there for it, and
// its result.
bool RunScripted(TabbedPropertyDialog& sheet, const char* caption, std::vector<Step> steps, INT_PTR& result) {
  g_caption = caption;
  g_steps = std::move(steps);
  g_steps.insert(g_steps.begin(), [](HWND) { g_seen = true; });
  g_next = 0;
  g_seen = false;
  g_started = GetTickCount();
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, ScriptTick);
  result = sheet.Run();
  KillTimer(nullptr, timer);
  return g_seen;
}

void Press(HWND sheet, int id) { SendMessageA(sheet, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
Step Set(int id, std::string text) {
  return [id, text](HWND s) { SetDlgItemTextA(s, id, text.c_str()); };
}
Step Ok() {
  return [](HWND s) { Press(s, IDOK); };
}
Step Cancel() {
  return [](HWND s) { Press(s, IDCANCEL); };
}
std::string Field(HWND sheet, int id) {
  char text[1100] = "";
  GetDlgItemTextA(sheet, id, text, sizeof text);
  return text;
}
// A step that comes again on the next tick until the condition holds (for
// at most three seconds of the script).
Step WaitFor(std::function<bool(HWND)> condition) {
  return [condition](HWND s) {
    if (!condition(s) && GetTickCount() - g_started < 3000) --g_next;
  };
}
Step WaitForFocus(int id) {
  return WaitFor([id](HWND) { return GetDlgCtrlID(GetFocus()) == id; });
}

// Records whether the sheet is still up and what a field holds.
Step Look(bool& open, int id = 0, std::string* text = nullptr) {
  return [&open, id, text](HWND s) {
    open = IsWindowVisible(s) != 0;
    if (text) *text = Field(s, id);
  };
}

void Touch(const std::string& path) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
  CloseHandle(h);
}

struct Fields {
  std::string label, cmd, params, workDir;
};
Fields Of(GItem* item) {
  return {item->Label.c_str(), item->Cmd.c_str(), item->Params.c_str(), item->WorkDir.c_str()};
}
bool operator==(const Fields& a, const Fields& b) {
  return a.label == b.label && a.cmd == b.cmd && a.params == b.params && a.workDir == b.workDir;
}
std::ostream& operator<<(std::ostream& os, const Fields& f) {
  return os << "{" << f.label << "|" << f.cmd << "|" << f.params << "|" << f.workDir << "}";
}

class ItemSheetTest : public ::testing::Test {
protected:
  TempDir dir{"qlisht"};
  std::string program = dir.File("EDIT.EXE");
  long liveAtStart = 0;

  void SetUp() override {
    App.hInstance = GetModuleHandleA(nullptr);
    LoadResourceLibrary(&App);
    SetMessageBoxAnswerer(RecordBox);
    g_boxes.clear();
    g_answer = IDNO;
    Touch(program);
    liveAtStart = GItem::LiveItems();
  }
  void TearDown() override {
    SetMessageBoxAnswerer(nullptr);
    FreeResourceLibrary(&App);
  }

  // A program entry as a menu file would give it.
  GItem* Program() {
    auto* item = new INIItem;
    item->Label = "Editor";
    item->Cmd = program.c_str();
    item->Params = "/a b";
    item->WorkDir = dir.path.c_str();
    return item;
  }
};

}  // namespace

TEST_F(ItemSheetTest, TheProgramSheetShowsTheEntryOnItsTabsAndOkWithoutChangesKeepsIt) {
  GItem* item = Program();
  const Fields before = Of(item);
  std::string tabs, label, cmd, params, workDir;
  int focus = 0;
  INT_PTR result = 0;
  {
    INIItemSheet sheet(nullptr, item);
    ASSERT_TRUE(RunScripted(sheet, "Configuration Item",
                            {WaitForFocus(3102),
                             [&](HWND s) {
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
                             },
                             Ok()},
                            result));
  }
  EXPECT_EQ(result, 1);
  EXPECT_EQ(tabs.substr(0, 11), "Executable|");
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

TEST_F(ItemSheetTest, ABadValueOnTheExecutablePageGetsItsMessageAndTheSheetStaysOpen) {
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
      if (!c.stored) {
        steps.push_back(Look(open, 3102, &labelAfter));
        steps.push_back(Cancel());
      }
      ASSERT_TRUE(RunScripted(sheet, "Configuration Item", steps, result));
    }
    if (c.box.empty()) {
      EXPECT_TRUE(g_boxes.empty()) << g_boxes[0].text;
    } else {
      ASSERT_EQ(g_boxes.size(), 1u);
      EXPECT_EQ(g_boxes[0].text, c.box);
      EXPECT_EQ(g_boxes[0].title, Text(IDL_TITLE));
      EXPECT_NE(g_boxes[0].flags & (MB_ICONHAND | MB_ICONQUESTION), 0u);
    }
    if (c.stored) {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(Of(item), (Fields{c.label, c.cmd, before.params, c.workDir})) << "stored as typed";
    } else {
      EXPECT_TRUE(open) << "the sheet stays open";
      EXPECT_EQ(labelAfter, c.label) << "the field keeps what was typed";
      EXPECT_EQ(result, IDCANCEL);
      EXPECT_EQ(Of(item), before);
    }
    item->Release();
  }
  SetEnvironmentVariableA("QLISHT_DIR", nullptr);
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}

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
