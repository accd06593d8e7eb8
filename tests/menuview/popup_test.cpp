// The popup menu model: native menus built from menu files as they open,
// the title entry, the overflow split of long menus, columns, access keys,
// and a real tracking that paints, runs the chosen entry and frees all.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "MenuTestSupport.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "program/TriggerWindow.h"
#include "app/WinUtil.h"
#include "app/window/FrameElements.h"
#include "app/window/WindowFrame.h"
#include "base/Messages.h"
#include "base/MsgBox.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "items/ItemExecution.h"
#include "items/ItemTree.h"
#include "items/MenuFileCache.h"
#include "items/MoreItem.h"
#include "items/SimpleItems.h"
#include "menuview/DrawStyle.h"
#include "menuview/ItemListWindow.h"
#include "draw/GdiHandles.h"
#include "menuview/MenuWindows.h"
#include "menuview/PopupMenu.h"

using namespace menutest;

namespace {

// Labels are the prefix and a number from 1 to n, so Numbered(2, "A") gives A1 and A2, with the
// commands prog1.exe and prog2.exe.
std::vector<Entry> Numbered(int n, const char* prefix = "Entry ") {
  std::vector<Entry> entries;
  for (int i = 1; i <= n; ++i) entries.push_back({0, prefix + std::to_string(i), "prog" + std::to_string(i) + ".exe"});
  return entries;
}

// A dump joins its entries with bars, so the count is the bars plus one: "Main|Alpha" gives 2. The
// empty dump needs its own case, or it would count as 1.
int CountOf(const std::string& dump) {
  if (dump.empty()) return 0;
  int n = 1;
  for (char c : dump) n += c == '|';
  return n;
}

// Owns the model and the trigger window that a test makes, so that a test which stops early at an
// ASSERT still has them freed. Item and GDI object counts are taken before and after each test.
class PopupTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureMenuEnvironment();
    // Flushed before counting here and again in TearDown, so both counts are taken with the cache
    // in the same state.
    FlushMenuFileCache();
    live_ = GItem::LiveItems();
    gdi_ = GdiLiveObjects();
    savedDir_ = Config.ConfigDir.c_str();
    Config.ConfigDir = dir.path.c_str();
    file = dir.File("TEST.MNU");
    SubmenuOpenBlocked = 0;  // as at the start of a tracking
  }
  void TearDown() override {
    if (trigger) {
      DestroyWindow(trigger->hwnd);
      // The hook manager is global, so a pointer left here would lead the next test to a destroyed
      // window.
      HookManager.triggerWindow = nullptr;
    }
    if (model) {
      // The native menu is reached through the model's root, so it has to be destroyed before the
      // model is released.
      if (model->Root && model->Root->NativeMenu) DestroyMenu(model->Root->NativeMenu);
      model->Release();
    }
    FlushMenuFileCache();
    Config.ConfigDir = savedDir_.c_str();
    EXPECT_EQ(GItem::LiveItems(), live_) << "items leaked or freed twice";
    EXPECT_EQ(GdiLiveObjects(), gdi_) << "GDI objects leaked";
  }
  // The model on the section's submenu with its native menu expanded.
  HMENU Open(const std::string& section, const std::vector<Entry>& entries) {
    WriteMenu(file, section, entries);
    GItem* root = MenuItemFor(file, section);
    model = new PopupMenuModel(root, &GlobalDrawStyle);
    // The model keeps its own reference to the root, as the next line relies on, so the test's
    // reference can go.
    root->Release();
    // ExpandSubmenu gets a native handle and fills the item that carries it, so the root must have
    // its handle before the call.
    model->Root->NativeMenu = CreatePopupMenu();
    model->ExpandSubmenu(model->Root->NativeMenu);
    return model->Root->NativeMenu;
  }
  // The hidden trigger window that opens the menus; gone after the test.
  GlobalMouseWindow* MakeTriggerWindow() {
    trigger = GlobalMouseWindow::CreateTriggerWindow();
    // Code that opens menus finds the window through the hook manager, and so does MenuOwner in
    // this file.
    HookManager.triggerWindow = trigger;
    return trigger;
  }
  TempDir dir;
  std::string file;
  GlobalMouseWindow* trigger = nullptr;
  PopupMenuModel* model = nullptr;
  long live_ = 0, gdi_ = 0;
  std::string savedDir_;
};

}  // namespace

