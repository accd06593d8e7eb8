// The list windows on real list boxes made by the program's list box
// factories, over menu files written here: the hierarchical list (inline
// expansion, tree marks, scrolling to an expansion, chained copies, refused
// edits), the pinned list (no title, arrows, overflow, in-place refresh),
// the clicks of the list window, dialog item lists and dropped files.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "MenuTestSupport.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/SysUtil.h"
#include "app/WinUtil.h"
#include "base/Messages.h"
#include "base/MsgBox.h"
#include "app/window/Dialog.h"
#include "app/MouseHookManager.h"
#include "commands/CommandItems.h"
#include "commands/ItemContextMenu.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "items/ItemTree.h"
#include "items/MenuFileCache.h"
#include "items/MoreItem.h"
#include "items/SimpleItems.h"
#include "menuview/DrawStyle.h"
#include "menuview/ItemListWindow.h"
#include "menuview/ListModels.h"
#include "menuview/PopupMenu.h"
#include "draw/GdiHandles.h"
#include "resources/LanguageStrings.h"

using namespace menutest;

namespace {

// The window that holds the list box: it hands the list box's owner-draw
// requests back to the list box, as the menu windows do, and counts the
// list's refresh notices.
HWND g_list = nullptr;
int g_refreshNotices = 0;

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
      if (g_list) return SendMessageA(g_list, msg, wParam, lParam);
      break;
    case WM_LISTREFRESHED:
      ++g_refreshNotices;
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// What reached the list box's own procedure.
std::vector<UINT> g_listMessages;
WNDPROC g_listProc = nullptr;
LRESULT CALLBACK RecordingListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) g_listMessages.push_back(msg);
  return CallWindowProcA(g_listProc, hwnd, msg, wParam, lParam);
}

// The entries of a list: one dot per level below the first, ">" after a
// submenu.
std::string Entries(ItemListModel* model) {
  std::string s;
  for (int i = 0;; ++i) {
    GItem* item = model->ItemAt(i);
    if (!item) break;
    if (!s.empty()) s += "|";
    for (int l = 1; l < item->Level; ++l) s += ".";
    s += item->Label.c_str();
    if (item->HasSubmenu) s += ">";
  }
  return s;
}

int Count(ItemListModel* model) {
  int n = 0;
  while (model->ItemAt(n)) ++n;
  return n;
}

// A program entry that counts how often a copy of it runs.
int g_runs = 0;
class CountingItem : public GItem {
public:
  GItem* Clone() override {
    CountingItem* copy = new CountingItem;
    return Assign(this, copy);
  }
  int Execute(GItem*) override {
    ++g_runs;
    return 1;
  }
};

std::vector<Entry> Numbered(int n) {
  std::vector<Entry> entries;
  for (int i = 1; i <= n; ++i) entries.push_back({0, "Entry " + std::to_string(i), "e.exe"});
  return entries;
}

class ListTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureMenuEnvironment();
    FlushMenuFileCache();
    ASSERT_EQ(CurrentPopup, nullptr);
    savedDir_ = Config.ConfigDir.c_str();
    Config.ConfigDir = dir.path.c_str();
    live_ = GItem::LiveItems();
    gdi_ = GdiLiveObjects();
    g_refreshNotices = 0;
    g_listMessages.clear();
    g_runs = 0;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "QLListHost";
    RegisterClassA(&wc);
  }
  void TearDown() override {
    delete window;
    window = nullptr;
    g_list = nullptr;
    if (host) DestroyWindow(host);
    FlushMenuFileCache();
    Config.ConfigDir = savedDir_.c_str();
    Config.DefaultKeyMapMode = 0;
    SetMessageBoxAnswerer(nullptr);
    EXPECT_EQ(GItem::LiveItems(), live_) << "items leaked or freed twice";
    EXPECT_EQ(GdiLiveObjects(), gdi_) << "GDI objects leaked";
  }

  // A list box of the kind's factory in a host window, with a list window
  // over it showing the model (which it takes over) filled from its root.
  void Show(ListItemModel* model, bool hierarchical, int height = 400, bool recordListBox = false) {
    host = CreateWindowExA(0, "QLListHost", "Lists", WS_POPUP | WS_VISIBLE, 100, 100, 320, height, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
    const RECT r = {0, 0, 320, height};
    HWND list = hierarchical ? CreateHierListBox(GetModuleHandleA(nullptr), host, r, 1)
                             : CreatePinnedListBox(GetModuleHandleA(nullptr), host, r, 1);
    ASSERT_NE(list, nullptr);
    if (recordListBox)
      g_listProc = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingListProc)));
    g_list = list;
    window = new ItemListWindow(list, nullptr, model, 0);
    this->model = model;
    window->ReloadModel();
  }
  GItem* Menu(const std::string& file, const std::string& section) {
    return MenuItemFor(dir.File(file), section);
  }
  // Puts the cursor on the middle of the entry at index.
  POINT OnEntry(int index) {
    RECT r;
    SendMessageA(g_list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    POINT screen = p;
    ClientToScreen(g_list, &screen);
    SetCursorPos(screen.x, screen.y);
    return p;
  }
  void DoubleClick(int index) {
    const POINT p = OnEntry(index);
    const LPARAM at = MAKELPARAM(p.x, p.y);
    SendMessageA(g_list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(g_list, WM_LBUTTONUP, 0, at);
    SendMessageA(g_list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageA(g_list, WM_LBUTTONUP, 0, at);
  }
  void WriteTree() {
    WriteMenu(dir.File("TOP.MNU"), "Top", {{0, "A", "a.exe"}, {1, "Sub1", "S1.MNU"}, {0, "F", "f.exe"}});
    WriteMenu(dir.File("S1.MNU"), "Sub1", {{0, "B", "b.exe"}, {1, "Sub2", "S2.MNU"}, {0, "E", "e.exe"}});
    WriteMenu(dir.File("S2.MNU"), "Sub2", {{0, "C", "c.exe"}, {0, "D", "d.exe"}});
  }

  TempDir dir;
  HWND host = nullptr;
  ItemListWindow* window = nullptr;
  ListItemModel* model = nullptr;
  long live_ = 0, gdi_ = 0;
  std::string savedDir_;
};

}  // namespace

// ------------------------------------------------------------ hierarchical lists

TEST_F(ListTest, DoubleClicksExpandAndCollapseThreeLevels) {
  WriteTree();
  GItem* root = Menu("TOP.MNU", "Top");
  Show(new HierListModel(root, nullptr, nullptr), true);
  root->Release();
  struct Step {
    const char* what;
    int index;
    const char* entries;
  } steps[] = {
      {"the first level", -1, "A|Sub1>|F"},
      {"Sub1 opens below itself", 1, "A|Sub1>|.B|.Sub2>|.E|F"},
      {"Sub2 opens a level deeper", 3, "A|Sub1>|.B|.Sub2>|..C|..D|.E|F"},
      {"Sub1 closes with everything below it", 1, "A|Sub1>|F"},
      {"Sub1 opens again with Sub2 closed", 1, "A|Sub1>|.B|.Sub2>|.E|F"},
  };
  for (const Step& s : steps) {
    if (s.index >= 0) DoubleClick(s.index);
    EXPECT_EQ(Entries(model), s.entries) << s.what;
  }
}

// A procedure put over the list window's after it took the list box: the
// list window's own calls for its entries go through it, as sent messages.
std::vector<UINT> g_overMessages;
WNDPROC g_underProc = nullptr;
LRESULT CALLBACK OverListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == LB_INSERTSTRING || msg == LB_DELETESTRING || msg == LB_GETITEMDATA) g_overMessages.push_back(msg);
  return CallWindowProcA(g_underProc, hwnd, msg, wParam, lParam);
}

