// The item tree drop-down of the item dialogs: rows of a real owner-drawn
// combo box in a dialog, expanded and collapsed over menu files.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "MenuTestSupport.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/window/Dialog.h"
#include "items/GItem.h"
#include "items/MenuFileCache.h"
#include "menuview/DrawStyle.h"
#include "menuview/ItemTreeList.h"
#include "draw/GdiHandles.h"

using namespace menutest;

namespace {

// Builds one string from the rows, starting at index 0 and stopping at the first null from ItemAt,
// so it relies on ItemAt giving null past the last row. Level 1 gets no dot and each deeper level
// one more: an entry of the top menu reads "F", one two menus down "..C".
std::string Rows(ItemTreeListModel* model) {
  std::string s;
  for (int i = 0;; ++i) {
    GItem* item = model->ItemAt(i);
    if (!item) break;
    if (!s.empty()) s += "|";
    for (int l = 1; l < item->Level; ++l) s += ".";
    s += item->Label.c_str();
  }
  return s;
}

// Compares case-sensitively and gives the first match, so the menus of a test need distinct
// labels. The result is -1 once the rows run out.
int RowOf(ItemTreeListModel* model, const char* label) {
  for (int i = 0;; ++i) {
    GItem* item = model->ItemAt(i);
    if (!item) return -1;
    if (lstrcmpA(item->Label.c_str(), label) == 0) return i;
  }
}

class TreeListTest : public ::testing::Test {
protected:
  // The live counts are taken after the cache flush and before the dialog, model and control
  // exist. Whatever the fixture creates from there on must be gone again when TearDown compares
  // the counts.
  void SetUp() override {
    EnsureMenuEnvironment();
    FlushMenuFileCache();
    // Copied into a string of its own because the next line overwrites the setting; TearDown puts
    // it back from there.
    savedDir_ = Config.ConfigDir.c_str();
    Config.ConfigDir = dir.path.c_str();
    live_ = GItem::LiveItems();
    gdi_ = GdiLiveObjects();
    dialog = new ZModelessDialog(App.hInstance, GetModuleHandleA(nullptr), 950, nullptr);
    ASSERT_TRUE(dialog->Create());
    // The three files form a chain: the entries of type 1 name the next file, so TOP.MNU leads to
    // S1.MNU and that one to S2.MNU.
    WriteMenu(dir.File("TOP.MNU"), "Top", {{0, "A", "a.exe"}, {1, "Sub1", "S1.MNU"}, {0, "F", "f.exe"}});
    WriteMenu(dir.File("S1.MNU"), "Sub1", {{0, "B", "b.exe"}, {1, "Sub2", "S2.MNU"}, {0, "E", "e.exe"}});
    WriteMenu(dir.File("S2.MNU"), "Sub2", {{0, "C", "c.exe"}, {0, "D", "d.exe"}});
    GItem* root = MenuItemFor(dir.File("TOP.MNU"), "Top");
    model = new ItemTreeListModel(root, nullptr, GetDlgItem(dialog->hwnd, 952));
    // Gives up the fixture's own reference; the tests reach the root through model->Root from here
    // on.
    root->Release();
    control = new ItemTreeList(dialog, 952, model, 0);
  }
  // The control goes before the model it was built on, and the window last. The counts are
  // compared only after the second flush, so that menus still cached don't show up as leaks.
  void TearDown() override {
    delete control;
    model->Release();
    // A modeless dialog deletes itself with its window.
    DestroyWindow(dialog->hwnd);
    FlushMenuFileCache();
    Config.ConfigDir = savedDir_.c_str();
    EXPECT_EQ(GItem::LiveItems(), live_) << "items leaked or freed twice";
    EXPECT_EQ(GdiLiveObjects(), gdi_) << "GDI objects leaked";
  }
  // Looks the row up by label on each call, since every expansion or collapse shifts the rows
  // below it. A label that isn't found ends Toggle only; the calling test goes on.
  void Toggle(const char* label, bool expand) {
    const int row = RowOf(model, label);
    ASSERT_GE(row, 0) << label;
    if (expand) model->Expand(row, model->ItemAt(row));
    else model->Collapse(row, model->ItemAt(row));
  }
  TempDir dir;
  ZModelessDialog* dialog = nullptr;
  ItemTreeListModel* model = nullptr;
  ItemTreeList* control = nullptr;
  long live_ = 0, gdi_ = 0;
  std::string savedDir_;
};

}  // namespace

