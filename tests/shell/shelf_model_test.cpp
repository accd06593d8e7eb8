// The shelf models on a hidden window: the cell size and layout, what each
// kind does with SetCellItem and RemoveCell, the item collections, the
// paste position, and the items' counts after every path.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "ShellTestSupport.h"
#include "app/Texts.h"
#include "items/GItem.h"
#include "items/ItemAttributes.h"
#include "items/ItemTree.h"
#include "resources/LanguageStrings.h"
#include "shell/Browser.h"
#include "shell/Shelves.h"

using namespace shelltest;

namespace {

std::string Rect(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// The new item starts with one reference, which passes to the caller: each use must end in Release
// or the live count checked in TearDown stays too high.
GItem* Item(const char* label) {
  GItem* item = new GItem;
  item->Label = label;
  item->Cmd = label;
  return item;
}

// A submenu that builds its children when it is expanded without any, as
// a menu file does; the caller holds the submenu's one reference.
class FixtureMenu : public GItem {
public:
  // HasSubmenu and a flags object are set up front so that Menu can write iIconSize into it at
  // once. The leading :: names the type, because the member of the same name hides it here.
  explicit FixtureMenu(int children) : children_(children) {
    Label = "menu";
    HasSubmenu = 1;
    SubItemFlags = new ::SubItemFlags;
  }
  // Children are built only while there are none. A second call on an expanded menu changes
  // nothing, and entries removed from it come back only after the whole chain was taken apart and
  // Expand runs again.
  void Expand() override {
    if (FirstChild) return;
    GItem* last = nullptr;
    for (int i = 0; i < children_; ++i) {
      GItem* child = Item(("c" + std::to_string(i)).c_str());
      // Link first, release later: the menu holds the first child and each child holds the next,
      // so the creation reference can be dropped below and "last" still points to a living item.
      if (last) last->SetNext(child);
      else SetFirstChild(child);
      child->SetContainer(this);
      child->Release();
      last = child;
    }
  }

private:
  int children_;
};

// An icon size of 0, the default, gives the same 22 x 30 cells as size 16.
GItem* Menu(int children, int iconSize = 0) {
  GItem* menu = new FixtureMenu(children);
  menu->SubItemFlags->iIconSize = iconSize;
  return menu;
}

// A chain of n loose items; the caller holds the head's reference.
GItem* Chain(int n) {
  // With n = 0 the result is null. Otherwise only the head keeps its creation reference, for the
  // caller; each later item is released once its predecessor holds it, so letting go of the head
  // is enough to free the chain.
  GItem* head = nullptr;
  GItem* last = nullptr;
  for (int i = 0; i < n; ++i) {
    GItem* item = Item(("d" + std::to_string(i)).c_str());
    if (last) {
      last->SetNext(item);
      item->Release();
    } else {
      head = item;
    }
    last = item;
  }
  return head;
}

// Drops the caller's reference on a chain (taking it apart when it was the
// last one).
void DropChain(GItem* head) { ReleaseChainReference(head); }

// The printed number is the cell's own Index, not its position in the list, so a gap stays
// visible: "0:c0 1:c1 3:c3" has no cell 2, while "2:-" would be a cell that exists without an
// item.
std::string Cells(ShelfModel* model) {
  std::string text;
  for (BarButton* c = model->FirstCell; c; c = c->Next) {
    if (!text.empty()) text += " ";
    text += std::to_string(c->Index) + ":" + (c->Item ? c->Item->Label.c_str() : "-");
  }
  return text;
}

// A hidden top-level window with a child that stands for the shelf window.
class ShelfModelTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureShellEnvironment();
    parent_ = CreateWindowExA(0, "STATIC", "shelves", WS_OVERLAPPED, 0, 0, 400, 200, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    shelf_ = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 400, 60, parent_, nullptr, GetModuleHandleA(nullptr),
                             nullptr);
    // Counted last, after the environment is set up, so that items living from then on are not
    // charged to the case.
    live_ = GItem::LiveItems();
  }
  void TearDown() override {
    // Destroying the parent destroys the child shelf window too. A case must release its models
    // and items before it ends, since the count is compared here.
    DestroyWindow(parent_);
    EXPECT_EQ(GItem::LiveItems(), live_) << "every item made by the case is gone";
  }
  // Returns the model so that the call can wrap the new expression and keep the derived type.
  template <class T>
  T* Attach(T* model) {
    model->ShelfHwnd = shelf_;
    return model;
  }
  HWND parent_ = nullptr;
  HWND shelf_ = nullptr;
  long live_ = 0;
};

