// Entry layout and painting: what the draw style is asked and how the
// answers make an entry's size and pixels.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <string>
#include "MenuTestSupport.h"
#include "app/AppConfig.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "items/ItemTree.h"
#include "items/SimpleItems.h"
#include "draw/DrawRoutines.h"
#include "menuview/DrawStyle.h"
#include "draw/GdiHandles.h"
#include "menuview/ItemListModel.h"

using namespace menutest;

namespace {

// Every test starts with a menu holding one ordinary entry and with a model built on null
// arguments. Measure and Draw fill the same structures that Windows sends for owner-drawn menus
// and list boxes and call the model directly, so sizes and pixels can be checked without a popup
// or list on screen.
class EntryTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureMenuEnvironment();
    // Both counters are read before the first item and the model are made, so the comparison in
    // TearDown covers the fixture's own objects as well as those of the test.
    live_ = GItem::LiveItems();
    gdi_ = GdiLiveObjects();
    menu = new SubINIItem("Menu", "X.MNU");
    entry = Append(new INIItem, "Notepad");
    model = new ItemListModel(nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    // The model goes first, then the chain of entries, then the menu that held them. The counters
    // are compared last, because an object still alive at that point would count as a leak.
    model->Release();
    ReleaseItemChain(menu);
    menu->Release();
    EXPECT_EQ(GItem::LiveItems(), live_) << "items leaked or freed twice";
    EXPECT_EQ(GdiLiveObjects(), gdi_) << "GDI objects leaked";
  }
  // The tail that AppendMenuItem returns is kept in last_ and passed to the next call, so entries
  // stay in the order they were added. An appended item is released through the menu's chain in
  // TearDown, so a test must not release it itself.
  GItem* Append(GItem* item, const char* label) {
    item->Label = label;
    last_ = AppendMenuItem(menu, last_, item);
    return item;
  }
  MEASUREITEMSTRUCT Measure(GItem* item, UINT type) {
    // The structure starts zeroed, so an item that the model declines to measure reads as 0 x 0.
    MEASUREITEMSTRUCT m = {};
    m.CtlType = type;
    model->MeasureItem(nullptr, &m, reinterpret_cast<ULONG_PTR>(item));
    return m;
  }
  void Draw(Canvas& c, GItem* item, UINT type, UINT state, RECT r) {
    DRAWITEMSTRUCT d = {};
    d.CtlType = type;
    d.hDC = c.dc;
    d.rcItem = r;
    d.itemAction = ODA_DRAWENTIRE;
    d.itemState = state;
    d.itemData = reinterpret_cast<ULONG_PTR>(item);
    model->DrawItem(nullptr, &d, d.itemData);
  }
  GItem* menu = nullptr;
  GItem* entry = nullptr;
  ItemListModel* model = nullptr;
  GItem* last_ = nullptr;
  long live_ = 0, gdi_ = 0;
};

}  // namespace

TEST_F(EntryTest, EntriesOutsideAMenuMeasureNothingAndPaintNothing) {
  GItem* loose = new INIItem;
  loose->Label = "Loose";
  // ODT_MENU stands for an entry of a popup and ODT_LISTBOX for one of a list. Both paths have to
  // cope with an item that has no menu and with a null item.
  for (UINT type : {ODT_MENU, ODT_LISTBOX}) {
    MEASUREITEMSTRUCT m = Measure(loose, type);
    EXPECT_EQ(m.itemWidth, 0u);
    EXPECT_EQ(m.itemHeight, 0u);
    m = Measure(nullptr, type);
    EXPECT_EQ(m.itemWidth, 0u);
  }
  // The canvas starts in RGB(1, 2, 3), so finding that colour in the middle afterwards shows that
  // nothing was painted there, even for a selected entry.
  Canvas c(60, 20, RGB(1, 2, 3));
  Draw(c, loose, ODT_LISTBOX, ODS_SELECTED, RECT{0, 0, 60, 20});
  EXPECT_EQ(c.Pixel(30, 10), RGB(1, 2, 3));
  EXPECT_EQ(model->ItemHeight(loose), 0);
  // This item never joined the menu, so the chain release in TearDown would not reach it.
  loose->Release();
}

TEST_F(EntryTest, WithIconsAndNoTextPopupEntriesAreTwentyNarrowerThanListEntries) {
  menu->SubItemFlags->bShowWithIcons = 1;
  menu->SubItemFlags->bShowWithText = 0;
  const MEASUREITEMSTRUCT popup = Measure(entry, ODT_MENU);
  const MEASUREITEMSTRUCT list = Measure(entry, ODT_LISTBOX);
  // The widths are unsigned. Without the casts, a list entry narrower than the popup entry would
  // wrap to a huge number instead of showing a negative difference.
  EXPECT_EQ(static_cast<int>(list.itemWidth) - static_cast<int>(popup.itemWidth), 20);
  EXPECT_EQ(popup.itemHeight, list.itemHeight);
}