TEST_F(ListTest, AProcedurePutOverTheListWindowsSeesItsEntriesComeAndGo) {
  WriteTree();
  GItem* root = Menu("TOP.MNU", "Top");
  Show(new HierListModel(root, nullptr, nullptr), true);
  root->Release();
  g_overMessages.clear();
  g_underProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(g_list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OverListProc)));
  model->Expand(1, model->ItemAt(1));
  EXPECT_EQ(Entries(model), "A|Sub1>|.B|.Sub2>|.E|F");
  EXPECT_EQ(std::count(g_overMessages.begin(), g_overMessages.end(), static_cast<UINT>(LB_INSERTSTRING)), 3);
  model->Collapse(1, model->ItemAt(1));
  EXPECT_EQ(Entries(model), "A|Sub1>|F");
  EXPECT_EQ(std::count(g_overMessages.begin(), g_overMessages.end(), static_cast<UINT>(LB_DELETESTRING)), 3);
  EXPECT_GT(std::count(g_overMessages.begin(), g_overMessages.end(), static_cast<UINT>(LB_GETITEMDATA)), 0);
  // The list window's procedure goes back on top before the window goes.
  SetWindowLongPtrA(g_list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_underProc));
  g_overMessages.clear();
  model->Expand(1, model->ItemAt(1));
  EXPECT_EQ(Entries(model), "A|Sub1>|.B|.Sub2>|.E|F");
  EXPECT_TRUE(g_overMessages.empty());
}

