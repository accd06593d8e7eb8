// The item bar's row: layout of the three groups, the button chain and the
// buttons BuildView makes, on a real panel window.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "app/AppConfig.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "items/ItemAttributes.h"
#include "items/ItemTree.h"
#include "items/SimpleItems.h"
#include "items/MenuFileCache.h"
#include "menuview/DrawStyle.h"
#include "menuview/ItemBar.h"
#include "tests/menuview/MenuTestSupport.h"
#include "app/window/ToolTip.h"
#include "app/window/Window.h"
#include "menuview/PopupMenu.h"
#include "tests/support/TestSupport.h"
#include <cstdlib>
#include <cstring>

namespace {

// An item drawing an image of its own size, 40 pixels wide.
class OwnImageItem : public INIItem {
public:
  OwnImageItem() { OwnImage = 1; }
  int GetImageSize(SIZE* size) override {
    size->cx = 40;
    size->cy = 20;
    return 1;
  }
};

// What a child of the bar's root is.
enum Kind { Plain, Divider, OwnImage, Head, InlineHead };
// Where its origin puts it: an iPanelAlign value, NoOrigin, or an origin
// without presentation settings.
enum : int { NoOrigin = 9, PlainOrigin = 8 };

struct Child {
  Kind kind;
  int align;
  const char* label;
};

class ItemBarTest : public ::testing::Test {
protected:
  void SetUp() override {
    menutest::EnsureMenuEnvironment();
    live_ = GItem::LiveItems();
    savedIconSize_ = Config.IconSize;
    savedWide_ = Config.MaxCenterItemWide;
    window_ = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    if (bar_) {
      bar_->ClearView();
      bar_->Release();
    }
    DestroyWindow(window_);
    Config.IconSize = savedIconSize_;
    Config.MaxCenterItemWide = savedWide_;
    EXPECT_EQ(GItem::LiveItems(), live_) << "items leaked or freed twice";
  }

  // A root of the children, shown on a bar of the given width.
  void MakeBar(const std::vector<Child>& children, int rootIconSize, int width) {
    GItem* root = new SubINIItem("Bar", "");
    root->SubItemFlags->iIconSize = rootIconSize;
    GItem* last = nullptr;
    for (const Child& c : children) {
      GItem* item = nullptr;
      switch (c.kind) {
        case Plain: item = new INIItem; break;
        case Divider: item = new HDivItem; break;
        case OwnImage: item = new OwnImageItem; break;
        case Head: item = new MenuHeadItem; break;
        case InlineHead:
          item = new INIItem;
          item->IsHeadEntry = 1;
          break;
      }
      item->Label = c.label;
      if (c.align == PlainOrigin) {
        GItem* origin = new INIItem;
        item->SetOrigin(origin);
        origin->Release();
      } else if (c.align != NoOrigin) {
        GItem* origin = new SubINIItem("Group", "");
        origin->SubItemFlags->iPanelAlign = c.align;
        item->SetOrigin(origin);
        origin->Release();
      }
      if (last)
        last->SetNext(item);
      else
        root->SetFirstChild(item);
      item->Release();
      last = item;
    }
    SetChildrenContainer(root);
    bar_ = new ItemBar(window_, root, nullptr);
    root->Release();  // the bar holds its own reference
    MoveWindow(window_, 0, 0, width, ItemBar::BarHeight, FALSE);
    bar_->BuildView(root);
  }

  std::vector<RECT> Rects() {
    std::vector<RECT> rects;
    for (BarButton* b = bar_->Buttons; b; b = b->Next) rects.push_back(b->Rect);
    return rects;
  }
  std::string Indexes() {
    std::string s;
    for (BarButton* b = bar_->Buttons; b; b = b->Next) s += std::to_string(b->Index) + (b->Next ? "," : "");
    return s;
  }
  std::string Labels() {
    std::string s;
    for (BarButton* b = bar_->Buttons; b; b = b->Next) s += std::string(b->Item->Label.c_str()) + (b->Next ? "|" : "");
    return s;
  }
  // The bar's own measurement of a left-group item.
  int Measured(GItem* item) {
    MEASUREITEMSTRUCT record = {};
    record.CtlType = ODT_MENU;
    ItemBarDrawing = 1;
    bar_->MeasureItem(window_, &record, reinterpret_cast<ULONG_PTR>(item));
    ItemBarDrawing = 0;
    return static_cast<int>(record.itemWidth);
  }

  HWND window_ = nullptr;
  ItemBar* bar_ = nullptr;
  long live_ = 0;
  int savedIconSize_ = 0, savedWide_ = 0;
};

struct Span {
  int left, right;
};

struct LayoutRow {
  const char* name;
  int width, rootIconSize, configIconSize, maxCenterWide;
  std::vector<Child> children;
  int centerLeft, centerRight;
  int cell;
  std::vector<Span> spans;  // each button's left and right, in row order
};

}  // namespace

