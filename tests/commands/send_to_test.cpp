// Send To on a real list: the submenu for the selection, its entries read
// from the "Send To folder" menu of ROOT.MNU, and sending the selected
// files to a program (the probe, started for real) and to a nested menu
// (records appended to its file).
#include <gtest/gtest.h>
#include <ole2.h>
#include <windows.h>
#include <string>
#include <vector>
#include "CommandTestSupport.h"
#include "ContextTestSupport.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "commands/CommandItems.h"
#include "commands/SendTo.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "items/ItemTree.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"

using namespace cmdtest;

namespace {

// The fixture lays out a chain of files: ROOT.MNU names SENDTO.MNU, whose two records are the
// targets, a program and the menu NESTED.MNU. LIST.MNU supplies the records that are selected, by
// index: 0 is Alpha, 1 is Beta.
class SendToTest : public CommandFixture {
public:
  void SetUp() override {
    CommandFixture::SetUp();
    alpha = dir.File("alpha.txt");
    beta = dir.File("beta with blank.txt");
    WriteBytes(alpha, "a");
    WriteBytes(beta, "b");
    file = dir.File("LIST.MNU");
    // Gamma's file is not created. The record is there to be left out of the selections.
    WriteRecords(file, "List", {{"0", "Alpha", alpha}, {"0", "Beta", beta}, {"0", "Gamma", dir.File("g.exe")}});
    nested = dir.File("NESTED.MNU");
    // The one old record shows whether a drop appends to the menu or replaces its contents.
    WriteRecords(nested, "Nested", {{"0", "Old", "old.exe"}});
    WriteRecords(dir.File("SENDTO.MNU"), "Targets", {{"0", "Probe", ProbePath()}, {"1", "Nested", nested}});
    WriteRecords(dir.File("ROOT.MNU"), "Send To folder", {{"1", "Targets", "SENDTO.MNU"}});
    GItem* root = new SubINIItem("List", file.c_str());
    model = new TestListModel(root);
    // The model goes on using the list after this, so it has to hold a reference of its own.
    root->Release();
    log = dir.File("probe.log");
    // The probe is a separate process and inherits this variable, so it must be set before a
    // target is started.
    SetEnvironmentVariableA("QLPROBE_LOG", log.c_str());
  }
  void TearDown() override {
    SetEnvironmentVariableA("QLPROBE_LOG", nullptr);
    Config.UseSystemSendTo = 0;
    // Detects the system afresh, since a test may have overwritten isWindows4.
    App.DetectOS();
    model->Release();
    HookManager.PropagateChangedItems();
    CommandFixture::TearDown();
  }
  // The opened Send To submenu of the selection.
  GItem* Opened(std::initializer_list<int> selection) {
    // The selection has to be in place before the submenu is made, because the submenu takes it
    // from the model. The caller drops the submenu.
    model->Select(selection);
    GItem* submenu = CreateSendToSubmenu(model);
    if (submenu) submenu->Expand();
    return submenu;
  }
  // A missing entry is recorded as a failure but does not stop the test, so a caller has to check
  // for null. A null submenu counts as having no entries.
  GItem* Entry(GItem* submenu, const char* label) {
    for (GItem* it = submenu ? submenu->FirstChild : nullptr; it; it = it->Next)
      if (it->Label == label) return it;
    ADD_FAILURE() << "no entry " << label;
    return nullptr;
  }
  std::string alpha, beta, file, nested, log;
  TestListModel* model = nullptr;
};

}  // namespace

// An empty selection, no model and no arguments at all each give null, not an empty submenu.
TEST_F(SendToTest, WithoutSelectionThereIsNoSubmenu) {
  model->Select({});
  EXPECT_EQ(CreateSendToSubmenu(model), nullptr);
  EXPECT_EQ(CreateSendToSubmenu(nullptr), nullptr);
  EXPECT_EQ(CreateSendToItem(nullptr, nullptr), nullptr);
}

