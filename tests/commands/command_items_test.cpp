// The internal command items: which class a menu-file record becomes, the
// flags it carries, reading and writing it back, its icons, and the copies
// of the parameter an item owns.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <typeinfo>
#include "CommandTestSupport.h"
#include "app/Application.h"
#include "commands/CommandItems.h"
#include "items/INIItem.h"
#include "items/ItemRecord.h"
#include "items/SimpleItems.h"

using namespace cmdtest;

namespace {

// Fixture that gives each test a menu file path and a "Commands" menu item to act as owner. Tests
// write numbered records to that path and pass file and owner together to the factory, Read and
// Write.
class CommandItems : public CommandFixture {
protected:
  void SetUp() override {
    CommandFixture::SetUp();
    file = dir.File("CMDS.MNU");
    owner = new SubINIItem("Commands", file.c_str());
  }
  void TearDown() override {
    owner->Release();
    // The table of classes overwrites this global for every case, so it is put back here;
    // otherwise a later test would see the system version of the last case.
    App.isWindows4 = savedWindows4;
    CommandFixture::TearDown();
  }
  // The item the factory makes of record 1, read as the store reads it.
  GItem* Made(const Record& r, int* readResult = nullptr) {
    // The record is the sole element of the list, so it gets number 1, the number both the factory
    // and Read are given below.
    WriteRecords(file, "Commands", {r});
    GItem* item = CreateCommandItem(1, file.c_str(), owner);
    // When the factory returns null, readResult is not written and the caller's start value stays
    // visible.
    if (item) {
      // Making and reading are two steps: the factory picks the class from Type and Cmd, and Read
      // then fills in label and parameters. Its result goes to the caller because a record without
      // Type gives an item but reads as 0.
      const int read = item->Read(1, file.c_str(), owner);
      if (readResult) *readResult = read;
    }
    return item;
  }
  std::string file;
  SubINIItem* owner = nullptr;
  // Initialised when the fixture object is built, which is before SetUp runs, and googletest
  // builds a new object for each test. It therefore holds the value from before the test touched
  // it.
  int savedWindows4 = App.isWindows4;
};

// The three answers of one GetIconLocation call: file and index come through its output arguments,
// result is its return value.
struct Icon {
  std::string file;
  int index;
  int result;
};
Icon IconOf(GItem* item, int selected) {
  // The start values "?" and -99 occur in no expected icon, so an output that the call leaves
  // unwritten fails the comparison.
  char file[MAX_PATH] = "?";
  int index = -99;
  const int result = item->GetIconLocation(file, &index, selected);
  return {file, index, result};
}

}  // namespace

