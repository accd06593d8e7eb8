// The overflow entry of long menus: splitting a list into it, handing the
// items back, expanding it, copying it; every item is freed at the end.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "MenuTestSupport.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "items/ItemTree.h"
#include "items/MoreItem.h"
#include "items/SimpleItems.h"

using namespace menutest;

namespace {

// Each test starts with a menu of five items labelled 1 to 5. TearDown releases whatever still
// hangs on the menu, then compares the live item count, so a test must first give up its own
// references.
class MoreItemTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureMenuEnvironment();
    // Counted after the environment is set up and before the first item is made, so only items
    // created for this test can shift the balance.
    live_ = GItem::LiveItems();
    menu = new SubINIItem("Menu", "X.MNU");
    GItem* last = nullptr;
    for (int i = 1; i <= 5; ++i) {
      GItem* it = new INIItem;
      it->Label = std::to_string(i).c_str();
      last = AppendMenuItem(menu, last, it);
    }
  }
  void TearDown() override {
    ReleaseItemChain(menu);
    menu->Release();
    EXPECT_EQ(GItem::LiveItems(), live_) << "items leaked or freed twice";
  }
  // Counts from 1 and gives null when the list is shorter. For n = 3 the loop steps twice, at 2
  // and at 1, and stops on the third item.
  GItem* Child(int n) {
    GItem* it = menu->FirstChild;
    while (it && --n > 0) it = it->Next;
    return it;
  }
  GItem* menu = nullptr;
  long live_ = 0;
};

}  // namespace

TEST_F(MoreItemTest, SplitMovesTheRestIntoTheOverflowEntryAndBackAgain) {
  MoreItem* more = new MoreItem;
  EXPECT_EQ(std::string(more->Label.c_str()), "More");
  menu->SubItemFlags->bShowWithIcons = 1;
  // The first item to move is 3 and the last one to stay is 2, after which the overflow entry is
  // linked.
  GItem* entry = SplitIntoMoreItem(more, Child(3), Child(2));
  EXPECT_EQ(entry, static_cast<GItem*>(more));
  more->Release();  // the list holds it now
  EXPECT_EQ(Labels(menu->FirstChild), "1|2|More");
  EXPECT_EQ(Labels(more->HeldItems), "3|4|5");
  EXPECT_EQ(more->Container, menu);
  EXPECT_EQ(more->Origin, menu);
  ASSERT_NE(more->SubItemFlags, nullptr);
  EXPECT_EQ(more->SubItemFlags->bShowWithIcons, 1) << "the container's presentation is copied";
  EXPECT_EQ(more->HeldItems->Container, menu) << "held items keep their links";

  // Child(2)->Next is now the overflow entry itself. The second argument names the item before it,
  // where the returned ones are joined on.
  ReturnMoreItems(Child(2)->Next, Child(2));
  EXPECT_EQ(Labels(menu->FirstChild), "1|2|3|4|5");
  for (GItem* it = menu->FirstChild; it; it = it->Next) {
    EXPECT_EQ(it->Container, menu) << it->Label.c_str();
    EXPECT_EQ(it->Origin, menu) << it->Label.c_str();
  }
}

TEST_F(MoreItemTest, ExpandedOverflowKeepsTheOriginOfItsItems) {
  MoreItem* more = new MoreItem;
  SplitIntoMoreItem(more, Child(4), Child(3));
  more->Release();
  more->Expand();
  // Expanding moves the held chain to FirstChild, so the items are never reachable through both
  // links.
  EXPECT_EQ(more->HeldItems, nullptr);
  EXPECT_EQ(Labels(more->FirstChild), "4|5");
  EXPECT_EQ(more->FirstChild->Container, static_cast<GItem*>(more));
  EXPECT_EQ(more->FirstChild->Origin, menu) << "changes still go to the menu they came from";
  more->Expand();
  EXPECT_EQ(Labels(more->FirstChild), "4|5") << "expanding again changes nothing";
  // Here the items come back from FirstChild, not from HeldItems, and their Container has to
  // change back from the overflow entry to the menu.
  ReturnMoreItems(more, Child(3));
  EXPECT_EQ(Labels(menu->FirstChild), "1|2|3|4|5");
  EXPECT_EQ(Child(4)->Container, menu);
}

TEST_F(MoreItemTest, EmptyOverflowShowsThePlaceholder) {
  MoreItem* more = new MoreItem;
  more->Expand();
  ASSERT_NE(more->FirstChild, nullptr);
  EXPECT_EQ(more->FirstChild->TypeCode, ItemTypeEmptyItem);
  EXPECT_TRUE(IsEmptyPlaceholder(more->FirstChild));
  EXPECT_EQ(more->FirstChild->Next, nullptr);
  ReleaseItemChain(more->FirstChild);
  more->ReleaseTree();
}

TEST_F(MoreItemTest, NothingIsWrittenForTheOverflowEntry) {
  TempDir dir;
  const std::string file = dir.File("OUT.MNU");
  MoreItem* more = new MoreItem;
  EXPECT_EQ(more->Write(1, file.c_str(), menu), 0);
  // The return value 0 alone would not show that no empty file was created, so the disk is asked
  // too.
  EXPECT_EQ(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES);
  more->Release();
}

TEST_F(MoreItemTest, CopiesShareOrDuplicateTheHeldItems) {
  MoreItem* more = new MoreItem;
  SplitIntoMoreItem(more, Child(3), Child(2));
  GItem* clone = more->Clone();
  MoreItem* shallow = dynamic_cast<MoreItem*>(clone);
  ASSERT_NE(shallow, nullptr);
  EXPECT_EQ(shallow->HeldItems, more->HeldItems) << "a clone shares the chain";
  EXPECT_TRUE(more->IsEqual(clone, 0));
  GItem* deep = more->CloneTree();
  MoreItem* copy = dynamic_cast<MoreItem*>(deep);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->HeldItems, more->HeldItems);
  EXPECT_EQ(Labels(copy->HeldItems), "3|4|5");
  EXPECT_EQ(copy->FirstChild, nullptr);
  EXPECT_EQ(copy->HeldItems->Container, deep);
  EXPECT_FALSE(more->IsEqual(deep, 0)) << "other held items";
  EXPECT_TRUE(more->IsEqual(deep, 1)) << "equal when placement is ignored";
  deep->ReleaseTree();
  // The clone points at the same chain as the original. Its links are dropped before the release
  // because those items are still handed back to the menu below.
  clone->DropLinks();
  clone->Release();
  // Gives up only the test's own reference. The list still holds the entry, so Child(2)->Next
  // stays valid for the next call.
  more->Release();
  ReturnMoreItems(Child(2)->Next, Child(2));
  EXPECT_EQ(Labels(menu->FirstChild), "1|2|3|4|5");
}
