// The menu windows: the "Hierarchical List" with its strip and the stack
// of placements it opens at, the conversions between it and the "Pinned
// Menu" on the same window handle, the caption strip's layout and the
// history of containers. Real windows on the test display, QLMX.INI in a
// temporary directory.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "MenuTestSupport.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "base/MsgBox.h"
#include "app/window/DialogControls.h"
#include "commands/CommandItems.h"
#include "app/window/ToolTip.h"
#include "app/window/WindowFrame.h"
#include "items/GItem.h"
#include "items/ItemAttributes.h"
#include "items/ItemTree.h"
#include "items/MenuFileCache.h"
#include "items/INIItem.h"
#include "items/SimpleItems.h"
#include "menuview/DrawStyle.h"
#include "menuview/History.h"
#include "menuview/ItemListWindow.h"
#include "menuview/ListModels.h"
#include "menuview/ListWindows.h"
#include "menuview/MenuWindowStrip.h"
#include "menuview/MenuWindows.h"
#include "menuview/PinnedMenuList.h"
#include "menuview/PopupMenu.h"
#include "draw/GdiHandles.h"
#include "resources/LanguageStrings.h"
#include "shell/DirItems.h"
#include "app/Intl.h"
#include "app/SysUtil.h"
#include "app/WinUtil.h"
#include "menuview/ItemBar.h"
#include "tests/support/TestSupport.h"
#include "winmgr/Panel.h"
#include "winmgr/WindowCommands.h"
#include "shell/BrowserSplitter.h"
#include "shell/BrowserWindow.h"
#include "items/ItemExecution.h"

using namespace menutest;

namespace {

void Pump(DWORD ms) { PumpMessages(&App, ms); }

class MenuWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureMenuEnvironment();
    FlushMenuFileCache();
    live_ = GItem::LiveItems();
    savedDir_ = Config.ConfigDir.c_str();
    savedIni_ = Config.IniPath.c_str();
    Config.ConfigDir = dir.path.c_str();
    ini = dir.File("QLMX.INI");
    Config.IniPath = ini.c_str();
    WritePrivateProfileStringA("Other", "Keep", "this", ini.c_str());
    file = dir.File("WIN.MNU");
    WriteMenu(file, "Sub", {{0, "Alpha", "a.exe"}, {0, "Beta", "b.exe"}, {1, "Inner", file}});
    WriteMenu(file, "Inner", {{0, "Deep", "d.exe"}});
  }
  void TearDown() override {
    for (HWND w : Windows()) DestroyWindow(w);
    Pump(50);
    FlushMenuFileCache();
    Config.ConfigDir = savedDir_.c_str();
    Config.IniPath = savedIni_.c_str();
    EXPECT_EQ(GItem::LiveItems(), live_) << "items leaked or freed twice";
  }
  // Every menu window of this process.
  static std::vector<HWND> Windows() {
    std::vector<HWND> found;
    for (HWND w = FindWindowExA(nullptr, nullptr, "PWZPopClass", nullptr); w;
         w = FindWindowExA(nullptr, w, "PWZPopClass", nullptr)) {
      DWORD pid = 0;
      GetWindowThreadProcessId(w, &pid);
      if (pid == GetCurrentProcessId()) found.push_back(w);
    }
    return found;
  }
  // Opens the section as a hierarchical list; the window.
  HWND OpenHier(const char* section = "Sub") {
    const std::vector<HWND> before = Windows();
    // A copy of the menu's item, as running a submenu item makes one.
    GItem* item = MenuItemFor(file, section);
    GItem* copy = item->Clone();
    copy->DropLinks();
    const int made = OpenHierListWindow(copy);
    copy->Release();
    item->Release();
    for (HWND w : Windows())
      if (made && std::find(before.begin(), before.end(), w) == before.end()) return w;
    return nullptr;
  }
  std::string Key(const char* key) {
    char value[512];
    GetPrivateProfileStringA("FMWWinPosStack", key, "", value, sizeof value, ini.c_str());
    return value;
  }
  static RECT WindowRect(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    return r;
  }
  TempDir dir;
  std::string ini, file;
  long live_ = 0;
  std::string savedDir_, savedIni_;
};

MenuWindow* ObjectOf(HWND w) { return dynamic_cast<MenuWindow*>(WindowObjectOf(w)); }

}  // namespace

// A submenu whose pin form is 2 opens as a hierarchical list: with an
// empty stack at (10, 10), 300 x 400; the strip along the bottom, the list
// above it from y 1.
TEST_F(MenuWindowTest, AHierarchicalListOpensWithItsStripWhereItIsCreated) {
  GItem* item = MenuItemFor(file, "Sub");
  item->SubItemFlags->iDefaultPinForm = 2;
  item->ExecuteDefault();
  item->Release();
  HWND w = FindWindowA("PWZPopClass", "Sub");
  ASSERT_NE(w, nullptr);
  MenuWindow* object = ObjectOf(w);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->windowKindFlags, 2u | ZWindow::KindHierList);
  EXPECT_EQ(object->helpContext, 220u);
  const RECT r = WindowRect(w);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 10);
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(r.bottom - r.top, 400);
  EXPECT_TRUE(IsWindowVisible(w));
  ASSERT_NE(object->Strip, nullptr);
  ASSERT_NE(object->List, nullptr);
  RECT client, strip, list;
  GetClientRect(w, &client);
  GetWindowRect(object->Strip->Window, &strip);
  GetWindowRect(object->List->hwnd, &list);
  MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&strip), 2);
  MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&list), 2);
  EXPECT_EQ(strip.bottom, client.bottom - 1) << "one pixel above the bottom";
  EXPECT_EQ(strip.right, client.right - 1) << "one pixel short of the right edge";
  EXPECT_EQ(strip.left, 0);
  EXPECT_EQ(list.top, 1) << "the list starts at y 1";
  EXPECT_EQ(list.bottom - list.top, client.bottom - (strip.bottom - strip.top) - 1) << "the rest of the height";
  EXPECT_EQ(SendMessageA(object->List->hwnd, LB_GETCOUNT, 0, 0), 3);
  // The history and go-to buttons; the command-line button only with
  // [CmdLine] SupportCmdLine=1.
  EXPECT_NE(object->Strip->FindButton(55), nullptr);
  EXPECT_NE(object->Strip->FindButton(56), nullptr);
  EXPECT_EQ(object->Strip->FindButton(57), nullptr);
  DestroyWindow(w);
  WritePrivateProfileStringA("CmdLine", "SupportCmdLine", "1", ini.c_str());
  w = OpenHier();
  ASSERT_NE(w, nullptr);
  EXPECT_NE(ObjectOf(w)->Strip->FindButton(57), nullptr);
}

TEST_F(MenuWindowTest, TheTitleFollowsTheItem) {
  struct Case {
    const char* what;
    const char* label;
    const char* cmd;
    bool dirMenu;
    const char* title;
  } cases[] = {
      {"an ordinary submenu: its label", "Programs", "x.mnu", false, "Programs"},
      {"a shell directory: the part after the blank", "Label", "MNU_SHELLDIR StartUp", true, "StartUp"},
      {"a directory path", "Label", "C:\\windows", true, "C:\\windows"},
      {"the drives list", "Label", "MNU_DRIVES", true, "Drives"},
      {"a directory without command", "Label", "", true, "Drives"},
  };
  HWND w = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  for (const Case& c : cases) {
    GItem* item = new INIItem;
    item->Label = c.label;
    item->Cmd = c.cmd;
    item->IsDirMenu = c.dirMenu;
    MenuWindow::SetTitleFromItem(w, item);
    char title[MAX_PATH];
    GetWindowTextA(w, title, sizeof title);
    EXPECT_STREQ(title, c.title) << c.what;
    item->Release();
  }
  DestroyWindow(w);
}