// The system's folder is used just when the setting asks for it and the system is 4.x. Either one
// missing leads back to the menu of ROOT.MNU.
TEST_F(SendToTest, TheEntriesAreTheTargetsOfTheSendToFolderMenuWithTheirLabelsAndIcons) {
  struct Case {
    const char* what;
    int useSystem, windows4;
    bool fromRootMenu;
  } cases[] = {
      {"the menu of ROOT.MNU", 0, 1, true},
      {"the system's folder asked on an older system", 1, 0, true},
      {"the system's folder on 4.x", 1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Config.UseSystemSendTo = c.useSystem;
    App.isWindows4 = c.windows4;
    GItem* submenu = Opened({0, 1});
    ASSERT_NE(submenu, nullptr);
    EXPECT_EQ(std::string(submenu->Label.c_str()), Language(IDL_SEND_TO));
    EXPECT_EQ(std::string(submenu->Cmd.c_str()), Program(IDS_MNU_SENDTO_SUB));
    EXPECT_EQ(submenu->SubItemFlags->bShowWithIcons, 1);
    if (c.fromRootMenu) {
      // The targets stand directly in the submenu, in file order, without the "Targets" menu
      // around them.
      EXPECT_EQ(Labels(submenu->FirstChild), "Probe|Nested");
      for (GItem* it = submenu->FirstChild; it; it = it->Next) {
        // An entry carries the internal send command and not its target's path, which is why the
        // icon is checked separately below.
        EXPECT_EQ(std::string(it->Cmd.c_str()), Program(IDS_MNU_SENDTO));
        EXPECT_EQ(it->TypeCode, ItemTypeInternalMNUExecItem);
        EXPECT_EQ(it->Container, submenu);
      }
      // The probe's entry shows the probe's icon.
      char icon[MAX_PATH] = "";
      int index = -1;
      ASSERT_EQ(Entry(submenu, "Probe")->GetIconLocation(icon, &index, 0), 1);
      // Compared without regard to case, since Windows paths may differ in it and still name the
      // same file.
      EXPECT_STRCASEEQ(icon, ProbePath().c_str());
    } else {
      // The system's Send To folder of the test's prefix is empty: its
      // placeholder is the one entry.
      EXPECT_EQ(Labels(submenu->FirstChild), Language(IDL_EMPTY_MENU));
    }
    DropMenu(submenu);
  }
  // A "Send To folder" without an item: no targets.
  WriteBytes(dir.File("ROOT.MNU"), "[Other]\r\n");
  // The last case left the system's folder switched on, which would bypass ROOT.MNU.
  Config.UseSystemSendTo = 0;
  GItem* submenu = Opened({0});
  ASSERT_NE(submenu, nullptr);
  EXPECT_EQ(Labels(submenu->FirstChild), Language(IDL_EMPTY_MENU)) << "no targets: the placeholder alone";
  DropMenu(submenu);
}

TEST_F(SendToTest, AProgramTargetStartsWithTheSelectedFiles) {
  GItem* submenu = Opened({0, 1});
  ASSERT_NE(submenu, nullptr);
  GItem* probe = Entry(submenu, "Probe");
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->Execute(nullptr), 1);
  const std::vector<std::string> lines = WaitForProbeLines(log, 3);
  ASSERT_EQ(lines.size(), 3u) << "the probe did not record both files";
  EXPECT_EQ(lines[1], "arg=" + alpha);
  // The blanks in this name show that a path arrives as one argument.
  EXPECT_EQ(lines[2], "arg=" + beta);
  DropMenu(submenu);
}

TEST_F(SendToTest, ANestedMenuTargetTakesTheSelectionAsADrop) {
  GItem* submenu = Opened({0, 1});
  ASSERT_NE(submenu, nullptr);
  GItem* target = Entry(submenu, "Nested");
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->Execute(nullptr), 1);
  // The new records bear the labels of the list, "Alpha" and "Beta", not the file names.
  EXPECT_EQ(RecordLabels(nested, "Nested"), "Old|Alpha|Beta");
  EXPECT_EQ(RecordLabels(file, "List"), "Alpha|Beta|Gamma") << "a copy: the sources stay";
  DropMenu(submenu);
}

// Beta alone is selected when the clone is made, and Alpha afterwards. The probe's log thus tells
// whether the clone sends its own selection or the list's current one.
TEST_F(SendToTest, ACloneOfAnEntrySendsAfterItsSubmenuIsGone) {
  GItem* submenu = Opened({1});
  ASSERT_NE(submenu, nullptr);
  GItem* clone = Entry(submenu, "Probe")->Clone();
  ASSERT_NE(clone, nullptr);
  DropMenu(submenu);
  // The list changes meanwhile: the clone keeps the selection it was made for.
  model->Select({0});
  EXPECT_EQ(clone->Execute(nullptr), 1);
  const std::vector<std::string> lines = WaitForProbeLines(log, 2);
  // Two lines: the current directory and a single file.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "arg=" + beta);
  clone->Release();
}
