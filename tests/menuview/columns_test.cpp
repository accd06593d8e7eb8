// Detail columns and sorting: the column lists of plain items and of
// menu-file submenus over the shown parts, the default parts, the sort key
// toggles, the sorting of a submenu's children, and the texts in the
// language library.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "MenuTestSupport.h"
#include "app/AppConfig.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "items/ItemTree.h"
#include "items/MenuFileCache.h"
#include "menuview/DrawStyle.h"
#include "menuview/ItemColumns.h"
#include "resources/LanguageStrings.h"

using namespace menutest;

namespace {

// Compares the number of live items before and after each test, so every item a test creates must
// be released by its end.
class ColumnsTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureMenuEnvironment();
    live_ = GItem::LiveItems();
  }
  void TearDown() override {
    // Items held by the menu-file cache would still count as live, so the cache is emptied before
    // the comparison.
    FlushMenuFileCache();
    EXPECT_EQ(GItem::LiveItems(), live_) << "items leaked or freed twice";
  }
  long live_ = 0;
};

// "bit:style" for every record of the list.
std::string Describe(const ColumnList& list, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    char part[32];
    // Both numbers are hexadecimal: "400:87" is bit 0x400 with style 0x87. The longest part is a
    // space, eight digits, a colon and eight digits, which fits the 32 bytes.
    wsprintfA(part, "%s%x:%x", i ? " " : "", list.records[i].bit, list.records[i].style);
    s += part;
  }
  return s;
}

// A negative value leaves the item without a presentation record, which differs from a record that
// shows nothing (0).
GItem* PlainItem(int parts) {
  GItem* item = new GItem;
  if (parts >= 0) {
    item->SubItemFlags = new SubItemFlags;
    item->SubItemFlags->iShowItemParts = static_cast<uint32_t>(parts);
  }
  return item;
}

// Writes through SubItemFlags without creating it, so it relies on the SubINIItem constructor to
// have made the record.
GItem* MenuFileItem(int parts) {
  GItem* item = new SubINIItem("Menu", "MENU.MNU");
  item->SubItemFlags->iShowItemParts = static_cast<uint32_t>(parts);
  return item;
}

}  // namespace

// A shown part differs from a hidden one by style bit 0x10: 0x87 becomes 0x97. The parts 0x1400
// are 0x1000 and 0x400 together, so exactly those two records change, while 0x2000 stays at 87.
TEST_F(ColumnsTest, ColumnListsOfEachKindOverTheShownParts) {
  struct Case {
    const char* what;
    GItem* item;
    const char* columns;
  } cases[] = {
      {"plain item without presentation record", PlainItem(-1), "0:2 1:17 400:87"},
      {"plain item showing nothing", PlainItem(0), "0:2 1:17 400:87"},
      {"plain item showing its type", PlainItem(0x400), "0:2 1:17 400:97"},
      {"menu-file submenu showing nothing", MenuFileItem(0),
       "0:2 1:17 400:87 1000:87 2000:87 4000:22 8000:22"},
      {"menu-file submenu showing command and type", MenuFileItem(0x1400),
       "0:2 1:17 400:97 1000:97 2000:87 4000:22 8000:22"},
  };
  // The items are created by the table itself, so each pass must release its own row's item.
  for (const Case& c : cases) {
    ColumnList list;
    const int count = c.item->GetColumns(&list);
    EXPECT_EQ(Describe(list, count), c.columns) << c.what;
    // The returned count leaves out the closing record, so index count is the end mark and still
    // belongs to the list.
    EXPECT_EQ(list.records[count].bit, ColumnEnd) << c.what << ": the list ends after its records";
    for (int i = 0; i < count; ++i) {
      const ColumnRecord& r = list.records[i];
      EXPECT_FALSE(r.caption.IsEmpty()) << c.what << ": caption of " << r.bit;
      // The options and "unsorted" have no header width; every column has one.
      EXPECT_EQ(r.width > 0, r.bit != 0 && !(r.style & ColumnStyleOption)) << c.what << ": width of " << r.bit;
    }
    c.item->Release();
  }
  // Bits without a width caption of their own measure as the label.
  const int label = ColumnCaptionTable::Width(ColumnLabel, GlobalDrawStyle);
  // Asking for a width falls back to the label's caption where a column has none; the size below
  // shows that the fallback is not used for every column.
  EXPECT_EQ(ColumnCaptionTable::Width(ColumnCommand, GlobalDrawStyle), label);
  EXPECT_EQ(ColumnCaptionTable::Width(ColumnParameters, GlobalDrawStyle), label);
  EXPECT_EQ(ColumnCaptionTable::Width(ColumnFilePath, GlobalDrawStyle), label);
  EXPECT_NE(ColumnCaptionTable::Width(ColumnSize, GlobalDrawStyle), label) << "the size has its own";
  EXPECT_EQ(ColumnCaptionTable::Width(0x80000000u, GlobalDrawStyle), 0) << "index 31";
}