// A collapse takes a few entries away one by one and many by emptying the
// list box and putting the rest back: either way the entries that stay
// keep their heights, their selection, the caret, the anchor and the top.
class CollapseTest : public ListTest {
protected:
  void CollapseBelow(int below) {
    WriteMenu(dir.File("TOP.MNU"), "Top",
              {{0, "A", "a.exe"}, {1, "Sub1", "S1.MNU"}, {0, "F", "f.exe"}, {0, "G", "g.exe"}});
    WriteMenu(dir.File("S1.MNU"), "Sub1", Numbered(below));
    GItem* root = Menu("TOP.MNU", "Top");
    // One entry in view, so that any entry can be the top one.
    Show(new HierListModel(root, nullptr, nullptr), true, 40);
    root->Release();
    std::vector<LRESULT> heights;
    for (int i = 0; i < 4; ++i) heights.push_back(SendMessageA(g_list, LB_GETITEMHEIGHT, i, 0));
    model->Expand(1, model->ItemAt(1));
    ASSERT_EQ(Count(model), 4 + below);
    const int f = 2 + below, g = 3 + below;
    SendMessageA(g_list, LB_SETSEL, TRUE, 0);
    SendMessageA(g_list, LB_SETSEL, TRUE, 3);  // an entry of the submenu
    SendMessageA(g_list, LB_SETSEL, TRUE, g);
    SendMessageA(g_list, LB_SETANCHORINDEX, f, 0);
    SendMessageA(g_list, LB_SETCARETINDEX, g, FALSE);
    SendMessageA(g_list, LB_SETTOPINDEX, f, 0);
    ASSERT_EQ(SendMessageA(g_list, LB_GETTOPINDEX, 0, 0), f);

    // The list's part of a collapse (which then puts back the top entry
    // from before the expansion).
    window->DeleteEntries(2, 2 + below);
    EXPECT_EQ(Entries(model), "A|Sub1>|F|G");
    EXPECT_EQ(SendMessageA(g_list, LB_GETSELCOUNT, 0, 0), 2);
    EXPECT_GT(SendMessageA(g_list, LB_GETSEL, 0, 0), 0);
    EXPECT_GT(SendMessageA(g_list, LB_GETSEL, 3, 0), 0);
    EXPECT_EQ(SendMessageA(g_list, LB_GETANCHORINDEX, 0, 0), 2);
    EXPECT_EQ(SendMessageA(g_list, LB_GETCARETINDEX, 0, 0), 3);
    EXPECT_EQ(SendMessageA(g_list, LB_GETTOPINDEX, 0, 0), 2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(SendMessageA(g_list, LB_GETITEMHEIGHT, i, 0), heights[i]) << i;
    model->Collapse(1, model->ItemAt(1));
    EXPECT_EQ(Entries(model), "A|Sub1>|F|G");
  }
};

TEST_F(CollapseTest, AFewEntriesGoOneByOneAndTheRestStayAsTheyWere) { CollapseBelow(2); }
TEST_F(CollapseTest, ManyEntriesGoAtOnceAndTheRestStayAsTheyWere) { CollapseBelow(40); }

// A collapse finds the end of the entries below from what the model shows;
// where the list holds other entries than that, it reads them and still
// takes exactly the entries below, at every depth.
TEST_F(ListTest, ACollapseTakesTheEntriesBelowThoughTheListDiffersFromTheModel) {
  WriteTree();
  GItem* root = Menu("TOP.MNU", "Top");
  Show(new HierListModel(root, nullptr, nullptr), true);
  root->Release();
  const struct Case {
    const char* what;
    int dropped;  // an entry the list loses behind the model's back, or -1
    int collapsed;
    const char* entries;
  } cases[] = {
      {"as the model shows them", -1, 1, "A|Sub1>|F"},
      {"a deeper entry gone from the list", 5, 1, "A|Sub1>|F"},
      {"the last entry below gone from the list", 6, 1, "A|Sub1>|F"},
      {"the inner submenu", -1, 3, "A|Sub1>|.B|.Sub2>|.E|F"},
      {"the inner submenu with its last entry gone", 5, 3, "A|Sub1>|.B|.Sub2>|.E|F"},
  };
  for (const Case& c : cases) {
    model->Expand(1, model->ItemAt(1));
    model->Expand(3, model->ItemAt(3));
    ASSERT_EQ(Entries(model), "A|Sub1>|.B|.Sub2>|..C|..D|.E|F") << c.what;
    if (c.dropped >= 0) window->DeleteEntry(c.dropped);
    model->Collapse(c.collapsed, model->ItemAt(c.collapsed));
    EXPECT_EQ(Entries(model), c.entries) << c.what;
    if (model->ItemAt(1)->FirstChild) model->Collapse(1, model->ItemAt(1));
    ASSERT_EQ(Entries(model), "A|Sub1>|F") << c.what;
  }
}

TEST_F(ListTest, TreeMarksAtTheirLevelsAndArrowsInLookOne) {
  WriteTree();
  GItem* root = Menu("TOP.MNU", "Top");
  Show(new HierListModel(root, nullptr, nullptr), true);
  root->Release();
  DoubleClick(1);
  DoubleClick(3);
  ASSERT_EQ(Entries(model), "A|Sub1>|.B|.Sub2>|..C|..D|.E|F");
  const COLORREF black = RGB(0, 0, 0);
  // x(level) = level * 12 - 6 from the entry's left edge.
  auto x = [](int level) { return level * 12 - 6; };
  struct Mark {
    const char* what;
    int index;
    int px, py;    // a pixel of the entry (py -1: the last row, -2: the middle row)
    bool black;
  } marks[] = {
      {"first level: its own line", 0, x(1), 1, true},
      {"first level: nothing at the next level", 0, x(2), 1, false},
      {"Sub1: the stroke to its expanded children", 1, 12 + 6, -1, true},
      {"B: the line of its parent's level goes on", 2, x(1), 1, true},
      {"B: its own line", 2, x(2), 1, true},
      {"C: lines of levels 1, 2 and 3", 4, x(1), 1, true},
      {"C: level 2", 4, x(2), 1, true},
      {"C: level 3", 4, x(3), 1, true},
      {"D, the last of Sub2: a short stroke on its last row", 5, x(3) + 3, -1, true},
      {"E, the last of Sub1: no line of Sub2's level", 6, x(3), 1, false},
      {"F, the last entry: the stroke on its last row", 7, x(1) + 3, -1, true},
  };
  const COLORREF background = GlobalDrawStyle->ClrBackground;
  for (int look : {0, 1}) {
    MenuDrawStyle* style = CreateDrawStyle(look, Config);
    style->installed = 1;
    MenuDrawStyle* saved = *model->StyleCell;
    *model->StyleCell = style;
    for (const Mark& m : marks) {
      GItem* item = model->ItemAt(m.index);
      const int h = model->ItemHeight(item);
      Canvas canvas(200, h, background);
      DRAWITEMSTRUCT d = {};
      d.CtlType = ODT_LISTBOX;
      d.hDC = canvas.dc;
      d.rcItem = RECT{0, 0, 200, h};
      d.itemData = reinterpret_cast<ULONG_PTR>(item);
      model->DrawItem(g_list, &d, d.itemData);
      const int py = m.py == -1 ? h - 1 : m.py == -2 ? h / 2 : m.py;
      if (look == 0) {
        EXPECT_EQ(canvas.Pixel(m.px, py) == black, m.black) << m.what;
      } else if (!item->HasSubmenu) {
        int dark = 0;
        for (int px = 0; px < item->Level * 12; ++px) dark += (canvas.Pixel(px, 1) == black) + (canvas.Pixel(px, h - 1) == black);
        EXPECT_EQ(dark, 0) << m.what << ": look 1 draws no tree lines";
      }
    }
    if (look == 1) {
      // An arrow at (level - 1) * 12: pointing down for the open Sub2,
      // right for a closed submenu.
      for (int index : {1, 3}) {
        GItem* item = model->ItemAt(index);
        const int h = model->ItemHeight(item);
        Canvas canvas(200, h, background);
        DRAWITEMSTRUCT d = {};
        d.CtlType = ODT_LISTBOX;
        d.hDC = canvas.dc;
        d.rcItem = RECT{0, 0, 200, h};
        d.itemData = reinterpret_cast<ULONG_PTR>(item);
        model->DrawItem(g_list, &d, d.itemData);
        const int left = (item->Level - 1) * 12;
        int dark = 0;
        for (int px = left; px < left + 10; ++px)
          for (int py = h / 2 - 5; py <= h / 2 + 5; ++py) dark += canvas.Pixel(px, py) == black;
        EXPECT_GT(dark, 5) << "the arrow of entry " << index;
      }
    }
    *model->StyleCell = saved;
    delete style;
  }
}

TEST_F(ListTest, AnExpansionBelowTheViewScrollsToItsSubmenuAndBack) {
  std::vector<Entry> top = Numbered(6);
  top.insert(top.begin() + 4, {1, "Long", "LONG.MNU"});
  WriteMenu(dir.File("TOP.MNU"), "Top", top);
  WriteMenu(dir.File("LONG.MNU"), "Long", Numbered(40));
  GItem* root = Menu("TOP.MNU", "Top");
  Show(new HierListModel(root, nullptr, nullptr), true, 120);
  root->Release();
  SendMessageA(g_list, LB_SETTOPINDEX, 1, 0);
  const LRESULT topBefore = SendMessageA(g_list, LB_GETTOPINDEX, 0, 0);
  DoubleClick(4);
  EXPECT_EQ(Count(model), 47);
  EXPECT_EQ(SendMessageA(g_list, LB_GETTOPINDEX, 0, 0), 4) << "the submenu comes to the top";
  DoubleClick(4);
  EXPECT_EQ(Count(model), 7);
  EXPECT_EQ(SendMessageA(g_list, LB_GETTOPINDEX, 0, 0), topBefore) << "and goes back where the list was";
}

TEST_F(ListTest, ASubmenuSplitByAPopupShowsAllItsEntries) {
  WriteMenu(dir.File("TOP.MNU"), "Top", Numbered(30));
  GItem* root = Menu("TOP.MNU", "Top");
  root->Expand();
  // As the popup leaves it: the entries from the 11th on held by an
  // overflow entry.
  MoreItem* more = new MoreItem;
  GItem* tenth = root->FirstChild;
  for (int i = 1; i < 10; ++i) tenth = tenth->Next;
  SplitIntoMoreItem(more, tenth->Next, tenth);
  more->Release();
  ASSERT_EQ(CountChainItems(root->FirstChild), 11);
  Show(new HierListModel(root, nullptr, nullptr), true);
  root->Release();
  EXPECT_EQ(Count(model), 30);
  EXPECT_EQ(Entries(model).find("More"), std::string::npos);
}

TEST_F(ListTest, ThreeSelectedEntriesCopyAsAChainFromTheBottom) {
  WriteMenu(dir.File("TOP.MNU"), "Top", {{0, "A", "a.exe"}, {0, "B", "b.exe"}, {0, "C", "c.exe"}, {0, "D", "d.exe"}});
  GItem* root = Menu("TOP.MNU", "Top");
  Show(new HierListModel(root, nullptr, nullptr), true);
  root->Release();
  for (int i : {0, 2, 3}) SendMessageA(g_list, LB_SETSEL, TRUE, i);
  EXPECT_EQ(model->HasSelection(), 3);
  GItem* chain = model->CopySelectedItems();
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(Labels(chain), "D|C|A");
  std::vector<GItem*> copies;
  for (GItem* c = chain; c; c = c->Next) copies.push_back(c);
  ASSERT_EQ(copies.size(), 3u);
  EXPECT_NE(copies[0]->Origin, model->Root) << "a copy of the menu, not the menu";
  EXPECT_STREQ(copies[0]->Origin->Label.c_str(), model->Root->Label.c_str());
  EXPECT_EQ(copies[1]->Origin, copies[0]->Origin) << "one copy of the menu for all three";
  EXPECT_EQ(copies[2]->Origin, copies[0]->Origin);
  EXPECT_EQ(copies[0]->Container, model->Root) << "each keeps its own container";
  EXPECT_STREQ(model->ItemAt(3)->Label.c_str(), "D") << "the list is untouched";
  ReleaseItemChain(chain);
  chain->Release();
  // Nothing selected: the commands act on one entry.
  SendMessageA(g_list, LB_SETSEL, FALSE, -1);
  EXPECT_EQ(model->HasSelection(), 1);
}

namespace {
std::vector<std::pair<std::string, std::string>> g_boxes;
int RecordBox(HWND, const char* text, const char* title, UINT) {
  g_boxes.emplace_back(text ? text : "", title ? title : "");
  return IDOK;
}
}  // namespace

TEST_F(ListTest, EditsInPlaceAreRefusedAndTheListStaysAsItWas) {
  WriteTree();
  GItem* root = Menu("TOP.MNU", "Top");
  Show(new HierListModel(root, nullptr, nullptr), true);
  root->Release();
  g_boxes.clear();
  SetMessageBoxAnswerer(RecordBox);
  GItem* extra = new GItem;
  extra->Label = "X";
  struct Case {
    const char* what;
    std::function<int()> edit;
  } cases[] = {
      {"remove", [&] { return model->RemoveEntry(0, 1); }},
      {"insert", [&] { return model->InsertEntries(0, extra, 1); }},
      {"replace", [&] { return model->ReplaceEntry(0, extra, 1); }},
  };
  for (const Case& c : cases) {
    const size_t before = g_boxes.size();
    EXPECT_EQ(c.edit(), 0) << c.what;
    ASSERT_EQ(g_boxes.size(), before + 1) << c.what;
    EXPECT_EQ(g_boxes.back().first, Language(IDL_LIST_NOT_EDITABLE)) << c.what << ": a refusal of its own";
    EXPECT_EQ(g_boxes.back().second, Language(IDL_TITLE)) << c.what;
    EXPECT_EQ(Entries(model), "A|Sub1>|F") << c.what;
  }
  extra->Release();
}

// ------------------------------------------------------------ pinned lists

TEST_F(ListTest, APinnedListHasNoTitleAndArrowsInTheLastTenPixels) {
  WriteTree();
  GItem* root = Menu("TOP.MNU", "Top");
  root->Expand();
  // Left from an earlier popup of the same item: its title entry.
  GItem* head = new MenuHeadItem;
  head->Label = "Top";
  InsertItemBefore(root->FirstChild, head);
  head->Release();
  Show(new PinnedMenuModel(root, nullptr), false);
  EXPECT_EQ(Entries(model), "A|Sub1>|F") << "no title entry";
  EXPECT_NE(root->FirstChild->TypeCode, ItemTypeMenuHeadItem);

  // Entries are wider by their height than the base measure gives.
  root->Release();
  for (int i : {0, 1}) {
    GItem* item = model->ItemAt(i);
    MEASUREITEMSTRUCT pinned = {}, base = {};
    pinned.CtlType = base.CtlType = ODT_LISTBOX;
    model->MeasureItem(g_list, &pinned, reinterpret_cast<ULONG_PTR>(item));
    model->ItemListModel::MeasureItem(g_list, &base, reinterpret_cast<ULONG_PTR>(item));
    EXPECT_EQ(pinned.itemHeight, base.itemHeight);
    EXPECT_EQ(pinned.itemWidth, base.itemWidth + base.itemHeight) << item->Label.c_str();
  }
  // The submenu entry has its arrow in its last ten pixels; the others none.
  const COLORREF background = GlobalDrawStyle->ClrBackground;
  for (int i : {0, 1}) {
    GItem* item = model->ItemAt(i);
    const int h = model->ItemHeight(item);
    Canvas canvas(200, h, background);
    DRAWITEMSTRUCT d = {};
    d.CtlType = ODT_LISTBOX;
    d.hDC = canvas.dc;
    d.rcItem = RECT{0, 0, 200, h};
    d.itemData = reinterpret_cast<ULONG_PTR>(item);
    model->DrawItem(g_list, &d, d.itemData);
    int dark = 0;
    for (int x = 190; x < 200; ++x)
      for (int y = 0; y < h; ++y) dark += canvas.Pixel(x, y) == RGB(0, 0, 0);
    EXPECT_EQ(dark > 0, item->HasSubmenu != 0) << item->Label.c_str();
  }
}

TEST_F(ListTest, APinnedListEndsInItsOverflowEntryEarlierThanThePopup) {
  WriteMenu(dir.File("LONG.MNU"), "Long", Numbered(200));
  GItem* root = Menu("LONG.MNU", "Long");
  Show(new PinnedMenuModel(root, nullptr), false);
  root->Release();
  const int listed = Count(model);
  ASSERT_GT(listed, 1);
  GItem* last = model->ItemAt(listed - 1);
  EXPECT_TRUE(last->IsMoreEntry) << "the last entry is the overflow entry";
  // The popup of the same menu keeps more entries before its overflow.
  GItem* again = Menu("LONG.MNU", "Long");
  SubmenuOpenBlocked = 0;  // as at the start of a tracking
  PopupMenuModel* popup = new PopupMenuModel(again, &GlobalDrawStyle);
  again->Release();
  popup->Root->NativeMenu = CreatePopupMenu();
  popup->ExpandSubmenu(popup->Root->NativeMenu);
  int popupKept = 0;
  for (GItem* it = popup->Root->FirstChild; it && !it->IsMoreEntry; it = it->Next)
    if (it->TypeCode != ItemTypeMenuHeadItem) ++popupKept;
  DestroyMenu(popup->Root->NativeMenu);
  popup->Root->NativeMenu = nullptr;
  popup->Release();
  EXPECT_LT(listed - 1, popupKept);
}

// New entries of a pinned list: 0, -1 and 1 put them at the top, -2 after
// the last entry, any other index before that entry; the placeholder of an
// empty menu gives way to them. Each becomes a child of the list's root.
TEST_F(ListTest, PinnedListEntriesGoInAtTheTopAtTheEndAndOntoThePlaceholder) {
  const std::string file = dir.File("INS.MNU");
  struct Case {
    const char* what;
    std::vector<Entry> menu;
    int index;
    const char* entries;
  } cases[] = {
      {"index 0: at the top", {{0, "A", "a.exe"}, {0, "B", "b.exe"}, {0, "C", "c.exe"}}, 0, "X|Y|A|B|C"},
      {"index -1: at the top", {{0, "A", "a.exe"}, {0, "B", "b.exe"}, {0, "C", "c.exe"}}, -1, "X|Y|A|B|C"},
      {"index 1: at the top", {{0, "A", "a.exe"}, {0, "B", "b.exe"}, {0, "C", "c.exe"}}, 1, "X|Y|A|B|C"},
      {"index -2: after the last", {{0, "A", "a.exe"}, {0, "B", "b.exe"}, {0, "C", "c.exe"}}, -2, "A|B|C|X|Y"},
      {"index 2: before that entry", {{0, "A", "a.exe"}, {0, "B", "b.exe"}, {0, "C", "c.exe"}}, 2, "A|B|X|Y|C"},
      {"onto the placeholder at the top", {}, 0, "X|Y"},
      {"onto the placeholder with -2", {}, -2, "X|Y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFileA(file.c_str());
    WriteMenu(file, "Ins", c.menu);
    FlushMenuFileCache();
    GItem* root = Menu("INS.MNU", "Ins");
    Show(new PinnedMenuModel(root, nullptr), false);
    root->Release();
    if (c.menu.empty()) {
      ASSERT_NE(model->ItemAt(0), nullptr);
      ASSERT_EQ(model->ItemAt(0)->TypeCode, ItemTypeEmptyItem) << "the empty menu's placeholder";
      ASSERT_EQ(model->ItemAt(1), nullptr);
    }
    GItem* x = new INIItem;
    x->Label = "X";
    GItem* y = new INIItem;
    y->Label = "Y";
    x->SetNext(y);
    y->Release();
    EXPECT_EQ(model->InsertEntries(c.index, x, 1), 1);
    x->Release();
    EXPECT_EQ(Entries(model), c.entries);
    EXPECT_EQ(SendMessageA(g_list, LB_GETCOUNT, 0, 0), Count(model)) << "one list entry per item";
    std::string chain;
    for (GItem* it = model->Root->FirstChild; it; it = it->Next) {
      chain += std::string(chain.empty() ? "" : "|") + it->Label.c_str();
      EXPECT_EQ(it->Container, model->Root) << it->Label.c_str();
      EXPECT_EQ(it->Origin, model->Root) << it->Label.c_str();
      EXPECT_EQ(it->Level, model->Root->Level + 1) << it->Label.c_str();
    }
    EXPECT_EQ(chain, c.entries) << "the root's children in the list's order";
    delete window;
    window = nullptr;
    g_list = nullptr;
    DestroyWindow(host);
    host = nullptr;
  }
}

TEST_F(ListTest, RefreshInPlacePatchesTheListAndTellsItsWindowOnce) {
  const std::string file = dir.File("PIN.MNU");
  WriteMenu(file, "Pin", {{0, "A", "a.exe"}, {0, "B", "b.exe"}, {0, "C", "c.exe"}});
  GItem* root = Menu("PIN.MNU", "Pin");
  Show(new PinnedMenuModel(root, nullptr), false);
  root->Release();
  GItem* a = model->ItemAt(0);
  struct Step {
    const char* what;
    std::vector<Entry> menu;  // empty: the file is left as it is
    const char* entries;
    int notices;
    bool keepsA;
  } steps[] = {
      {"unchanged", {}, "A|B|C", 0, true},
      {"one entry changed and one appended",
       {{0, "A", "a.exe"}, {0, "B2", "b.exe"}, {0, "C", "c.exe"}, {0, "D", "d.exe"}}, "A|B2|C|D", 1, true},
      {"entries removed at the end", {{0, "A", "a.exe"}, {0, "B2", "b.exe"}}, "A|B2", 1, true},
      {"unchanged again", {}, "A|B2", 0, true},
  };
  for (const Step& s : steps) {
    if (!s.menu.empty()) {
      DeleteFileA(file.c_str());
      Sleep(20);
      WriteMenu(file, "Pin", s.menu);
    }
    g_refreshNotices = 0;
    model->RefreshInPlace();
    EXPECT_EQ(Entries(model), s.entries) << s.what;
    EXPECT_EQ(g_refreshNotices, s.notices) << s.what;
    EXPECT_EQ(model->ItemAt(0) == a, s.keepsA) << s.what << ": an equal entry stays as it is";
  }
}

// A pinned list that ends in its overflow entry keeps it through in-place
// refreshes: unchanged, nothing happens and no notice goes out; changed in
// front of the split or behind it, the list is listed anew with its split;
// a short list that grows past the screen splits as well.
TEST_F(ListTest, AnOverflowingPinnedListKeepsItsOverflowEntryThroughRefreshes) {
  const std::string file = dir.File("GROW.MNU");
  WriteMenu(file, "Grow", Numbered(3));
  GItem* root = Menu("GROW.MNU", "Grow");
  Show(new PinnedMenuModel(root, nullptr), false);
  root->Release();
  ASSERT_EQ(Count(model), 3);
  SIZE area;
  GetWorkAreaSize(&area);
  auto held = [&]() -> std::string {
    const int n = Count(model);
    auto* more = dynamic_cast<MoreItem*>(model->ItemAt(n - 1));
    if (!more) return "";
    std::string s;
    for (GItem* it = more->FirstChild ? more->FirstChild : more->HeldItems; it; it = it->Next)
      s += std::string(s.empty() ? "" : "|") + it->Label.c_str();
    return s;
  };
  auto heldTail = [&]() -> std::string {
    const std::string all = held();
    const size_t bar = all.rfind('|');
    return bar == std::string::npos ? all : all.substr(bar + 1);
  };
  int listed = 0;
  std::vector<Entry> menu = Numbered(200);
  struct Step {
    const char* what;
    int change;  // the entry renamed (1-based); 0 the file stays; -1 grow to 200
    int notices;
  } steps[] = {
      {"the short list grows past the screen", -1, 1},
      {"unchanged", 0, 0},
      {"an entry behind the split renamed", 200, 1},
      {"unchanged again", 0, 0},
      {"the first entry renamed", 1, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.change) {
      if (s.change > 0) menu[s.change - 1].label = "Renamed " + std::to_string(s.change);
      DeleteFileA(file.c_str());
      Sleep(20);
      WriteMenu(file, "Grow", menu);
    }
    g_refreshNotices = 0;
    GItem* firstBefore = model->ItemAt(0);
    model->RefreshInPlace();
    EXPECT_EQ(g_refreshNotices, s.notices);
    const int n = Count(model);
    ASSERT_GT(n, 1);
    ASSERT_TRUE(model->ItemAt(n - 1)->IsMoreEntry) << "the list still ends in its overflow entry";
    int height = 2 * GetSystemMetrics(SM_CYCAPTION);
    for (int i = 0; i < n; ++i) height += model->ItemHeight(model->ItemAt(i));
    EXPECT_LE(height, area.cy) << "the list stays on the screen";
    EXPECT_EQ(n - 1 + CountChainItems(dynamic_cast<MoreItem*>(model->ItemAt(n - 1))->HeldItems), 200)
        << "every entry is listed or held";
    EXPECT_EQ(heldTail(), menu[199].label) << "the overflow entry holds the menu's last entry as read";
    EXPECT_EQ(std::string(model->ItemAt(0)->Label.c_str()), menu[0].label);
    if (s.notices == 0) {
      EXPECT_EQ(n, listed) << "nothing was listed anew";
      EXPECT_EQ(model->ItemAt(0), firstBefore) << "the entries stay as they were";
    }
    listed = n;
  }
}

// A pinned clipboard menu follows the clipboard like a list of it does;
// another pinned menu does not.
TEST_F(ListTest, APinnedClipboardMenuFollowsTheClipboard) {
  WriteMenu(dir.File("PIN.MNU"), "Pin", {{0, "A", "a.exe"}});
  struct Case {
    const char* what;
    bool clipboard;
  } cases[] = {{"the clipboard menu", true}, {"a menu file's submenu", false}};
  for (const Case& c : cases) {
    GItem* root = c.clipboard ? CreateInternalSubItem("MNU_CLIPBOARD", nullptr, "Clipboard") : Menu("PIN.MNU", "Pin");
    ASSERT_NE(root, nullptr);
    Show(new PinnedMenuModel(root, nullptr), false);
    root->Release();
    EXPECT_EQ((model->ViewUpdateFlags & ItemListModel::ShowsClipboard) != 0, c.clipboard) << c.what;
    delete window;
    window = nullptr;
    g_list = nullptr;
    DestroyWindow(host);
    host = nullptr;
  }
}

// ------------------------------------------------------------ the list window

TEST_F(ListTest, ClicksOfTheListWindow) {
  GItem* root = new GItem;
  root->HasSubmenu = 1;
  root->SubItemFlags = new SubItemFlags;
  root->Label = "Root";
  const char* labels[] = {"Run", "Other"};
  GItem* previous = nullptr;
  for (const char* l : labels) {
    GItem* item = new CountingItem;
    item->Label = l;
    item->SetContainer(root);
    item->SetOrigin(root);
    if (previous) previous->SetNext(item);
    else root->SetFirstChild(item);
    previous = item;
    item->Release();
  }
  Config.DefaultKeyMapMode = 1;
  Show(new HierListModel(root, nullptr, nullptr), true, 200, true);
  root->Release();
  ASSERT_EQ(Entries(model), "Run|Other");

  // A double click runs a copy of the entry; the list box never sees it.
  DoubleClick(0);
  EXPECT_EQ(g_runs, 1);
  EXPECT_EQ(std::count(g_listMessages.begin(), g_listMessages.end(), static_cast<UINT>(WM_LBUTTONDBLCLK)), 0);

  // A right click marks the entry and opens the context menu of its item
  // (ended here as soon as it shows).
  g_listMessages.clear();
  POINT p = OnEntry(1);
  const UINT_PTR timer = SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR, DWORD) {
    if (testsupport::VisibleMenu()) EndMenu();
  });
  SendMessageA(g_list, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(p.x, p.y));
  KillTimer(nullptr, timer);
  EXPECT_EQ(model->SelectionIndex, 1);
  EXPECT_TRUE(model->ItemAt(1)->State & ItemStateSelected);
  ASSERT_NE(CurrentPopup, nullptr);
  ItemContextSubMenu* context = dynamic_cast<ItemContextSubMenu*>(CurrentPopup->Root);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->Target(), model->ItemAt(1));
  EXPECT_EQ(context->Owner(), model);
  ClosePopupMenuModel(HookManager, 1);
  EXPECT_EQ(CurrentPopup, nullptr);

  // A middle click reaches the list box as a right click and opens nothing.
  g_listMessages.clear();
  p = OnEntry(0);
  SendMessageA(g_list, WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(p.x, p.y));
  EXPECT_EQ(g_listMessages, std::vector<UINT>({WM_RBUTTONDOWN}));
  EXPECT_EQ(CurrentPopup, nullptr);
  EXPECT_EQ(g_runs, 1);
  EXPECT_EQ(model->SelectionIndex, 1) << "the mark stays where it was";
}