TEST_F(CommandItems, TheRecordsTypeAndCommandChooseTheClass) {
  // One menu record with the system flag it is made under and the properties the resulting item
  // must have. The type codes expected are 20 for a command submenu, 9 for a leaf, 5 for a
  // divider, 51 for a shell folder on 4.x and 61 for the test menu.
  struct Case {
    const char* what;
    Record record;
    int windows4;
    int typeCode;
    bool submenu;
    bool ownImage, desktopItem, desktopList;
  } cases[] = {
      {"clipboard with Type 0 is a submenu", {"0", "Clip", "MNU_CLIPBOARD"}, 1, 20, true, false, false, false},
      {"task list with Type 0 is a submenu", {"0", "Tasks", "MNU_TASKS"}, 1, 20, true, false, false, false},
      {"section list with Type 0 is a submenu", {"0", "List", "MNU_LISTSUBMENUS"}, 1, 20, true, false, false, false},
      {"any command with Type 1 is a submenu", {"1", "Env", "MNU_SETENV", "A=1"}, 1, 20, true, false, false, false},
      {"shell folder on Windows 4.x", {"1", "Recent", "MNU_SHELLFOLDER", "5"}, 1, 51, true, false, false, false},
      {"shell folder on older systems", {"1", "Recent", "MNU_SHELLFOLDER", "5"}, 0, 20, true, false, false, false},
      {"old divider name", {"0", "-", "MNU_HDEVIDER"}, 1, 5, false, false, false, false},
      {"divider", {"0", "|", "MNU_HDIVIDER"}, 1, 5, false, false, false, false},
      {"one desktop paints its own image", {"0", "Desk 1", "MNU_VD", "1"}, 1, 9, false, true, true, false},
      {"the desktop list", {"1", "Desktops", "MNU_VDS"}, 1, 20, true, false, false, true},
      {"a leaf command", {"0", "Exit", "MNU_END"}, 1, 9, false, false, false, false},
      {"Type 3 is no submenu record", {"3", "Exit", "MNU_END"}, 1, 9, false, false, false, false},
      {"no Type counts as 0", {"", "Exit", "MNU_END"}, 1, 9, false, false, false, false},
      {"text that is no number counts as 0", {"x", "Clip", "MNU_CONFIG"}, 1, 9, false, false, false, false},
      {"MNU_ after other text", {"0", "Odd", "xMNU_FOO"}, 1, 9, false, false, false, false},
      {"the monitor paints its own image", {"0", "Clock", "MNU_MONITOR", "CLOCK"}, 1, 9, false, true, false, false},
      {"the mirrored test menu", {"0", "Test", "MNU_TEST"}, 1, 61, true, false, false, false},
  };
  for (const Case& c : cases) {
    // Set before the item is made, because the factory's choice depends on it: the same
    // MNU_SHELLFOLDER record gives type code 51 with 1 and 20 with 0.
    App.isWindows4 = c.windows4;
    // Neither 0 nor 1, so a Read that was not reached cannot pass for one of its results.
    int read = -1;
    GItem* item = Made(c.record, &read);
    ASSERT_NE(item, nullptr) << c.what;
    // A record without Type is no record for the store: nothing is read.
    const bool exists = !c.record.type.empty();
    EXPECT_EQ(read, exists ? 1 : 0) << c.what;
    EXPECT_EQ(item->TypeCode, c.typeCode) << c.what;
    EXPECT_EQ(item->HasSubmenu != 0, c.submenu) << c.what;
    // The presentation record exists exactly for the submenu classes; code that follows this
    // pointer on a leaf would follow null.
    EXPECT_EQ(item->SubItemFlags != nullptr, c.submenu) << c.what;
    EXPECT_EQ(item->OwnImage != 0, c.ownImage) << c.what;
    EXPECT_EQ(item->DesktopDependent != 0, c.desktopItem) << c.what;
    EXPECT_EQ(item->DesktopListMenu != 0, c.desktopList) << c.what;
    if (exists) {
      EXPECT_STREQ(item->Label.c_str(), c.record.label.c_str()) << c.what << ": the record was read into it";
      EXPECT_STREQ(item->Params.c_str(), c.record.params.c_str()) << c.what;
    }
    // A class that forgets to override Clone would return an item of its base class. The type code
    // alone might not show that, so typeid on the dereferenced pointers compares the dynamic
    // classes as well.
    GItem* copy = item->Clone();
    EXPECT_EQ(copy->TypeCode, c.typeCode) << c.what << ": a copy keeps the class's type code";
    EXPECT_EQ(typeid(*copy), typeid(*item)) << c.what;
    copy->Release();
    item->Release();
  }
}

// The factory accepts "xMNU_FOO" as a leaf command because MNU_ occurs in it, but the item finds
// no command of that name. Icon and execution then take their fallback answers.
TEST_F(CommandItems, ACommandNamedAfterOtherTextMatchesNothing) {
  GItem* item = Made({"0", "Odd", "xMNU_FOO"});
  // Starts non-empty so that the empty string expected below proves GetFilePath wrote to the
  // buffer even though it returned null.
  char path[MAX_PATH] = "x";
  EXPECT_EQ(item->GetFilePath(path), nullptr);
  EXPECT_STREQ(path, "") << "an internal command names no file";
  const Icon icon = IconOf(item, 0);
  EXPECT_EQ(icon.file, "INTERNAL_ICON");
  // Index 20 with result 0 is the answer when no icon is known; the icon table below expects the
  // same pair for "mnu_end" and for entries that lack their parameter.
  EXPECT_EQ(icon.index, 20);
  EXPECT_EQ(icon.result, 0);
  EXPECT_EQ(item->Execute(nullptr), 0) << "no command runs";
  EXPECT_TRUE(Boxes.empty());
  item->Release();
}