// Each closed list pushes its placement on the stack in QLMX.INI; each
// new one takes the newest.
TEST_F(MenuWindowTest, TwentyFiveClosesLeaveTheTwentyNewestButOne) {
  std::vector<HWND> open;
  for (int i = 0; i < 25; ++i) {
    HWND w = OpenHier();
    ASSERT_NE(w, nullptr);
    MoveWindow(w, 20 + i, 30 + i, 200, 150, TRUE);
    open.push_back(w);
  }
  EXPECT_EQ(Key("LastItem"), "") << "an empty stack gives nothing";
  for (HWND w : open) {
    SendMessageA(w, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(w));
  }
  EXPECT_EQ(Key("LastItem"), "20");
  struct Case {
    const char* key;
    const char* holds;
  } cases[] = {
      {"1WinPos", "iNormX=20;"},  {"19WinPos", "iNormX=38;"}, {"20WinPos", "iNormX=44;"},
      {"20WinPos", "iShowCmd=5;"}, {"21WinPos", ""},
  };
  for (const Case& c : cases) {
    if (!c.holds[0]) {
      EXPECT_EQ(Key(c.key), "") << c.key;
    } else {
      EXPECT_NE(Key(c.key).find(c.holds), std::string::npos) << c.key << ": " << Key(c.key);
    }
  }
  char other[16];
  GetPrivateProfileStringA("Other", "Keep", "", other, sizeof other, ini.c_str());
  EXPECT_STREQ(other, "this") << "other sections stay";
}

TEST_F(MenuWindowTest, OpensTakePlacementsNewestFirstThenTheCreationPlace) {
  HWND first = OpenHier(), second = OpenHier();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  MoveWindow(first, 100, 50, 220, 180, TRUE);
  MoveWindow(second, 200, 100, 220, 180, TRUE);
  SendMessageA(first, WM_CLOSE, 0, 0);
  SendMessageA(second, WM_CLOSE, 0, 0);
  ASSERT_EQ(Key("LastItem"), "2");
  struct Case {
    const char* what;
    RECT expected;
    const char* lastItem;
  } cases[] = {
      {"the first takes placement 2", {200, 100, 420, 280}, "1"},
      {"the second placement 1", {100, 50, 320, 230}, "0"},
      {"the third stays where it was made", {10, 10, 310, 410}, "0"},
  };
  for (const Case& c : cases) {
    HWND w = OpenHier();
    ASSERT_NE(w, nullptr) << c.what;
    const RECT r = WindowRect(w);
    EXPECT_EQ(r.left, c.expected.left) << c.what;
    EXPECT_EQ(r.top, c.expected.top) << c.what;
    EXPECT_EQ(r.right, c.expected.right) << c.what;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.what;
    EXPECT_TRUE(IsWindowVisible(w)) << c.what;
    EXPECT_EQ(Key("LastItem"), c.lastItem) << c.what;
  }
}

TEST_F(MenuWindowTest, AMaximizedListComesBackShownNormal) {
  HWND w = OpenHier();
  ASSERT_NE(w, nullptr);
  MoveWindow(w, 60, 70, 250, 200, TRUE);
  ShowWindow(w, SW_MAXIMIZE);
  SendMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_NE(Key("1WinPos").find("iShowCmd=5;"), std::string::npos) << Key("1WinPos");
  EXPECT_EQ(Key("1ExtWinPos").find("iVD"), std::string::npos) << "no desktop cell: " << Key("1ExtWinPos");
  w = OpenHier();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_FALSE(IsZoomed(w));
  EXPECT_EQ(WindowRect(w).left, 60);
}

TEST_F(MenuWindowTest, BadStackEntriesStillOpenAWindow) {
  const char* values[][2] = {
      {"iNormX=abc;iNormDX=-99999;", ""},
      {"iShowCmd=77;iNormY=99999999999;", "iVDRow=x;"},
      {"", ""},
      {";;;=;", "bTopmost"},
  };
  for (auto& v : values) {
    WritePrivateProfileStringA("FMWWinPosStack", "LastItem", "1", ini.c_str());
    WritePrivateProfileStringA("FMWWinPosStack", "1WinPos", v[0][0] ? v[0] : nullptr, ini.c_str());
    WritePrivateProfileStringA("FMWWinPosStack", "1ExtWinPos", v[1][0] ? v[1] : nullptr, ini.c_str());
    HWND w = OpenHier();
    ASSERT_NE(w, nullptr) << v[0];
    EXPECT_TRUE(IsWindowVisible(w)) << v[0];
    EXPECT_EQ(Key("LastItem"), "0") << v[0];
    // Reachable and usable: on the work area, neither collapsed nor larger
    // than the work area.
    RECT work, r = WindowRect(w), on;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_TRUE(IntersectRect(&on, &r, &work)) << v[0] << ": off the work area";
    EXPECT_GE(r.right - r.left, GetSystemMetrics(SM_CXMIN)) << v[0];
    EXPECT_GE(r.bottom - r.top, GetSystemMetrics(SM_CYMIN)) << v[0];
    EXPECT_LE(r.right - r.left, work.right - work.left) << v[0];
    EXPECT_LE(r.bottom - r.top, work.bottom - work.top) << v[0];
    DestroyWindow(w);
  }
}

namespace {
// Opens the section as a pinned menu at a point; the window.
HWND OpenPinned(const std::string& file, const char* section, POINT at) {
  GItem* item = MenuItemFor(file, section);
  GItem* copy = item->Clone();
  copy->DropLinks();
  const int made = OpenPinnedMenuWindow(copy, at, 0);
  copy->Release();
  item->Release();
  if (!made) return nullptr;
  for (HWND w = FindWindowA("PWZPopClass", section); w; w = FindWindowExA(nullptr, w, "PWZPopClass", section))
    if (auto* o = dynamic_cast<PinnedMenuWindow*>(WindowObjectOf(w))) return o->hwnd;
  return nullptr;
}
int EntryCount(HWND w) {
  MenuWindow* o = ObjectOf(w);
  return o && o->List ? static_cast<int>(SendMessageA(o->List->hwnd, LB_GETCOUNT, 0, 0)) : -1;
}
}  // namespace

// The extended system menu's conversions keep the window handle and give
// it the other kind's object; the round trip leaves the root item's count
// and the live GDI objects where they were.
TEST_F(MenuWindowTest, PinnedMenusAndListsTurnIntoOneAnotherOnTheSameWindow) {
  const long gdi = GdiLiveObjects();
  HWND w = OpenPinned(file, "Sub", POINT{50, 60});
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(ObjectOf(w)->windowKindFlags, 2u | ZWindow::KindPinnedMenu);
  EXPECT_EQ(ObjectOf(w)->helpContext, 210u);
  EXPECT_EQ(EntryCount(w), 3);
  GItem* root = ObjectOf(w)->GetModel()->Root;
  root->AddRef();
  const int refs = root->RefCount;

  ASSERT_NE(ConvertToHierList(w), nullptr);
  EXPECT_TRUE(IsWindow(w));
  ASSERT_NE(dynamic_cast<HierListWindow*>(WindowObjectOf(w)), nullptr);
  EXPECT_EQ(ObjectOf(w)->windowKindFlags, 2u | ZWindow::KindHierList);
  EXPECT_EQ(ObjectOf(w)->GetModel()->Root, root);
  EXPECT_EQ(EntryCount(w), 3);
  EXPECT_NE(ObjectOf(w)->Strip, nullptr);
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_EQ(ConvertToHierList(w), nullptr) << "a list is not converted into a list";

  // Back: the expanded first-level entry is collapsed.
  ListItemModel* model = static_cast<ListItemModel*>(ObjectOf(w)->GetModel());
  model->Expand(2, model->ItemAt(2));
  EXPECT_EQ(EntryCount(w), 4);
  ASSERT_NE(ConvertToPinnedMenu(w), nullptr);
  ASSERT_NE(dynamic_cast<PinnedMenuWindow*>(WindowObjectOf(w)), nullptr);
  EXPECT_EQ(ObjectOf(w)->windowKindFlags, 2u | ZWindow::KindPinnedMenu);
  EXPECT_EQ(EntryCount(w), 3) << "the root menu's entries only";
  EXPECT_EQ(ObjectOf(w)->Strip, nullptr);
  EXPECT_EQ(root->RefCount, refs) << "the root's count is back";
  DestroyWindow(w);
  Pump(50);
  EXPECT_EQ(root->RefCount, 1) << "only our own reference is left";
  root->Release();
  EXPECT_EQ(GdiLiveObjects(), gdi) << "GDI objects leaked";
}

