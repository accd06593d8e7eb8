// The directory chooser of a hierarchical list's go-to button, over a
// directory tree of the test's own: its levels, its head entries, the
// user's appendix from ROOT.MNU, and browsing a real list window there.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <string>
#include <vector>
#include "MenuTestSupport.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "commands/CommandFillers.h"
#include "commands/CommandItems.h"
#include "items/GItem.h"
#include "items/ItemAttributes.h"
#include "items/ItemTree.h"
#include "items/MenuFileCache.h"
#include "menuview/ItemListWindow.h"
#include "menuview/ListModels.h"
#include "menuview/ListWindows.h"
#include "menuview/MenuWindows.h"
#include "resources/LanguageStrings.h"
#include "shell/DirItems.h"

using namespace menutest;

namespace {

void Pump(DWORD ms) { PumpMessages(&App, ms); }

// The entries of a chooser level: "label" for a head entry, "label>" for a
// level of its own.
std::string Describe(GItem* level) {
  std::string s;
  for (GItem* c = level->FirstChild; c; c = c->Next) {
    if (!s.empty()) s += "|";
    s += c->Label.c_str();
    if (c->HasSubmenu) s += ">";
    EXPECT_STREQ(c->Cmd.c_str(), "MNU_SELECTDIR") << c->Label.c_str();
  }
  return s;
}

GItem* Child(GItem* level, const char* label) {
  for (GItem* c = level->FirstChild; c; c = c->Next)
    if (!lstrcmpA(c->Label.c_str(), label)) return c;
  return nullptr;
}

// Releases a filled level as a view does.
void Drop(GItem* level) {
  if (!level) return;
  ReleaseItemChain(level->FirstChild);
  level->SetFirstChild(nullptr);
  level->Release();
}

class DirChooserTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureMenuEnvironment();
    FlushMenuFileCache();
    live_ = GItem::LiveItems();
    savedDir_ = Config.ConfigDir.c_str();
    Config.ConfigDir = dir.path.c_str();
    tree = dir.File("tree");
    for (const char* d : {"", "\\alpha", "\\alpha\\one", "\\alpha\\two", "\\beta", "\\gamma"})
      CreateDirectoryA((tree + d).c_str(), nullptr);
    for (const char* f : {"\\alpha\\file.txt", "\\top.txt"})
      CloseHandle(CreateFileA((tree + f).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  }
  void TearDown() override {
    for (HWND w = FindWindowExA(nullptr, nullptr, "PWZPopClass", nullptr); w;) {
      HWND next = FindWindowExA(nullptr, w, "PWZPopClass", nullptr);
      DWORD pid = 0;
      GetWindowThreadProcessId(w, &pid);
      if (pid == GetCurrentProcessId()) DestroyWindow(w);
      w = next;
    }
    Pump(50);
    FlushMenuFileCache();
    Config.ConfigDir = savedDir_.c_str();
    EXPECT_EQ(GItem::LiveItems(), live_) << "items leaked or freed twice";
  }
  // A directory menu of the tree listing directories only, as the drives
  // of the chooser list them.
  GItem* DirectoriesOf(const std::string& path) {
    auto* item = dynamic_cast<SubDirItem*>(NewSubDirItem(path.c_str()));
    item->InitItemPart();
    item->Filter.iSetAttr = FILE_ATTRIBUTE_DIRECTORY;
    item->Filter.iIgnAttr &= ~FILE_ATTRIBUTE_DIRECTORY;
    item->Filter.bWithUpperDirs = 0;
    return item;
  }
  static std::string Name(GItem* item) {
    char buffer[MAX_PATH];
    const char* label = item->GetLabel(buffer);
    return label ? label : "";
  }
  TempDir dir;
  std::string tree;
  long live_ = 0;
  std::string savedDir_;
};

}  // namespace

// The top level: the drives' head entry, one level per drive, then the
// entries of the appendix menu, which only a submenu gives.
TEST_F(DirChooserTest, TheTopLevelHoldsTheHeadTheDrivesThenTheAppendix) {
  // The drives as the chooser lists them, for comparison.
  GItem* drives = new DrivesItem;
  drives->Expand();
  std::string driveLevels;
  for (GItem* d = drives->FirstChild; d; d = d->Next) driveLevels += "|" + Name(d) + ">";
  Drop(drives);
  ASSERT_FALSE(driveLevels.empty());
  const std::string head = Language(IDL_DRIVES_TITLE);

  const std::string root = dir.File("ROOT.MNU"), places = dir.File("PLACES.MNU");
  WriteMenu(places, "Places", {{0, "Tree", tree}, {0, "Alpha", tree + "\\alpha"}});
  WriteMenu(places, "Nothing", {});
  struct Case {
    const char* what;
    std::vector<Entry> appendix;  // record 1 of the section; none: no section
    const char* added;
  } cases[] = {
      {"no appendix section", {}, ""},
      {"a single program", {{0, "Prog", "p.exe"}}, ""},
      {"an empty submenu", {{1, "Nothing", places}}, ""},
      {"a submenu of two", {{1, "Places", places}}, "|Tree|Alpha"},
  };
  for (const Case& c : cases) {
    DeleteFileA(root.c_str());
    if (!c.appendix.empty()) WriteMenu(root, "Appendix to Goto Button", c.appendix);
    FlushMenuFileCache();
    GItem* top = CreateGotoItem(nullptr, nullptr);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->HasSubmenu);
    EXPECT_STREQ(top->Label.c_str(), head.c_str()) << "the top level takes the drives' label";
    top->Expand();
    EXPECT_EQ(Describe(top), head + driveLevels + c.added) << c.what;
    Drop(top);
  }
}