TEST_F(ShelfModelTest, CellSizeFollowsTheRootsIconSize) {
  const struct {
    int iconSize, width, height;
  } cases[] = {{32, 50, 50}, {24, 30, 38}, {16, 22, 30}, {0, 22, 30}};
  for (const auto& c : cases) {
    GItem* root = Menu(0, c.iconSize);
    ShelfModel* model = Attach(new ShelfModel(root, nullptr, nullptr));
    EXPECT_EQ(model->CellWidth, c.width) << c.iconSize;
    EXPECT_EQ(model->CellHeight, c.height) << c.iconSize;
    EXPECT_EQ(model->Kind, ModelKindShelf);
    model->Release();
    root->Release();
  }
  // The default roots: 50-pixel cells; the collection shelf's 30 x 38.
  SysShelfModel* sys = new SysShelfModel(nullptr, nullptr);
  // These three models get no window: only their sizes, kinds, roots and cells are read.
  DirShelfModel* dir = new DirShelfModel(nullptr);
  GItem* named = Menu(2, 32);
  CollectionShelfModel* coll = new CollectionShelfModel(named, nullptr);
  EXPECT_EQ(std::to_string(sys->CellWidth) + "x" + std::to_string(sys->CellHeight), "50x50");
  EXPECT_EQ(std::to_string(dir->CellWidth) + "x" + std::to_string(dir->CellHeight), "50x50");
  // The root asks for 32-pixel icons, which would give 50 x 50 on a plain shelf, so this shows
  // that the collection shelf does not follow its root's icon size.
  EXPECT_EQ(std::to_string(coll->CellWidth) + "x" + std::to_string(coll->CellHeight), "30x38");
  EXPECT_STREQ(sys->Root->Cmd.c_str(), "MNU_SYSSHELF");
  EXPECT_STREQ(dir->Root->Cmd.c_str(), "MNU_DIRSHELF");
  // The weights 1, 2 and 4 let a wrong sum show which 0 or 1 answer failed: 5, for example, means
  // that the directory shelf was not recognised. The next line asks each question of a wrong kind.
  EXPECT_EQ(ShelfModel::IsSysShelf(sys) + 2 * ShelfModel::IsBrowserDirShelf(dir) + 4 * ShelfModel::IsCollectionShelf(coll), 7);
  EXPECT_EQ(ShelfModel::IsSysShelf(dir) + ShelfModel::IsBrowserDirShelf(coll) + ShelfModel::IsCollectionShelf(sys), 0);
  EXPECT_EQ(IsSystemShelf(sys), 1);
  EXPECT_EQ(IsSystemShelf(coll), 0);
  EXPECT_EQ(Cells(coll), "0:c0 1:c1");
  sys->Release();
  dir->Release();
  coll->Release();
  named->Release();
}