TEST_F(MenuWindowTest, ARolledUpPinnedMenuIsUnrolledAndAMaximizedListComesBackNormal) {
  HWND w = OpenPinned(file, "Sub", POINT{80, 90});
  ASSERT_NE(w, nullptr);
  const int full = WindowRect(w).bottom - WindowRect(w).top;
  ObjectOf(w)->frame->RunElementAction(31);
  EXPECT_LT(WindowRect(w).bottom - WindowRect(w).top, full) << "rolled up";
  ASSERT_NE(ConvertToHierList(w), nullptr);
  EXPECT_FALSE(ObjectOf(w)->frame->frameFlags & WindowFrame::FlagRolledUp);
  ShowWindow(w, SW_MAXIMIZE);
  ASSERT_TRUE(IsZoomed(w));
  ASSERT_NE(ConvertToPinnedMenu(w), nullptr);
  EXPECT_FALSE(IsZoomed(w)) << "a pinned menu is never maximized";
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_EQ(WindowRect(w).bottom - WindowRect(w).top, full) << "sized to its entries";
}

TEST_F(MenuWindowTest, AMenuSplitByMoreShowsAllItsEntriesAsAList) {
  std::vector<Entry> entries;
  for (int i = 1; i <= 80; ++i) entries.push_back({0, "Entry " + std::to_string(i), "p.exe"});
  WriteMenu(file, "Long", entries);
  HWND w = OpenPinned(file, "Long", POINT{0, 0});
  ASSERT_NE(w, nullptr);
  ASSERT_LT(EntryCount(w), 80) << "the pinned menu splits";
  ASSERT_NE(ConvertToHierList(w), nullptr);
  EXPECT_EQ(EntryCount(w), 80);
}

// The window's item placement: without a record the menu opens at the
// given point and gets none; a stored record places it and takes the
// fitted size; a show command of 0 builds it hidden.
TEST_F(MenuWindowTest, APinnedMenuWithAStoredPositionOpensThereWithItsFittedSize) {
  struct Case {
    const char* what;
    bool stored;
    int showCmd;
    POINT at;  // where the window is expected
    bool shown;
  } cases[] = {
      {"no record", false, 0, {50, 60}, true},
      {"a stored position", true, SW_SHOWNORMAL, {200, 150}, true},
      {"a stored show command 0", true, 0, {200, 150}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GItem* item = MenuItemFor(file, "Sub");
    GItem* copy = item->Clone();
    copy->DropLinks();
    item->Release();
    if (c.stored) {
      copy->WindowPosition = new WindowPosition;
      copy->WindowPosition->iShowCmd = c.showCmd;
      copy->WindowPosition->iNormX = 200;
      copy->WindowPosition->iNormY = 150;
      copy->WindowPosition->iNormDX = 500;
      copy->WindowPosition->iNormDY = 450;
    }
    ASSERT_EQ(OpenPinnedMenuWindow(copy, POINT{50, 60}, 0), 1);
    HWND w = nullptr;
    for (HWND h : Windows())
      if (auto* o = dynamic_cast<PinnedMenuWindow*>(WindowObjectOf(h)))
        if (o->GetModel() && o->GetModel()->Root == copy) w = h;
    ASSERT_NE(w, nullptr);
    const RECT r = WindowRect(w);
    EXPECT_EQ(r.left, c.at.x);
    EXPECT_EQ(r.top, c.at.y);
    EXPECT_EQ(IsWindowVisible(w) != 0, c.shown);
    EXPECT_LT(r.right - r.left, 500) << "sized to its entries";
    EXPECT_LT(r.bottom - r.top, 450) << "sized to its entries";
    if (c.stored) {
      ASSERT_NE(copy->WindowPosition, nullptr);
      EXPECT_EQ(copy->WindowPosition->iNormDX, r.right - r.left) << "the fitted size is stored";
      EXPECT_EQ(copy->WindowPosition->iNormDY, r.bottom - r.top);
      EXPECT_EQ(copy->WindowPosition->iShowCmd, c.showCmd) << "the show command is put back";
    } else {
      EXPECT_EQ(copy->WindowPosition, nullptr) << "no record is left on the item";
    }
    copy->Release();
    DestroyWindow(w);
    Pump(50);
  }
}

// A release that is not over the pressed entry goes through the list
// window's own handling, which also ends a capture the list took while the
// button moved over its entries.
TEST_F(MenuWindowTest, APinnedListReleaseOffThePressedEntryEndsTheListsCapture) {
  HWND w = OpenPinned(file, "Sub", POINT{100, 100});
  ASSERT_NE(w, nullptr);
  auto* list = dynamic_cast<PinnedMenuList*>(ObjectOf(w)->List);
  ASSERT_NE(list, nullptr);
  RECT entry;
  SendMessageA(list->hwnd, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&entry));
  // As a move with the button held over an ordinary entry leaves it.
  SetCapture(list->hwnd);
  list->PressedEntry = -1;
  SendMessageA(list->hwnd, WM_LBUTTONUP, 0, MAKELPARAM(entry.left + 4, (entry.top + entry.bottom) / 2));
  EXPECT_NE(GetCapture(), list->hwnd) << "the list keeps no capture after the release";
  EXPECT_EQ(list->PressedEntry, -1);
  EXPECT_EQ(SendMessageA(list->hwnd, LB_GETSEL, 1, 0), 0) << "and no selection";
  ReleaseCapture();
}

// A new pinned menu is drawn before it takes its item's icon, which follows
// as a posted message; the program's own icon of an item kind is one handle
// shared by every window showing it, whether or not a placement is stored.
TEST_F(MenuWindowTest, APinnedMenuGetsItsIconAfterItShowsAndSharesTheProgramsOwn) {
  ScopedOsKind os(2, 1);
  auto iconOf = [](HWND w) {
    HICON icon = nullptr;
    for (DWORD start = GetTickCount(); !icon && GetTickCount() - start < 3000;) {
      Pump(10);
      icon = reinterpret_cast<HICON>(SendMessageA(w, WM_GETICON, ICON_BIG, 0));
    }
    return icon;
  };
  HWND first = OpenPinned(file, "Sub", POINT{100, 100});
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(IsWindowVisible(first));
  EXPECT_FALSE(GetUpdateRect(first, nullptr, FALSE)) << "not painted when the open returns";
  const HICON icon = iconOf(first);
  ASSERT_NE(icon, nullptr) << "the window never got its icon";
  EXPECT_EQ(ObjectOf(first)->GetIcon(), icon);

  GItem* item = MenuItemFor(file, "Sub");
  GItem* copy = item->Clone();
  copy->DropLinks();
  item->Release();
  copy->WindowPosition = new WindowPosition;
  copy->WindowPosition->SetDefaults();
  copy->WindowPosition->iShowCmd = SW_SHOWNORMAL;
  copy->WindowPosition->iNormX = 300;
  copy->WindowPosition->iNormY = 200;
  ASSERT_EQ(OpenPinnedMenuWindow(copy, POINT{50, 60}, 0), 1);
  HWND second = nullptr;
  for (HWND h : Windows())
    if (auto* o = dynamic_cast<PinnedMenuWindow*>(WindowObjectOf(h)))
      if (o->GetModel() && o->GetModel()->Root == copy) second = h;
  copy->Release();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(iconOf(second), icon) << "the same item kind loaded its icon again";
  DestroyWindow(first);
  DestroyWindow(second);
  Pump(50);
}