// Each item reads a record whose Type says the opposite of its class: the submenu reads Type 0 and
// the leaf Type 1. Both keep the code of their class, since Type matters to the factory and not to
// Read.
TEST_F(CommandItems, ReadingKeepsTheTypeCodeAndAMissingRecordChangesNothing) {
  // Made by code, copied or read: a command submenu is 20, a leaf 9.
  GItem* sub = CreateInternalSubItem("MNU_CLIPBOARD", nullptr, "Clip");
  auto* leaf = new InternalMNUExecItem("MNU_VD");
  EXPECT_EQ(sub->TypeCode, 20);
  EXPECT_EQ(leaf->TypeCode, 9);
  EXPECT_EQ(leaf->DesktopDependent, 1u) << "set by the constructor from Cmd";
  WriteRecords(file, "Commands", {{"0", "Env", "MNU_SETENV", "A=1"}, {"1", "List", "MNU_VDS"}});
  EXPECT_EQ(sub->Read(1, file.c_str(), owner), 1);
  EXPECT_EQ(sub->TypeCode, 20);
  EXPECT_STREQ(sub->Cmd.c_str(), "MNU_SETENV");
  // The leaf began as MNU_VD and now reads MNU_VDS. It gains the list flag and keeps
  // DesktopDependent from its constructor, so an item reused for another record can carry flags of
  // both commands.
  EXPECT_EQ(leaf->Read(2, file.c_str(), owner), 1);
  EXPECT_EQ(leaf->TypeCode, 9);
  EXPECT_EQ(leaf->DesktopListMenu, 1u) << "the flags follow the Cmd that was read";
  EXPECT_EQ(leaf->DesktopDependent, 1u) << "flags are set, never cleared";

  auto* vd = new InternalMNUExecItem("MNU_VD");
  // The file holds records 1 and 2, so 7 is missing; Read returns 0 and must leave command and
  // flags as the constructor set them.
  EXPECT_EQ(vd->Read(7, file.c_str(), owner), 0) << "no record 7";
  EXPECT_STREQ(vd->Cmd.c_str(), "MNU_VD");
  EXPECT_EQ(vd->DesktopDependent, 1u);
  EXPECT_EQ(vd->DesktopListMenu, 0u);
  vd->Release();
  sub->Release();
  leaf->Release();
}

TEST_F(CommandItems, ACommandSubmenuIsWrittenBackAsASubmenuRecord) {
  // A submenu record whose command is a leaf command stays a submenu when
  // its menu is stored again; the parameter object is not stored.
  GItem* item = Made({"1", "Env", "MNU_SETENV", "A=1"});
  ASSERT_EQ(item->TypeCode, 20);
  EXPECT_EQ(item->IsStorable(), 1);
  const std::string plain = dir.File("PLAIN.MNU");
  // Written before the parameter is attached, as the reference for the byte comparison further
  // down.
  EXPECT_EQ(item->Write(1, plain.c_str(), owner), 1);
  // From here the item owns the parameter object and deletes it on its own release, so the test
  // does not free it.
  AsCommandItem(item)->Param = new ItemRefParam(nullptr);
  const std::string other = dir.File("OTHER.MNU");
  EXPECT_EQ(item->Write(1, other.c_str(), owner), 1);
  // No key for the parameter: the file is the one written without it.
  EXPECT_EQ(ReadBytes(other), ReadBytes(plain));
  EXPECT_NE(ReadBytes(other).find("1Cmd=MNU_SETENV"), std::string::npos) << ReadBytes(other);
  char type[16] = "";
  // Read through the platform's profile function rather than the item classes, so that a mistake
  // shared by Write and Read could not hide a wrong Type.
  GetPrivateProfileStringA("Commands", "1Type", "", type, sizeof type, other.c_str());
  EXPECT_STREQ(type, "1");
  // The round trip: Type 1 makes the factory choose a submenu again although MNU_SETENV with Type
  // 0 would be a leaf.
  GItem* again = CreateCommandItem(1, other.c_str(), owner);
  again->Read(1, other.c_str(), owner);
  EXPECT_EQ(again->TypeCode, 20);
  EXPECT_STREQ(again->Params.c_str(), "A=1");
  again->Release();
  item->Release();
}