// A level lists the subdirectories below its head entry; one without
// subdirectories shows its head alone; a directory expanded by two levels
// lists all its subdirectories both times.
TEST_F(DirChooserTest, LevelsListSubdirectoriesEveryTimeTheyOpen) {
  GItem* directory = DirectoriesOf(tree);
  const std::string name = Name(directory);
  struct Case {
    const char* what;
    const char* path;  // below the tree's level
    std::string expected;
  } cases[] = {
      {"the tree", nullptr, name + "|alpha>|beta>|gamma>"},
      {"a second level over the same directory", nullptr, name + "|alpha>|beta>|gamma>"},
      {"a directory without subdirectories", "beta", "beta"},
      {"one with two", "alpha", "alpha|one>|two>"},
  };
  for (const Case& c : cases) {
    GItem* level = CreateGotoItem(nullptr, directory);
    ASSERT_NE(level, nullptr);
    level->Expand();
    if (!c.path) {
      EXPECT_EQ(Describe(level), c.expected) << c.what;
    } else {
      GItem* below = Child(level, c.path);
      ASSERT_NE(below, nullptr) << c.what;
      below->Expand();
      EXPECT_EQ(Describe(below), c.expected) << c.what;
      EXPECT_EQ(below->Origin, level) << "a lower level sits in the one above: no appendix there";
    }
    Drop(level);
  }
  directory->Release();
}

// A head entry browses its hierarchical list into the directory, with the
// files shown again and the settings of the directory shown before; with
// any other list it does nothing.
TEST_F(DirChooserTest, AHeadEntryBrowsesItsHierarchicalListThere) {
  GItem* shown = NewSubDirItem(tree.c_str());
  dynamic_cast<SubDirItem*>(shown)->InitItemPart();
  shown->SubItemFlags->bShowWithIcons = 0;
  ASSERT_TRUE(OpenHierListWindow(shown));
  shown->Release();
  HWND window = FindWindowA("PWZPopClass", nullptr);
  auto* object = dynamic_cast<HierListWindow*>(WindowObjectOf(window));
  ASSERT_NE(object, nullptr);
  ListItemModel* model = object->List->Model;

  GItem* directory = DirectoriesOf(tree);
  GItem* level = CreateGotoItem(model, directory);
  directory->Release();
  level->Expand();
  GItem* alpha = Child(level, "alpha");
  ASSERT_NE(alpha, nullptr);
  alpha->Expand();
  GItem* head = alpha->FirstChild;
  ASSERT_NE(head, nullptr);
  ASSERT_FALSE(head->HasSubmenu);
  EXPECT_EQ(head->Execute(nullptr), 1);
  Pump(50);
  std::vector<std::string> entries;
  for (int i = 0; GItem* item = model->ItemAt(i); ++i) entries.push_back(Name(item));
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"file.txt", "one", "two"})) << "files are shown again";
  ASSERT_NE(model->Root->SubItemFlags, nullptr);
  EXPECT_EQ(model->Root->SubItemFlags->bShowWithIcons, 0) << "the presentation of the directory shown before";
  Drop(level);

  // A pinned menu's list is not served.
  const std::string menu = dir.File("PIN.MNU");
  WriteMenu(menu, "Pin", {{0, "Entry", "e.exe"}});
  GItem* pinItem = MenuItemFor(menu, "Pin");
  ASSERT_TRUE(OpenPinnedMenuWindow(pinItem, POINT{100, 100}, 0));
  pinItem->Release();
  HWND pinned = FindWindowA("PWZPopClass", "Pin");
  auto* pinObject = dynamic_cast<MenuWindow*>(WindowObjectOf(pinned));
  ASSERT_NE(pinObject, nullptr);
  GItem* target = DirectoriesOf(tree);
  GItem* other = CreateGotoItem(pinObject->GetModel(), target);
  target->Release();
  other->Expand();
  EXPECT_EQ(other->FirstChild->Execute(nullptr), 0);
  EXPECT_STREQ(pinObject->GetModel()->ItemAt(0)->Label.c_str(), "Entry");
  Drop(other);
}