// Every button's rectangle and the centre area, for the cell sizes, caps,
// dividers, own-image items and a bar too narrow for its centre.
TEST_F(ItemBarTest, LayoutPlacesEachGroup) {
  const std::vector<LayoutRow> rows = {
      {"three right icons, two centre buttons at the cap", 1024, 0, 16, 150,
       {{Plain, 0, "a"}, {Plain, 1, "r1"}, {Plain, 1, "r2"}, {Plain, NoOrigin, "b"}, {Plain, 1, "r3"}},
       3, 934, 22,
       {{6, 178}, {937, 963}, {966, 992}, {181, 353}, {995, 1021}}},
      {"root size -1 takes the configured size; dividers take 7; own image", 1024, -1, 32, 150,
       {{Plain, 0, "a"}, {Divider, 0, "-"}, {Divider, 1, "-"}, {OwnImage, 1, "img"}},
       3, 967, 38,
       {{6, 194}, {197, 201}, {970, 974}, {977, 1021}}},
      {"root size 24, a smaller cap shares the rest", 1024, 24, 16, 10,
       {{Plain, 0, "a"}, {Plain, 0, "b"}, {Plain, 0, "c"}},
       3, 1021, 30,
       {{6, 46}, {49, 89}, {92, 132}}},
      {"too narrow: centre widths at or below zero", 100, 24, 16, 150,
       {{Plain, 0, "a"}, {Plain, 1, "r1"}, {Plain, 1, "r2"}, {Plain, 1, "r3"}, {Plain, 0, "b"}},
       3, -14, 30,
       {{6, -5}, {-11, 23}, {26, 60}, {63, 97}, {-2, -13}}},
  };
  const int top = GetSystemMetrics(SM_CYFRAME);
  for (const LayoutRow& row : rows) {
    SCOPED_TRACE(row.name);
    Config.IconSize = row.configIconSize;
    Config.MaxCenterItemWide = row.maxCenterWide;
    MakeBar(row.children, row.rootIconSize, row.width);
    EXPECT_EQ(bar_->CenterLeft, row.centerLeft);
    EXPECT_EQ(bar_->CenterRight, row.centerRight);
    const std::vector<RECT> rects = Rects();
    ASSERT_EQ(rects.size(), row.spans.size());
    for (size_t i = 0; i < rects.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(rects[i].left, row.spans[i].left);
      EXPECT_EQ(rects[i].right, row.spans[i].right);
      EXPECT_EQ(rects[i].top, top);
      EXPECT_EQ(rects[i].bottom, top + row.cell);
      // A button without width is never hit.
      if (rects[i].right <= rects[i].left) {
        BarButton* b = BarButton::FindByIndex(bar_->Buttons, static_cast<int>(i));
        for (int x = rects[i].right - 1; x <= rects[i].left + 1; ++x)
          EXPECT_NE(BarButton::FindAtPoint(bar_->Buttons, POINT{x, top + 1}), b);
      }
    }
    bar_->ClearView();
    bar_->Release();
    bar_ = nullptr;
  }
}

// The left group is packed from the left edge at its measured widths and
// pushes the centre area's left edge.
TEST_F(ItemBarTest, LeftGroupTakesItsMeasuredWidths) {
  Config.IconSize = 16;
  Config.MaxCenterItemWide = 150;
  MakeBar({{Plain, -1, "Programs"}, {Divider, -1, "-"}, {Plain, -2, "Documents and more"}, {Plain, 0, "c"}}, 0, 1024);
  BarButton* first = bar_->Buttons;
  BarButton* third = first->Next->Next;
  const int w1 = Measured(first->Item), w3 = Measured(third->Item);
  ASSERT_GT(w1, 0);
  ASSERT_GT(w3, w1);
  const std::vector<RECT> r = Rects();
  EXPECT_EQ(r[0].left, 6);
  EXPECT_EQ(r[0].right, 6 + w1 + 4);
  EXPECT_EQ(r[1].left, r[0].right + 3);
  EXPECT_EQ(r[1].right, r[1].left + 4);
  EXPECT_EQ(r[2].left, r[1].right + 3);
  EXPECT_EQ(r[2].right, r[2].left + w3 + 4);
  EXPECT_EQ(bar_->CenterLeft, 3 + (w1 + 4 + 3) + 7 + (w3 + 4 + 3));
  EXPECT_EQ(r[3].left, bar_->CenterLeft + 3);
  EXPECT_EQ(r[3].right, r[3].left + 172);
}

// BuildView: no button for a menu head or inline heads; each button's group
// from its origin's iPanelAlign.
TEST_F(ItemBarTest, BuildViewSkipsHeadsAndGroupsByOrigin) {
  MakeBar({{Head, 0, "head"},
           {Plain, -1, "minus1"},
           {InlineHead, 0, "inline"},
           {Plain, 0, "zero"},
           {Plain, 1, "one"},
           {Plain, -2, "minus2"},
           {Plain, NoOrigin, "none"},
           {Plain, PlainOrigin, "plain"}},
          0, 1024);
  EXPECT_EQ(Labels(), "minus1|zero|one|minus2|none|plain");
  std::string groups;
  for (BarButton* b = bar_->Buttons; b; b = b->Next) groups += std::to_string(b->Group);
  EXPECT_EQ(groups, "201200");
  EXPECT_EQ(Indexes(), "0,1,2,3,4,5");
  EXPECT_NE(bar_->Root->FirstChild->TypeCode, ItemTypeMenuHeadItem) << "the head stays in the tree";
}

