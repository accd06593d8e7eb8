// Opening command submenus: the placeholder of an empty one, a second
// opening that adds nothing, the sample list and the clipboard's files
// that another process put there.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "CommandTestSupport.h"
#include "commands/CommandItems.h"
#include "items/INIItem.h"
#include "items/SimpleItems.h"
#include "resources/LanguageStrings.h"

using namespace cmdtest;

namespace {
// Adds nothing to the fixture; it gives these tests a suite name of their own.
class Expand : public CommandFixture {};

// The clipboard must be closed again, as no other program can open it in the meantime.
void EmptyTheClipboard() {
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    CloseClipboard();
  }
}
}  // namespace

TEST_F(Expand, SubmenusWithNothingToShowHoldThePlaceholderOnly) {
  // Files left there by another program or test would appear in the MNU_CLIPBOARD submenu in place
  // of the placeholder.
  EmptyTheClipboard();
  for (const char* cmd : {"MNU_DUSTBIN", "MNU_CONFIG", "MNU_SETENV", "MNU_CLIPBOARD", "MNU_ITEMCOLLECTION",
                          "MNU_NOSUCH"}) {
    GItem* sub = CreateInternalSubItem(cmd, nullptr, "Menu");
    // A level other than the default, so the 3 expected below shows that the entry's level is
    // counted from its parent.
    sub->Level = 2;
    sub->Expand();
    ASSERT_NE(sub->FirstChild, nullptr) << cmd;
    EXPECT_EQ(sub->FirstChild->Next, nullptr) << cmd << ": exactly one entry";
    EXPECT_EQ(sub->FirstChild->TypeCode, ItemTypeEmptyItem) << cmd;
    EXPECT_EQ(Labels(sub->FirstChild), Language(IDL_EMPTY_MENU)) << cmd;
    EXPECT_EQ(sub->FirstChild->Container, sub) << cmd;
    EXPECT_EQ(sub->FirstChild->Origin, sub) << cmd;
    EXPECT_EQ(sub->FirstChild->Level, 3) << cmd;
    GItem* first = sub->FirstChild;
    sub->Expand();
    // Compares the pointers: a placeholder built anew with the same label would fail.
    EXPECT_EQ(sub->FirstChild, first) << cmd << ": a second opening keeps the first entries";
    EXPECT_EQ(sub->FirstChild->Next, nullptr) << cmd << ": and adds nothing";
    DropMenu(sub);
  }
  EXPECT_TRUE(Boxes.empty());
}

TEST_F(Expand, TheSampleListOfTheColourPreview) {
  GItem* sub = CreateInternalSubItem("MNU_SAMPLEITEMLIST", nullptr, "Samples");
  sub->Expand();
  struct Entry {
    int typeCode;
    std::string label, cmd;
  } expected[] = {
      {ItemTypeINIItem, Language(IDL_SAMPLE_PROGRAM), Language(IDL_SAMPLE_PROGRAM_CMD)},
      {ItemTypeINIItem, Language(IDL_SAMPLE_SELECTED), Language(IDL_SAMPLE_SELECTED_CMD)},
      {ItemTypeHDivItem, "-", "MNU_HDIVIDER"},
      {ItemTypeInternalMNUExecItem, Language(IDL_SAMPLE_INFO), "MNU_INFO"},
      {ItemTypeInternalMNUExecItem, Language(IDL_SAMPLE_EXIT), "MNU_END"},
  };
  GItem* entry = sub->FirstChild;
  // Walks the table and the chain side by side; the ASSERT stops the test if the chain is shorter.
  for (const Entry& e : expected) {
    ASSERT_NE(entry, nullptr) << e.label;
    EXPECT_EQ(entry->TypeCode, e.typeCode) << e.label;
    EXPECT_EQ(std::string(entry->Label.c_str()), e.label);
    EXPECT_EQ(std::string(entry->Cmd.c_str()), e.cmd) << e.label;
    // Both sides of the label check come from Language, so a missing text would equal itself and
    // pass unnoticed.
    EXPECT_NE(e.label, "") << "the language library has the text";
    EXPECT_EQ(entry->Container, sub);
    entry = entry->Next;
  }
  // The chain must end with the table, so a sixth entry fails here.
  EXPECT_EQ(entry, nullptr);
  DropMenu(sub);
}

TEST_F(Expand, TheClipboardSubmenuShowsTheFilesAnotherProgramPutThere) {
  const std::string a = dir.File("alpha.txt"), b = dir.File("beta with blank.txt");
  WriteBytes(a, "a");
  WriteBytes(b, "b");
  PROCESS_INFORMATION pi;
  // Each path is quoted because the second one contains blanks.
  ASSERT_TRUE(testsupport::StartBinProgram("qlclipfiles.exe", "\"" + a + "\" \"" + b + "\"", &pi));
  // The helper has ended before the submenu opens, so the files must be readable without the
  // program that put them there.
  EXPECT_EQ(testsupport::WaitExitPumping(pi.hProcess, 20000), 0);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);

  GItem* sub = CreateInternalSubItem("MNU_CLIPBOARD", nullptr, "Clipboard");
  sub->Expand();
  EXPECT_EQ(Labels(sub->FirstChild), "alpha.txt|beta with blank.txt");
  int n = 0;
  for (GItem* c = sub->FirstChild; c; c = c->Next, ++n) {
    // The label is the bare file name while Cmd keeps the full path, in the order the files were
    // given.
    EXPECT_EQ(std::string(c->Cmd.c_str()), n == 0 ? a : b);
    EXPECT_EQ(c->Container, sub);
    EXPECT_EQ(c->Level, sub->Level + 1);
  }
  DropMenu(sub);

  EmptyTheClipboard();
  // A new submenu is needed, since one that is already open keeps its first entries.
  GItem* empty = CreateInternalSubItem("MNU_CLIPBOARD", nullptr, "Clipboard");
  empty->Expand();
  EXPECT_EQ(Labels(empty->FirstChild), Language(IDL_EMPTY_MENU)) << "after the clipboard was emptied";
  DropMenu(empty);
}
