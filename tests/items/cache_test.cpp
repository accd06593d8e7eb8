// The menu-file cache: capacity, hits and misses, independent copies, and
// dropping the menus of a file when it changes.
#include "ItemTestSupport.h"
#include "items/INIItem.h"
#include "items/ItemTree.h"

using namespace itemtest;

namespace {

class Cache : public ItemFixture {
protected:
  std::string a = cfg.File("a.mnu");
  std::string b = cfg.File("b.mnu");
  void SetUp() override {
    ItemFixture::SetUp();
    WriteLines(a, {{"A", "1Type", "0"}, {"A", "1Label", "a1"}, {"A", "2Type", "0"}, {"A", "2Label", "a2"}});
    WriteLines(b, {{"B", "1Type", "0"}, {"B", "1Label", "b1"}});
  }
  // Opens a menu as a view does: build, look, drop the built children.
  // Answers whether the opening was served by the cache.
  bool Open(const char* section, const char* file) {
    SubINIItem* menu = new SubINIItem(section, file);
    bool hit = MenuCache.Find(menu) != nullptr;
    menu->Expand();
    menu->ReleaseTree();
    return hit;
  }
};

TEST_F(Cache, FollowsItsSize) {
  struct Case {
    int size;
    std::vector<bool> hits;  // for the openings A, B, A, A
  } cases[] = {
      {0, {false, false, false, false}},
      {-3, {false, false, false, false}},
      {1, {false, false, false, true}},
      {2, {false, false, true, true}},
  };
  for (const Case& c : cases) {
    FlushMenuFileCache();
    Config.INICacheSize = c.size;
    std::vector<bool> hits = {Open("A", "a.mnu"), Open("B", "b.mnu"), Open("A", "a.mnu"), Open("A", "a.mnu")};
    EXPECT_EQ(hits, c.hits) << "INICacheSize " << c.size;
    EXPECT_LE(MenuCache.Count(), c.size < 0 ? 0 : c.size);
  }
  // A smaller size takes effect at the next insertion.
  Config.INICacheSize = 3;
  FlushMenuFileCache();
  Open("A", "a.mnu");
  Open("B", "b.mnu");
  EXPECT_EQ(MenuCache.Count(), 2);
  Config.INICacheSize = 1;
  EXPECT_TRUE(Open("B", "b.mnu")) << "a hit inserts nothing";
  EXPECT_EQ(MenuCache.Count(), 2);
  Open("C", "b.mnu");
  EXPECT_EQ(MenuCache.Count(), 1);
}

TEST_F(Cache, AHitGivesTheMenuItsOwnCopies) {
  SubINIItem* first = new SubINIItem("A", "a.mnu");
  first->Expand();
  SubINIItem* second = new SubINIItem("A", "a.mnu");
  ASSERT_NE(MenuCache.Find(second), nullptr);
  second->Expand();
  EXPECT_EQ(Labels(second->FirstChild), "a1|a2");
  EXPECT_NE(second->FirstChild, first->FirstChild);
  EXPECT_EQ(second->FirstChild->Container, second);
  EXPECT_EQ(second->FirstChild->Origin, second);
  EXPECT_EQ(second->FirstChild->Level, second->Level + 1);
  // Changing the children after a hit leaves the cache as it was.
  RemoveItem(second->FirstChild);
  second->FirstChild->Label = "changed";
  SubINIItem* third = new SubINIItem("A", "a.mnu");
  third->Expand();
  EXPECT_EQ(Labels(third->FirstChild), "a1|a2");
  first->ReleaseTree();
  second->ReleaseTree();
  third->ReleaseTree();
}

TEST_F(Cache, AnEqualMenuReplacesItsEntryAtTheFront) {
  Open("A", "a.mnu");
  Open("B", "b.mnu");
  ASSERT_EQ(MenuCache.Count(), 2);
  EXPECT_STREQ(MenuCache.Newest()->copy->Label.c_str(), "B");
  SubINIItem* menu = new SubINIItem("A", "a.mnu");
  BypassCacheLookup = 1;  // build from the file again
  menu->Expand();
  EXPECT_EQ(BypassCacheLookup, 0) << "the switch works once";
  EXPECT_EQ(MenuCache.Count(), 2);
  EXPECT_STREQ(MenuCache.Newest()->copy->Label.c_str(), "A");
  menu->ReleaseTree();

  SkipCacheInsert = 1;
  FlushMenuFileCache();
  Open("A", "a.mnu");
  SkipCacheInsert = 0;
  EXPECT_EQ(MenuCache.Count(), 0);
}

TEST_F(Cache, DroppingEntriesKeepsTheCountExact) {
  Config.INICacheSize = 3;
  std::string full = a;  // the same file by its full path
  Open("A", "a.mnu");
  Open("A2", full.c_str());
  Open("B", "b.mnu");
  EXPECT_EQ(MenuCache.Count(), 3);
  DropCachedMenusOfFile("A.MNU");
  EXPECT_EQ(MenuCache.Count(), 1) << "a bare name matches the full path in the configuration directory";
  SubINIItem* menuB = new SubINIItem("B", "b.mnu");
  DropCachedMenu(menuB);
  menuB->Release();
  EXPECT_EQ(MenuCache.Count(), 0);
  // The full capacity is available again.
  Open("A", "a.mnu");
  Open("B", "b.mnu");
  Open("C", "b.mnu");
  EXPECT_EQ(MenuCache.Count(), 3);
  DropCachedMenu(nullptr);
  EXPECT_EQ(MenuCache.Count(), 0);
}

TEST_F(Cache, RegistryMenusAreNeverCachedAFileNamedRegdatIs) {
  SubINIItem* reg = new SubINIItem("QlTestCache", "REGDAT");
  reg->Expand();
  reg->ReleaseTree();
  EXPECT_EQ(MenuCache.Count(), 0);
  std::string lower = cfg.File("regdat");
  WriteLines(lower, {{"L", "1Type", "0"}, {"L", "1Label", "x"}});
  EXPECT_FALSE(Open("L", "regdat"));
  EXPECT_EQ(MenuCache.Count(), 1);
  EXPECT_TRUE(Open("L", "regdat"));
}

TEST_F(Cache, AChangedMenuFileIsReadAgain) {
  EXPECT_FALSE(Open("A", "a.mnu"));
  EXPECT_TRUE(Open("A", "a.mnu"));
  // Edited through the store: the file's menus are dropped at once.
  SubINIItem* menu = new SubINIItem("A", "a.mnu");
  menu->Expand();
  INIItem* item = new INIItem;
  item->Label = "a0";
  menu->InsertChild(menu->FirstChild, item, 0);
  item->Release();
  menu->ReleaseTree();
  menu = new SubINIItem("A", "a.mnu");
  menu->Expand();
  EXPECT_EQ(Labels(menu->FirstChild), "a0|a1|a2");
  menu->ReleaseTree();
  // Edited from outside the program: the cached copy is not served.
  Sleep(20);
  WriteLines(a, {{"A", "3Type", "0"}, {"A", "3Label", "outside"}});
  menu = new SubINIItem("A", "a.mnu");
  menu->Expand();
  EXPECT_EQ(Labels(menu->FirstChild), "a0|a1|outside");
  menu->ReleaseTree();
}

TEST_F(Cache, AHitTakesTheSectionLockAsAFreshReadWould) {
  WriteLines(a, {{"A", "bLocked", "1"}});
  // The menu's own bLocked before the first opening (which reads the file)
  // and before the second one (served by the cache), and the value after.
  struct Case {
    const char* section;
    int first, second, after;
  } cases[] = {{"A", -1, -1, 1}, {"A", -1, 0, 1}, {"A", -1, -2, -2}, {"A", -2, -1, 1},
               {"A", -2, 0, 1},  {"B", -1, -1, 0}, {"B", -2, -1, 0}};
  for (const Case& c : cases) {
    FlushMenuFileCache();
    const char* file = c.section[0] == 'A' ? "a.mnu" : "b.mnu";
    SubINIItem* first = new SubINIItem(c.section, file);
    first->SubItemFlags->bLocked = c.first;
    first->Expand();
    first->ReleaseTree();
    SubINIItem* second = new SubINIItem(c.section, file);
    second->SubItemFlags->bLocked = c.second;
    ASSERT_NE(MenuCache.Find(second), nullptr) << c.section;
    second->Expand();
    EXPECT_EQ(second->SubItemFlags->bLocked, c.after) << c.section << " " << c.first << " " << c.second;
    second->ReleaseTree();
  }
}

TEST_F(Cache, AHitKeepsTheSectionLockReadWithItsCopy) {
  // The cache holds what the first opening read from the file; a file
  // unchanged by its stamp (time and size) is not read again, neither for
  // the entries nor for the section's lock.
  WriteLines(a, {{"A", "bLocked", "1"}});
  EXPECT_FALSE(Open("A", "a.mnu"));
  WIN32_FILE_ATTRIBUTE_DATA stamp;
  ASSERT_TRUE(GetFileAttributesExA(a.c_str(), GetFileExInfoStandard, &stamp));
  WriteLines(a, {{"A", "bLocked", "0"}});
  {
    HANDLE h = CreateFileA(a.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &stamp.ftLastWriteTime));
    CloseHandle(h);
  }
  SubINIItem* menu = new SubINIItem("A", "a.mnu");
  menu->SubItemFlags->bLocked = -1;
  ASSERT_NE(MenuCache.Find(menu), nullptr);
  menu->Expand();
  EXPECT_EQ(menu->SubItemFlags->bLocked, 1);
  EXPECT_EQ(Labels(menu->FirstChild), "a1|a2");
  menu->ReleaseTree();
}

}  // namespace