// The chain: insertion before the first, removals renumbering and clearing
// the current and pressed buttons, indexes that name no button.
TEST_F(ItemBarTest, ChainKeepsIndexesConsecutive) {
  MakeBar({{Plain, 0, "a"}, {Plain, 0, "b"}, {Plain, 0, "c"}}, 0, 1024);
  GItem* extra = new INIItem;
  extra->Label = "x";
  EXPECT_EQ(bar_->InsertButton(0, extra), 0);
  EXPECT_EQ(Labels(), "x|a|b|c");
  EXPECT_EQ(Indexes(), "0,1,2,3");
  EXPECT_EQ(bar_->Buttons->Previous, nullptr);
  EXPECT_EQ(bar_->Buttons->Next->Previous, bar_->Buttons);

  EXPECT_EQ(bar_->InsertButton(2, extra), 2);
  EXPECT_EQ(Labels(), "x|a|x|b|c");
  EXPECT_EQ(bar_->InsertButton(99, extra), 5) << "no button of the index: at the end";
  EXPECT_EQ(bar_->InsertButton(-1, extra), 6);
  EXPECT_EQ(Labels(), "x|a|x|b|c|x|x");
  EXPECT_EQ(bar_->IndexOf(extra), 0);
  extra->Release();

  // The current and the pressed button go with their buttons.
  ASSERT_EQ(bar_->SetCurrentIndex(3), 0);
  bar_->PressedButton = BarButton::FindByIndex(bar_->Buttons, 1);
  EXPECT_EQ(bar_->RemoveButton(3), 0);
  EXPECT_EQ(bar_->CurrentButton, nullptr);
  EXPECT_EQ(bar_->CurrentIndex(), -1);
  EXPECT_EQ(Labels(), "x|a|x|c|x|x");
  EXPECT_EQ(Indexes(), "0,1,2,3,4,5");
  EXPECT_EQ(bar_->RemoveButton(1), 0);
  EXPECT_EQ(bar_->PressedButton, nullptr);
  EXPECT_EQ(bar_->RemoveButton(0), 0) << "the first";
  EXPECT_EQ(bar_->Buttons->Previous, nullptr);
  EXPECT_EQ(Labels(), "x|c|x|x");
  EXPECT_EQ(Indexes(), "0,1,2,3");

  // Indexes that name no button change nothing.
  ASSERT_EQ(bar_->SetCurrentIndex(1), 0);
  for (int index : {-1, 4, 99}) {
    SCOPED_TRACE(index);
    RECT r = {7, 7, 7, 7};
    EXPECT_EQ(bar_->RemoveButton(index), -1);
    EXPECT_EQ(bar_->GetItemRect(index, &r), 0);
    EXPECT_EQ(r.left, 7);
    EXPECT_EQ(bar_->ItemAt(index), nullptr);
    if (index != -1) {
      EXPECT_EQ(bar_->SetCurrentIndex(index), -1);
    }
    EXPECT_EQ(bar_->CurrentIndex(), 1);
    EXPECT_EQ(Labels(), "x|c|x|x");
    EXPECT_EQ(Indexes(), "0,1,2,3");
  }
  EXPECT_EQ(bar_->SetCurrentIndex(-1), 0);
  EXPECT_EQ(bar_->CurrentIndex(), -1);
}

// The chain operations on bare nodes: an empty chain, insertion without a
// reference, removal of the only node.
TEST(BarButtonChain, EdgesOfTheChain) {
  BarButton a, b, c;
  a.Index = 5;
  EXPECT_EQ(BarButton::InsertBefore(nullptr, &a, nullptr), &a);
  EXPECT_EQ(a.Index, 0);
  BarButton* head = BarButton::Append(&a, &b);
  EXPECT_EQ(b.Index, 1);
  head = BarButton::InsertBefore(head, &c, &b);
  EXPECT_EQ(head, &a);
  EXPECT_EQ(c.Index, 1);
  EXPECT_EQ(b.Index, 2);
  EXPECT_EQ(BarButton::FindByIndex(head, 1), &c);
  head = BarButton::Remove(head, &a);
  EXPECT_EQ(head, &c);
  EXPECT_EQ(c.Index, 0);
  EXPECT_EQ(b.Index, 1);
  head = BarButton::Remove(head, &b);
  head = BarButton::Remove(head, &c);
  EXPECT_EQ(head, nullptr);
  // A new node is not laid out yet: no point hits it.
  BarButton fresh;
  EXPECT_EQ(BarButton::FindAtPoint(&fresh, POINT{-1, -1}), nullptr);
}

namespace {

std::string TreeLabels(GItem* root) {
  std::string s;
  for (GItem* c = root->FirstChild; c; c = c->Next) s += std::string(c->Label.c_str()) + (c->Next ? "|" : "");
  return s;
}

}  // namespace