TEST_F(ListTest, ADialogListPaintsOnlyRealItems) {
  WriteTree();
  // A modeless dialog deletes itself with its window.
  auto* dialog = new ZModelessDialog(App.hInstance, GetModuleHandleA(nullptr), 950, nullptr);
  ASSERT_TRUE(dialog->Create());
  GItem* root = Menu("TOP.MNU", "Top");
  auto* list = new DialogItemList(dialog, 951, new HierListModel(root, nullptr, nullptr), 0);
  root->Release();
  list->Model->Release();  // the control and its list window keep theirs
  list->List->ReloadModel();
  ASSERT_EQ(Entries(list->Model), "A|Sub1>|F");
  const COLORREF paper = RGB(1, 2, 3);
  struct Case {
    const char* what;
    ULONG_PTR data;
    bool painted;
  } cases[] = {
      {"item data 0", 0, false},
      {"item data -1", static_cast<ULONG_PTR>(-1), false},
      {"a real item", reinterpret_cast<ULONG_PTR>(list->Model->ItemAt(0)), true},
  };
  for (const Case& c : cases) {
    Canvas canvas(100, 20, paper);
    DRAWITEMSTRUCT d = {};
    d.CtlType = ODT_LISTBOX;
    d.CtlID = 951;
    d.hwndItem = GetDlgItem(dialog->hwnd, 951);
    d.hDC = canvas.dc;
    d.rcItem = RECT{0, 0, 100, 20};
    d.itemData = c.data;
    SendMessageA(dialog->hwnd, WM_DRAWITEM, 951, reinterpret_cast<LPARAM>(&d));
    EXPECT_EQ(canvas.Pixel(50, 10) != paper, c.painted) << c.what;
  }
  delete list;
  DestroyWindow(dialog->hwnd);
}