// Set 0 shows nothing for either kind, and set 1 depends on the kind: a plain item gets the type
// alone, a menu-file submenu also command and parameters. The last row passes 7 to show that other
// numbers are taken as set 1 and not refused.
TEST_F(ColumnsTest, DefaultPartsOfEachKind) {
  struct Case {
    const char* what;
    GItem* item;
    int set;
    uint32_t parts;
  } cases[] = {
      {"plain item, set 0", PlainItem(0), 0, 0},
      {"plain item, set 1", PlainItem(0), 1, ColumnType},
      {"menu-file submenu, set 0", MenuFileItem(0), 0, 0},
      {"menu-file submenu, set 1", MenuFileItem(0), 1, ColumnType | ColumnCommand | ColumnParameters},
      {"any other set is set 1", MenuFileItem(0), 7, ColumnType | ColumnCommand | ColumnParameters},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DefaultShowItemParts(c.item, c.set), c.parts) << c.what;
    c.item->Release();
  }
}

// Sort keys exclude each other while options flip one by one. Label with descending, toggled by
// command, gives command with descending; toggled by descending, it gives the label alone. A bit
// that the kind does not offer answers 0 and leaves the rule as it was.
TEST_F(ColumnsTest, ToggleColumnFlagKeepsTheOptions) {
  struct Case {
    const char* what;
    bool menuFile;
    uint32_t before, bit;
    int result;
    uint32_t after;
  } cases[] = {
      {"a key on an unsorted menu", true, 0, ColumnLabel, 1, ColumnLabel},
      {"no sort keeps the options", true, ColumnLabel | SortSubmenusFirst | SortDescending, ColumnNoSort, 1,
       SortSubmenusFirst | SortDescending},
      {"a new key keeps descending", true, ColumnLabel | SortDescending, ColumnCommand, 1,
       ColumnCommand | SortDescending},
      {"descending on", true, ColumnLabel, SortDescending, 1, ColumnLabel | SortDescending},
      {"descending off again", true, ColumnLabel | SortDescending, SortDescending, 1, ColumnLabel},
      {"submenus first with no key", true, 0, SortSubmenusFirst, 1, SortSubmenusFirst},
      {"a column the kind does not have", true, ColumnLabel, ColumnSize, 0, ColumnLabel},
      {"a plain menu has no options to keep", false, ColumnLabel | SortDescending, ColumnType, 1, ColumnType},
  };
  for (const Case& c : cases) {
    GItem* item = c.menuFile ? MenuFileItem(0) : PlainItem(0);
    item->SubItemFlags->iSortItems = c.before;
    EXPECT_EQ(ToggleColumnFlag(item, c.bit), c.result) << c.what;
    EXPECT_EQ(item->SubItemFlags->iSortItems, c.after) << c.what;
    item->Release();
  }
  // Without a record there is no place to keep a rule, so the toggle must answer 0 and not write
  // through a null pointer.
  GItem* bare = PlainItem(-1);
  EXPECT_EQ(ToggleColumnFlag(bare, ColumnLabel), 0) << "no presentation record";
  bare->Release();
}