// Entries edit the row and the root's items together; an index naming no
// button changes neither.
TEST_F(ItemBarTest, EntriesEditTheRowAndTheTree) {
  MakeBar({{Plain, 0, "a"}, {Plain, 0, "b"}, {Plain, 1, "c"}}, 0, 1024);
  GItem* root = bar_->Root;
  GItem* x = new INIItem;
  x->Label = "x";
  EXPECT_EQ(bar_->InsertEntries(2, x, 0), 1);
  EXPECT_EQ(Labels(), "a|b|x|c");
  EXPECT_EQ(TreeLabels(root), "a|b|x|c");
  EXPECT_EQ(x->Container, root);
  EXPECT_EQ(BarButton::FindByItem(bar_->Buttons, x)->Group, ItemBar::GroupRight) << "joins its neighbour's group";
  GItem* y = new INIItem;
  y->Label = "y";
  EXPECT_EQ(bar_->InsertEntries(-1, y, 0), 1) << "at the end: held by its button alone";
  EXPECT_EQ(Labels(), "a|b|x|c|y");
  EXPECT_EQ(TreeLabels(root), "a|b|x|c");
  EXPECT_EQ(y->RefCount, 2);
  y->Release();

  GItem* z = new INIItem;
  z->Label = "z";
  EXPECT_EQ(bar_->ReplaceEntry(1, z, 0), 1);
  EXPECT_EQ(Labels(), "a|z|x|c|y");
  EXPECT_EQ(TreeLabels(root), "a|z|x|c");
  EXPECT_EQ(z->Container, root);
  EXPECT_EQ(bar_->IndexOf(z), 1);
  z->Release();

  EXPECT_EQ(bar_->RemoveEntry(2, 0), 1);
  EXPECT_EQ(Labels(), "a|z|c|y");
  EXPECT_EQ(TreeLabels(root), "a|z|c");
  EXPECT_EQ(Indexes(), "0,1,2,3");
  x->Release();

  GItem* w = new INIItem;
  w->Label = "w";
  for (int index : {-1, 4, 99}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(bar_->RemoveEntry(index, 0), 0);
    EXPECT_EQ(bar_->ReplaceEntry(index, w, 0), 0);
    EXPECT_EQ(bar_->SetItemData(index, w), 0);
    EXPECT_EQ(Labels(), "a|z|c|y");
    EXPECT_EQ(TreeLabels(root), "a|z|c");
  }
  EXPECT_EQ(bar_->SetItemData(0, w), 1);
  EXPECT_EQ(Labels(), "w|z|c|y");
  EXPECT_EQ(w->RefCount, 2);
  w->Release();
}

// A button given another item lets the old one go with its expanded
// children, which point back at it; the same item again keeps them.
TEST_F(ItemBarTest, AReplacedSubmenuGoesWithItsChildren) {
  MakeBar({{Plain, 0, "a"}}, 0, 1024);
  const long before = GItem::LiveItems();
  GItem* sub = new SubINIItem("Sub", "");
  for (const char* label : {"c2", "c1"}) {
    GItem* child = new INIItem;
    child->Label = label;
    child->SetNext(sub->FirstChild);
    sub->SetFirstChild(child);
    child->Release();
  }
  SetChildrenContainer(sub);
  ASSERT_EQ(bar_->InsertEntries(-1, sub, 0), 1);
  sub->Release();  // held by its button alone
  ASSERT_EQ(GItem::LiveItems(), before + 3);

  EXPECT_EQ(bar_->SetItemData(1, sub), 1) << "the same item again";
  EXPECT_EQ(GItem::LiveItems(), before + 3);
  EXPECT_EQ(TreeLabels(sub), "c1|c2");

  GItem* plain = new INIItem;
  plain->Label = "p";
  EXPECT_EQ(bar_->SetItemData(1, plain), 1);
  plain->Release();
  EXPECT_EQ(Labels(), "a|p");
  EXPECT_EQ(GItem::LiveItems(), before + 1) << "the submenu and its children are freed";
}

// The tooltip: the label of the button under the cursor, cut to the
// record's 552 characters; above the button in the lower half of the
// screen, below it in the upper half; none for an empty label or no button.
TEST_F(ItemBarTest, TooltipShowsTheLabelBesideTheButton) {
  const std::string longLabel(700, 'L');
  MakeBar({{Plain, 0, "short"}, {Plain, 0, ""}, {Plain, 0, longLabel.c_str()}}, 0, 1024);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  struct Row {
    int barY, index;
    int answer;
    size_t length;
    int above;
  };
  const Row rows[] = {
      {0, 0, 1, 5, 0},
      {screenHeight - ItemBar::BarHeight, 0, 1, 5, 1},
      {0, 1, 0, 0, 0},
      {0, 2, 1, 551, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.barY);
    SCOPED_TRACE(row.index);
    MoveWindow(window_, 0, row.barY, 1024, ItemBar::BarHeight, FALSE);
    RECT r;
    ASSERT_EQ(bar_->GetItemRect(row.index, &r), 1);
    MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&r), 2);
    ToolTipInfo info;
    std::memset(&info, 0x55, sizeof info);
    info.cursor = {r.left + 2, r.top + 2};
    ASSERT_EQ(bar_->GetToolTipInfo(&info), row.answer);
    if (!row.answer) continue;
    EXPECT_EQ(std::strlen(info.text), row.length);
    EXPECT_EQ(info.above, row.above);
    EXPECT_EQ(info.x, r.left);
    EXPECT_EQ(info.y, row.above ? r.top : r.bottom);
    EXPECT_TRUE(EqualRect(&info.anchor, &r));
  }
  ToolTipInfo info = {};
  info.cursor = {1000, 1};  // no button there
  EXPECT_EQ(bar_->GetToolTipInfo(&info), 0);
}