TEST_F(PopupTest, OpeningFillsTheMenuWithItsTitleAndEntries) {
  // Written to the same file as "Main", whose third entry opens this section.
  WriteMenu(file, "Sub", {{0, "Inner", "inner.exe"}});
  HMENU menu = Open("Main", {{0, "Alpha", "a.exe"}, {0, "Beta", "b.exe"}, {1, "Sub", file}, {0, "-", "MNU_HDIVIDER"}});
  EXPECT_EQ(DumpMenu(menu), "Main|Alpha|Beta|Sub>|-");
  GItem* head = model->Root->FirstChild;
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->TypeCode, ItemTypeMenuHeadItem);
  EXPECT_EQ(model->CurrentItem, head) << "the first entry is current";
  int id = 0;
  for (GItem* it = head; it; it = it->Next) EXPECT_EQ(it->CommandId, ++id) << it->Label.c_str();
  // The title takes id 1, then Alpha 2, Beta 3, Sub 4 and the divider 5.
  EXPECT_EQ(model->LastCommandId, 4 + 1);

  // The submenu fills when it opens, with its own title and further ids.
  GItem* sub = FindItemById(model->Root, 4);
  ASSERT_NE(sub, nullptr);
  ASSERT_NE(sub->NativeMenu, nullptr);
  EXPECT_EQ(sub->FirstChild, nullptr) << "not read before it opens";
  model->ExpandSubmenu(sub->NativeMenu);
  EXPECT_EQ(DumpMenu(sub->NativeMenu), "Sub|Inner");
  // Ids run on through the whole model: after the divider's 5 the submenu's title gets 6 and Inner
  // 7.
  EXPECT_EQ(sub->FirstChild->Next->CommandId, 7);

  // Opening it again neither re-reads nor gives new ids.
  GItem* first = sub->FirstChild;
  // Set by hand, as if the title had been painted, to see that reopening clears it.
  first->FramePainted = 1;
  // The label is changed in the file behind the model's back. If reopening read the file again,
  // the dump below would show "Changed" instead of "Inner".
  WritePrivateProfileStringA("Sub", "1Label", "Changed", file.c_str());
  model->ExpandSubmenu(sub->NativeMenu);
  EXPECT_EQ(sub->FirstChild, first);
  EXPECT_FALSE(first->FramePainted) << "the background is painted again";
  EXPECT_EQ(model->LastCommandId, 7);
  EXPECT_EQ(DumpMenu(sub->NativeMenu), "Sub|Inner");
}

TEST_F(PopupTest, AMenuWithoutHeadHasNoTitleEntry) {
  WriteMenu(file, "Bare", {{0, "Alpha", "a.exe"}});
  GItem* root = MenuItemFor(file, "Bare");
  // The flag has to be set before the menu is expanded, which is why this test does the steps of
  // Open itself.
  root->SubItemFlags->bWithoutHead = 1;
  model = new PopupMenuModel(root, &GlobalDrawStyle);
  root->Release();
  model->Root->NativeMenu = CreatePopupMenu();
  model->ExpandSubmenu(model->Root->NativeMenu);
  EXPECT_EQ(DumpMenu(model->Root->NativeMenu), "Alpha");
}