namespace {

// A submenu with children "label/command", a trailing ">" for a submenu.
GItem* Submenu(const std::vector<std::string>& children, uint32_t rule) {
  GItem* menu = MenuFileItem(0);
  menu->SubItemFlags->iSortItems = rule;
  GItem* last = nullptr;
  for (const std::string& text : children) {
    std::string label = text, cmd;
    // The command is cut off first, so that the ">" is then the last character of the label:
    // "Menu>/b.mnu" becomes the submenu "Menu" with the command "b.mnu".
    const size_t slash = text.find('/');
    if (slash != std::string::npos) {
      label = text.substr(0, slash);
      cmd = text.substr(slash + 1);
    }
    GItem* child = new GItem;
    if (!label.empty() && label.back() == '>') {
      label.pop_back();
      child->HasSubmenu = 1;
      // The type code is set as well as HasSubmenu, because the sort by type needs a code that
      // differs from that of the plain entries.
      child->TypeCode = ItemTypeSubINIItem;
      child->SubItemFlags = new SubItemFlags;
    }
    child->Label = label.c_str();
    child->Cmd = cmd.c_str();
    child->SetContainer(menu);
    child->SetOrigin(menu);
    // The first child hangs on the menu and each later one on its predecessor, which keeps the
    // children in the order of the list.
    if (last) last->SetNext(child);
    else menu->SetFirstChild(child);
    last = child;
    // The chain holds the child now; last stays valid through that reference.
    child->Release();
  }
  return menu;
}

std::string Order(GItem* menu) {
  std::string s;
  for (GItem* c = menu->FirstChild; c; c = c->Next) {
    if (!s.empty()) s += " ";
    s += c->Label.c_str();
  }
  return s;
}

void Discard(GItem* menu) {
  ReleaseItemChain(menu);
  menu->Release();
}

}  // namespace

// Equal labels keep their order even when descending, so "A a" stays "A a" and the result is not
// simply the ascending list reversed. Submenus first outranks descending: "Menu" leads either way.
// By command the order follows a.exe, b.mnu, x.exe, y.exe, z.exe.
TEST_F(ColumnsTest, SortSubmenuByEachKeySubmenusFirstAndDescending) {
  // "a" and "A" are one label to the sort and keep their order.
  const std::vector<std::string> children = {"beta/z.exe", "A/y.exe", "Menu>/b.mnu", "a/x.exe", "Gamma/a.exe"};
  struct Case {
    const char* what;
    uint32_t rule;
    const char* order;
  } cases[] = {
      {"unsorted", 0, "beta A Menu a Gamma"},
      {"by label, case-blind, equal labels in their order", ColumnLabel, "A a beta Gamma Menu"},
      {"submenus first", ColumnLabel | SortSubmenusFirst, "Menu A a beta Gamma"},
      {"descending", ColumnLabel | SortDescending, "Menu Gamma beta A a"},
      {"submenus first, descending", ColumnLabel | SortSubmenusFirst | SortDescending, "Menu Gamma beta A a"},
      {"by command", ColumnCommand, "Gamma Menu a A beta"},
      {"by type: menus after entries", ColumnType, "beta A a Gamma Menu"},
      {"submenus first alone", SortSubmenusFirst, "Menu beta A a Gamma"},
  };
  for (const Case& c : cases) {
    // Sorting relinks the children in place, so each row starts from a freshly built submenu.
    GItem* menu = Submenu(children, c.rule);
    EXPECT_EQ(SortSubmenu(menu), 1) << c.what;
    EXPECT_EQ(Order(menu), c.order) << c.what;
    Discard(menu);
  }
  GItem* empty = Submenu({}, ColumnLabel);
  EXPECT_EQ(SortSubmenu(empty), 0) << "no children";
  Discard(empty);
}