namespace {

// A leaf that counts its runs.
class CountingItem : public INIItem {
public:
  explicit CountingItem(int* runs) : runs_(runs) {}
  int Execute(GItem*) override {
    ++*runs_;
    return 1;
  }

private:
  int* runs_;
};

}  // namespace

// A leaf runs once when released over the button it was pressed on, also
// after leaving and coming back; released elsewhere, nothing. A submenu
// button neither runs nor holds the mouse.
TEST_F(ItemBarTest, ALeafRunsOnReleaseOverItsButton) {
  MakeBar({{Plain, 0, "leaf"}, {Plain, 0, "other"}}, 0, 1024);
  int runs = 0;
  GItem* leaf = new CountingItem(&runs);
  leaf->Label = "leaf";
  ASSERT_EQ(bar_->ReplaceEntry(0, leaf, 0), 1);
  leaf->Release();
  GItem* submenu = new SubINIItem("sub", "");
  ASSERT_EQ(bar_->ReplaceEntry(1, submenu, 0), 1);
  submenu->Release();
  RECT r0, r1;
  ASSERT_EQ(bar_->GetItemRect(0, &r0), 1);
  ASSERT_EQ(bar_->GetItemRect(1, &r1), 1);
  const POINT on = {r0.left + 2, r0.top + 2}, other = {r1.left + 2, r1.top + 2}, outside = {1000, 60};
  struct Row {
    const char* name;
    std::vector<POINT> moves;
    POINT release;
    int runs;
  };
  const std::vector<Row> rows = {
      {"press and release", {}, on, 1},
      {"released outside", {}, outside, 0},
      {"released on another button", {other}, other, 0},
      {"out and back", {outside, on}, on, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    runs = 0;
    bar_->OnLButtonDown(on);
    EXPECT_EQ(bar_->CurrentIndex(), 0);
    EXPECT_EQ(bar_->PressedButton, bar_->Buttons);
    for (POINT p : row.moves) {
      bar_->OnMouseMove(p);
      EXPECT_EQ(bar_->CurrentIndex(), PtInRect(&r0, p) ? 0 : -1);
    }
    bar_->OnLButtonUp(row.release);
    EXPECT_EQ(runs, row.runs);
    EXPECT_EQ(bar_->CurrentButton, nullptr);
    EXPECT_EQ(bar_->PressedButton, nullptr);
    EXPECT_NE(GetCapture(), window_);
  }
  // A release without a press on the bar runs nothing; so a double click
  // (press, release, and the release after the double click, which the
  // panel does not hand on as a press) runs the leaf once.
  runs = 0;
  bar_->OnLButtonUp(on);
  EXPECT_EQ(runs, 0);
  bar_->OnLButtonDown(on);
  bar_->OnLButtonUp(on);
  bar_->OnLButtonUp(on);
  EXPECT_EQ(runs, 1) << "double click";
  bar_->OnLButtonDown(other);
  EXPECT_EQ(bar_->PressedButton, nullptr);
  EXPECT_NE(GetCapture(), window_);
}

// Painting one button frames it raised, or sunk while it is current.
TEST_F(ItemBarTest, AButtonPaintsRaisedOrPressed) {
  MakeBar({{Plain, 0, "a"}, {Plain, 0, "b"}}, 0, 1024);
  ShowWindow(window_, SW_SHOWNOACTIVATE);
  UpdateWindow(window_);
  RECT r;
  ASSERT_EQ(bar_->GetItemRect(0, &r), 1);
  for (int pressed : {0, 1, 0}) {
    SCOPED_TRACE(pressed);
    bar_->SetCurrentIndex(pressed ? 0 : -1);
    bar_->Paint(bar_->Buttons);
    HDC dc = GetDC(window_);
    const COLORREF topLeft = GetPixel(dc, r.left, r.top);
    const COLORREF bottomRight = GetPixel(dc, r.right - 1, r.bottom - 1);
    ReleaseDC(window_, dc);
    EXPECT_EQ(topLeft, pressed ? RGB(0, 0, 0) : RGB(255, 255, 255));
    EXPECT_EQ(bottomRight, pressed ? RGB(255, 255, 255) : RGB(0, 0, 0));
  }
}

// A refresh with reload and the per-second poll show an edited menu file's
// row; the poll leaves an unchanged row and its root alone.
TEST_F(ItemBarTest, RefreshAndPollShowAnEditedMenuFile) {
  menutest::TempDir dir;
  const std::string file = dir.path + "\\BAR.MNU";
  menutest::WriteMenu(file, "Bar", {{0, "one", "one.exe"}, {0, "two", "two.exe"}});
  GItem* root = menutest::MenuItemFor(file, "Bar");
  ASSERT_NE(root, nullptr);
  bar_ = new ItemBar(window_, root, nullptr);
  root->Release();
  MoveWindow(window_, 0, 0, 1024, ItemBar::BarHeight, FALSE);
  bar_->BuildView(bar_->Root);
  EXPECT_EQ(Labels(), "one|two");

  menutest::WriteMenu(file, "Bar", {{0, "one", "one.exe"}, {0, "two", "two.exe"}, {0, "three", "three.exe"}});
  bar_->Refresh(-1, 1);
  EXPECT_EQ(Labels(), "one|two|three");
  EXPECT_EQ(Indexes(), "0,1,2");
  RECT r;
  ASSERT_EQ(bar_->GetItemRect(2, &r), 1);
  EXPECT_GT(r.right, r.left) << "laid out";

  GItem* before = bar_->Root;
  bar_->RefreshInPlace();
  EXPECT_EQ(bar_->Root, before) << "nothing changed";
  menutest::WriteMenu(file, "Bar", {{0, "uno", "one.exe"}, {0, "two", "two.exe"}, {0, "three", "three.exe"}});
  DropCachedMenu(bar_->Root);
  bar_->RefreshInPlace();
  EXPECT_EQ(Labels(), "uno|two|three");
  EXPECT_NE(bar_->Root, before);
  EXPECT_EQ(bar_->ViewUpdateFlags & ItemListModel::Busy, 0);
  bar_->ClearView();
  bar_->Release();
  bar_ = nullptr;
  FlushMenuFileCache();  // the cache's copies are not the bar's
}

// The copy for the clipboard or a drag: the current button's item, else the
// selected entry's, detached but for its container.
TEST_F(ItemBarTest, CopyTakesTheCurrentOrSelectedItem) {
  MakeBar({{Plain, 0, "a"}, {Plain, 1, "b"}}, 0, 1024);
  EXPECT_EQ(bar_->CopySelectedItems(), nullptr) << "nothing selected";
  bar_->SelectionIndex = 1;
  GItem* copy = bar_->CopySelectedItems();
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->Label.c_str(), "b");
  EXPECT_EQ(bar_->CurrentIndex(), 1);
  EXPECT_EQ(copy->Next, nullptr);
  EXPECT_EQ(copy->Container, bar_->Root);
  ASSERT_NE(copy->Origin, nullptr);
  EXPECT_NE(copy->Origin, bar_->Buttons->Next->Item->Origin) << "a copy of the origin";
  copy->DropLinks();
  copy->Release();
  ASSERT_EQ(bar_->SetCurrentIndex(0), 0);
  copy = bar_->CopySelectedItems();
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->Label.c_str(), "a");
  EXPECT_EQ(bar_->PressedIndex(), -1);
  copy->DropLinks();
  copy->Release();
}