TEST_F(ShelfModelTest, CellsLieFiveApartAndXMapsToIndex) {
  SysShelfModel* model = Attach(new SysShelfModel(nullptr, nullptr));
  EXPECT_TRUE(model->FirstCell == nullptr) << "a new system shelf has no cells";
  // Asking for cell 2 also makes the missing cells 0 and 1, which the rectangles below rely on.
  ASSERT_TRUE(model->CellAt(2));
  // A cell and its gap take 55 pixels, so cells 1 and 2 start at 55 and 110. Cell 0 starts at 5
  // instead of 0 but still ends at 50, which leaves it 45 pixels wide.
  const char* rects[] = {"5,2,50,50", "55,2,105,50", "110,2,160,50"};
  for (int i = 0; i < 3; ++i) {
    RECT r;
    ASSERT_EQ(model->GetItemRect(i, &r), 1);
    EXPECT_EQ(Rect(r), rects[i]) << i;
  }
  const struct {
    int x, index;
  } xs[] = {{-3, -1}, {0, -1}, {1, 0}, {50, 0}, {55, 0}, {56, 1}, {110, 1}, {111, 2}};
  // An index covers 55 pixels, starting one pixel after a multiple of 55: 1 to 55 is cell 0 and 56
  // to 110 is cell 1. The gap therefore belongs to the cell on its left, and so does the next
  // cell's first pixel; 0 and below give -1.
  for (const auto& c : xs) EXPECT_EQ(model->IndexFromX(c.x), c.index) << c.x;
  EXPECT_TRUE(model->CellAt(-1) == nullptr);
  model->Release();
}

TEST_F(ShelfModelTest, EachKindPutsAndRemovesItsCells) {
  // The item collection shelf: a removed cell leaves a gap that cannot be
  // filled; the row grows only at its end.
  {
    GItem* named = Menu(5);
    CollectionShelfModel* model = Attach(new CollectionShelfModel(named, nullptr));
    // The rectangles are kept from before the removal to prove that the remaining cells do not
    // close up.
    std::vector<std::string> before;
    for (int i = 0; i < 5; ++i) {
      RECT r{};
      model->GetItemRect(i, &r);
      before.push_back(Rect(r));
    }
    EXPECT_EQ(model->RemoveCell(2), 1);
    EXPECT_EQ(Cells(model), "0:c0 1:c1 3:c3 4:c4");
    EXPECT_EQ(CountChainItems(named->FirstChild), 4) << "the entry left the menu in memory";
    for (int i : {0, 1, 3, 4}) {
      RECT r{};
      model->GetItemRect(i, &r);
      EXPECT_EQ(Rect(r), before[static_cast<size_t>(i)]) << i;
    }
    GItem* extra = Item("extra");
    // Index 2 lies inside the row, so the call is refused, and the item must come back with its
    // count and links unchanged.
    EXPECT_EQ(model->SetCellItem(2, extra, 1), 0);
    EXPECT_EQ(extra->RefCount, 1);
    EXPECT_TRUE(extra->Container == nullptr && extra->Origin == nullptr);
    // Index 5 is one past the last index, 4. It is accepted although only four cells are left,
    // because the end of the row goes by index and not by the number of cells.
    EXPECT_EQ(model->SetCellItem(5, extra, 1), 1);
    RECT r{};
    model->GetItemRect(5, &r);
    EXPECT_EQ(Rect(r), "175,2,205,38") << "after cell 4 (140-170)";
    EXPECT_EQ(model->RemoveCell(2), 0);
    extra->Release();
    model->Release();
    named->Release();
  }
  // The system shelf: removing empties the cell, which takes an item again.
  {
    SysShelfModel* model = Attach(new SysShelfModel(nullptr, nullptr));
    GItem* a = Item("a");
    GItem* b = Item("b");
    ASSERT_EQ(model->SetCellItem(1, a, 1), 1);
    // Placing an item at index 1 of a shelf without cells also makes an empty cell 0.
    EXPECT_EQ(Cells(model), "0:- 1:a");
    // One reference is the test's and one the cell's; removing the cell gives back only the
    // second.
    EXPECT_EQ(a->RefCount, 2);
    EXPECT_TRUE(a->Container == model->Root && a->Origin == model->Root);
    EXPECT_EQ(model->RemoveCell(1), 1);
    EXPECT_EQ(Cells(model), "0:- 1:-");
    EXPECT_EQ(a->RefCount, 1);
    EXPECT_EQ(model->SetCellItem(1, b, 1), 1);
    EXPECT_EQ(Cells(model), "0:- 1:b");
    EXPECT_EQ(model->RemoveCell(7), 0) << "no cells are made by a removal";
    EXPECT_EQ(Cells(model), "0:- 1:b");
    a->Release();
    b->Release();
    model->Release();
  }
  // The directory shelf: a removal cuts the row; only the next cell can be
  // placed, centred at its x.
  {
    DirShelfModel* model = Attach(new DirShelfModel(nullptr));
    GItem* items[4];
    for (int i = 0; i < 4; ++i) {
      items[i] = Item(("p" + std::to_string(i)).c_str());
      // The third argument is the x of the cell's centre, so the four cells are centred at 60,
      // 160, 260 and 360.
      ASSERT_EQ(model->PlaceCell(items[i], i, 60 + 100 * i, 1), 1) << i;
    }
    // Cells 2 and 3 go along with cell 1, so the row shrinks from four cells to one and the next
    // index that can be placed is 1.
    EXPECT_EQ(model->RemoveCell(1), 1);
    EXPECT_EQ(Cells(model), "0:p0");
    GItem* next = Item("next");
    EXPECT_EQ(model->PlaceCell(next, 2, 300, 1), 0);
    EXPECT_EQ(next->RefCount, 1) << "a refused placement takes nothing";
    EXPECT_TRUE(next->Container == nullptr && next->Origin == nullptr) << "nor changes the item's links";
    EXPECT_EQ(model->PlaceCell(next, 1, 300, 1), 1);
    RECT r{};
    model->GetItemRect(1, &r);
    // A 50-pixel cell centred at 300 runs from 275 to 325; moved to 200 below, it runs from 175 to
    // 225.
    EXPECT_EQ(Rect(r), "275,2,325,53");
    EXPECT_EQ(model->MoveCell(1, 200, 1), 1);
    model->GetItemRect(1, &r);
    EXPECT_EQ(Rect(r), "175,2,225,53");
    // A refused chain stays a chain with its own links.
    GItem* chain = Chain(2);
    // After p0 and "next" the only free place is index 2, so 5 is refused.
    EXPECT_EQ(model->SetCellItem(5, chain, 0), 0);
    EXPECT_TRUE(chain->Next && chain->Container == nullptr && chain->RefCount == 1);
    DropChain(chain);
    for (GItem* item : items) item->Release();
    next->Release();
    model->Release();
  }
}