// Only Windows 4.x gives the menu windows their taskbar buttons and makes
// them control parents.
TEST_F(MenuWindowTest, TheMenuWindowsExtendedStylesFollowTheOsKind) {
  for (int windows4 : {1, 0}) {
    ScopedOsKind os(windows4 ? 2 : 0, windows4);
    HWND hier = OpenHier();
    HWND pinned = OpenPinned(file, "Sub", POINT{100, 100});
    ASSERT_NE(hier, nullptr);
    ASSERT_NE(pinned, nullptr);
    for (HWND w : {hier, pinned}) {
      const LONG_PTR ex = GetWindowLongPtrA(w, GWL_EXSTYLE);
      const char* what = w == hier ? "hierarchical list" : "pinned menu";
      EXPECT_TRUE(ex & WS_EX_NOPARENTNOTIFY) << what << ", Windows 4.x " << windows4;
      EXPECT_EQ(ex & (WS_EX_CONTROLPARENT | WS_EX_APPWINDOW), windows4 ? WS_EX_CONTROLPARENT | WS_EX_APPWINDOW : 0)
          << what << ", Windows 4.x " << windows4;
    }
    DestroyWindow(hier);
    DestroyWindow(pinned);
    Pump(50);
  }
}

namespace {
std::vector<std::string> g_notYet;
int SeeBox(HWND, const char* text, const char*, UINT) {
  g_notYet.push_back(text);
  return IDOK;
}
}  // namespace

// The strip's parts from the left, its buttons from the right, text clipped
// before the buttons.
TEST_F(MenuWindowTest, StripPartsAndButtonsTakeTheirPlaces) {
  HWND parent = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 400, 100, nullptr, nullptr, nullptr, nullptr);
  CaptionStrip* strip = new CaptionStrip(parent);
  ASSERT_NE(strip->Window, nullptr);
  MoveWindow(strip->Window, 0, 0, 400, 20, FALSE);
  const int widths[3] = {150, 160, -1};
  ASSERT_EQ(strip->SetParts(3, widths), 1);
  strip->SetHeight(20);
  const RECT none = {0, 0, -1, 0};
  const StripPartDescription buttons[] = {
      {StripPart::KindButton, "", none, 5, 0, 55, PanelButton::ActsOnPress, nullptr},
      {StripPart::KindButton, "", none, 6, 0, 56, PanelButton::ActsOnPress, nullptr},
      {StripPart::KindButton, "", none, 8, 0, 57, PanelButton::Toggle, nullptr},
      {0xFFFFFFFFu, nullptr, none, 0, 0, 0, 0, nullptr},
  };
  ASSERT_EQ(strip->AddParts(buttons), 1);
  EXPECT_EQ(strip->CountButtonParts(), 3);
  {
    Canvas canvas(400, 20, RGB(255, 255, 255));
    strip->PaintAll(canvas.dc);
  }
  struct Case {
    const char* what;
    int index;
    int left, right;  // right -2: not checked
  } cases[] = {
      {"first text part", 0, 2, 152},   {"second", 1, 154, 314},     {"third reaches the buttons", 2, 316, -1},
      {"button 55", 3, 383, 399},       {"button 56", 4, 365, 381},  {"button 57", 5, 347, 363},
  };
  for (const Case& c : cases) {
    RECT r;
    ASSERT_EQ(strip->GetPartRect(c.index, &r), 1) << c.what;
    EXPECT_EQ(r.left, c.left) << c.what;
    EXPECT_EQ(r.right, c.right) << c.what;
    if (c.index >= 3) {
      EXPECT_EQ(r.bottom - r.top, 17) << c.what;
    }
  }
  RECT part, clipped;
  strip->GetPartRect(2, &part);
  strip->ClipPartRect(&part, &clipped);
  EXPECT_EQ(clipped.right, 332) << "text stops before the buttons";
  EXPECT_EQ(strip->ButtonAt(390, 10), 55);
  EXPECT_EQ(strip->ButtonAt(200, 10), 0) << "a text part answers 0";
  // Code 0x402: text of part 2, right-aligned.
  EXPECT_EQ(strip->SetPartText(0x402, "right"), 1);
  EXPECT_STREQ(strip->Parts[2]->Text.c_str(), "right");
  EXPECT_EQ(strip->Parts[2]->TextFlags, StripPart::TextRight);
  EXPECT_EQ(strip->SetPartText(9, "x"), 0) << "past the slots";
  DestroyWindow(parent);  // the strip goes with its window
}