namespace {

HWND MakeTaskWindow(const char* title) {
  return CreateWindowExA(0, "STATIC", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 200, 100, nullptr, nullptr,
                         nullptr, nullptr);
}

}  // namespace

// The task buttons of an inline task list follow the window list: a new
// window's button comes right behind the last task button and before the
// entry after the list, a closed window takes exactly its button along, a
// new title shows after the next change, and the active window's button is
// drawn pressed. The other buttons stay the same objects.
TEST_F(ItemBarTest, TaskButtonsFollowTheWindowList) {
  menutest::TempDir dir;
  const std::string file = dir.path + "\\TASKBAR.MNU";
  WritePrivateProfileStringA("Bar", "1Type", "1", file.c_str());
  WritePrivateProfileStringA("Bar", "1Label", "Windows", file.c_str());
  WritePrivateProfileStringA("Bar", "1Cmd", "MNU_TASKS", file.c_str());
  WritePrivateProfileStringA("Bar", "1SubItemFlags", "bExpInline=1;", file.c_str());
  WritePrivateProfileStringA("Bar", "2Type", "0", file.c_str());
  WritePrivateProfileStringA("Bar", "2Label", "plain", file.c_str());
  WritePrivateProfileStringA("Bar", "2Cmd", "plain.exe", file.c_str());
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
  HWND a = MakeTaskWindow("qlbar A");
  HWND b = MakeTaskWindow("qlbar B");
  ASSERT_TRUE(a && b);
  GItem* root = menutest::MenuItemFor(file, "Bar");
  bar_ = new ItemBar(window_, root, nullptr);
  root->Release();
  MoveWindow(window_, 0, 0, 1024, ItemBar::BarHeight, FALSE);
  bar_->BuildView(bar_->Root);
  EXPECT_NE(bar_->ViewUpdateFlags & ItemListModel::DependsOnWindowList, 0);

  auto buttonOf = [this](HWND w) -> BarButton* {
    for (BarButton* x = bar_->Buttons; x; x = x->Next)
      if (x->Item && x->Item->TaskWindow() == w) return x;
    return nullptr;
  };
  auto plain = [this]() -> BarButton* {
    for (BarButton* x = bar_->Buttons; x; x = x->Next)
      if (x->Item && std::strcmp(x->Item->Label.c_str(), "plain") == 0) return x;
    return nullptr;
  };
  // The last task button, and the row in order has the tasks together
  // before the entry after the list.
  auto lastTask = [this]() -> BarButton* {
    BarButton* last = nullptr;
    for (BarButton* x = bar_->Buttons; x; x = x->Next)
      if (x->Item && x->Item->TaskWindow()) last = x;
    return last;
  };
  auto consecutive = [this]() {
    int i = 0;
    for (BarButton* x = bar_->Buttons; x; x = x->Next, ++i)
      if (x->Index != i) return false;
    return true;
  };
  ASSERT_NE(buttonOf(a), nullptr);
  ASSERT_NE(buttonOf(b), nullptr);
  ASSERT_NE(plain(), nullptr);
  BarButton* buttonA = buttonOf(a);
  BarButton* buttonB = buttonOf(b);
  BarButton* buttonPlain = plain();
  BarButton* before = lastTask();

  // A new window: one button right behind the last task button.
  HWND c = MakeTaskWindow("qlbar C");
  ASSERT_NE(c, nullptr);
  bar_->OnWindowListChanged();
  BarButton* buttonC = buttonOf(c);
  ASSERT_NE(buttonC, nullptr);
  EXPECT_EQ(buttonC->Previous, before);
  EXPECT_EQ(lastTask(), buttonC);
  EXPECT_LT(buttonC->Index, plain()->Index);
  EXPECT_EQ(buttonOf(a), buttonA);
  EXPECT_EQ(buttonOf(b), buttonB);
  EXPECT_EQ(plain(), buttonPlain);
  EXPECT_TRUE(consecutive());
  EXPECT_EQ(buttonC->Group, ItemBar::GroupCentre);
  EXPECT_GT(buttonC->Rect.right, buttonC->Rect.left) << "laid out";

  // A closed window: exactly its button goes.
  const int buttonsBefore = [this] { int n = 0; for (BarButton* x = bar_->Buttons; x; x = x->Next) ++n; return n; }();
  DestroyWindow(b);
  bar_->OnWindowListChanged();
  EXPECT_EQ(buttonOf(b), nullptr);
  EXPECT_EQ(buttonOf(a), buttonA);
  EXPECT_EQ(buttonOf(c), buttonC);
  int buttonsAfter = 0;
  for (BarButton* x = bar_->Buttons; x; x = x->Next) ++buttonsAfter;
  EXPECT_EQ(buttonsAfter, buttonsBefore - 1);
  EXPECT_TRUE(consecutive());

  // A new title shows with the next change.
  SetWindowTextA(a, "qlbar A renamed");
  bar_->OnWindowListChanged();
  EXPECT_STREQ(buttonA->Item->Label.c_str(), "qlbar A renamed");

  // The active window's button is the pressed one.
  if (testsupport::ActivateAndWait(c)) {
    bar_->SetCurrentButton(nullptr);
    bar_->OnWindowListChanged();
    EXPECT_EQ(bar_->CurrentButton, buttonC);
  }

  // Every task window closed: the next one comes before the entry after
  // the list all the same.
  DestroyWindow(a);
  DestroyWindow(c);
  bar_->OnWindowListChanged();
  EXPECT_EQ(buttonOf(a), nullptr);
  EXPECT_EQ(buttonOf(c), nullptr);
  HWND d = MakeTaskWindow("qlbar D");
  bar_->OnWindowListChanged();
  ASSERT_NE(buttonOf(d), nullptr);
  ASSERT_NE(plain(), nullptr);
  EXPECT_LT(buttonOf(d)->Index, plain()->Index);
  EXPECT_EQ(lastTask(), buttonOf(d));
  EXPECT_TRUE(consecutive());
  DestroyWindow(d);
  bar_->OnWindowListChanged();
  EXPECT_EQ(buttonOf(d), nullptr);
  bar_->ClearView();
  bar_->Release();
  bar_ = nullptr;
  FlushMenuFileCache();
}

