// The sheet of an internal command entry as a real dialog: its pages follow
// the command, a command chosen in the list is edited on a copy, and the
// caller's item stays the caller's.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "SheetScript.h"
#include "app/Application.h"
#include "commands/CommandFillers.h"
#include "commands/CommandItems.h"
#include "commands/MonitorItem.h"
#include "config/InternalItemSheet.h"
#include "config/PropertySheets.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "items/ItemTree.h"
#include "resources/LanguageStrings.h"
#include "tests/support/TestSupport.h"

using namespace sheetscript;

namespace {

// Control ids through which the steps read and drive the open sheet. They have to match the ids in
// the dialog templates, because GetDlgItem finds nothing for any other number.
constexpr int kCommandList = 9001, kLabel = 9002, kParams = 9003, kDescription = 9004, kPartsList = 8050;

// Chooses the first entry of the command list whose command (and, for a
// monitor, the start of its parameters) is given, as a click does.
Step Choose(std::string command, std::string params = "") {
  // Captured by value, because the step runs after Choose has returned and its arguments are gone.
  return [command, params](HWND s) {
    HWND list = GetDlgItem(s, kCommandList);
    const int n = static_cast<int>(SendMessageA(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      // The list keeps a GItem pointer as the data of an entry. The step only borrows it, so
      // nothing is released here.
      auto* entry = reinterpret_cast<GItem*>(SendMessageA(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
      if (!entry || command != entry->Cmd.c_str()) continue;
      // rfind with position 0 is a prefix test: "C" accepts "C 1" and rejects "1 C". Empty params
      // accept the first entry with the command.
      if (!params.empty() && std::string(entry->Params.c_str()).rfind(params, 0) != 0) continue;
      SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      // CB_SETCURSEL sends no notification by itself, so the CBN_SELCHANGE a click would cause is
      // sent by hand. Without it the sheet would not learn of the new choice.
      SendMessageA(s, WM_COMMAND, MAKEWPARAM(kCommandList, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
      return;
    }
    // Reached only when no entry matched. The failure is not fatal, so the rest of the script
    // still runs and can close the sheet.
    ADD_FAILURE() << "no entry " << command;
  };
}

class InternalSheetTest : public ::testing::Test {
protected:
  // Number of live items before the test makes its own. The tests compare against it at the end,
  // so one Release too few shows up as a difference.
  long liveAtStart = 0;
  void SetUp() override {
    App.hInstance = GetModuleHandleA(nullptr);
    LoadResourceLibrary(&App);
    // Message boxes go to RecordBox, so a test can inspect them in boxes and none waits for a
    // user. The record and the prepared answer are shared by all tests, hence the reset before
    // each one.
    SetMessageBoxAnswerer(RecordBox);
    boxes.clear();
    answer = IDNO;
    // Counted after the resources are loaded, so items that loading might create belong to the
    // baseline.
    liveAtStart = GItem::LiveItems();
  }
  void TearDown() override {
    SetMessageBoxAnswerer(nullptr);
    FreeResourceLibrary(&App);
  }
  // Edits the item in its sheet with the script; the answer and the flag.
  GItem* Edit(GItem* item, std::vector<Step> script, int& cancelled) {
    // Filled by the lambda below once the sheet has closed. It stays null if EditProperties is not
    // reached.
    GItem* answerItem = nullptr;
    // EXPECT and not ASSERT, because an ASSERT can only stand in a function returning void.
    EXPECT_TRUE(RunWith("Configuration Item", std::move(script),
                        [&] { answerItem = item->EditProperties(nullptr, &cancelled); }));
    return answerItem;
  }
};

}  // namespace

TEST_F(InternalSheetTest, ThePagesFollowTheCommandAndADescriptionNamesIt) {
  const struct {
    const char* what;
    // A plain function pointer, so each row makes a fresh item. The lambdas cast to GItem* because
    // their return type must match exactly for the conversion.
    GItem* (*make)();
    const char* tabs;
    UINT description;
    const char* label;  // the field, "" when nothing is chosen
  } cases[] = {
      {"the configuration", [] { return static_cast<GItem*>(new InternalMNUExecItem("MNU_CONFIG")); },
       "Internals|Icon|Hotkey", IDL_CMDDESC_CONFIG, "Config"},
      {"the window list", [] { return static_cast<GItem*>(new InternalMNUSubItem("Windows", "MNU_TASKS", "", 0)); },
       "Internals|Subitem flags|Position|Icon|Hotkey", IDL_CMDDESC_TASKS, "Windows"},
      {"the information", [] { return static_cast<GItem*>(new InternalMNUExecItem("MNU_INFO")); }, "Internals",
       IDL_CMDDESC_INFO, "Config"},
      {"the memory monitor", [] { return CreateMonitorItem(GMonitorItem::Memory, 'C', 0); }, "Internals",
       IDL_CMDDESC_MEMORY, "Config"},
      {"an unknown command", [] { return static_cast<GItem*>(new InternalMNUExecItem("MNU_NOSUCH")); },
       "Internals", IDL_CMDDESC_UNKNOWN, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GItem* item = c.make();
    // A row without a label gives its item the label "Given". The label field is later expected to
    // be empty, which shows that the item's own label does not appear when no command is chosen.
    item->Label = *c.label ? c.label : "Given";
    // A maker that already set parameters, as a monitor needs, keeps them. The others get "p1", so
    // the comparison with the field is not one of two empty strings.
    item->Params = item->Params.IsEmpty() ? "p1" : item->Params;
    const std::string params = item->Params.c_str();
    std::string tabs, description, label, paramsField, selectedCmd, selectedParams;
    int cancelled = -1;
    GItem* answerItem = Edit(item,
                             {[&](HWND s) {
                                tabs = TabLabels(s);
                                description = Field(s, kDescription);
                                label = Field(s, kLabel);
                                paramsField = Field(s, kParams);
                                HWND list = GetDlgItem(s, kCommandList);
                                const LRESULT i = SendMessageA(list, CB_GETCURSEL, 0, 0);
                                // With no selection the message returns CB_ERR, which is no valid
                                // index. Both strings then stay empty, and the row for the unknown
                                // command checks for that.
                                if (i != CB_ERR) {
                                  auto* e = reinterpret_cast<GItem*>(SendMessageA(list, CB_GETITEMDATA, i, 0));
                                  selectedCmd = e->Cmd.c_str();
                                  selectedParams = e->Params.c_str();
                                }
                              },
                              // An entry without a command of the list has
                              // no label to confirm.
                              *c.label ? Ok() : Cancel()},
                             cancelled);
    // As long as no other command is chosen, OK and Cancel both hand back the given item. One
    // Release at the end of the pass is therefore enough.
    EXPECT_EQ(answerItem, item);
    EXPECT_EQ(cancelled, *c.label ? 0 : 1);
    EXPECT_EQ(tabs, c.tabs);
    EXPECT_EQ(description, Text(c.description));
    if (*c.label) {
      EXPECT_EQ(label, c.label);
      EXPECT_EQ(selectedCmd, item->Cmd.c_str());
      EXPECT_EQ(paramsField, params);
      if (c.description == IDL_CMDDESC_MEMORY) {
        // Only the first two characters are compared, since the list entry may differ from the
        // item in the rest of its parameters.
        EXPECT_EQ(selectedParams.substr(0, 2), params.substr(0, 2)) << "a monitor of the same kind";
      }
    } else {
      EXPECT_EQ(selectedCmd, "") << "nothing chosen";
      EXPECT_EQ(label, "");
      EXPECT_EQ(paramsField, "");
    }
    item->Release();
  }
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}

TEST_F(InternalSheetTest, AnotherCommandIsEditedOnACopyThatOnlyOkHandsOver) {
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    auto* item = new InternalMNUExecItem("MNU_CONFIG");
    item->Label = "Config";
    std::string tabsTasks, tabsInfo, tabsBack;
    // The two start values differ, so steps that did not run cannot pass the equality check below.
    int partsFirst = -1, partsAgain = -2;
    int cancelled = -1;
    GItem* answerItem =
        Edit(item,
             {Choose("MNU_TASKS"),
              [&](HWND s) {
                tabsTasks = TabLabels(s);
                partsFirst = static_cast<int>(SendDlgItemMessageA(s, kPartsList, LB_GETCOUNT, 0, 0));
              },
              Choose("MNU_INFO"), [&](HWND s) { tabsInfo = TabLabels(s); }, Choose("MNU_TASKS"),
              [&](HWND s) {
                tabsBack = TabLabels(s);
                partsAgain = static_cast<int>(SendDlgItemMessageA(s, kPartsList, LB_GETCOUNT, 0, 0));
              },
              Set(kLabel, "Running"), ok ? Ok() : Cancel()},
             cancelled);
    EXPECT_EQ(tabsTasks, "Internals|Subitem flags|Position|Icon|Hotkey");
    EXPECT_EQ(tabsInfo, "Internals");
    EXPECT_EQ(tabsBack, tabsTasks);
    EXPECT_GT(partsFirst, 0);
    // Choosing MNU_TASKS a second time fills the page again. If the first entries were still
    // there, the second count would be larger than the first.
    EXPECT_EQ(partsAgain, partsFirst) << "each column listed once";
    EXPECT_EQ(std::string(item->Cmd.c_str()), "MNU_CONFIG") << "the given item is the caller's";
    EXPECT_EQ(std::string(item->Label.c_str()), "Config");
    if (ok) {
      EXPECT_EQ(cancelled, 0);
      // An ASSERT, because the branch releases answerItem and the line after the branches releases
      // item. Were both the same object, it would be released twice.
      ASSERT_NE(answerItem, item);
      EXPECT_EQ(std::string(answerItem->Cmd.c_str()), "MNU_TASKS");
      EXPECT_EQ(std::string(answerItem->Label.c_str()), "Running");
      EXPECT_EQ(answerItem->Container, nullptr) << "cut loose from the list";
      // After OK the copy comes with a reference that the caller must give back. After Cancel the
      // answer is the given item and carries no extra one.
      answerItem->Release();
    } else {
      EXPECT_EQ(cancelled, 1);
      EXPECT_EQ(answerItem, item);
    }
    item->Release();
    EXPECT_EQ(GItem::LiveItems(), liveAtStart);
  }
}

TEST_F(InternalSheetTest, AnEmptyLabelGetsItsMessageAndTheSheetStaysOpen) {
  auto* item = new InternalMNUExecItem("MNU_END");
  item->Label = "Exit";
  bool open = false;
  int cancelled = -1;
  // The first OK is refused because of the empty label, StillOpen notes that the window survived,
  // and Cancel then ends the sheet. The cancelled flag of 1 comes from that last step.
  Edit(item, {Set(kLabel, ""), Ok(), StillOpen(open), Cancel()}, cancelled);
  EXPECT_TRUE(open);
  EXPECT_EQ(cancelled, 1);
  // Fatal, because the next lines index boxes[0].
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, Text(IDL_INTERNAL_LABEL_EMPTY));
  EXPECT_EQ(boxes[0].title, Text(IDL_TITLE));
  EXPECT_EQ(std::string(item->Label.c_str()), "Exit");
  item->Release();
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}

TEST_F(InternalSheetTest, AHotkeyListEntryOpensTheSheetOfTheItemBehindIt) {
  auto* program = new INIItem;
  program->Label = "Editor";
  program->Cmd = "C:\\windows\\notepad.exe";
  auto* entry = new InternalMNUExecItem("MNU_HOTKEYITEM");
  entry->Param = new ItemRefParam(program);
  // The entry's Param now keeps the program alive. The plain pointer stays usable for the
  // comparison below until entry is released.
  program->Release();
  std::string tabs;
  int cancelled = -1;
  GItem* answerItem = Edit(entry, {[&](HWND s) { tabs = TabLabels(s); }, Cancel()}, cancelled);
  EXPECT_EQ(tabs, "Executable|Position|Icon|Hotkey");
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(answerItem, program) << "the held item, with a reference of its own";
  // Here even a cancelled sheet returns an item with its own reference, unlike the tests above,
  // where Cancel gives back the caller's item. It is released in addition to entry.
  if (answerItem) answerItem->Release();
  entry->Release();
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}

namespace {
std::string Bytes(const std::string& path) {
  bool exists = false;
  const std::string bytes = testsupport::ReadBytes(path, &exists);
  // A missing file gets its own text, so it cannot be mistaken for an empty one.
  return exists ? bytes : "<missing>";
}
void PutBytes(const std::string& path, const std::string& bytes) {
  // CREATE_ALWAYS empties an existing file, so each case starts from its full text and not from
  // what the previous one left.
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
}
}  // namespace

// An internal command of a menu file (a comment, three sections, ten
// records in one) edited as the list edits it: OK without changes writes
// nothing; a new label and parameters change only those lines; Cancel
// after another command was chosen writes nothing.
TEST_F(InternalSheetTest, ACommandEntryOfAMenuFileChangesOnlyItsChangedLines) {
  testsupport::TempDir dir{"qlintsh"};
  const std::string menuFile = dir.File("MAIN.MNU");
  const struct {
    const char* what;
    std::vector<Step> steps;
    bool ok;
    std::string after;  // record 2's lines afterwards
  } cases[] = {
      {"OK without changes", {Ok()}, true, "2Type=0|2Label=Settings|2Cmd=MNU_CONFIG|2Params=x|"},
      {"new label and parameters", {Set(kLabel, "Options"), Set(kParams, "y"), Ok()}, true,
       "2Type=0|2Label=Options|2Cmd=MNU_CONFIG|2Params=y|"},
      {"Cancel after another command", {Choose("MNU_TASKS"), Set(kLabel, "W"), Cancel()}, false,
       "2Type=0|2Label=Settings|2Cmd=MNU_CONFIG|2Params=x|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Sections before and after [Main] and a comment line are there to show that a write leaves
    // the surroundings alone. [Top] also has a record 1, so record numbers repeat between
    // sections.
    std::string text = "; the menus of this test\r\n[Top]\r\n1Type=0\r\n1Label=t\r\n1Cmd=t.exe\r\n[Main]\r\n";
    for (int i = 1; i <= 10; ++i) {
      const std::string n = std::to_string(i);
      if (i == 2) text += "2Type=0\r\n2Label=Settings\r\n2Cmd=MNU_CONFIG\r\n2Params=x\r\n";
      else text += n + "Type=0\r\n" + n + "Label=r" + n + "\r\n" + n + "Cmd=C:\\x" + n + ".exe\r\n";
    }
    text += "[End]\r\nz=1\r\n";
    PutBytes(menuFile, text);
    auto* menu = new SubINIItem("Main", menuFile.c_str());
    menu->Expand();
    // Expand has read the records into a chain, so the second link is record 2.
    GItem* second = menu->FirstChild->Next;
    // The sheet works on a clone. The menu's own entry stays as it was and serves as the one to be
    // replaced.
    GItem* copy = second->Clone();
    int cancelled = -1;
    GItem* edited = Edit(copy, c.steps, cancelled);
    EXPECT_EQ(cancelled, c.ok ? 0 : 1);
    EXPECT_EQ(edited, copy);
    // OK without changes also passes through here, so that row shows that ReplaceChild leaves the
    // file as it was when nothing differs.
    if (!cancelled) menu->ReplaceChild(second, edited);
    const std::string after = Bytes(menuFile);
    std::string lines;
    // Collects the lines that begin with "2", joined by "|": "2Type=0" becomes "2Type=0|". Record
    // 10 begins with "1" and is left out.
    for (size_t start = 0, end; (end = after.find("\r\n", start)) != std::string::npos; start = end + 2)
      if (after.compare(start, 1, "2") == 0) lines += after.substr(start, end - start) + "|";
    EXPECT_EQ(lines, c.after);
    // A row that still expects "Settings" changed nothing, so the whole file is compared, not just
    // record 2.
    if (c.after.find("Settings") != std::string::npos) {
      EXPECT_EQ(after, text) << "byte for byte";
    }
    EXPECT_EQ(std::string(second->Label.c_str()), "Settings") << "the caller's entry is untouched";
    copy->DropLinks();
    copy->Release();
    // The chain is released before the menu, because its head is read from menu->FirstChild.
    ReleaseItemChain(menu->FirstChild);
    menu->ReleaseTree();
  }
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}

// A held entry whose command the offered list does not have (the Edit Item
// dialog offers only the short list of submenu commands) keeps its command
// and parameters when only its label is changed: the record differs in its
// label line alone.
TEST_F(InternalSheetTest, AHeldCommandTheListDoesNotOfferKeepsItsParameters) {
  testsupport::TempDir dir{"qlintkeep"};
  const std::string menuFile = dir.File("MAIN.MNU");
  // Both settings are global and would reach other tests. No ASSERT stands directly in this body,
  // so a failed check still gets to the lines at the end that restore them.
  const int savedWindows4 = App.isWindows4;
  const int savedOffer = SubmenuCommandsOnly;
  App.isWindows4 = 0;  // a shell folder record is then a command submenu
  SubmenuCommandsOnly = 1;
  const struct {
    const char* what;
    std::string record;  // record 2 after its label line
    // What the parameter field shows. For the unknown command it is empty although the record
    // holds "q r", and the file must keep "q r" all the same: the blank field may not be written
    // back.
    std::string shownParams;
  } cases[] = {
      {"a shell folder", "2Cmd=MNU_SHELLFOLDER\r\n2Params=5\r\n2Type=1\r\n", "5"},
      {"the submenu list", "2Cmd=MNU_LISTSUBMENUS\r\n2Params=all\r\n2Type=1\r\n", "all"},
      {"an unknown command", "2Cmd=MNU_NOSUCH\r\n2Params=q r\r\n2Type=0\r\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = "; menus\r\n[Main]\r\n1Type=0\r\n1Label=r1\r\n1Cmd=C:\\x1.exe\r\n";
    // The label comes first and the type last in record 2. As the whole file is compared, a save
    // that reordered the lines would fail too.
    text += "2Label=Old\r\n" + c.record + "3Type=0\r\n3Label=r3\r\n3Cmd=C:\\x3.exe\r\n";
    PutBytes(menuFile, text);
    auto* menu = new SubINIItem("Main", menuFile.c_str());
    menu->Expand();
    GItem* second = menu->FirstChild->Next;
    GItem* copy = second->Clone();
    std::string shown;
    int cancelled = -1;
    GItem* edited = Edit(copy,
                         {[&shown](HWND s) {
                            char buffer[256] = "";
                            GetDlgItemTextA(s, kParams, buffer, sizeof buffer);
                            shown = buffer;
                          },
                          Set(kLabel, "New"), Ok()},
                         cancelled);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(shown, c.shownParams);
    EXPECT_EQ(edited, copy);
    menu->ReplaceChild(second, edited);
    std::string expected = text;
    // "2Label=Old" is ten characters long and occurs once, so the expected text differs from the
    // start text in that one line.
    expected.replace(expected.find("2Label=Old"), 10, "2Label=New");
    EXPECT_EQ(Bytes(menuFile), expected) << "only the label line differs";
    copy->DropLinks();
    copy->Release();
    ReleaseItemChain(menu->FirstChild);
    menu->ReleaseTree();
  }
  SubmenuCommandsOnly = savedOffer;
  App.isWindows4 = savedWindows4;
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}