TEST_F(MenuWindowTest, ButtonsActOnPressOrOnReleaseOverThemselves) {
  struct Case {
    const char* what;
    uint32_t flags;
    int kind;
    int pressed;
    int result;
  } steps[] = {{"three-state steps to 8", PanelButton::ThreeState, 2, 0, PanelButton::State2},
               {"then to 0x10", PanelButton::ThreeState | PanelButton::State2, 2, 0, PanelButton::State3},
               {"then back to none", PanelButton::ThreeState | PanelButton::State3, 2, 0, 0},
               {"a toggle flips", PanelButton::Toggle, 1, 0, PanelButton::On}};
  for (const auto& c : steps) {
    PanelButton b(c.kind, c.flags, "");
    EXPECT_EQ(b.Action(nullptr), 1) << c.what;
    EXPECT_EQ(b.ButtonFlags & (PanelButton::On | PanelButton::State2 | PanelButton::State3),
              static_cast<uint32_t>(c.result))
        << c.what;
  }
  // The command-line button of a list acts on release over itself only: its
  // pane appears then.
  WritePrivateProfileStringA("CmdLine", "SupportCmdLine", "1", ini.c_str());
  HWND w = OpenHier();
  ASSERT_NE(w, nullptr);
  MenuWindowStrip* strip = ObjectOf(w)->Strip;
  PanelButton* button = strip->FindButton(57);
  ASSERT_NE(button, nullptr);
  UpdateWindow(strip->Window);
  const int x = (button->Rect.left + button->Rect.right) / 2, y = (button->Rect.top + button->Rect.bottom) / 2;
  g_notYet.clear();
  SetMessageBoxAnswerer(SeeBox);
  SendMessageA(strip->Window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  EXPECT_EQ(PressedPartCode, 57);
  EXPECT_EQ(ObjectOf(w)->CommandLine, nullptr) << "nothing on press";
  SendMessageA(strip->Window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, y));
  EXPECT_EQ(CurrentPartCode, 0) << "drawn released off the button";
  SendMessageA(strip->Window, WM_LBUTTONUP, 0, MAKELPARAM(5, y));
  EXPECT_EQ(ObjectOf(w)->CommandLine, nullptr) << "released elsewhere: cancelled";
  EXPECT_EQ(PressedPartCode, 0);
  SendMessageA(strip->Window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  SendMessageA(strip->Window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  EXPECT_NE(ObjectOf(w)->CommandLine, nullptr) << "released over itself: acts";
  EXPECT_TRUE(g_notYet.empty()) << "no box: the pane is there";
  SetMessageBoxAnswerer(nullptr);
}

namespace {
RECT g_historyRect;
int g_pressedWhileOpen = 0;
void CALLBACK SeeHistoryAndClose(HWND, UINT, UINT_PTR, DWORD) {
  HWND menuWindow = FindWindowA("#32768", nullptr);
  if (!menuWindow || !IsWindowVisible(menuWindow)) return;
  GetWindowRect(menuWindow, &g_historyRect);
  g_pressedWhileOpen = PressedPartCode;
  EndMenu();
}
}  // namespace

// The history button acts on the press: its menu drops down at once, above
// the button and from its left edge, with the button drawn pressed, and no
// release is needed.
TEST_F(MenuWindowTest, TheHistoryButtonOpensItsMenuOnThePress) {
  HWND w = OpenHier();
  ASSERT_NE(w, nullptr);
  MenuWindowStrip* strip = ObjectOf(w)->Strip;
  ASSERT_NE(strip, nullptr);
  GItem* container = new INIItem;
  container->Label = "Seen";
  container->Cmd = file.c_str();
  strip->PushHistory(container);
  container->Release();
  PanelButton* button = strip->FindButton(55);
  ASSERT_NE(button, nullptr);
  UpdateWindow(strip->Window);
  const int x = (button->Rect.left + button->Rect.right) / 2, y = (button->Rect.top + button->Rect.bottom) / 2;
  POINT corner = {button->Rect.left, button->Rect.top};
  ClientToScreen(strip->Window, &corner);
  SetRectEmpty(&g_historyRect);
  g_pressedWhileOpen = 0;
  const UINT_PTR timer = SetTimer(nullptr, 0, 100, SeeHistoryAndClose);
  SendMessageA(strip->Window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  KillTimer(nullptr, timer);
  ASSERT_FALSE(IsRectEmpty(&g_historyRect)) << "the menu opened on the press";
  EXPECT_EQ(g_pressedWhileOpen, 55) << "drawn pressed while open";
  EXPECT_LE(std::abs(g_historyRect.left - corner.x), 1);
  EXPECT_LE(std::abs(g_historyRect.bottom - corner.y), 1) << "above the button";
  EXPECT_EQ(PressedPartCode, 0) << "the press ended with the menu";
  Pump(700);
}

namespace {
GItem* Container(const char* label, const char* cmd, bool dirEntry = false) {
  GItem* item = new INIItem;
  item->Label = label;
  item->Cmd = cmd;
  item->IsDirEntry = dirEntry;
  return item;
}
}  // namespace

TEST_F(MenuWindowTest, TheHistoryKeepsTwentyContainersNewestFirst) {
  HistoryButton history(5, PanelButton::ActsOnPress, "", nullptr);
  auto push = [&history](const char* label, const char* cmd, bool dir = false) {
    GItem* item = Container(label, cmd, dir);
    history.Push(item);
    item->Release();
  };
  push("A", "a");
  push("B", "b");
  push("C", "c");
  struct Case {
    const char* what;
    const char* label;
    const char* cmd;
    bool dir;
    const char* expected;
  } cases[] = {
      {"the newest again changes nothing", "C", "c", false, "C|B|A"},
      {"an older one moves to the front", "A", "a", false, "A|C|B"},
      {"a drive path becomes the label", "Docs", "C:\\docs", true, "C:\\docs|A|C|B"},
      {"a path without drive keeps its label", "Rel", "rel\\dir", true, "Rel|C:\\docs|A|C|B"},
  };
  for (const Case& c : cases) {
    push(c.label, c.cmd, c.dir);
    EXPECT_EQ(Labels(history.History), c.expected) << c.what;
  }
  for (int i = 0; i < 20; ++i) push(("N" + std::to_string(i)).c_str(), ("n" + std::to_string(i)).c_str());
  EXPECT_EQ(history.Count(), 20) << "the 21st drops the oldest";
  EXPECT_STREQ(history.History->Label.c_str(), "N19");
  GItem* newest = history.Pop();
  ASSERT_NE(newest, nullptr);
  EXPECT_STREQ(newest->Label.c_str(), "N19");
  EXPECT_EQ(newest->Next, nullptr);
  newest->Release();
  EXPECT_EQ(history.Count(), 19);
}

// A right click on a strip button shows its tooltip, with the text of the
// button's kind, for the strip under the pointer.
TEST_F(MenuWindowTest, ARightClickOnAButtonShowsItsTooltip) {
  WritePrivateProfileStringA("CmdLine", "SupportCmdLine", "1", ini.c_str());
  HWND w = OpenHier();
  ASSERT_NE(w, nullptr);
  MenuWindowStrip* strip = ObjectOf(w)->Strip;
  UpdateWindow(strip->Window);
  // The tip shows for the window under the pointer.
  SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  struct Case {
    int id;
    const char* text;
  } cases[] = {
      {55, "Go back to a menu shown before"},
      {56, "Go to a directory"},
      {57, "Run"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    PanelButton* button = strip->FindButton(c.id);
    ASSERT_NE(button, nullptr);
    char tip[260];
    EXPECT_STREQ(button->GetTooltip(tip, sizeof tip), c.text);
    const int x = (button->Rect.left + button->Rect.right) / 2, y = (button->Rect.top + button->Rect.bottom) / 2;
    POINT at = {x, y};
    ClientToScreen(strip->Window, &at);
    SetCursorPos(at.x, at.y);
    Pump(50);
    SendMessageA(strip->Window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, y));
    HWND shown = nullptr;
    for (int i = 0; i < 100 && !shown; ++i) {
      Pump(20);
      HWND t = FindWindowA("ZToolTip", nullptr);
      if (t && IsWindowVisible(t)) shown = t;
    }
    EXPECT_NE(shown, nullptr) << "no tooltip";
    const ToolTipRecord* current = CurrentToolTip();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->tool, strip->Window);
    EXPECT_STREQ(current->text ? current->text : "", c.text);
    EXPECT_EQ(PressedPartCode, 0) << "a right click presses nothing";
    if (shown) ShowWindow(shown, SW_HIDE);
    Pump(20);
  }
}

namespace {
RECT g_popupRect;

// A timer callback: the rectangle of the popup menu shown, then closes it.
void CALLBACK MeasurePopupAndClose(HWND, UINT, UINT_PTR, DWORD) {
  HWND menuWindow = FindWindowA("#32768", nullptr);
  if (!menuWindow || !IsWindowVisible(menuWindow)) return;
  GetWindowRect(menuWindow, &g_popupRect);
  EndMenu();
}
}  // namespace

// The debounce of the pinned list's popups: a second one within the
// double-click time is refused, and an attempt refused for another reason
// starts no debounce.
TEST_F(MenuWindowTest, PinnedListPopupsAreRefusedWithinTheDoubleClickTime) {
  HWND w = OpenPinned(file, "Sub", POINT{100, 100});
  ASSERT_NE(w, nullptr);
  auto* list = dynamic_cast<PinnedMenuList*>(ObjectOf(w)->List);
  ASSERT_NE(list, nullptr);
  const int savedMark = Config.MenuWMPopupOverSubMark, savedWide = Config.MenuWMPopupOverSubMarkWide;
  RECT entry;
  SendMessageA(list->hwnd, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&entry));
  MapWindowPoints(list->hwnd, nullptr, reinterpret_cast<POINT*>(&entry), 2);
  SetCursorPos(entry.left + 2, (entry.top + entry.bottom) / 2);
  Config.MenuWMPopupOverSubMark = 1;
  Config.MenuWMPopupOverSubMarkWide = 20;
  SubmenuOpenTime = static_cast<DWORD>(-1);
  EXPECT_EQ(list->OpenSubmenu(2, 1), 0) << "left of the sub-mark";
  EXPECT_EQ(SubmenuOpenTime, static_cast<DWORD>(-1)) << "a refused attempt starts no debounce";
  EXPECT_EQ(list->OpenSubmenu(0, 0), 0) << "an entry without a submenu";
  EXPECT_EQ(SubmenuOpenTime, static_cast<DWORD>(-1));
  Config.MenuWMPopupOverSubMark = savedMark;
  Config.MenuWMPopupOverSubMarkWide = savedWide;
  SubmenuOpenTime = GetTickCount();
  EXPECT_EQ(list->OpenSubmenu(2, 0), 0) << "within the double-click time of the last one";
  EXPECT_EQ(FindWindowA("#32768", nullptr), nullptr);
  // The same entry opens once the double-click time has passed.
  SubmenuOpenTime = GetTickCount() - GetDoubleClickTime() - 100;
  SetRectEmpty(&g_popupRect);
  const UINT_PTR timer = SetTimer(nullptr, 0, 100, MeasurePopupAndClose);
  EXPECT_EQ(list->OpenSubmenu(2, 0), 1) << "after the double-click time";
  KillTimer(nullptr, timer);
  EXPECT_FALSE(IsRectEmpty(&g_popupRect)) << "the popup was shown";
  EXPECT_EQ(SubmenuOpenTime, static_cast<DWORD>(-1)) << "a closed popup ends the debounce";
  Pump(700);
  EXPECT_EQ(CurrentPopup, nullptr) << "the manager released the closed popup";
  SubmenuOpenTime = static_cast<DWORD>(-1);
}

// Before Windows 4.x the popup of a pinned list's submenu entry opens 7
// pixels further left, and a release on the entry whose popup is open is
// swallowed unless it is a replayed click.
TEST_F(MenuWindowTest, PinnedListSubmenusFollowTheOsKind) {
  HWND w = OpenPinned(file, "Sub", POINT{100, 100});
  ASSERT_NE(w, nullptr);
  SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  auto* list = dynamic_cast<PinnedMenuList*>(ObjectOf(w)->List);
  ASSERT_NE(list, nullptr);
  RECT entry;
  SendMessageA(list->hwnd, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&entry));
  MapWindowPoints(list->hwnd, nullptr, reinterpret_cast<POINT*>(&entry), 2);
  struct PlaceCase {
    int windows4, osKind;
    int left;  // the popup's left edge, from the entry's right edge
  } places[] = {
      {1, 2, -5},
      {0, 0, -12},
  };
  for (const PlaceCase& c : places) {
    SCOPED_TRACE(c.windows4);
    ScopedOsKind os(c.osKind, c.windows4);
    SubmenuOpenTime = static_cast<DWORD>(-1);
    SetRectEmpty(&g_popupRect);
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, MeasurePopupAndClose);
    EXPECT_EQ(list->OpenSubmenu(2, 0), 1);
    KillTimer(nullptr, timer);
    ASSERT_FALSE(IsRectEmpty(&g_popupRect)) << "the popup was shown";
    EXPECT_LE(std::abs(g_popupRect.left - (entry.right + c.left)), 1);
    EXPECT_LE(std::abs(g_popupRect.top - entry.top), 1);
    Pump(700);
  }
  // The mouse hook on a release while a popup is open.
  SendMessageA(list->hwnd, LB_SETSEL, TRUE, 2);
  SendMessageA(list->hwnd, LB_SETCURSEL, 2, 0);
  struct ReleaseCase {
    const char* what;
    int windows4, replayed, index;
    uint32_t swallowed;
  } releases[] = {
      {"before 4.x, on the open entry", 0, 0, 2, 1},
      {"before 4.x, a replayed click", 0, 1, 2, 0},
      {"before 4.x, on another entry", 0, 0, 0, 0},
      {"on 4.x, on the open entry", 1, 0, 2, 0},
  };
  for (const ReleaseCase& c : releases) {
    ScopedOsKind os(c.windows4 ? 2 : 0, c.windows4);
    ClickReplayed = c.replayed;
    RECT r;
    SendMessageA(list->hwnd, LB_GETITEMRECT, static_cast<WPARAM>(c.index), reinterpret_cast<LPARAM>(&r));
    MapWindowPoints(list->hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    HookEvent event = {};
    event.mouse.x = (r.left + r.right) / 2;
    event.mouse.y = (r.top + r.bottom) / 2;
    event.mouse.window = reinterpret_cast<uintptr_t>(list->hwnd);
    event.mouse.message = WM_LBUTTONUP;
    EXPECT_EQ(SubmenuMouseHook(7, 0, &event, reinterpret_cast<uintptr_t>(list)), c.swallowed) << c.what;
  }
  ClickReplayed = 0;
}