namespace {

RECT g_barMenuRect;
std::string g_barMenuShown;
int g_barTipAnswer = -1;
ItemBar* g_tipBar = nullptr;
HWND g_menuOwner = nullptr;
UINT_PTR g_barTimer = 0;

// Once the menu shows: its rectangle, its entries and the bar's tooltip
// answer, then Escape.
void CALLBACK MeasureBarMenu(HWND, UINT, UINT_PTR, DWORD) {
  HWND menuWindow = FindWindowA("#32768", nullptr);
  if (!menuWindow || !IsWindowVisible(menuWindow)) return;
  KillTimer(nullptr, g_barTimer);
  g_barTimer = 0;
  GetWindowRect(menuWindow, &g_barMenuRect);
  g_barMenuShown = menutest::DumpMenu(reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0)));
  if (g_tipBar) {
    ToolTipInfo info = {};
    GetCursorPos(&info.cursor);
    info.cursor = {g_barMenuRect.left - 1, g_barMenuRect.top - 1};
    RECT r;
    if (g_tipBar->GetItemRect(0, &r)) {
      MapWindowPoints(g_tipBar->BarHwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
      info.cursor = {r.left + 2, r.top + 2};
    }
    g_barTipAnswer = g_tipBar->GetToolTipInfo(&info);
  }
  PostMessageA(g_menuOwner, WM_KEYDOWN, VK_ESCAPE, 0);
}

}  // namespace