TEST_F(ColumnsTest, EveryChildOfALongSubmenuIsSorted) {
  // Past the count that a 16-bit array would hold.
  std::vector<std::string> children;
  // At four bytes a pointer, 16400 entries need 65600 bytes, just over the 65535 that a 16-bit
  // size can express.
  const int n = 16400;
  // Labels are created from the highest number down, so a sort that leaves part of the list alone
  // shows up. The zero padding makes text order equal to number order: E00002 comes before E00010.
  for (int i = n; i > 0; --i) {
    char label[16];
    wsprintfA(label, "E%05d", i);
    children.push_back(label);
  }
  GItem* menu = Submenu(children, ColumnLabel);
  ASSERT_EQ(SortSubmenu(menu), 1);
  int i = 1;
  bool ordered = true;
  for (GItem* c = menu->FirstChild; c; c = c->Next, ++i) {
    char expected[16];
    wsprintfA(expected, "E%05d", i);
    if (lstrcmpA(c->Label.c_str(), expected) != 0) {
      ordered = false;
      break;
    }
  }
  EXPECT_TRUE(ordered) << "entry " << i;
  // The loop ends at n + 1 only if all n children were still linked; a chain cut short would pass
  // the order check above but fail here.
  EXPECT_EQ(i, n + 1);
  Discard(menu);
}

TEST_F(ColumnsTest, TheTextsAreInTheLanguageLibrary) {
  const UINT ids[] = {IDL_COLUMN_SIZE,       IDL_COLUMN_DATE,        IDL_COLUMN_EXTENSION,  IDL_SORT_DESCENDING,
                      IDL_TYPE_FOLDER,       IDL_COLUMN_UNSORTED,    IDL_COLUMN_NAME,       IDL_COLUMN_COMMAND,
                      IDL_COLUMN_PARAMETERS, IDL_SORT_SUBMENUS_FIRST, IDL_COLUMN_TIME,      IDL_COLUMN_ATTRIBUTES,
                      IDL_COLUMN_FOLDER,     IDL_COLUMN_RATIO,       IDL_COLUMN_PACKED,     IDL_SORT_FOLDERS_FIRST,
                      IDL_COLUMN_TYPE,       IDL_FOLDER_SIZE,        IDL_FOLDER_TYPE,       IDL_EMPTY_MENU};
  for (UINT id : ids) EXPECT_FALSE(Language(id).empty()) << id;
  // These two loops rely on the ids of each group being consecutive in the language library.
  for (UINT id = IDL_TYPE_ITEM; id <= IDL_TYPE_MENU; ++id) EXPECT_FALSE(Language(id).empty()) << id;
  for (UINT id = IDL_WIDTH_NAME; id <= IDL_WIDTH_EXTENSION; ++id) EXPECT_FALSE(Language(id).empty()) << id;
  // Each type code answers the language text of its kind's name: the
  // table of type codes and text ids, any other code a plain entry's.
  const struct {
    int code;
    UINT id;
  } types[] = {
      {0, 195},  {1, 196},  {2, 197},  {3, 198},  {4, 199},  {5, 200},  {6, 201},  {7, 55},
      {9, 202},  {10, 203}, {12, 204}, {14, 59},  {15, 59},  {17, 205}, {19, 203}, {20, 206},
      {21, 207}, {50, 208}, {51, 209}, {60, 210}, {61, 211}, {8, 195},  {11, 195}, {99, 195},
  };
  GItem* item = new GItem;
  char text[260];
  for (const auto& t : types) {
    EXPECT_EQ(ItemTypeCaptionId(t.code), t.id) << "type " << t.code;
    // One item serves all rows, since the type text follows the code that is set at the time of
    // the call.
    item->TypeCode = t.code;
    ASSERT_EQ(item->GetColumnText(ColumnType, text), 1);
    EXPECT_EQ(std::string(text), Language(t.id)) << "type " << t.code;
  }
  // The buffer still holds the last type's name, so the empty text checked next proves that the
  // call clears it even when it answers 0.
  EXPECT_EQ(item->GetColumnText(ColumnSize, text), 0) << "a plain entry has no size";
  EXPECT_STREQ(text, "");
  item->Release();
}