namespace {
// A real drop handle (DROPFILES followed by the paths) for the files.
HDROP MakeDrop(const std::vector<std::string>& files, POINT at) {
  size_t size = sizeof(DROPFILES) + 1;
  for (const std::string& f : files) size += f.size() + 1;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->pt = at;
  drop->fWide = FALSE;
  char* p = reinterpret_cast<char*>(drop) + sizeof(DROPFILES);
  for (const std::string& f : files) {
    std::memcpy(p, f.c_str(), f.size() + 1);
    p += f.size() + 1;
  }
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}
}  // namespace

TEST_F(ListTest, ADropOfAFolderAndAFileGivesAChainInDropOrder) {
  const std::string folder = dir.File("Folder");
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string file = dir.File("note.txt");
  WritePrivateProfileStringA("x", "y", "z", file.c_str());
  for (int finish : {1, 0}) {
    HDROP drop = MakeDrop({folder, file}, POINT{33, 44});
    POINT at = {0, 0};
    GItem* chain = ItemsFromDrop(drop, &at, finish);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(Labels(chain), "Folder|note.txt");
    // A folder from another program is a submenu of its directory, kept a
    // plain directory entry in what it stores.
    EXPECT_TRUE(chain->HasSubmenu) << "a folder becomes a submenu";
    EXPECT_EQ(chain->TypeCode, ItemTypeDirItem);
    EXPECT_EQ(std::string(chain->Cmd.c_str()), folder);
    ASSERT_NE(chain->Next, nullptr);
    EXPECT_FALSE(chain->Next->HasSubmenu) << "a file becomes an entry";
    EXPECT_EQ(chain->Next->TypeCode, ItemTypeDirItem);
    EXPECT_EQ(at.x, 33);
    EXPECT_EQ(at.y, 44);
    // Only the handle of a drop message is finished; another one stays
    // with its owner.
    EXPECT_EQ(GlobalSize(drop) != 0, finish == 0) << "finish " << finish;
    if (!finish) GlobalFree(drop);
    chain->Release();
  }
  EXPECT_EQ(ItemsFromDrop(nullptr, nullptr, 1), nullptr);
}