// A press on a submenu button opens its popup at once beside the button:
// upward from the button's top-left in the screen's lower half, downward
// from its bottom-left in the upper half; no tooltip while it is open; the
// button is not pressed after it closed. A right click opens the button's
// item context menu at the cursor and selects the button's entry.
TEST_F(ItemBarTest, SubmenuAndContextMenuOpenBesideTheButton) {
  menutest::TempDir dir;
  const std::string file = dir.path + "\\POPBAR.MNU";
  menutest::WriteMenu(file, "Bar", {{1, "Sub", file}, {0, "leaf", "leaf.exe"}});
  menutest::WriteMenu(file, "Sub", {{0, "Inner one", "one.exe"}, {0, "Inner two", "two.exe"}});
  GItem* root = menutest::MenuItemFor(file, "Bar");
  bar_ = new ItemBar(window_, root, nullptr);
  root->Release();
  ZWindow* panel = new ZWindow(window_, nullptr);
  panel->Attach(window_);
  g_menuOwner = window_;
  g_tipBar = bar_;
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  struct Row {
    const char* what;
    int barY;
    bool upward;
  };
  const Row rows[] = {{"bar at the bottom", screenHeight - ItemBar::BarHeight, true}, {"bar at the top", 0, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    MoveWindow(window_, 0, row.barY, 1024, ItemBar::BarHeight, FALSE);
    ShowWindow(window_, SW_SHOWNOACTIVATE);
    bar_->BuildView(bar_->Root);
    RECT r;
    ASSERT_EQ(bar_->GetItemRect(0, &r), 1);
    ASSERT_NE(bar_->Buttons->Item->SubItemFlags, nullptr);
    MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&r), 2);
    SetRectEmpty(&g_barMenuRect);
    g_barMenuShown.clear();
    g_barTipAnswer = -1;
    g_barTimer = SetTimer(nullptr, 0, 50, MeasureBarMenu);
    RECT client;
    ASSERT_EQ(bar_->GetItemRect(0, &client), 1);
    bar_->OnLButtonDown(POINT{client.left + 2, client.top + 2});
    if (g_barTimer) KillTimer(nullptr, g_barTimer);
    EXPECT_EQ(g_barMenuShown, "Sub|Inner one|Inner two");
    EXPECT_EQ(g_barTipAnswer, 0) << "no tooltip while the popup is open";
    ASSERT_FALSE(IsRectEmpty(&g_barMenuRect));
    EXPECT_LE(std::abs(g_barMenuRect.left - r.left), 2);
    if (row.upward)
      EXPECT_LE(std::abs(g_barMenuRect.bottom - r.top), 2);
    else
      EXPECT_LE(std::abs(g_barMenuRect.top - r.bottom), 2);
    EXPECT_EQ(bar_->CurrentButton, nullptr);
    EXPECT_EQ(bar_->PressedButton, nullptr);
    EXPECT_NE(GetCapture(), window_);
    // The next row opens while this popup still lingers: it gives way.
  }
  EXPECT_TRUE(testsupport::PumpUntil([] { return CurrentPopup == nullptr; }, 3000)) << "the popup is released";

  // The right button: the context menu of the leaf's item at the cursor.
  RECT leaf;
  ASSERT_EQ(bar_->GetItemRect(1, &leaf), 1);
  POINT at = {leaf.left + 2, leaf.top + 2};
  POINT screen = at;
  ClientToScreen(window_, &screen);
  SetCursorPos(screen.x, screen.y);
  SetRectEmpty(&g_barMenuRect);
  g_barMenuShown.clear();
  g_tipBar = nullptr;
  g_barTimer = SetTimer(nullptr, 0, 50, MeasureBarMenu);
  bar_->OnRButtonDown(at);
  if (g_barTimer) KillTimer(nullptr, g_barTimer);
  EXPECT_FALSE(g_barMenuShown.empty()) << "a context menu showed";
  EXPECT_EQ(bar_->SelectionIndex, 1);
  EXPECT_EQ(bar_->CurrentButton, nullptr);
  EXPECT_TRUE(testsupport::PumpUntil([] { return CurrentPopup == nullptr; }, 3000));
  // Nothing under the point: nothing opens.
  bar_->OnRButtonDown(POINT{1000, 60});
  EXPECT_EQ(CurrentPopup, nullptr);
  bar_->ClearView();
  bar_->Release();
  bar_ = nullptr;
  FlushMenuFileCache();
}