TEST_F(PopupTest, AMenuTallerThanTheWorkAreaEndsInAnOverflowEntry) {
  HMENU menu = Open("Long", Numbered(200));
  const std::string dump = DumpMenu(menu);
  ASSERT_GE(dump.size(), 5u);
  EXPECT_EQ(dump.substr(dump.size() - 5), "More>");
  SIZE area;
  GetWorkAreaSize(&area);
  int kept = 0, keptHeight = 0, height = 0;
  GItem* more = nullptr;
  // Walks up to the overflow entry. kept and keptHeight include the title, while height ends as
  // the height of an ordinary entry, used below for the overflow entry and for one more entry.
  for (GItem* it = model->Root->FirstChild; it; it = it->Next) {
    if (it->IsMoreEntry) {
      more = it;
      break;
    }
    ++kept;
    keptHeight += model->ItemHeight(it);
    if (it->TypeCode != ItemTypeMenuHeadItem) height = model->ItemHeight(it);
  }
  ASSERT_NE(more, nullptr);
  // The native menu shows the kept items and the overflow entry, hence the one extra.
  EXPECT_EQ(kept + 1, CountOf(dump));
  EXPECT_LE(keptHeight + height, area.cy) << "the overflow entry still fits";
  // Together the two limits pin the split to one place. With a title of 20, entries of 18 and an
  // area of 200, the title and 9 entries make 182: adding the overflow entry gives exactly 200,
  // while a tenth entry would give 218.
  EXPECT_GT(keptHeight + 2 * height, area.cy) << "no further entry would have fitted with it";
  // kept includes the title, which is not one of the 200 entries, so one is taken off.
  EXPECT_EQ(CountChainItems(dynamic_cast<MoreItem*>(more)->HeldItems) + kept - 1, 200);

  // Opening the overflow entry shows the rest, titled by its caption.
  model->ExpandSubmenu(more->NativeMenu);
  const std::string rest = DumpMenu(more->NativeMenu);
  EXPECT_EQ(rest.substr(0, 5), "More|");
  // The title uses one kept place, so the number of the first held entry equals kept: with 40
  // kept, these are the title and entries 1 to 39, and "Entry 40" is held.
  const std::string firstHeld = "Entry " + std::to_string(kept);
  // The bar is compared too, so that "Entry 4" cannot match "Entry 40".
  EXPECT_EQ(rest.substr(5, firstHeld.size() + 1), firstHeld + "|");
  // The first child is the overflow menu's own title, so the first held item is the one after it.
  EXPECT_EQ(more->FirstChild->Next->Origin, model->Root) << "the items keep their menu";
}

TEST_F(PopupTest, BuildingAgainReturnsTheOverflowItemsFirst) {
  HMENU menu = Open("Long", Numbered(120));
  const std::string first = DumpMenu(menu);
  HMENU again = CreatePopupMenu();
  // The rebuild goes into a fresh native menu. The old handle is then no longer reachable from the
  // model, so TearDown would miss it and the test destroys it at the end.
  model->Root->NativeMenu = again;
  model->BuildView(model->Root);
  // An equal dump means that the split fell in the same place. Had the held items not been
  // returned first, the second build would have had only the shortened list to work on.
  EXPECT_EQ(DumpMenu(again), first);
  int total = 0;
  for (GItem* it = model->Root->FirstChild; it; it = it->Next) {
    // The overflow entry counts for the items it holds and not for itself, which leaves 120
    // entries and the title.
    if (MoreItem* more = dynamic_cast<MoreItem*>(it)) total += CountChainItems(more->HeldItems);
    else ++total;
  }
  EXPECT_EQ(total, 121) << "every entry once, with the title";
  DestroyMenu(menu);
}

TEST_F(PopupTest, AColumnBreakRestartsTheHeightCount) {
  // Dividers are made by the builders (the file reader hands the divider
  // records to the command items); the list is put together here.
  GItem* root = MenuItemFor(file, "Columns");
  model = new PopupMenuModel(root, &GlobalDrawStyle);
  root->Release();
  GItem* last = nullptr;
  for (int i = 1; i <= 61; ++i) {
    // Items 1 to 30 become Left 1 to Left 30, item 31 is the column divider, and items 32 to 61
    // become Right 1 to Right 30.
    GItem* it = i == 31 ? static_cast<GItem*>(new HDivItem) : new INIItem;
    it->Label = i == 31 ? "|" : (std::string(i < 31 ? "Left " : "Right ") + std::to_string(i < 31 ? i : i - 31)).c_str();
    last = AppendMenuItem(model->Root, last, it);
  }
  SIZE area;
  GetWorkAreaSize(&area);
  const int h = model->ItemHeight(model->Root->FirstChild);
  // These two checks make sure that the screen suits the test. With entries 18 high and a work
  // area of 1040, all 60 need 1080 and do not fit in one column, while 32 rows need only 576.
  ASSERT_GT(60 * h, area.cy) << "the entries need two columns";
  ASSERT_LT(32 * h, area.cy) << "each column fits";
  model->Root->NativeMenu = CreatePopupMenu();
  model->BuildView(model->Root);
  const std::string dump = DumpMenu(model->Root->NativeMenu);
  // Without the restart at the divider the height would add up over both columns, and an overflow
  // entry would appear.
  EXPECT_EQ(dump.find("More"), std::string::npos) << dump;
  EXPECT_NE(dump.find("|Left 30|[break]||Right 1|"), std::string::npos) << dump;
  // 30 entries on each side and the divider, which is an item of the native menu itself.
  EXPECT_EQ(GetMenuItemCount(model->Root->NativeMenu), 61);
}