TEST_F(ShelfModelTest, CountsComeBackAfterEveryPath) {
  // The named menu's entries are built when the shelf expands it; after
  // every path the menu holds exactly the references it held before, and
  // every item made on the way is gone (checked at the end of each case).
  GItem* named = Menu(3);
  // Taken before any shelf exists, so it counts the test's own reference alone.
  const int rootCount = named->RefCount;
  {
    CollectionShelfModel* model = Attach(new CollectionShelfModel(named, nullptr));
    EXPECT_EQ(Cells(model), "0:c0 1:c1 2:c2");
    model->SetSelected(1, 1);
    EXPECT_EQ(model->SelectedIndex(), 1);
    named->AddRef();  // the reference a rebuild hands over
    model->Rebuild(-1, named);
    EXPECT_EQ(Cells(model), "0:c0 1:c1 2:c2");
    // Removing c1 also takes it out of the menu's chain. The three cells after the BuildView below
    // are therefore possible only if Collapse took the remaining entries apart, since Expand
    // builds nothing while a child is left.
    EXPECT_EQ(model->RemoveCell(1), 1);
    model->Collapse(-1, nullptr);
    EXPECT_TRUE(model->FirstCell == nullptr && model->Root == nullptr);
    // Collapse gives back the shelf's reference on the root, so BuildView needs a new one to take
    // over.
    EXPECT_EQ(named->RefCount, rootCount);
    named->AddRef();
    model->BuildView(named);
    EXPECT_EQ(Cells(model), "0:c0 1:c1 2:c2") << "built again from the menu";
    model->Release();
  }
  EXPECT_EQ(named->RefCount, rootCount);
  {
    named->AddRef();  // the reference BuildView takes over
    ShelfModel* model = Attach(new SysShelfModel(nullptr, nullptr));
    model->BuildView(named);
    EXPECT_EQ(Cells(model), "0:c0 1:c1 2:c2");
    GItem* chain = Chain(3);
    // A chain goes into one cell as a collection. The test drops its own reference at once, and
    // the null item then empties the cell, which must free everything the collection held.
    EXPECT_EQ(model->SetCellItem(4, chain, 1), 1);
    DropChain(chain);
    model->SetCellItem(4, nullptr, 1);
    model->RemoveCell(0);
    model->Release();
  }
  EXPECT_EQ(named->RefCount, rootCount);
  // Both shelves are gone while the menu itself still lives, so its children must have been
  // released by the shelves and not by the menu's end.
  EXPECT_TRUE(named->FirstChild == nullptr) << "the views took the built entries apart";
  named->Release();
}