TEST_F(EntryTest, SizesFollowTheLabelIconsAndCheckMark) {
  SIZE label;
  // The label is measured through the model's own style, so the sums below hold for whatever menu
  // font the machine uses.
  model->Style()->MeasureLabel(&label, entry);
  // Windows packs the check mark's size into one value, with the width in the low word and the
  // height in the high word.
  const int cmw = LOWORD(GetMenuCheckMarkDimensions());
  const int cmh = HIWORD(GetMenuCheckMarkDimensions());
  menu->SubItemFlags->bShowWithIcons = 0;
  // With a label 50 wide and a check mark 15 wide, the expected width is 4 + 50 + 4 + 15 = 73.
  MEASUREITEMSTRUCT m = Measure(entry, ODT_MENU);
  // margins 4, spacing 4, no submenu mark
  EXPECT_EQ(static_cast<int>(m.itemWidth), 4 + label.cx + 4 + cmw);
  EXPECT_EQ(static_cast<int>(m.itemHeight), std::max<int>(label.cy, cmh));
  EXPECT_EQ(model->ItemHeight(entry), std::max<int>(model->Style()->TextHeight(), cmh));

  menu->SubItemFlags->bShowWithIcons = 1;
  // With icons on, the check mark's width drops out of the sum: a label 50 wide gives 4 + 50 + 4 +
  // 16 + 2 + 1 + 5 = 82. The mark still counts for the height, next to the icon's 16 + 1 = 17.
  m = Measure(entry, ODT_MENU);
  // icon 16 x 16 with a gap of 2 x 1, plus 1 and 5 with text
  EXPECT_EQ(static_cast<int>(m.itemWidth), 4 + label.cx + 4 + 16 + 2 + 1 + 5);
  EXPECT_EQ(static_cast<int>(m.itemHeight), std::max<int>(std::max<int>(17, label.cy), cmh));

  GItem* sub = Append(new SubINIItem, "Sub");
  // Icons are still on from the step above, so the submenu mark adds its 4 to the icon layout. A
  // label 50 wide now gives 86 instead of 82.
  sub->HasSubmenu = 1;
  MEASUREITEMSTRUCT s = Measure(sub, ODT_MENU);
  SIZE subLabel;
  model->Style()->MeasureLabel(&subLabel, sub);
  EXPECT_EQ(static_cast<int>(s.itemWidth), 4 + subLabel.cx + 4 + 16 + 2 + 4 + 1 + 5) << "submenu mark";
}

TEST_F(EntryTest, SelfDrawingEntriesMeasureThemselvesOrAskForTheStandard) {
  GItem* divider = Append(new HDivItem, "-");
  MEASUREITEMSTRUCT d = Measure(divider, ODT_MENU);
  EXPECT_EQ(d.itemHeight, 4u);
  EXPECT_EQ(d.itemWidth, 0u);
  EXPECT_EQ(model->ItemHeight(divider), 4);

  GItem* plain = Append(new SelfDrawingItem, "Plain self-drawing");
  MEASUREITEMSTRUCT p = Measure(plain, ODT_MENU);
  MEASUREITEMSTRUCT e = Measure(entry, ODT_MENU);
  EXPECT_GT(p.itemWidth, e.itemWidth) << "measured like an ordinary entry with its longer label";
  // The value -1 as an unsigned width is the largest there is and would pass the comparison above,
  // so it has to be ruled out separately.
  EXPECT_NE(p.itemWidth, static_cast<UINT>(-1));

  MenuHeadItem* head = new MenuHeadItem;
  // The title becomes the menu's first entry. Unlike an appended item it is released by the test
  // at the end, and the menu's chain gives up its own hold in TearDown.
  InsertItemBefore(menu->FirstChild, head);
  head->Label = "Title";
  MEASUREITEMSTRUCT h = Measure(head, ODT_MENU);
  EXPECT_EQ(static_cast<int>(h.itemHeight), GetCaptionHeight());
  SIZE label;
  model->Style()->MeasureLabel(&label, head);
  // The pin box adds the caption height less 2: a label 30 wide under a caption 20 high gives 48.
  EXPECT_EQ(static_cast<int>(h.itemWidth), label.cx + GetCaptionHeight() - 2) << "with the pin box";
  menu->SubItemFlags->bNoPin = 1;
  h = Measure(head, ODT_MENU);
  EXPECT_EQ(static_cast<int>(h.itemWidth), label.cx) << "without the pin box";
  head->Release();
}