namespace {
// The conversion letters of a wsprintf format, in order ("%%" skipped).
std::string Conversions(const std::string& format) {
  std::string letters;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    size_t j = i + 1;
    while (j < format.size() && std::strchr("-+ #0123456789.l", format[j])) ++j;
    if (j < format.size() && format[j] != '%') letters += format[j];
    i = j;
  }
  return letters;
}
}  // namespace

// The status texts are wsprintf formats: the count and size of the
// selection, and the size, entry count and free space of the directory.
TEST_F(MenuWindowTest, TheStatusFormatsTakeTheirValuesInOrder) {
  EXPECT_EQ(Conversions(Language(IDL_STATUS_SELECTION)), "ds");
  EXPECT_EQ(Conversions(Language(IDL_STATUS_DIRECTORY)), "sds");
  HWND w = OpenHier();
  ASSERT_NE(w, nullptr);
  MenuWindow* object = ObjectOf(w);
  SendMessageA(object->List->hwnd, LB_SETSEL, TRUE, 0);
  SendMessageA(object->List->hwnd, LB_SETSEL, TRUE, 1);
  object->Strip->UpdateStatus(object->GetModel());
  char expected[260];
  wsprintfA(expected, Language(IDL_STATUS_SELECTION).c_str(), 2, "0");
  EXPECT_STREQ(object->Strip->Parts[0]->Text.c_str(), expected);
  EXPECT_STREQ(object->Strip->Parts[1]->Text.c_str(), "") << "a menu file is no directory";
  EXPECT_STREQ(object->Strip->Parts[2]->Text.c_str(), "") << "no path for two entries";
}

namespace {
std::string Formatted(const std::string& format, const std::string& a, int b, const std::string& c) {
  char text[600];
  wsprintfA(text, format.c_str(), a.c_str(), b, c.c_str());
  return text;
}

void WriteSized(const std::string& path, size_t size) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  std::string bytes(size, 'x');
  DWORD put = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(size), &put, nullptr);
  CloseHandle(h);
}
std::string Thousands(int64_t n) {
  char out[64];
  FormatThousands(n, out);
  return out;
}
}  // namespace