TEST_F(ShelfModelTest, CollectionItemsAreLabelledByTheirCount) {
  char suffix[260], empty[260];
  // The expected texts come from the loaded language, so the checks hold in whichever language is
  // set.
  LoadLanguageText(IDL_COLLECTION_COUNT_SUFFIX, suffix, sizeof suffix);
  LoadLanguageText(IDL_EMPTY_MENU, empty, sizeof empty);
  ASSERT_NE(suffix[0], 0) << "language text 154 exists";
  GItem* chain = Chain(3);
  GItem* collection = MakeCollectionItem(chain);
  ASSERT_TRUE(collection);
  EXPECT_EQ(std::string(collection->Label.c_str()), std::string("3") + suffix);
  EXPECT_STREQ(collection->Cmd.c_str(), "MNU_ITEMCOLLECTION");
  EXPECT_TRUE(collection->HasSubmenu && collection->SubItemFlags);
  // The collection takes the given items themselves, not copies, and becomes the container of
  // each.
  EXPECT_EQ(collection->FirstChild, chain);
  for (GItem* c = chain; c; c = c->Next) EXPECT_EQ(c->Container, collection);
  // The children are taken apart while the collection still exists. The last Release is for the
  // head reference from Chain, which MakeCollectionItem left with the caller.
  ReleaseItemChain(collection);
  collection->Release();
  chain->Release();
  GItem* none = MakeCollectionItem(nullptr);
  ASSERT_TRUE(none);
  EXPECT_STREQ(none->Label.c_str(), empty);
  EXPECT_EQ(IsEmptyPlaceholder(none), 1);
  none->Release();
  // Three items dropped on the system shelf make one collection of copies.
  SysShelfModel* model = Attach(new SysShelfModel(nullptr, nullptr));
  GItem* three = Chain(3);
  DWORD effect = 0;
  // Unlike MakeCollectionItem, a drop works on copies, so the source chain stays whole and is
  // still the test's to release.
  model->DropItems(three, &effect, 0);
  GItem* cell = model->ItemAt(0);
  ASSERT_TRUE(cell);
  EXPECT_EQ(std::string(cell->Label.c_str()), std::string("3") + suffix);
  EXPECT_EQ(CountChainItems(cell->FirstChild), 3);
  EXPECT_NE(cell->FirstChild, three) << "copies";
  EXPECT_EQ(three->RefCount, 1) << "the caller keeps its chain";
  DropChain(three);
  model->Release();
}