TEST_F(TreeListTest, ACollapseRemovesGrandchildrenAndAnExpansionReadsTheMenuAgain) {
  // Row -1 stands for the root, which has no row of its own; its entries become the rows of level
  // 1.
  model->Expand(-1, model->Root);
  EXPECT_EQ(Rows(model), "A|Sub1|F");
  Toggle("Sub1", true);
  Toggle("Sub2", true);
  EXPECT_EQ(Rows(model), "A|Sub1|.B|.Sub2|..C|..D|.E|F");
  // Sub1 is row 1. Five rows below it must go, B, Sub2, C, D and E on levels 2 and 3, and the
  // removal must stop at F, which is on level 1 again.
  Toggle("Sub1", false);
  EXPECT_EQ(Rows(model), "A|Sub1|F") << "the grandchildren go, the following siblings stay";
  // An entry added to the submenu's file meanwhile shows on the next expansion.
  WritePrivateProfileStringA("Sub1", "4Type", "0", dir.File("S1.MNU").c_str());
  WritePrivateProfileStringA("Sub1", "4Label", "New", dir.File("S1.MNU").c_str());
  WritePrivateProfileStringA("Sub1", "4Cmd", "new.exe", dir.File("S1.MNU").c_str());
  // With all strings null the call writes no entry but makes Windows flush its cached copy of the
  // file, so that the next read sees the three lines above.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, dir.File("S1.MNU").c_str());
  // Sub2 was open before the collapse and comes back closed, so C and D are missing from the
  // expected rows.
  Toggle("Sub1", true);
  EXPECT_EQ(Rows(model), "A|Sub1|.B|.Sub2|.E|.New|F");
}

TEST_F(TreeListTest, ASubmenuWithoutEntriesChangesNothing) {
  model->Expand(-1, model->Root);
  // A submenu item that builds no children.
  GItem* bare = new GItem;
  bare->HasSubmenu = 1;
  bare->SubItemFlags = new SubItemFlags;
  bare->Label = "Bare";
  HWND combo = GetDlgItem(dialog->hwnd, 952);
  // Puts the pointer into the combo box directly, past the model. Row 1 lies between A and Sub1,
  // so rows follow that a faulty collapse could take away.
  SendMessageA(combo, CB_INSERTSTRING, 1, reinterpret_cast<LPARAM>(bare));
  // The index -1 asks for the height of the selection field instead of that of a list row.
  const LRESULT fieldHeight = SendMessageA(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
  model->Expand(1, bare);
  EXPECT_EQ(SendMessageA(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), fieldHeight)
      << "the selection field keeps its height";
  model->Collapse(1, bare);
  EXPECT_EQ(Rows(model), "A|Bare|Sub1|F") << "nothing after it is removed";
  // The row goes before the test drops its reference, so the list never holds a pointer to a
  // released item.
  SendMessageA(combo, CB_DELETESTRING, 1, 0);
  bare->Release();
}

TEST_F(TreeListTest, RowsArePaintedByTheModelOnlyForRealItems) {
  model->Expand(-1, model->Root);
  const COLORREF paper = RGB(1, 2, 3);
  struct Case {
    const char* what;
    ULONG_PTR data;
    bool painted;
  } cases[] = {
      {"item data 0", 0, false},
      {"item data -1", static_cast<ULONG_PTR>(-1), false},
      {"a row's item", reinterpret_cast<ULONG_PTR>(model->ItemAt(0)), true},
  };
  for (const Case& c : cases) {
    // A fresh canvas for each case, so that paint from one case can't pass for paint of the next.
    Canvas canvas(100, 20, paper);
    DRAWITEMSTRUCT d = {};
    d.CtlType = ODT_COMBOBOX;
    d.CtlID = 952;
    d.hwndItem = GetDlgItem(dialog->hwnd, 952);
    d.hDC = canvas.dc;
    d.rcItem = RECT{0, 0, 100, 20};
    d.itemData = c.data;
    // Sent to the dialog, as Windows sends it to the owner of a control, so the way from the
    // dialog to the model is tested too.
    SendMessageA(dialog->hwnd, WM_DRAWITEM, 952, reinterpret_cast<LPARAM>(&d));
    EXPECT_EQ(canvas.Pixel(50, 10) != paper, c.painted) << c.what;
  }
}