TEST_F(ListTest, TheEndToEndDumpRecordsListFillsAndRefreshes) {
  const std::string dump = dir.File("dump.txt");
  SetEnvironmentVariableA("QLMX_MENU_DUMP", dump.c_str());
  const std::string file = dir.File("PIN.MNU");
  WriteMenu(file, "Pin", {{0, "Alpha", "a.exe"}, {1, "Sub", "S.MNU"}});
  WriteMenu(dir.File("S.MNU"), "Sub", {{0, "Inner", "i.exe"}});
  GItem* root = Menu("PIN.MNU", "Pin");
  Show(new PinnedMenuModel(root, nullptr), false);
  root->Release();
  DeleteFileA(file.c_str());
  Sleep(20);
  WriteMenu(file, "Pin", {{0, "Alpha", "a.exe"}, {1, "Sub", "S.MNU"}, {0, "Beta", "b.exe"}});
  model->RefreshInPlace();
  delete window;
  window = nullptr;
  DestroyWindow(host);
  host = nullptr;
  GItem* again = Menu("PIN.MNU", "Pin");
  Show(new HierListModel(again, nullptr, nullptr), true);
  again->Release();
  DoubleClick(1);
  SetEnvironmentVariableA("QLMX_MENU_DUMP", nullptr);
  std::string text;
  char buffer[4096];
  HANDLE h = CreateFileA(dump.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD got = 0;
  ReadFile(h, buffer, sizeof buffer - 1, &got, nullptr);
  CloseHandle(h);
  text.assign(buffer, got);
  EXPECT_EQ(text,
            "Pin [pinned]: &Alpha|&Sub>\r\n"
            "Pin [refresh]: &Alpha|&Sub>|&Beta\r\n"
            "Pin [list]: &Alpha|&Sub>|&Beta\r\n"
            "Pin [expand]: &Alpha|&Sub>|.&Inner|&Beta\r\n");
}
