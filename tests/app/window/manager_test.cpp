// The mouse and hook manager: window map order, view notices and their busy
// bit, the queue of changed items, the arrangement of the program's windows.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "TestSupport.h"
#include "app/MouseHookManager.h"
#include "app/window/Window.h"
#include "items/GItem.h"
#include "menuview/ItemListModel.h"
#include "winmgr/WindowList.h"

using namespace wintest;

namespace {

// Exercises the manager's window map, view notices, changed-item queue and window arrangement. The
// map, view and queue tests use a local MouseHookManager and read its linked lists directly, while
// the window tests go through the shared HookManager with real windows. Because that manager is
// shared, those tests take down their windows and remove their views before they end, so that
// later tests don't find them.
std::vector<uint32_t> MapKeys(const MouseHookManager& m) {
  std::vector<uint32_t> keys;
  for (auto* e = m.windowMap; e; e = e->next) keys.push_back(e->key & 0xFFFF);
  return keys;
}

TEST(ManagerMap, LookupMovesADeepEntryToTheFront) {
  MouseHookManager m;
  int objects[10];
  // The key is built from two halves, with i in the low word and 12345 in the high word. The order
  // 10 down to 1 shows that new entries go in at the head; MapKeys drops the high word to keep the
  // lists readable.
  for (uint16_t i = 1; i <= 10; ++i) m.RegisterWindowObject(i, 12345, &objects[i - 1]);
  const std::vector<uint32_t> start = {10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
  ASSERT_EQ(MapKeys(m), start);
  struct Case {
    const char* what;
    uint16_t low;
    std::vector<uint32_t> after;
  };
  // The cases share one map, so each starts from the order the case before it left. The first
  // three places stay put. Looking up 1, in tenth place, gives 1, 10, 9, 8 and so on; 8 has
  // thereby slipped from third to fourth place, so the same key that stayed before now moves to
  // the head.
  const Case cases[] = {
      {"the second stays where it is", 9, start},
      {"the third stays where it is", 8, start},
      {"the tenth moves to the head", 1, {1, 10, 9, 8, 7, 6, 5, 4, 3, 2}},
      {"the fourth moves to the head", 8, {8, 1, 10, 9, 7, 6, 5, 4, 3, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(m.FindWindowObject(c.low | (12345u << 16)), &objects[c.low - 1]) << c.what;
    EXPECT_EQ(MapKeys(m), c.after) << c.what;
  }
  // While a list walk is under way nothing moves.
  const std::vector<uint32_t> before = MapKeys(m);
  m.listBusy = 1;
  EXPECT_EQ(m.FindWindowObject(2 | (12345u << 16)), &objects[1]);
  EXPECT_EQ(MapKeys(m), before);
  m.listBusy = 0;
  // Another tag is another key.
  EXPECT_EQ(m.FindWindowObject(2 | (24680u << 16)), nullptr);
  // Unregistering takes the combined key, while registering took its two halves apart.
  for (uint16_t i = 1; i <= 10; ++i) m.UnregisterWindowObject(i | (12345u << 16));
  EXPECT_EQ(m.windowMap, nullptr);
}

// ---------------------------------------------------------------- views

class CountingView : public ItemListModel {
public:
  // Sets the base class fields directly: flags chooses the notices the view takes, and options can
  // mark a command as active. The overrides only count, so a test sees which calls arrived and how
  // often.
  explicit CountingView(uint8_t flags, uint8_t options = 0) {
    ViewUpdateFlags = flags;
    ModelOptions = options;
  }
  void RefreshInPlace() override { ++polls; }
  void TickItems(GItem*) override { ++ticks; }
  void RepaintFlagged(GItem*) override { ++repaints; }
  void OnWindowListChanged() override { ++windowLists; }
  void RefreshClipboardMenus() override { ++clipboards; }
  int polls = 0, ticks = 0, repaints = 0, windowLists = 0, clipboards = 0;
};

TEST(ManagerViews, EachNoticeReachesTheViewsThatDependOnIt) {
  EnsureApp();
  struct Case {
    const char* what;
    uint8_t flags;
    uint8_t options;
    int polls, ticks, repaints, windowLists, clipboards;
  };
  // All five notices are sent in each case, so the zeros matter as much as the ones: they show
  // that a flag lets through its own notice and no other. The busy bit 0x80 holds back a poll, and
  // CommandActive holds back ticks and the desktop repaint.
  const Case cases[] = {
      {"polls", 0x04, 0, 1, 0, 0, 0, 0},
      {"polls but busy", 0x04 | 0x80, 0, 0, 0, 0, 0, 0},
      {"ticks", 0x02, 0, 0, 1, 0, 0, 0},
      {"ticks while a command runs", 0x02, ItemListModel::CommandActive, 0, 0, 0, 0, 0},
      {"desktop", 0x01, 0, 0, 0, 1, 0, 0},
      {"desktop while a command runs", 0x01, ItemListModel::CommandActive, 0, 0, 0, 0, 0},
      {"window list", 0x08, 0, 0, 0, 0, 1, 0},
      {"clipboard", 0x10, 0, 0, 0, 0, 0, 1},
      {"nothing", 0x00, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    MouseHookManager m;
    CountingView view(c.flags, c.options);
    m.AddView(&view);
    m.PollViews();
    m.TickViews();
    m.NotifyDesktopChanged();
    m.NotifyWindowListChanged();
    m.NotifyClipboardChanged();
    EXPECT_EQ(view.polls, c.polls) << c.what;
    EXPECT_EQ(view.ticks, c.ticks) << c.what;
    EXPECT_EQ(view.repaints, c.repaints) << c.what;
    EXPECT_EQ(view.windowLists, c.windowLists) << c.what;
    EXPECT_EQ(view.clipboards, c.clipboards) << c.what;
    m.RemoveView(&view);
    EXPECT_EQ(m.views, nullptr);
  }
}

CountingView* g_busyView = nullptr;
// A timer without a window calls back only when its message is dispatched, so the busy bit can
// clear during the notice only if the wait inside NotifyWindowListChanged handles messages.
// KillTimer makes it fire once, and the null check covers a call after the test has let go of its
// view.
void CALLBACK ClearBusy(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (g_busyView) g_busyView->ViewUpdateFlags &= ~ItemListModel::Busy;
}

TEST(ManagerViews, WindowListNoticeWaitsABoundedTimeForABusyView) {
  EnsureApp();
  struct Case {
    const char* what;
    UINT busyFor;
    int reached;
  };
  // The notice settles for 300 ms and then waits at most ten times 100 ms, so it gives up after
  // about 1300 ms. A bit cleared at 500 ms falls within the waits and the view is told; one
  // cleared at 2000 ms comes too late.
  const Case cases[] = {
      {"busy for half a second: waited for", 500, 1},
      {"busy for two seconds: missed after a second", 2000, 0},
  };
  for (const Case& c : cases) {
    MouseHookManager m;
    CountingView view(0x08 | 0x80);
    g_busyView = &view;
    m.AddView(&view);
    SetTimer(nullptr, 0, c.busyFor, ClearBusy);
    const DWORD start = GetTickCount();
    m.NotifyWindowListChanged();
    const DWORD took = GetTickCount() - start;
    EXPECT_EQ(view.windowLists, c.reached) << c.what;
    if (!c.reached) {
      // The lower bound leaves 100 ms for the coarse tick count; the upper one stays below 2000
      // ms, so the wait must have ended by itself and not because the bit was cleared.
      EXPECT_GE(took, 1200u) << c.what << ": 300 ms settle, then ten waits of 100 ms";
      EXPECT_LT(took, 1900u) << c.what;
    }
    // Pumps for the whole delay again so that a timer still pending fires and kills itself while
    // the view exists. Only then may g_busyView be cleared and the view go out of scope.
    Pump(c.busyFor);
    g_busyView = nullptr;
    m.RemoveView(&view);
  }
}

// ---------------------------------------------------------------- changed items

GItem* NewItem(const char* label, const char* cmd) {
  GItem* item = new GItem;
  item->Label = label;
  item->Cmd = cmd;
  return item;
}

int QueueLength(const MouseHookManager& m) {
  int n = 0;
  for (GItem* i = m.changedItems; i; i = i->Next) ++n;
  return n;
}

TEST(ManagerQueue, AnItemQueuedTwiceIsQueuedOnce) {
  EnsureApp();
  // Taken before any item exists. The inner block ends the manager's life before the recount, so a
  // copy that neither the queue nor the manager released shows up as a difference.
  const long liveAtStart = GItem::LiveItems();
  {
    MouseHookManager m;
    GItem* a = NewItem("Editor", "notepad.exe");
    // A separate object with the same label and command, to show that duplicates are judged by
    // content and not by address.
    GItem* same = NewItem("Editor", "notepad.exe");
    GItem* other = NewItem("Shell", "cmd.exe");
    m.QueueChangedItem(a);
    m.QueueChangedItem(a);
    EXPECT_EQ(QueueLength(m), 1) << "the same item";
    m.QueueChangedItem(same);
    EXPECT_EQ(QueueLength(m), 1) << "an equivalent item";
    m.QueueChangedItem(other);
    EXPECT_EQ(QueueLength(m), 2);
    m.QueueChangedItem(nullptr);
    EXPECT_EQ(QueueLength(m), 2);
    EXPECT_NE(m.changedItems, other) << "the queue holds copies";
    EXPECT_EQ(m.changedItems->Label, "Shell") << "the newest first";
    EXPECT_EQ(m.changedItems->Container, nullptr);
    // No view is registered here, yet propagating must still empty the queue.
    m.PropagateChangedItems();
    EXPECT_EQ(m.changedItems, nullptr);
    a->Release();
    same->Release();
    other->Release();
  }
  EXPECT_EQ(GItem::LiveItems(), liveAtStart) << "the copies are released";
}

// ---------------------------------------------------------------- own windows

TEST(ManagerWindows, TileGridOfHierarchicalLists) {
  struct Case {
    int n, columns, rows;
  };
  // The grid always has room for the windows but may leave cells empty: 5 windows get 3 by 2,
  // which is six cells, and 16 get 10 by 5, which is fifty.
  const Case cases[] = {{1, 1, 1}, {2, 2, 1}, {3, 3, 1},  {4, 2, 2},  {5, 3, 2},  {6, 3, 2},
                        {7, 4, 2}, {8, 5, 2}, {9, 5, 2}, {10, 6, 3}, {12, 7, 3}, {16, 10, 5}};
  for (const Case& c : cases) {
    int columns = 0, rows = 0;
    TileGrid(c.n, &columns, &rows);
    EXPECT_EQ(columns, c.columns) << c.n << " windows";
    EXPECT_EQ(rows, c.rows) << c.n << " windows";
  }
}

class KindWindow : public ZWindow {
public:
  // Fills the creation block before Create reads it and sets the kind bits by which TileHierLists
  // picks its windows.
  explicit KindWindow(uint32_t kind) : ZWindow(GetModuleHandleA(nullptr), "QLTestKind", nullptr, 0, nullptr, 0) {
    WindowCreationBlock.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    WindowCreationBlock.x = 50;
    WindowCreationBlock.y = 50;
    WindowCreationBlock.width = 200;
    WindowCreationBlock.height = 150;
    windowKindFlags = kind;
  }
};

TEST(ManagerWindows, TileHierarchicalListsFillsTheGrid) {
  EnsureApp();
  RECT area;
  GetWorkArea(&area);
  // One visible hierarchical list is maximised.
  {
    KindWindow only(ZWindow::KindHierList);
    ASSERT_EQ(only.Create(), 1);
    // A second visible window of another kind, so that maximising the first shows that
    // hierarchical lists alone are counted.
    KindWindow pinned(ZWindow::KindPinnedMenu);
    ASSERT_EQ(pinned.Create(), 1);
    HookManager.TileHierLists(nullptr);
    EXPECT_TRUE(IsZoomed(only.hwnd));
    EXPECT_FALSE(IsZoomed(pinned.hwnd)) << "only hierarchical lists are arranged";
    only.Destroy();
    pinned.Destroy();
  }
  // Six make three columns and two rows, in list order (bottom-most first).
  std::vector<KindWindow*> windows;
  for (int i = 0; i < 6; ++i) {
    windows.push_back(new KindWindow(ZWindow::KindHierList));
    ASSERT_EQ(windows.back()->Create(), 1);
  }
  HookManager.TileHierLists(nullptr);
  // Whole-pixel cell sizes: a work area of 1920 by 1040 would give cells of 640 by 520. Dividing a
  // window's corner by the cell size below gives its column and row, provided the work area starts
  // less than one cell from the screen's origin.
  const int cw = (area.right - area.left) / 3, ch = (area.bottom - area.top) / 2;
  std::vector<std::pair<int, int>> cells;
  for (KindWindow* w : windows) {
    RECT r;
    GetWindowRect(w->hwnd, &r);
    EXPECT_EQ(r.right - r.left, cw);
    EXPECT_EQ(r.bottom - r.top, ch);
    cells.push_back({r.left / cw, r.top / ch});
  }
  // The first made is the bottom-most: it takes the first cell.
  EXPECT_EQ(cells.front(), std::make_pair(0, 0));
  // Only the first and last cells are checked, so whether the grid fills by rows or by columns is
  // left open.
  EXPECT_EQ(cells.back(), std::make_pair(2, 1));
  for (KindWindow* w : windows) DestroyWindow(w->hwnd);
}

TEST(ManagerWindows, AppWindowsAreFoundUntilTheirWindowIsGone) {
  EnsureApp();
  KindWindow w(0);
  ASSERT_EQ(w.Create(), 1);
  EXPECT_EQ(HookManager.FindOpenAppWindow(), nullptr);
  HookManager.MarkAppWindow(&w);
  EXPECT_TRUE(w.flags & ZWindow::FlagAppWindow);
  EXPECT_EQ(HookManager.FindOpenAppWindow(), w.hwnd);
  EXPECT_EQ(HookManager.NextAppWindowToClose(), &w);
  // Sent and not posted, so the close has been handled before the next line asks.
  SendMessageA(w.hwnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(HookManager.FindOpenAppWindow(), nullptr);
}

}  // namespace

namespace {

class ClipboardView : public ItemListModel {
public:
  explicit ClipboardView(HWND view) : view_(view) { ViewUpdateFlags = ShowsClipboard; }
  // Returns the list, a child window, so the manager has to go up to its parent to find the window
  // it can bring to the front.
  HWND ViewHwnd() override { return view_; }

private:
  HWND view_;
};

// Counts this thread's top-level windows; children such as the list are left out. The callback
// returns TRUE after each one to keep the enumeration going.
int CountThreadWindows() {
  int n = 0;
  EnumThreadWindows(
      GetCurrentThreadId(), [](HWND, LPARAM count) { return ++*reinterpret_cast<int*>(count), TRUE; },
      reinterpret_cast<LPARAM>(&n));
  return n;
}

TEST(ManagerWindows, AnOpenClipboardMenuIsBroughtToTheFrontNotMadeAgain) {
  EnsureApp();
  HWND menuWindow = MakePlainWindow("clipboard menu", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 200, 150);
  HWND list = CreateWindowExA(0, "LISTBOX", "QLList", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, menuWindow, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  HWND other = MakePlainWindow("in front", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 80, 80, 200, 150);
  // Another window is put in front first, so that the later change of foreground window can only
  // come from OpenClipboardMenu.
  SetForegroundWindow(other);
  PumpUntil([&] { return GetForegroundWindow() == other; }, 2000);
  ClipboardView view(list);
  HookManager.AddView(&view);
  EXPECT_EQ(FindClipboardMenuWindow(), menuWindow) << "the view's window's parent";
  const int before = CountThreadWindows();
  OpenClipboardMenu();
  PumpUntil([&] { return GetForegroundWindow() == menuWindow; }, 2000);
  EXPECT_EQ(GetForegroundWindow(), menuWindow);
  EXPECT_EQ(CountThreadWindows(), before) << "no second clipboard menu";
  HookManager.RemoveView(&view);
  EXPECT_EQ(FindClipboardMenuWindow(), nullptr);
  DestroyWindow(other);
  DestroyWindow(menuWindow);
}

class KeyRecorder : public ZWindow {
public:
  KeyRecorder() : ZWindow(GetModuleHandleA(nullptr), "QLTestKeys", nullptr, 0, nullptr, 0) {
    WindowCreationBlock.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
  }
  LRESULT OnKey(HWND, UINT key, int down, int, UINT) override {
    // Records presses and ignores releases, so a press followed by its release counts once.
    if (down) keys.push_back(key);
    return 0;
  }
  std::vector<UINT> keys;
};

TEST(ManagerWindows, RefreshAppWindowsSendsTheRefreshKeyToAppWindowsOnly) {
  EnsureApp();
  KeyRecorder app, plain;
  ASSERT_EQ(app.Create(), 1);
  ASSERT_EQ(plain.Create(), 1);
  HookManager.MarkAppWindow(&app);
  HookManager.RefreshAppWindows();
  // Nothing is pumped in between, so the key must have reached the window by the time
  // RefreshAppWindows returns, and exactly one press is allowed.
  EXPECT_EQ(app.keys, std::vector<UINT>{VK_F12});
  EXPECT_TRUE(plain.keys.empty());
  app.Destroy();
  plain.Destroy();
}

}  // namespace