TEST_F(CommandItems, TheIconOfEachCommand) {
  // Shared by the table as the item a hotkey entry points to. The test keeps its own reference
  // until the end, because each entry's parameter takes and returns just one of its own.
  INIItem* target = new INIItem;
  target->Cmd = "C:\\tools\\target.exe";
  // An entry to build and the icon expected in each state. hotkeyItem counts only with withParam
  // set, which separates a parameter that holds no item from a missing parameter; both end at the
  // fallback icon.
  struct Case {
    const char* what;
    const char* cmd;
    const char* label;
    bool ownIcon;
    GItem* hotkeyItem;
    bool withParam;
    Icon normal, selected;
  } cases[] = {
      {"end", "MNU_END", "Exit", false, nullptr, false, {"INTERNAL_ICON", 3, 1}, {"INTERNAL_ICON", 16, 1}},
      {"configuration", "MNU_CONFIG", "", false, nullptr, false, {"INTERNAL_ICON", 17, 1}, {"INTERNAL_ICON", 17, 1}},
      {"tasks", "MNU_TASKS", "", false, nullptr, false, {"INTERNAL_ICON", 27, 1}, {"INTERNAL_ICON", 26, 1}},
      {"pager", "MNU_VSCREEN", "", false, nullptr, false, {"INTERNAL_ICON", 36, 1}, {"INTERNAL_ICON", 36, 1}},
      {"run", "MNU_RUN", "", false, nullptr, false, {"INTERNAL_ICON", 31, 1}, {"INTERNAL_ICON", 30, 1}},
      {"reboot", "MNU_REBOOT", "", false, nullptr, false, {"INTERNAL_ICON", 18, 1}, {"INTERNAL_ICON", 19, 1}},
      {"info", "MNU_INFO", "", false, nullptr, false, {"INTERNAL_ICON", 6, 1}, {"INTERNAL_ICON", 6, 1}},
      {"environment", "MNU_SETENV", "", false, nullptr, false, {"INTERNAL_ICON", 24, 1}, {"INTERNAL_ICON", 25, 1}},
      {"help", "MNU_HELP", "", false, nullptr, false, {"INTERNAL_ICON", 44, 1}, {"INTERNAL_ICON", 44, 1}},
      {"divider line", "MNU_HDIVIDER", "-", false, nullptr, false, {"INTERNAL_ICON", 22, 1}, {"INTERNAL_ICON", 22, 1}},
      {"divider without label", "MNU_HDEVIDER", "", false, nullptr, false, {"INTERNAL_ICON", 22, 1},
       {"INTERNAL_ICON", 22, 1}},
      {"column break", "MNU_HDIVIDER", "|", false, nullptr, false, {"INTERNAL_ICON", 23, 1}, {"INTERNAL_ICON", 23, 1}},
      {"clipboard", "MNU_CLIPBOARD", "", false, nullptr, false, {"INTERNAL_ICON", 48, 1}, {"INTERNAL_ICON", 48, 1}},
      {"printer", "MNU_PRINTER", "", false, nullptr, false, {"INTERNAL_ICON", 47, 1}, {"INTERNAL_ICON", 47, 1}},
      {"dustbin", "MNU_DUSTBIN", "", false, nullptr, false, {"INTERNAL_ICON", 43, 1}, {"INTERNAL_ICON", 43, 1}},
      {"collection", "MNU_ITEMCOLLECTION", "", false, nullptr, false, {"INTERNAL_ICON", 49, 1},
       {"INTERNAL_ICON", 49, 1}},
      {"own icon record first", "MNU_END", "", true, nullptr, false, {"C:\\own.ico", 5, 1}, {"C:\\own.ico", 5, 1}},
      {"hotkey entry shows its item's icon", "MNU_HOTKEYITEM", "", false, target, true,
       {"C:\\tools\\target.exe", 0, 1}, {"C:\\tools\\target.exe", 0, 1}},
      {"hotkey entry without an item", "MNU_HOTKEYITEM", "", false, nullptr, true, {"INTERNAL_ICON", 20, 0},
       {"INTERNAL_ICON", 20, 0}},
      {"hotkey entry without a parameter", "MNU_HOTKEYITEM", "", false, nullptr, false, {"INTERNAL_ICON", 20, 0},
       {"INTERNAL_ICON", 20, 0}},
      {"a Send To entry without its target", "MNU_SENDTO", "", false, nullptr, false, {"INTERNAL_ICON", 20, 0},
       {"INTERNAL_ICON", 20, 0}},
      {"case matters", "mnu_end", "", false, nullptr, false, {"INTERNAL_ICON", 20, 0}, {"INTERNAL_ICON", 20, 0}},
  };
  for (const Case& c : cases) {
    auto* item = new InternalMNUExecItem(c.cmd);
    item->Label = c.label;
    // Only the normal icon of the record is filled, and the selected state is expected to show it
    // too: own.ico with index 5 in both passes.
    if (c.ownIcon) {
      item->ItemIcons = new ItemIcons;
      item->ItemIcons->IconUpFile = "C:\\own.ico";
      item->ItemIcons->IconUpIndex = 5;
    }
    if (c.withParam) item->Param = new ItemRefParam(c.hotkeyItem);
    // Both states are asked of the same item, normal first, so the first answer must not change
    // the second. "MNU_TASKS" gives 27 and then 26.
    for (int selected = 0; selected < 2; ++selected) {
      const Icon expected = selected ? c.selected : c.normal;
      const Icon icon = IconOf(item, selected);
      EXPECT_EQ(icon.file, expected.file) << c.what << (selected ? " selected" : "");
      EXPECT_EQ(icon.index, expected.index) << c.what << (selected ? " selected" : "");
      EXPECT_EQ(icon.result, expected.result) << c.what << (selected ? " selected" : "");
    }
    item->Release();
  }
  target->Release();
}