// In a directory's list: the selection's count and bytes, the directory's
// kilobytes, entries and free megabytes, and the one selected file's path.
TEST_F(MenuWindowTest, TheStatusOfADirectoryListNamesItsSizeEntriesFreeSpaceAndTheFile) {
  const std::string folder = dir.File("files");
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  const struct { const char* name; int bytes; } files[] = {{"a.txt", 2048}, {"b.txt", 3072}};
  for (const auto& f : files) {
    FILE* out = std::fopen((folder + "\\" + f.name).c_str(), "wb");
    ASSERT_NE(out, nullptr);
    const std::string bytes(static_cast<size_t>(f.bytes), 'x');
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
  }
  GItem* shown = NewSubDirItem(folder.c_str());
  ASSERT_NE(shown, nullptr);
  dynamic_cast<SubDirItem*>(shown)->InitItemPart();
  ASSERT_TRUE(OpenHierListWindow(shown));
  shown->Release();
  HWND w = nullptr;
  for (HWND h : Windows())
    if (ObjectOf(h) && ObjectOf(h)->GetModel() && ObjectOf(h)->GetModel()->Root == shown) w = h;
  ASSERT_NE(w, nullptr);
  MenuWindow* object = ObjectOf(w);
  ItemListModel* model = object->GetModel();
  int a = -1, b = -1;
  for (int i = 0; model->ItemAt(i); ++i) {
    if (model->ItemAt(i)->Cmd.c_str() == folder + "\\a.txt") a = i;
    if (model->ItemAt(i)->Cmd.c_str() == folder + "\\b.txt") b = i;
  }
  ASSERT_NE(a, -1);
  ASSERT_NE(b, -1);
  // The free space may move while the test runs: either reading will do.
  auto freeMegabytes = [&] { return Thousands(GetDriveFreeBytes(folder.c_str()) >> 20); };
  const std::string format = Language(IDL_STATUS_DIRECTORY);
  struct Case {
    const char* what;
    std::vector<int> selected;
    int count, bytes;
    std::string path;
  } cases[] = {
      {"one file", {a}, 1, 2048, folder + "\\a.txt"},
      {"both files", {a, b}, 2, 5120, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SendMessageA(object->List->hwnd, LB_SETSEL, FALSE, -1);
    for (int i : c.selected) SendMessageA(object->List->hwnd, LB_SETSEL, TRUE, i);
    const std::string before = freeMegabytes();
    object->Strip->UpdateStatus(model);
    const std::string after = freeMegabytes();
    char expected[260];
    wsprintfA(expected, Language(IDL_STATUS_SELECTION).c_str(), c.count, Thousands(c.bytes).c_str());
    EXPECT_STREQ(object->Strip->Parts[0]->Text.c_str(), expected);
    const std::string directory = object->Strip->Parts[1]->Text.c_str();
    EXPECT_TRUE(directory == Formatted(format, "5", 2, before) || directory == Formatted(format, "5", 2, after))
        << directory << " (free " << before << " MB)";
    EXPECT_EQ(std::string(object->Strip->Parts[2]->Text.c_str()), c.path);
  }
}

// The status strip of a directory's list counts the sizes its entries hold
// from the listing: a file that grows on disk afterwards leaves the strip
// as it was, for the selected entry and for the directory's total.
TEST_F(MenuWindowTest, TheStatusTakesTheSizesTheListedEntriesHold) {
  TempDir listed;
  WriteSized(listed.File("A.DAT"), 3000);
  WriteSized(listed.File("B.DAT"), 5000);
  GItem* shown = NewSubDirItem(listed.path.c_str());
  dynamic_cast<SubDirItem*>(shown)->InitItemPart();
  dynamic_cast<SubDirItem*>(shown)->Filter.bWithUpperDirs = 0;
  shown->SubItemFlags->bShowWithIcons = 0;
  const std::vector<HWND> before = Windows();
  ASSERT_TRUE(OpenHierListWindow(shown));
  shown->Release();
  HWND w = nullptr;
  for (HWND found : Windows())
    if (std::find(before.begin(), before.end(), found) == before.end()) w = found;
  ASSERT_NE(w, nullptr);
  MenuWindow* object = ObjectOf(w);
  ItemListModel* model = object->GetModel();
  int index = -1;
  for (int i = 0; GItem* item = model->ItemAt(i); ++i) {
    char label[MAX_PATH];
    if (lstrcmpiA(item->GetLabel(label), "A.DAT") == 0) index = i;
  }
  ASSERT_GE(index, 0);
  SendMessageA(object->List->hwnd, LB_SETSEL, TRUE, index);
  SendMessageA(object->List->hwnd, LB_SETCARETINDEX, index, 0);
  WriteSized(listed.File("A.DAT"), 200000);  // changed behind the list's back
  object->Strip->UpdateStatus(model);
  char expected[260];
  wsprintfA(expected, Language(IDL_STATUS_SELECTION).c_str(), 1, Thousands(3000).c_str());
  EXPECT_STREQ(object->Strip->Parts[0]->Text.c_str(), expected) << "the selected entry's size from its listing";
  wsprintfA(expected, Language(IDL_STATUS_DIRECTORY).c_str(), Thousands(8000 / 1024).c_str(), 2, "|");
  const std::string directory = object->Strip->Parts[1]->Text.c_str();
  const std::string head(expected, std::strchr(expected, '|'));
  EXPECT_EQ(directory.substr(0, head.size()), head) << "the directory's total from the listed entries: " << directory;
}

namespace {
// Refuses the creation of every list box on this thread while installed.
LRESULT CALLBACK RefuseListBoxes(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    auto* create = reinterpret_cast<CBT_CREATEWNDA*>(lParam);
    const char* cls = create && create->lpcs ? create->lpcs->lpszClass : nullptr;
    if (cls && !IS_INTRESOURCE(cls) && lstrcmpiA(cls, "LISTBOX") == 0) return 1;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
}  // namespace

// A menu window whose list box cannot be made is not left behind hidden:
// the open fails, no window stays, and the torn-off entries the caller
// then releases are all freed.
TEST_F(MenuWindowTest, AWindowWithoutItsListFailsToOpenAndLeavesNothing) {
  for (bool pinned : {true, false}) {
    SCOPED_TRACE(pinned ? "pinned menu" : "hierarchical list");
    const std::vector<HWND> before = Windows();
    GItem* item = MenuItemFor(file, "Sub");
    GItem* copy = item->Clone();
    copy->DropLinks();
    item->Release();
    copy->Expand();  // the entries torn off with the submenu
    ASSERT_NE(copy->FirstChild, nullptr);
    HHOOK hook = SetWindowsHookExA(WH_CBT, RefuseListBoxes, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    const int made = pinned ? OpenPinnedMenuWindow(copy, POINT{80, 80}, 0) : OpenHierListWindow(copy);
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(made, 0) << "the open reports the failure";
    Pump(50);
    EXPECT_EQ(Windows().size(), before.size()) << "no hidden window stays";
    // What a caller does when the open failed.
    if (!made) ReleaseItemChain(copy);
    copy->Release();
  }
}

namespace {
std::string g_historyShown;
UINT_PTR g_historyTimer = 0;
HWND g_historyOwner = nullptr;

// Once the history menu shows: its entries as text, then 's' chooses the
// entry of the submenu "Sub".
void CALLBACK DumpHistoryAndChoose(HWND, UINT, UINT_PTR, DWORD) {
  HWND menuWindow = FindWindowA("#32768", nullptr);
  if (!menuWindow || !IsWindowVisible(menuWindow)) return;
  KillTimer(nullptr, g_historyTimer);
  g_historyTimer = 0;
  g_historyShown = DumpMenu(reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0)));
  PostMessageA(g_historyOwner, WM_CHAR, 's', 0);
}

// The labels of the list's entries, "|" between them.
std::string ListLabels(ItemListWindow* list) {
  std::string s;
  const int count = static_cast<int>(SendMessageA(list->hwnd, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    GItem* item = list->Model->ItemAt(i);
    if (!s.empty()) s += "|";
    s += item ? item->Label.c_str() : "?";
  }
  return s;
}

int IndexOfLabel(ItemListWindow* list, const char* label) {
  const int count = static_cast<int>(SendMessageA(list->hwnd, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i)
    if (GItem* item = list->Model->ItemAt(i); item && !std::strcmp(item->Label.c_str(), label)) return i;
  return -1;
}
}  // namespace

// A list browsed into two submenus: the history button drops down the
// containers shown before, newest first; choosing one shows that menu in
// the list again and puts the one left behind in front of the history.
// The strip's status follows the selections the list sets itself.
TEST_F(MenuWindowTest, TheHistoryMenuBrowsesBackIntoAContainerShownBefore) {
  // Each submenu in a file of its own: the history tells containers apart
  // by their command.
  const std::string inner = dir.File("INNER.MNU"), deeper = dir.File("DEEPER.MNU");
  WriteMenu(file, "Sub", {{0, "Alpha", "a.exe"}, {0, "Beta", "b.exe"}, {1, "Inner", inner}});
  WriteMenu(inner, "Inner", {{0, "Deep", "d.exe"}, {1, "Deeper", deeper}});
  WriteMenu(deeper, "Deeper", {{0, "Bottom", "x.exe"}});
  HWND w = OpenHier();
  ASSERT_NE(w, nullptr);
  MenuWindow* object = ObjectOf(w);
  ItemListWindow* list = object->List;
  MenuWindowStrip* strip = object->Strip;
  ASSERT_NE(list, nullptr);
  ASSERT_NE(strip, nullptr);
  ASSERT_TRUE(list->BrowseInto(list->Model->ItemAt(IndexOfLabel(list, "Inner"))));
  ASSERT_TRUE(list->BrowseInto(list->Model->ItemAt(IndexOfLabel(list, "Deeper"))));
  EXPECT_EQ(ListLabels(list), "Bottom");
  auto* history = static_cast<HistoryButton*>(strip->FindButton(55));
  ASSERT_NE(history, nullptr);
  EXPECT_EQ(Labels(history->History), "Inner|Sub");

  // The button drops its menu down as soon as it is pressed.
  UpdateWindow(strip->Window);
  const int x = (history->Rect.left + history->Rect.right) / 2, y = (history->Rect.top + history->Rect.bottom) / 2;
  g_historyShown.clear();
  g_historyOwner = w;
  g_historyTimer = SetTimer(nullptr, 0, 100, DumpHistoryAndChoose);
  SendMessageA(strip->Window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  KillTimer(nullptr, g_historyTimer);
  EXPECT_EQ(g_historyShown, "Inner|Sub") << "the history, newest first, without a head entry";
  EXPECT_EQ(PressedPartCode, 0);
  for (int i = 0; i < 100 && ListLabels(list) != "Alpha|Beta|Inner"; ++i) Pump(20);
  EXPECT_EQ(ListLabels(list), "Alpha|Beta|Inner") << "the chosen container is shown";
  EXPECT_STREQ(list->Model->Root->Label.c_str(), "Sub");
  EXPECT_EQ(Labels(history->History), "Deeper|Inner|Sub") << "the container left behind comes first";

  // The status texts follow the selection that the list sets.
  char expected[260];
  wsprintfA(expected, Language(IDL_STATUS_SELECTION).c_str(), 1, "0");
  EXPECT_STREQ(strip->Parts[0]->Text.c_str(), expected) << "browsing selected one entry";
  SelectListItem(list, 1, 1);
  wsprintfA(expected, Language(IDL_STATUS_SELECTION).c_str(), 2, "0");
  EXPECT_STREQ(strip->Parts[0]->Text.c_str(), expected) << "a second entry selected";
  Pump(700);
}

// The history submenu reaches its button only while the button exists:
// afterwards the submenu builds nothing and its entries open nothing.
TEST_F(MenuWindowTest, AHistoryEntryOfAButtonThatWentOpensNothing) {
  auto* button = new HistoryButton(5, PanelButton::ActsOnPress, "", nullptr);
  for (const char* label : {"One", "Two"}) {
    GItem* item = Container(label, label);
    button->Push(item);
    item->Release();
  }
  GItem* submenu = CreateInternalSubItem("MNU_CONTHISTSTACK", nullptr, "History");
  ASSERT_NE(submenu, nullptr);
  AsCommandItem(submenu)->Param = new HistoryButtonParam(button);
  EXPECT_EQ(BuildHistoryMenu(submenu), 1);
  EXPECT_EQ(Labels(submenu->FirstChild), "Two|One");
  GItem* entry = submenu->FirstChild;
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->Origin, submenu);
  EXPECT_EQ(entry->Level, submenu->Level + 1);
  auto* ref = dynamic_cast<ItemRefParam*>(AsCommandItem(entry)->Param);
  ASSERT_NE(ref, nullptr);
  EXPECT_STREQ(ref->Item()->Label.c_str(), "Two");
  EXPECT_EQ(OpenHistoryEntry(entry), 0) << "a button without a list window browses nothing";
  // A copy of the submenu still leads to the button.
  GItem* copy = submenu->Clone();
  auto* copied = dynamic_cast<HistoryButtonParam*>(AsCommandItem(copy)->Param);
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->Button(), button);
  delete button;
  EXPECT_EQ(copied->Button(), nullptr) << "the button went";
  EXPECT_EQ(OpenHistoryEntry(entry), 0);
  GItem* again = CreateInternalSubItem("MNU_CONTHISTSTACK", nullptr, "History");
  AsCommandItem(again)->Param = copied->Clone();
  EXPECT_EQ(BuildHistoryMenu(again), 0);
  EXPECT_EQ(again->FirstChild, nullptr);
  again->Release();
  copy->DropLinks();
  copy->Release();
  ReleaseItemChain(submenu);
  submenu->Release();
}

namespace {
std::vector<std::string> g_panelRuns;
}  // namespace

// "To panel" on a pinned menu: the menu's root in a "ZPanel" window at the
// left top with the work area's width and 64 pixels high, or at the root's
// placement; the pinned menu closes. F12 in the panel reads the edited menu
// file and shows its row. Any other window gets no panel.
// "Open in browser" of a pinned menu or a hierarchical list opens a
// Browser on its root and closes the menu window before it answers;
// another window is left alone.
TEST_F(MenuWindowTest, AMenuWindowOpensItsRootInABrowserAndCloses) {
  WriteMenu(file, "Brw", {{0, "Alpha", "a.exe"}, {0, "Beta", "b.exe"}});
  FlushMenuFileCache();
  const long live = GItem::LiveItems();
  for (int form = 0; form < 2; ++form) {
    SCOPED_TRACE(form ? "hierarchical list" : "pinned menu");
    HWND w = form ? OpenHier("Brw") : OpenPinned(file, "Brw", POINT{50, 60});
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(OpenWindowInBrowser(w), 1);
    EXPECT_FALSE(IsWindow(w)) << "closed before the command returns";
    HWND browser = FindWindowA(kBrowserClassName, "Brw");
    ASSERT_NE(browser, nullptr);
    ZWindow* object = WindowObjectOf(browser);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->windowKindFlags & BrowserWindow::KindBrowser);
    SendMessageA(browser, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(browser));
  }
  FlushMenuFileCache();
  EXPECT_EQ(GItem::LiveItems(), live) << "the clones are let go";
  HWND plain = CreateWindowExA(0, "STATIC", "plain", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(OpenWindowInBrowser(plain), 0);
  EXPECT_TRUE(IsWindow(plain));
  DestroyWindow(plain);
}

TEST_F(MenuWindowTest, APinnedMenuOpensAsAPanelOfItsButtons) {
  SIZE work = {0, 0};
  GetWorkAreaSize(&work);
  struct Case {
    const char* what;
    bool placed;
    POINT at;
  } cases[] = {{"no placement", false, {0, 0}}, {"the root's placement", true, {100, 200}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WritePrivateProfileStringA("Pan", nullptr, nullptr, file.c_str());
    WriteMenu(file, "Pan", {{0, "Alpha", "a.exe"}, {0, "Beta", "b.exe"}});
    FlushMenuFileCache();
    HWND w = OpenPinned(file, "Pan", POINT{50, 60});
    ASSERT_NE(w, nullptr);
    if (c.placed) {
      GItem* root = ObjectOf(w)->GetItemAt(-1, 0);
      ASSERT_NE(root, nullptr);
      root->WindowPosition = new WindowPosition;
      root->WindowPosition->iShowCmd = SW_SHOWNORMAL;
      root->WindowPosition->iNormX = c.at.x;
      root->WindowPosition->iNormY = c.at.y;
    }
    EXPECT_EQ(OpenWindowAsPanel(w), 1);
    HWND panel = FindWindowA("ZPanel", "Pan");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(IsWindowVisible(panel));
    if (App.isWindows4) {
      EXPECT_EQ(GetWindowLongPtrA(panel, GWL_EXSTYLE) & 0x10080, 0x10080);
    }
    const RECT r = WindowRect(panel);
    EXPECT_EQ(r.left, c.at.x);
    EXPECT_EQ(r.top, c.at.y);
    EXPECT_EQ(r.right - r.left, work.cx);
    EXPECT_EQ(r.bottom - r.top, 64);
    EXPECT_TRUE(testsupport::PumpUntil([w] { return !IsWindow(w); }, 3000)) << "the pinned menu closes";
    auto* object = dynamic_cast<ZPanel*>(WindowObjectOf(panel));
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object->Bar, nullptr);
    EXPECT_EQ(object->GetModel(), object->Bar);
    auto labels = [object] {
      std::string s;
      for (BarButton* b = object->Bar->Buttons; b; b = b->Next) s += std::string(b->Item->Label.c_str()) + "|";
      return s;
    };
    EXPECT_EQ(labels(), "Alpha|Beta|");
    if (!c.placed) {
      // A click on a button runs its item once; so does a double click,
      // whose second press the panel keeps from the bar.
      RECT b;
      ASSERT_EQ(object->Bar->GetItemRect(0, &b), 1);
      const LPARAM at = MAKELPARAM(b.left + 2, b.top + 2);
      g_panelRuns.clear();
      SetItemExecutionObserver([](GItem* item, GItem*) { g_panelRuns.push_back(item->Label.c_str()); });
      for (UINT m : {WM_LBUTTONDOWN, WM_LBUTTONUP}) SendMessageA(panel, m, m == WM_LBUTTONDOWN ? MK_LBUTTON : 0, at);
      EXPECT_EQ(g_panelRuns, std::vector<std::string>{"Alpha"}) << "a click";
      g_panelRuns.clear();
      for (UINT m : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
        SendMessageA(panel, m, m == WM_LBUTTONUP ? 0 : MK_LBUTTON, at);
      EXPECT_EQ(g_panelRuns, std::vector<std::string>{"Alpha"}) << "a double click";
      SetItemExecutionObserver(nullptr);
    }
    WriteMenu(file, "Pan", {{0, "Alpha", "a.exe"}, {0, "Beta", "b.exe"}, {0, "Gamma", "g.exe"}});
    SendMessageA(panel, WM_KEYDOWN, VK_F12, 0);
    EXPECT_EQ(labels(), "Alpha|Beta|Gamma|");
    EXPECT_TRUE(IsWindow(panel));
    DestroyWindow(panel);
  }
  HWND plain = CreateWindowExA(0, "STATIC", "plain", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(OpenWindowAsPanel(plain), 0);
  DestroyWindow(plain);
  EXPECT_EQ(FindWindowA("ZPanel", nullptr), nullptr);
}