TEST_F(PopupTest, TypedKeysChooseEntriesOfTheOpenMenu) {
  HMENU menu = Open("Keys", {{0, "Apple", "a.exe"}, {0, "Avocado", "b.exe"}, {0, "Banana", "c.exe"}});
  EXPECT_EQ(DumpMenu(menu), "Keys|Apple|Avocado|Banana");
  // The answer has the form WM_MENUCHAR expects: the entry's position in the low word and the
  // action in the high word. Positions count from 0 and the title has 0, so Apple is 1. Apple
  // takes the A, so Avocado answers to its second letter, and the capital V shows that case does
  // not matter.
  struct Case {
    const char* what;
    int typed;
    LRESULT answer;
  } cases[] = {
      {"a key of the first entry", 'a', MAKELONG(1, MNC_EXECUTE)},
      {"the second letter of Avocado", 'V', MAKELONG(2, MNC_EXECUTE)},
      {"Banana's own first letter", 'b', MAKELONG(3, MNC_EXECUTE)},
      {"nobody's key", 'q', MAKELONG(0xFFFF, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(MenuCharResult(model, c.typed), c.answer) << c.what;
}

namespace {

// Filled by the execution observer with the label of each item that is run, in order.
std::vector<std::string> g_executed;
void RecordExecution(GItem* item, GItem*) { g_executed.push_back(item->Label.c_str()); }

// What the timer callbacks and the tests share, as a timer procedure gets no pointer of the test's
// own. A test sets g_keyToType before it starts the timer and reads g_shown once the menu has
// closed.
std::string g_shown;
UINT_PTR g_keyTimer = 0;
int g_keyToType = 0;

// The menu window once it is shown, with the key timer then stopped; null
// while no menu shows.
HWND ShownMenuWindow() {
  // #32768 is the window class that Windows uses for menus.
  HWND menuWindow = FindWindowA("#32768", nullptr);
  // Returning before the timer is stopped lets the next tick try again, so a menu that is slow to
  // appear is still caught.
  if (!menuWindow || !IsWindowVisible(menuWindow)) return nullptr;
  KillTimer(nullptr, g_keyTimer);
  // Zero tells a test that the timer is already gone.
  g_keyTimer = 0;
  return menuWindow;
}

// The window that tracks the menu and takes its keys.
HWND MenuOwner() { return static_cast<GlobalMouseWindow*>(HookManager.triggerWindow)->hwnd; }

// Runs from the menu's own message loop while the test is still inside the call that opened the
// menu. It notes what is shown and then ends the menu, by the access key in g_keyToType or by
// Escape when that is 0.
void CALLBACK TypeIntoMenu(HWND, UINT, UINT_PTR, DWORD) {
  HWND menuWindow = ShownMenuWindow();
  if (!menuWindow) return;
  // The menu window is asked for its native menu, so the dump comes from what is really on screen
  // and not from the model.
  HMENU shown = reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
  g_shown = DumpMenu(shown);
  // Posted and not sent, so that the callback returns before the menu acts on the key.
  if (g_keyToType) PostMessageA(MenuOwner(), WM_CHAR, g_keyToType, 0);
  else PostMessageA(MenuOwner(), WM_KEYDOWN, VK_ESCAPE, 0);
}

void Pump(DWORD ms) { PumpMessages(&App, ms); }

}  // namespace

TEST_F(PopupTest, ATrackedMenuPaintsRunsTheTypedEntryAndIsReleased) {
  WriteMenu(file, "Tracked", {{0, "Apple", "a.exe"}, {0, "Cherry", "c.exe"}});
  GItem* item = MenuItemFor(file, "Tracked");
  ASSERT_NE(MakeTriggerWindow(), nullptr);
  SetItemExecutionObserver(RecordExecution);
  g_executed.clear();
  // Taken once the trigger window exists, so the comparison at the end covers only what the six
  // menus leave behind.
  const long gdiBefore = GdiLiveObjects();
  for (int round = 0; round < 6; ++round) {
    g_shown.clear();
    // Even rounds type the access key of Cherry and odd rounds press Escape, so both ways out of a
    // menu are run three times.
    g_keyToType = round % 2 ? 0 : 'c';
    // Started before the menu opens, because OpenTriggerMenu does not return until the menu has
    // closed.
    g_keyTimer = SetTimer(nullptr, 0, 100, TypeIntoMenu);
    trigger->popupPosition = POINT{200, 150};
    trigger->popupAlignment = 0;
    trigger->OpenTriggerMenu(item, 0);
    EXPECT_EQ(g_shown, "Tracked|Apple|Cherry") << "round " << round;
    ASSERT_NE(CurrentPopup, nullptr) << "kept for the command that follows the menu";
    EXPECT_EQ(PopupTrackingActive, 0);
    // Long enough for the chosen entry's command to arrive and for the popup to be released, which
    // happens 500 ms after the menu closes.
    Pump(700);
    EXPECT_EQ(CurrentPopup, nullptr) << "released after its menu closed";
  }
  // Rounds 0, 2 and 4 chose Cherry. The Escape rounds must add nothing.
  EXPECT_EQ(g_executed, (std::vector<std::string>{"Cherry", "Cherry", "Cherry"}));
  EXPECT_EQ(GdiLiveObjects(), gdiBefore) << "nothing of the menus' painting is left";
  EXPECT_EQ(item->FirstChild, nullptr) << "the trigger's own item never gets the built entries";
  // The observer is global and would otherwise go on recording in later tests.
  SetItemExecutionObserver(nullptr);
  item->Release();
}

TEST_F(PopupTest, ASecondTriggerWhileThePopupExistsOpensNothing) {
  WriteMenu(file, "Once", {{0, "Apple", "a.exe"}});
  GItem* item = MenuItemFor(file, "Once");
  GItem* held = new INIItem;
  // A popup on an unrelated item takes the single CurrentPopup place, with no menu on screen.
  PopupMenuModel* first = CreatePopupMenuModel(HookManager, held, &GlobalDrawStyle);
  held->Release();
  ASSERT_EQ(CurrentPopup, first);
  EXPECT_EQ(CreatePopupMenuModel(HookManager, item, &GlobalDrawStyle), nullptr);
  ASSERT_NE(MakeTriggerWindow(), nullptr);
  g_shown.clear();
  g_keyToType = 0;
  g_keyTimer = SetTimer(nullptr, 0, 100, TypeIntoMenu);
  trigger->OpenTriggerMenu(item, 1);
  // The callback stops the timer only when it finds a menu. None is expected here, so the timer
  // would go on firing into later tests.
  KillTimer(nullptr, g_keyTimer);
  EXPECT_EQ(g_shown, "") << "no menu was shown";
  EXPECT_EQ(CurrentPopup, first);
  // No messages are pumped afterwards: the popup has to be gone as soon as this call returns.
  ClosePopupMenuModel(HookManager, 1);
  EXPECT_EQ(CurrentPopup, nullptr);
  item->Release();
}

namespace {
std::vector<POINT> g_positions;
// Notes where each trigger menu is about to open; the model and the alignment do not matter here.
void RecordPosition(PopupMenuModel*, POINT position, UINT) { g_positions.push_back(position); }
std::vector<std::string> g_boxes;
// Answers OK in place of the user, so that an unexpected box is recorded and cannot block the
// test.
int RecordBox(HWND, const char* text, const char*, UINT) {
  g_boxes.push_back(text);
  return IDOK;
}
}  // namespace

// An item that opens at a position of its own sets it for the one
// WM_POPUPITEM that follows; the next one with wParam 0 opens at the
// position stored in the trigger window again.
TEST_F(PopupTest, AnItemsOwnPositionServesOnlyItsOwnPopup) {
  WriteMenu(file, "Placed", {{0, "Apple", "a.exe"}});
  GItem* item = MenuItemFor(file, "Placed");
  ASSERT_NE(MakeTriggerWindow(), nullptr);
  trigger->popupPosition = POINT{50, 60};
  trigger->popupAlignment = 0;
  g_positions.clear();
  SetTriggerMenuObserver(RecordPosition);
  // Set once, before the loop. The first round uses it up, and the second must fall back to 50, 60
  // from the trigger window.
  PopupItemPosition = POINT{300, 200};
  for (int round = 0; round < 2; ++round) {
    g_keyToType = 0;
    g_keyTimer = SetTimer(nullptr, 0, 100, TypeIntoMenu);
    // Sent, so it returns only after the menu was shown and closed by the Escape from the timer.
    SendMessageA(trigger->hwnd, WM_POPUPITEM, 0, reinterpret_cast<LPARAM>(item));
    KillTimer(nullptr, g_keyTimer);
    Pump(700);   // the popup goes 500 ms after its menu closed
  }
  SetTriggerMenuObserver(nullptr);
  // An ASSERT, because the lines below index both positions.
  ASSERT_EQ(g_positions.size(), 2u);
  EXPECT_EQ(g_positions[0].x, 300);
  EXPECT_EQ(g_positions[0].y, 200);
  EXPECT_EQ(g_positions[1].x, 50) << "the item's position was used a second time";
  EXPECT_EQ(g_positions[1].y, 60);
  item->Release();
}

namespace {
// The entries of a pinned menu window's menu, with those that its own
// overflow entry holds (a window taller than the screen splits too).
void AppendLabels(GItem* first, std::string& s) {
  // Titles are left out, and an overflow entry is replaced by its items, to any depth. A title, A1
  // and an overflow entry with A2 and A3 give "A1|A2|A3".
  for (GItem* it = first; it; it = it->Next) {
    if (it->IsHeadEntry) continue;
    if (it->IsMoreEntry) {
      auto* more = dynamic_cast<MoreItem*>(it);
      // Once expanded, an overflow entry has its items under FirstChild; before that they are in
      // HeldItems.
      AppendLabels(it->FirstChild ? it->FirstChild : more ? more->HeldItems : nullptr, s);
      continue;
    }
    s += (s.empty() ? "" : "|") + std::string(it->Label.c_str());
  }
}
// Gives an empty string when the window is not a MenuWindow or has no model, so a wrong window
// shows up as a failed comparison.
std::string PinnedLabels(HWND window) {
  auto* object = dynamic_cast<MenuWindow*>(WindowObjectOf(window));
  ItemListModel* m = object ? object->GetModel() : nullptr;
  std::string s;
  if (m && m->Root) AppendLabels(m->Root->FirstChild, s);
  return s;
}
// Read in binary mode, so that a change of line ends alone would be noticed as well.
std::string FileBytes(const std::string& path) {
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
  }
  return bytes;
}
}  // namespace

// The title's pin box tears the menu off into a "Pinned Menu" window at the
// popup's corner, sized to its entries; the menu file stays as it was, and
// a menu split by "More" comes whole into the window.
TEST_F(PopupTest, ClickingTheTitleTearsTheMenuOffUnlessItMayNotBePinned) {
  g_boxes.clear();
  SetMessageBoxAnswerer(RecordBox);
  struct Case {
    const char* what;
    int entries;
    const char* label;
  } cases[] = {{"two short entries", 2, "A"}, {"a menu split by More", 80, "Entry "}};
  for (const Case& c : cases) {
    Open("Title", Numbered(c.entries, c.label));
    const std::string before = FileBytes(file);
    // Open makes the model directly and does not register it as the current popup, so the test
    // does that by hand.
    CurrentPopup = model;
    GItem* head = model->Root->FirstChild;
    ASSERT_EQ(head->TypeCode, ItemTypeMenuHeadItem);
    std::string expected;
    // For two entries labelled A this gives "A1|A2", the form that PinnedLabels returns.
    for (int i = 1; i <= c.entries; ++i) expected += (i > 1 ? "|" : "") + std::string(c.label) + std::to_string(i);
    if (c.entries > 2) {
      bool split = false;
      // Makes sure that the long case really covers a split menu; on a very tall screen 80 entries
      // might fit.
      for (GItem* it = head; it; it = it->Next) split |= it->IsMoreEntry != 0;
      ASSERT_TRUE(split) << c.what << ": the popup did not split";
    }
    model->SetCurrentItem(head);
    // The same action is tried twice on the same title, first forbidden and then allowed, so the
    // flag alone makes the difference.
    model->Root->SubItemFlags->bNoPin = 1;
    model->OpenSelected(0);
    EXPECT_EQ(FindWindowA("PWZPopClass", "Title"), nullptr) << c.what << ": a menu that may not be pinned stays";
    model->Root->SubItemFlags->bNoPin = 0;
    // The corner where the new window should stand, in screen coordinates. It is set back right
    // after the call, so that it serves only this tear-off.
    PinPosition = POINT{120, 130};
    model->OpenSelected(0);
    PinPosition = POINT{-1, -1};
    EXPECT_EQ(model->Root->FirstChild, nullptr) << c.what << ": the entries went to the window of their own";
    EXPECT_EQ(model->ViewUpdateFlags & ItemListModel::Busy, 0);
    // Cleared before the model is released below, so that the global never points at a freed
    // popup.
    CurrentPopup = nullptr;
    HWND window = FindWindowA("PWZPopClass", "Title");
    ASSERT_NE(window, nullptr) << c.what;
    EXPECT_TRUE(IsWindowVisible(window));
    RECT r, client;
    GetWindowRect(window, &r);
    GetClientRect(window, &client);
    EXPECT_EQ(r.left, 120) << c.what;
    EXPECT_EQ(r.top, 130) << c.what;
    EXPECT_EQ(PinnedLabels(window), expected) << c.what << ": every entry, in order";
    HWND list = GetWindow(window, GW_CHILD);
    RECT last;
    const int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(n - 1), reinterpret_cast<LPARAM>(&last));
    // Checked only for the short menu, since a window that would be taller than the screen is
    // split and not sized to all its entries.
    if (c.entries == 2) {
      EXPECT_EQ(client.bottom, last.bottom + 2) << c.what << ": as high as its entries";
    }
    // As wide as its widest entry, and at least as wide as the two caption
    // buttons (system menu and roll-up) and 2 pixels.
    auto* object = dynamic_cast<MenuWindow*>(WindowObjectOf(window));
    ASSERT_NE(object, nullptr) << c.what;
    ASSERT_NE(object->frame, nullptr) << c.what;
    int buttons = 0;
    for (int id : {kSysMenuButtonId, kRollUpButtonId}) {
      FrameButton* button = object->frame->FindButton(id);
      ASSERT_NE(button, nullptr) << c.what << ": caption button " << id;
      RECT b;
      button->GetRect(&b);
      ASSERT_GT(b.right - b.left, 0) << c.what << ": caption button " << id;
      buttons += b.right - b.left;
    }
    // With buttons of 18 pixels each the least width is 38: a widest entry of 30 gives 38, and one
    // of 90 gives 90.
    EXPECT_EQ(client.right, std::max(object->List->WidestEntry(), buttons + 2)) << c.what;
    EXPECT_EQ(FileBytes(file), before) << c.what << ": the menu file is unchanged";
    DestroyWindow(window);
    model->Release();
    // Reset so that the next Open starts afresh and TearDown does not release the model a second
    // time.
    model = nullptr;
  }
  SetMessageBoxAnswerer(nullptr);
  EXPECT_TRUE(g_boxes.empty());
}

namespace {
RECT g_menuRect;
UINT g_alignment = 0;
// Keeps the flags passed for tracking, which hold both the placement and the right button bit.
void RecordAlignment(PopupMenuModel*, POINT, UINT alignment) { g_alignment = alignment; }
// The rectangle can be read only while the menu is on screen, so it is taken here, before Escape
// closes the menu.
void CALLBACK MeasureAndClose(HWND, UINT, UINT_PTR, DWORD) {
  HWND menuWindow = ShownMenuWindow();
  if (!menuWindow) return;
  GetWindowRect(menuWindow, &g_menuRect);
  PostMessageA(MenuOwner(), WM_KEYDOWN, VK_ESCAPE, 0);
}
}  // namespace

// A trigger menu opens at the cursor, placed by PopupAlign: its left edge,
// its middle or its right edge at the cursor; on Windows 4.x, or with
// RightTrackRButtonMenus, the right button chooses entries too.
TEST_F(PopupTest, AMenuAtTheCursorIsPlacedByPopupAlign) {
  WriteMenu(file, "Aligned", {{0, "Apple", "a.exe"}, {0, "Cherry", "c.exe"}});
  GItem* item = MenuItemFor(file, "Aligned");
  ASSERT_NE(MakeTriggerWindow(), nullptr);
  SetTriggerMenuObserver(RecordAlignment);
  const int savedAlign = Config.PopupAlign;
  const int savedRightTrack = Config.RightTrackRButtonMenus;
  // popupAlign, rightTrack and windows4 are the input; edge and rightButton are what should come
  // of them. A popupAlign of 0 is left alignment.
  struct Case {
    const char* what;
    int popupAlign, rightTrack, windows4;
    int edge;  // 0 left at the cursor, 1 centred on it, 2 right at it
    bool rightButton;
  } cases[] = {
      {"left", 0, 0, 0, 0, false},
      {"centred", TPM_CENTERALIGN, 0, 0, 1, false},
      {"right", TPM_RIGHTALIGN, 0, 0, 2, false},
      {"right button tracks with RightTrackRButtonMenus", 0, 1, 0, 0, true},
      {"right button tracks on Windows 4.x", TPM_CENTERALIGN, 0, 1, 1, true},
  };
  const POINT cursor = {500, 300};
  for (const Case& c : cases) {
    Config.PopupAlign = c.popupAlign;
    Config.RightTrackRButtonMenus = c.rightTrack;
    // Lives for one pass of the loop, so each case sets the system kind anew.
    ScopedOsKind os(2, c.windows4);
    SetCursorPos(cursor.x, cursor.y);
    // Emptied so that a menu which never appeared cannot pass with the rectangle of the case
    // before.
    SetRectEmpty(&g_menuRect);
    g_alignment = 0;
    g_keyTimer = SetTimer(nullptr, 0, 100, MeasureAndClose);
    // The 1 opens the menu at the cursor; with 0 the position stored in the trigger window is
    // used.
    trigger->OpenTriggerMenu(item, 1);
    if (g_keyTimer) KillTimer(nullptr, g_keyTimer);
    EXPECT_EQ((g_alignment & TPM_RIGHTBUTTON) != 0, c.rightButton) << c.what;
    // With the right button bit masked out, what is left must be exactly the configured placement.
    EXPECT_EQ(g_alignment & ~static_cast<UINT>(TPM_RIGHTBUTTON), static_cast<UINT>(c.popupAlign)) << c.what;
    ASSERT_FALSE(IsRectEmpty(&g_menuRect)) << c.what << ": the menu was shown";
    // The x of the part of the menu that should lie at the cursor. A centred menu from 450 to 550
    // gives 500.
    const int x = c.edge == 0 ? g_menuRect.left
                  : c.edge == 1 ? (g_menuRect.left + g_menuRect.right) / 2
                                : g_menuRect.right;
    // Two pixels of play, which also absorbs the rounding when the middle of an odd width is
    // taken.
    EXPECT_LE(std::abs(x - cursor.x), 2) << c.what;
    EXPECT_LE(std::abs(g_menuRect.top - cursor.y), 2) << c.what;
    // The popup has to be gone before the next case, since a trigger opens nothing while one still
    // exists.
    Pump(700);
  }
  Config.PopupAlign = savedAlign;
  Config.RightTrackRButtonMenus = savedRightTrack;
  SetTriggerMenuObserver(nullptr);
  item->Release();
}