// GetIconLocation has a side effect for two commands: MNU_TASKS and MNU_VDS go from not storable
// to storable once their icon was asked for. Whoever stores a menu may thus get a different result
// before and after it was drawn.
TEST_F(CommandItems, AskingForTheIconMakesTheTaskAndDesktopListsStorable) {
  for (const char* cmd : {"MNU_TASKS", "MNU_VDS"}) {
    auto* item = new InternalMNUExecItem(cmd);
    EXPECT_EQ(item->IsStorable(), 0) << cmd;
    IconOf(item, 0);
    EXPECT_EQ(item->IsStorable(), 1) << cmd;
    item->Release();
  }
  auto* other = new InternalMNUExecItem("MNU_END");
  IconOf(other, 0);
  EXPECT_EQ(other->IsStorable(), 0);
  other->Release();
  GItem* sub = CreateInternalSubItem("MNU_END", nullptr, "x");
  EXPECT_EQ(sub->IsStorable(), 1) << "a command submenu is always stored";
  sub->Release();
}

// Follows the reference count of the held item: 1 from the test, 2 with the parameter, 3 with the
// clone's parameter, then back to 2 and 1 as clone and original go. Two items sharing one
// parameter object would delete it twice.
TEST_F(CommandItems, ACopyHoldsItsOwnReferenceToTheParametersItem) {
  INIItem* held = new INIItem;
  auto* item = new InternalMNUExecItem("MNU_HOTKEYITEM");
  item->Param = new ItemRefParam(held);
  item->CommandCode = 7;
  EXPECT_EQ(held->RefCount, 2);
  GItem* copy = item->Clone();
  auto* copied = AsCommandItem(copy);
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(held->RefCount, 3) << "one more reference for the copy's parameter";
  ASSERT_NE(copied->Param, nullptr);
  EXPECT_NE(copied->Param, item->Param) << "the copy has a parameter of its own";
  // The static cast relies on the parameter's own class surviving the copy; a clone cut down to
  // the base CommandParam would have no item to return.
  EXPECT_EQ(static_cast<ItemRefParam*>(copied->Param)->Item(), held);
  EXPECT_EQ(copied->CommandCode, 7);
  copy->Release();
  EXPECT_EQ(held->RefCount, 2) << "deleting the copy gives its reference back";
  EXPECT_EQ(static_cast<ItemRefParam*>(item->Param)->Item(), held) << "the original's parameter is untouched";
  item->Release();
  EXPECT_EQ(held->RefCount, 1);
  held->Release();

  // A parameter of the plain base class holds no item, yet it must be copied as well and not
  // turned into null.
  auto* empty = new InternalMNUExecItem("MNU_HOTKEYITEM");
  empty->Param = new CommandParam;
  GItem* emptyCopy = empty->Clone();
  EXPECT_NE(AsCommandItem(emptyCopy)->Param, nullptr) << "the base parameter is copied too";
  emptyCopy->Release();
  empty->Release();
}

TEST_F(CommandItems, ACommandSubmenuAcceptsNoDropsAndRemovesOnlyHotkeys) {
  GItem* sub = CreateInternalSubItem("MNU_CLIPBOARD", nullptr, "Clip");
  INIItem* child = new INIItem;
  DWORD effect = DROPEFFECT_COPY;
  // Result 0 refuses the drop, whereas InsertChild below reports 1 and still adds nothing. A
  // caller therefore cannot take that 1 as proof that the child is in the menu.
  EXPECT_EQ(sub->DropItems(child, nullptr, 0, &effect), 0);
  EXPECT_EQ(sub->InsertChild(nullptr, child, 1), 1) << "inserting is accepted and does nothing";
  EXPECT_EQ(sub->FirstChild, nullptr);
  EXPECT_EQ(sub->RemoveChild(child), 0) << "only the hotkey list removes";
  // The child was not taken over by any of the three calls, so the test still has to release its
  // own reference.
  child->Release();
  sub->Release();
}