// With a selection, the selected cell and its direct neighbours are tried before the rest of the
// row, and a row without an empty cell grows at its end. In "xxx_" with cell 1 selected, cells 0
// to 2 are full, so the result is 3.
TEST_F(ShelfModelTest, PasteIndexFollowsItsRules) {
  // Cells by letter: x full, _ empty, p the empty placeholder a context
  // menu leaves; the selected cell.
  const struct {
    const char* row;
    int selected;
    int index;
    const char* why;
  } cases[] = {
      {"", -1, 0, "no cells"},
      {"x", -1, 1, "nothing selected: never over a full cell"},
      {"x_x", -1, 1, "nothing selected: the first free cell"},
      {"x_x", 1, 1, "the selected cell is empty"},
      {"xpx", 1, 1, "the placeholder counts as empty"},
      {"_xx", 1, 0, "the cell before is empty"},
      {"px", 1, 0, "a placeholder before counts as empty"},
      {"x", 0, 1, "the only cell, full: a new cell"},
      {"xx", 1, 2, "the last cell: the next index"},
      {"xx_", 1, 2, "the cell after is empty"},
      {"xxx_", 1, 3, "the first empty cell of the row"},
      {"xxx", 1, 3, "none empty: after the last"},
  };
  for (const auto& c : cases) {
    SysShelfModel* model = Attach(new SysShelfModel(nullptr, nullptr));
    const std::string row = c.row;
    for (size_t i = 0; i < row.size(); ++i) {
      GItem* item = row[i] == 'x' ? Item("x") : row[i] == 'p' ? MakeCollectionItem(nullptr) : nullptr;
      if (item) {
        model->SetCellItem(static_cast<int>(i), item, 0);
        item->Release();
      } else {
        // An underscore has to exist as a cell without an item, so CellAt makes it; otherwise a
        // trailing one would be missing from the row.
        model->CellAt(static_cast<int>(i));
      }
    }
    if (c.selected >= 0) model->SetSelected(c.selected, 1);
    EXPECT_EQ(model->PasteIndex(), c.index) << c.row << " / " << c.selected << ": " << c.why;
    model->Release();
  }
}

// The row is a full cell, the placeholder, an empty cell and a collection of two, so cells 1 and 2
// have to be skipped in both directions.
TEST_F(ShelfModelTest, SelectionCopyAndIterationSkipEmptyCells) {
  SysShelfModel* model = Attach(new SysShelfModel(nullptr, nullptr));
  GItem* a = Item("a");
  GItem* placeholder = MakeCollectionItem(nullptr);
  model->SetCellItem(0, a, 0);
  model->SetCellItem(1, placeholder, 0);
  model->CellAt(2);
  GItem* chain = Chain(2);
  model->SetCellItem(3, chain, 0);
  DropChain(chain);
  EXPECT_EQ(model->HasSelection(), 0);
  EXPECT_TRUE(model->CopySelectedItems() == nullptr);
  model->SetSelected(0, 1);
  EXPECT_EQ(model->HasSelection(), 1) << "cell 0 counts";
  GItem* copy = model->CopySelectedItems();
  ASSERT_TRUE(copy);
  // The copy is loose: it has no container, although the original in the cell belongs to the
  // shelf's root.
  EXPECT_TRUE(copy != a && copy->Container == nullptr);
  DropChain(copy);
  model->SetSelected(3, 1);
  GItem* children = model->CopySelectedItems();
  EXPECT_EQ(CountChainItems(children), 2) << "a collection copies as its children";
  DropChain(children);
  model->SetSelected(1, 1);
  EXPECT_TRUE(model->CopySelectedItems() == nullptr) << "the placeholder is empty";
  EXPECT_EQ(model->FirstIndex(), 0);
  // From 0 the step passes the placeholder at 1 and the empty cell at 2.
  EXPECT_EQ(model->NextIndex(0), 3);
  EXPECT_EQ(model->LastIndex(), 3);
  EXPECT_EQ(model->PrevIndex(3), 0);
  EXPECT_EQ(model->IndexOf(a), 0);
  model->SetSelected(1, 0);
  EXPECT_EQ(model->SelectedIndex(), -1);
  a->Release();
  placeholder->Release();
  model->Release();
}

TEST_F(ShelfModelTest, TheCollectionShelfDropsEntriesThatLeftItsMenu) {
  GItem* named = Menu(3);
  CollectionShelfModel* model = Attach(new CollectionShelfModel(named, nullptr));
  // The item leaves the menu behind the shelf's back; only Refresh compares the cells with the
  // menu. Cell 2 keeps its index, so a gap stays at 1.
  RemoveItem(named->FirstChild->Next);  // c1 leaves the menu, as a delete does
  model->Refresh(-1, 0);
  EXPECT_EQ(Cells(model), "0:c0 2:c2");
  model->Release();
  named->Release();
}

}  // namespace