TEST_F(EntryTest, WithoutIconsTheLabelStartsAfterTheCheckMark) {
  menu->SubItemFlags->bShowWithIcons = 0;
  const int cmw = LOWORD(GetMenuCheckMarkDimensions());
  Canvas c(200, 20, RGB(1, 2, 3));
  Draw(c, entry, ODT_LISTBOX, ODS_SELECTED, RECT{0, 0, 200, 20});
  // With a check mark 15 wide, pixel 16 still shows the plain background and pixel 17 is the first
  // one of the selected back.
  EXPECT_EQ(c.Pixel(cmw + 1, 10), Config.ClrBackground) << "entry background left of the label";
  EXPECT_EQ(c.Pixel(cmw + 2, 1), Config.ClrSelectedBackground) << "the selected label back starts at the mark + margin/2";
  EXPECT_EQ(c.Pixel(199, 1), Config.ClrSelectedBackground);

  Canvas n(200, 20, RGB(1, 2, 3));
  Draw(n, entry, ODT_LISTBOX, 0, RECT{0, 0, 200, 20});
  EXPECT_EQ(n.Pixel(cmw + 2, 1), Config.ClrBackground) << "not selected: no label back";

  const RECT whole = {0, 0, 200, 20};
  POINT inside = {cmw + 8, 10};
  RECT labelRect;
  EXPECT_EQ(model->LabelHitTest(inside, &whole, &labelRect, entry), 1);
  // The label rectangle starts a full margin after the mark, although the selected back begins
  // half a margin earlier. For a mark 15 wide that is 19 against 17.
  EXPECT_EQ(labelRect.left, cmw + 4);
  POINT outside = {2, 10};
  EXPECT_EQ(model->LabelHitTest(outside, &whole, &labelRect, entry), 0);
}

TEST_F(EntryTest, NothingIsPaintedWhileACommandRuns) {
  model->ModelOptions |= ItemListModel::CommandActive;
  Canvas c(100, 20, RGB(1, 2, 3));
  Draw(c, entry, ODT_LISTBOX, 0, RECT{0, 0, 100, 20});
  EXPECT_EQ(c.Pixel(50, 10), RGB(1, 2, 3));
}

TEST_F(EntryTest, ThePopupBackgroundIsPaintedOncePerOpening) {
  Canvas c(100, 60, RGB(1, 2, 3));
  // The entry's rectangle ends at y = 20, so the probe at y = 40 can change only when the whole
  // window is painted.
  Draw(c, entry, ODT_MENU, 0, RECT{0, 0, 100, 20});
  EXPECT_TRUE(entry->FramePainted);
  EXPECT_EQ(c.Pixel(50, 40), Config.ClrBackground) << "the whole window got the background";
  Canvas again(100, 60, RGB(1, 2, 3));
  Draw(again, entry, ODT_MENU, 0, RECT{0, 0, 100, 20});
  EXPECT_EQ(again.Pixel(50, 40), RGB(1, 2, 3)) << "not a second time";
  entry->FramePainted = 0;
  Draw(again, entry, ODT_MENU, 0, RECT{0, 0, 100, 20});
  EXPECT_EQ(again.Pixel(50, 40), Config.ClrBackground) << "again after the mark was cleared";
  GItem* second = Append(new INIItem, "Second");
  Canvas other(100, 60, RGB(1, 2, 3));
  // The second entry covers y = 20 to 40, and the probe at y = 50 lies below both entries.
  Draw(other, second, ODT_MENU, 0, RECT{0, 20, 100, 40});
  EXPECT_EQ(other.Pixel(50, 50), RGB(1, 2, 3)) << "only the first entry paints the window";
}

TEST_F(EntryTest, DividersDrawALineAndColumnBreaksATitleWithoutText) {
  GItem* divider = Append(new HDivItem, "-");
  Canvas c(60, 4, RGB(1, 2, 3));
  Draw(c, divider, ODT_MENU, 0, RECT{0, 0, 60, 4});
  EXPECT_EQ(c.Pixel(30, 1), RGB(0, 0, 0));
  EXPECT_EQ(c.Pixel(30, 2), RGB(255, 255, 255));

  MenuHeadItem* head = new MenuHeadItem;
  InsertItemBefore(menu->FirstChild, head);
  head->Label = "Title";
  head->FramePainted = 1;
  // The label decides what the divider is: "-" gives a plain line, while "|" gives a column break,
  // which in a popup is drawn like the menu's title.
  GItem* column = Append(new HDivItem, "|");
  const int cap = GetCaptionHeight();
  Canvas b(80, cap, RGB(1, 2, 3));
  Draw(b, column, ODT_MENU, 0, RECT{0, 0, 80, cap});
  EXPECT_EQ(b.Pixel(20, cap / 2), GetSysColor(COLOR_ACTIVECAPTION)) << "a title bar";
  EXPECT_EQ(b.Pixel(2, cap / 2), Config.ClrBackground) << "without a pin box";
  EXPECT_EQ(menu->SubItemFlags->bNoPin, 0) << "the menu's setting is given back";
  Canvas l(80, 6, RGB(1, 2, 3));
  Draw(l, column, ODT_LISTBOX, 0, RECT{0, 0, 80, 6});
  EXPECT_EQ(l.Pixel(30, 1), RGB(0, 0, 0)) << "in a list a column break is an ordinary divider";
  head->Release();
}
