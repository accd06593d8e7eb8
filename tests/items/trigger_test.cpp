// Trigger menus and named menus of ROOT.MNU: the flags read into the
// configuration record by the real reader, the items by the item model,
// reloaded one at a time, and written back.
#include "ItemTestSupport.h"
#include "app/Application.h"
#include "items/INIItem.h"
#include "items/ItemTree.h"
#include "items/TriggerMenus.h"

using namespace itemtest;

namespace {

// Pairs a section of ROOT.MNU with the member of the configuration record that holds its trigger,
// so that one loop can write the section and check the field through record.*t.field.
struct TriggerRow {
  const char* section;
  TriggerMenu AppConfig::*field;
  bool mouse;  // has "Only Desktop"
};
// WriteRoot and the reading test both count i along this table and derive the flags from it, so
// the two loops must keep walking it in the same order and without skipping a row.
const TriggerRow kTriggers[] = {
    {"Right Mouse Button", &AppConfig::RightTrigger, true},
    {"Middle Mouse Button", &AppConfig::MiddleTrigger, true},
    {"Ctrl + Right MouseButton", &AppConfig::CtrlRightTrigger, true},
    {"Left + Right MouseButton", &AppConfig::LeftRightTrigger, true},
    {"Left double click Mouse Button", &AppConfig::DoubleClickTrigger, false},
    {"Title Bar", &AppConfig::TitleBarTrigger, false},
    {"New UI's Taskbar", &AppConfig::TaskbarTrigger, false},
    {"Deskbar, left aligned", &AppConfig::DeskbarLeftTrigger, false},
    {"Deskbar, centered", &AppConfig::DeskbarCenterTrigger, false},
    {"Deskbar, right aligned", &AppConfig::DeskbarRightTrigger, false},
};

// Points the configuration reader at the case's own directory. ReadConfig fills the record's flags
// and LoadTriggerMenuItems its items, so a case that needs both calls them in that order; the
// cases on named and written menus work on the global Config instead and leave the record
// untouched.
class Triggers : public ItemFixture {
protected:
  std::string root = cfg.File("ROOT.MNU");
  AppConfig record;

  void SetUp() override {
    ItemFixture::SetUp();
    WritePrivateProfileStringA("Language", "NoSplashScreen", "1", cfg.File("QLMX.INI").c_str());
    seamDir_ = cfg.path;
    seamLine_ = "-d " + cfg.path;
    // The seam takes bare pointers into these strings, which is why they are members: locals would
    // be gone by the time a test body calls ReadConfig.
    seam_.programDir = seamDir_.c_str();
    seam_.commandLine = seamLine_.c_str();
    seam_.userName = "";
    SetConfigLocatorSeam(&seam_);
    App.isWindows4 = 1;
  }
  void TearDown() override {
    // The items go before the record that points to them. Both calls also run after cases that
    // never read the record, so they have to cope with one that is still as constructed.
    ReleaseTriggerMenuItems(record);
    ReleaseConfigRecord(record);
    SetConfigLocatorSeam(nullptr);
    ItemFixture::TearDown();
  }
  // Each trigger section: record 1 a submenu named after the section in
  // menus.mnu, the flags as given.
  void WriteRoot() {
    // Deaktivated is 1 on odd rows, Only Desktop is 1 on every third. The four mouse rows thereby
    // get all four combinations: row 0 has 0 and 1, row 1 has 1 and 0, row 2 has 0 and 0, row 3
    // has 1 and 1.
    int i = 0;
    for (const TriggerRow& t : kTriggers) {
      std::string label = std::string("menu of ") + t.section;
      WriteLines(root, {{t.section, "1Type", "1"}, {t.section, "1Label", label.c_str()},
                        {t.section, "1Cmd", "menus.mnu"}, {t.section, "Deaktivated", i % 2 ? "1" : "0"}});
      if (t.mouse) WriteLines(root, {{t.section, "Only Desktop", i % 3 ? "0" : "1"}});
      ++i;
    }
  }

private:
  ConfigLocatorSeam seam_;
  std::string seamDir_, seamLine_;
};

TEST_F(Triggers, ReadingFillsTheTenTriggersFromROOTMNU) {
  WriteRoot();
  ReadConfig(record);
  LoadTriggerMenuItems(record);
  int i = 0;
  for (const TriggerRow& t : kTriggers) {
    const TriggerMenu& trigger = record.*t.field;
    ASSERT_NE(trigger.Item, nullptr) << t.section;
    EXPECT_EQ(std::string(trigger.Item->Label.c_str()), std::string("menu of ") + t.section);
    EXPECT_EQ(trigger.Item->TypeCode, ItemTypeSubINIItem) << t.section;
    EXPECT_EQ(trigger.Item->Container, nullptr) << t.section << ": a detached copy";
    EXPECT_EQ(trigger.Item->FirstChild, nullptr) << t.section << ": its children are not built";
    // The record holds the only reference, the one that TearDown gives back.
    EXPECT_EQ(trigger.Item->RefCount, 1) << t.section;
    EXPECT_EQ(trigger.Deaktivated, i % 2 ? 1 : 0) << t.section;
    if (t.mouse) {
      EXPECT_EQ(trigger.OnlyDesktop, i % 3 ? 0 : 1) << t.section;
    }
    ++i;
  }
  EXPECT_EQ(MenuCache.Count(), 0) << "loading the triggers neither reads nor fills the cache";
}

TEST_F(Triggers, MissingSectionsAndEntriesLeaveTheTriggerEmpty) {
  // Three degrees of incompleteness: a section with a flag but no record 1, a record 1 whose label
  // is empty, and a complete record of type 0. The deskbar sections are not written at all.
  WriteLines(root, {{"Right Mouse Button", "Deaktivated", "0"},
                    {"Middle Mouse Button", "1Type", "0"}, {"Middle Mouse Button", "1Label", ""},
                    {"Title Bar", "1Type", "0"}, {"Title Bar", "1Label", "x"}});
  ReadConfig(record);
  LoadTriggerMenuItems(record);
  EXPECT_EQ(record.RightTrigger.Item, nullptr);
  EXPECT_EQ(record.RightTrigger.Deaktivated, 0) << "on, without a menu";
  // The key is absent from the section, so this is the default, as is the Deaktivated value of the
  // unwritten deskbar section below.
  EXPECT_EQ(record.RightTrigger.OnlyDesktop, 1);
  EXPECT_EQ(record.MiddleTrigger.Item, nullptr) << "record 1 without a label";
  EXPECT_EQ(record.DeskbarLeftTrigger.Item, nullptr);
  EXPECT_EQ(record.DeskbarLeftTrigger.Deaktivated, 1);
  ASSERT_NE(record.TitleBarTrigger.Item, nullptr);
  EXPECT_EQ(record.TitleBarTrigger.Item->TypeCode, ItemTypeINIItem);
}

TEST_F(Triggers, ChangingOneSectionReloadsOnlyThatTrigger) {
  WriteRoot();
  ReadConfig(record);
  LoadTriggerMenuItems(record);
  // The addresses are kept because an unchanged pointer at the end shows that the trigger was not
  // loaded again.
  GItem* right = record.RightTrigger.Item;
  GItem* title = record.TitleBarTrigger.Item;
  int onlyDesktop = record.MiddleTrigger.OnlyDesktop;
  // Both the label and a flag change in the file, but ReadConfig does not run again. Only the
  // label may arrive: the middle row has index 1, so its flag was written as 0 and must stay 0
  // although the file now says 7.
  WriteLines(root, {{"Middle Mouse Button", "1Label", "edited"}, {"Middle Mouse Button", "Only Desktop", "7"}});

  // The first three cases each get one thing wrong, the section's case, the file or the type, and
  // must leave the item alone. A null file stands for the full path of ROOT.MNU, which has to be
  // recognised as well as the bare name.
  struct Case {
    const char* what;
    const char* label;
    const char* file;
    int typeCode;
    bool reloads;
  } cases[] = {
      {"other case", "middle mouse button", "ROOT.MNU", ItemTypeSubINIItem, false},
      {"other file", "Middle Mouse Button", "OTHER.MNU", ItemTypeSubINIItem, false},
      {"not a menu-file submenu", "Middle Mouse Button", "ROOT.MNU", ItemTypeINIItem, false},
      {"full path of ROOT.MNU", "Middle Mouse Button", nullptr, ItemTypeSubINIItem, true},
  };
  for (const Case& c : cases) {
    // Fetched anew in each round, since an accepted reload puts another item into the trigger.
    GItem* middleBefore = record.MiddleTrigger.Item;
    GItem* changed = new GItem;
    changed->TypeCode = c.typeCode;
    changed->Label = c.label;
    changed->Cmd = c.file ? c.file : root.c_str();
    ReloadTriggerMenu(record, changed);
    // Given up before the checks. The label "edited" can only have come from the file, as this
    // item carries the section's name.
    changed->Release();
    if (c.reloads) {
      ASSERT_NE(record.MiddleTrigger.Item, nullptr);
      EXPECT_STREQ(record.MiddleTrigger.Item->Label.c_str(), "edited") << c.what;
    } else {
      EXPECT_EQ(record.MiddleTrigger.Item, middleBefore) << c.what;
    }
  }
  EXPECT_EQ(record.RightTrigger.Item, right);
  EXPECT_EQ(record.TitleBarTrigger.Item, title);
  EXPECT_EQ(record.MiddleTrigger.OnlyDesktop, onlyDesktop) << "flags are not read again";
}

TEST_F(Triggers, NamedMenusAreIndependentCopies) {
  WriteLines(root, {{"Browser's SysShelf", "1Type", "1"}, {"Browser's SysShelf", "1Label", "Shelf"},
                    {"Browser's SysShelf", "1Cmd", "shelf.mnu"}});
  WriteLines(cfg.File("shelf.mnu"), {{"Shelf", "1Type", "0"}, {"Shelf", "1Label", "s1"}});
  // ReadConfig is not called here, so the directory in which ROOT.MNU is looked up has to be set
  // by hand.
  Config.ConfigDir = cfg.path.c_str();
  GItem* one = GetNamedMenu(Config, "Browser's SysShelf");
  GItem* two = LoadNamedMenu(Config, "Browser's SysShelf");
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_NE(one, two);
  // The label and command of the record lead to the children: section "Shelf" of shelf.mnu, whose
  // one entry is s1.
  one->Expand();
  EXPECT_EQ(Labels(one->FirstChild), "s1");
  // Takes the built child along. The second item must keep its label and stay unexpanded, which it
  // could not if the two shared an object.
  one->ReleaseTree();
  EXPECT_STREQ(two->Label.c_str(), "Shelf");
  EXPECT_EQ(two->FirstChild, nullptr);
  two->Release();
  EXPECT_EQ(LoadNamedMenu(Config, "Appendix to System Menus"), nullptr);
}

TEST_F(Triggers, WrittenTriggersReadBackTheSame) {
  Config.ConfigDir = cfg.path.c_str();
  SubINIItem* item = new SubINIItem("Main", "main.mnu");
  item->SubItemFlags->iIconSize = 24;
  WriteTriggerMenu(Config, item, "Title Bar");
  WriteDeaktivatedFlag(Config, 0, "Title Bar");
  // A negative number shows that the flag is stored as a number with its sign and not reduced to 0
  // or 1.
  WriteOnlyDesktopFlag(Config, -3, "Right Mouse Button");
  EXPECT_EQ(ReadKey(root, "Title Bar", "1Cmd"), "main.mnu");
  EXPECT_EQ(ReadKey(root, "Title Bar", "1SubItemFlags"), "iIconSize=24;");
  EXPECT_EQ(ReadDeaktivatedFlag(Config, "Title Bar"), 0);
  EXPECT_EQ(ReadOnlyDesktopFlag(Config, "Right Mouse Button"), -3);
  EXPECT_EQ(ReadDeaktivatedFlag(Config, "Right Mouse Button"), 1) << "absent: 1";
  GItem* back = LoadNamedMenu(Config, "Title Bar");
  ASSERT_NE(back, nullptr);
  // Compares the item read from the file with the one written, so the icon size has to survive its
  // way through the text "iIconSize=24;".
  EXPECT_EQ(back->IsEqual(item, 1), 1);
  back->Release();
  // A null item removes the section, including the Deaktivated key that a separate call had
  // written.
  WriteTriggerMenu(Config, nullptr, "Title Bar");
  EXPECT_EQ(ReadKey(root, "Title Bar", "Deaktivated"), "<none>") << "the whole section is gone";
  item->Release();
}

// The menu files shipped beside the program give every trigger a menu
// whose entries are all there.
TEST_F(Triggers, TheShippedDefaultsGiveEveryTriggerAMenu) {
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string bin(exe);
  // The shipped menu files are taken from the folder of the running test program and copied to
  // where the seam sends the reader.
  bin = bin.substr(0, bin.find_last_of('\\'));
  for (const char* name : {"ROOT.MNU", "MAIN.MNU", "TOOLS.MNU"})
    ASSERT_TRUE(CopyFileA((bin + "\\" + name).c_str(), cfg.File(name).c_str(), FALSE)) << name;
  ReadConfig(record);
  LoadTriggerMenuItems(record);
  for (const TriggerRow& t : kTriggers) {
    GItem* item = (record.*t.field).Item;
    ASSERT_NE(item, nullptr) << t.section;
    if (item->TypeCode != ItemTypeSubINIItem) continue;
    // Expanding builds children below the item, so it is done on a clone that DropMenu discards;
    // the record's own item stays as loaded.
    GItem* copy = item->Clone();
    copy->Expand();
    EXPECT_GT(CountChainItems(copy->FirstChild), 0) << t.section;
    // The count alone proves little, because an empty menu also has a first child, the
    // placeholder.
    EXPECT_FALSE(IsEmptyPlaceholder(copy->FirstChild)) << t.section << ": " << item->Label.c_str();
    for (GItem* c = copy->FirstChild; c; c = c->Next) {
      if (c->TypeCode != ItemTypeSubINIItem) continue;
      c->Expand();
      // The recent items menu fills as the user runs programs: it is not
      // shipped, and opens empty at the first start.
      const bool recent = lstrcmpiA(c->Cmd.c_str(), "RECENT.MNU") == 0;
      // Holds in both directions: RECENT.MNU must open empty, and each other submenu at this level
      // must have real entries.
      EXPECT_EQ(IsEmptyPlaceholder(c->FirstChild), recent) << t.section << " > " << c->Label.c_str();
    }
    DropMenu(copy);
  }
  EXPECT_EQ(record.RightTrigger.Deaktivated, 0);
  EXPECT_EQ(record.RightTrigger.OnlyDesktop, 1);
  for (const char* named : {"Browser's SysShelf", "Appendix to System Menus"}) {
    GItem* menu = LoadNamedMenu(record, named);
    EXPECT_NE(menu, nullptr) << named;
    // EXPECT_NE lets the loop go on after a failure, so the release needs its own null check.
    if (menu) menu->Release();
  }
}

}  // namespace
