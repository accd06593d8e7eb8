// ZWindow: message dispatch to the typed operations, creation, ownership,
// the keys of every window, menus of the current popup, file drops.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>
#include "items/DragState.h"
#include "TestSupport.h"
#include "app/ExitWindows.h"
#include "app/HandlerSlots.h"
#include "app/MouseHookManager.h"
#include "app/window/Window.h"
#include "items/GItem.h"
#include "menuview/PopupMenu.h"

using namespace wintest;

namespace {

// Global because the class procedure runs without an object to write to; SetUp empties it before
// each test.
std::vector<std::string> g_classLog;

// Notes the two creation messages and leaves the handling to Windows. Its entries show which
// messages arrived before the object was bound to the window.
LRESULT CALLBACK RecordingClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) g_classLog.push_back("class WM_NCCREATE");
  if (msg == WM_CREATE) g_classLog.push_back("class WM_CREATE");
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

std::string Fmt(const char* format, ...) {
  char buf[256];
  va_list args;
  va_start(args, format);
  // Longer text is cut to 255 characters and still terminated.
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

// Records the operations it receives, with their typed arguments.
class RecordingWindow : public ZWindow {
public:
  // Passes its own class procedure to ZWindow and fills in the creation block, which must be
  // complete before Create is called.
  explicit RecordingWindow(const char* title = "recording", DWORD style = WS_OVERLAPPEDWINDOW)
      : ZWindow(GetModuleHandleA(nullptr), "QLTestRecording", nullptr, 0, RecordingClassProc, 0) {
    WindowCreationBlock.title = title;
    WindowCreationBlock.style = style;
    WindowCreationBlock.x = 120;
    WindowCreationBlock.y = 120;
    WindowCreationBlock.width = 320;
    WindowCreationBlock.height = 220;
  }
  std::vector<std::string> log;
  // Wider than 16 bits on purpose: the test expects the upper part to be dropped, leaving 0x2345.
  LRESULT queryEndSessionAnswer = 0x12345;
  LRESULT createAnswer = 1;
  // Off by default, since many messages end in default processing and would crowd out the entries
  // a test compares.
  bool recordDefault = false;

  LRESULT OnCreate(HWND, CREATESTRUCTA*) override {
    log.push_back("OnCreate");
    return createAnswer;
  }
  LRESULT OnNcCreate(HWND h, CREATESTRUCTA* cs) override {
    log.push_back("OnNcCreate");
    return ZWindow::OnNcCreate(h, cs);
  }
  LRESULT OnQueryEndSession(HWND) override { return queryEndSessionAnswer; }
  LRESULT OnMove(HWND, int x, int y) override { return Rec(Fmt("OnMove %d %d", x, y)); }
  LRESULT OnSize(HWND, int t, int w, int h) override { return Rec(Fmt("OnSize %d %d %d", t, w, h)); }
  // F4 goes on to the base class so that its closing and quitting rules can be tested. Other keys
  // are written down and answered 0.
  LRESULT OnKey(HWND h, UINT k, int d, int r, UINT f) override {
    if (k == VK_F4) return ZWindow::OnKey(h, k, d, r, f);
    return Rec(Fmt("OnKey %u %d %d %u", k, d, r, f));
  }
  LRESULT OnMouseMove(HWND, int x, int y, UINT k) override { return Rec(Fmt("OnMouseMove %d %d %u", x, y, k)); }
  LRESULT OnLButtonDown(HWND, int d, int x, int y, UINT k) override {
    return Rec(Fmt("OnLButtonDown %d %d %d %u", d, x, y, k));
  }
  LRESULT OnRButtonDown(HWND, int d, int x, int y, UINT k) override {
    return Rec(Fmt("OnRButtonDown %d %d %d %u", d, x, y, k));
  }
  LRESULT OnNcLButtonDown(HWND, int d, int x, int y, UINT hit) override {
    return Rec(Fmt("OnNcLButtonDown %d %d %d %u", d, x, y, hit));
  }
  LRESULT OnSysCommand(HWND h, UINT c, int x, int y) override {
    // Closing keeps its real effect; the other system commands are just recorded, so SC_MOVE does
    // not start a modal move loop.
    if (c == SC_CLOSE) return ZWindow::OnSysCommand(h, c, x, y);
    return Rec(Fmt("OnSysCommand %u %d %d", c, x, y));
  }
  LRESULT OnChar(HWND, int c, int r) override { return Rec(Fmt("OnChar %d %d", c, r)); }
  LRESULT OnUserMessage(HWND, UINT m, WPARAM w, LPARAM l) override {
    return Rec(Fmt("OnUserMessage %u %d %d", m, static_cast<int>(w), static_cast<int>(l)));
  }
  LRESULT OnRegisteredMessage(HWND, UINT m, WPARAM, LPARAM) override { return Rec(Fmt("OnRegisteredMessage %u", m)); }
  LRESULT OnCtlColor(HWND, HDC, HWND, int kind) override { return Rec(Fmt("OnCtlColor %d", kind)); }
  LRESULT OnHScroll(HWND, HWND, int code, int pos) override { return Rec(Fmt("OnHScroll %d %d", code, pos)); }
  LRESULT OnActivate(HWND, int s, HWND, int m) override { return Rec(Fmt("OnActivate %d %d", s, m)); }
  LRESULT OnMenuSelect(HWND, HMENU, UINT id, HMENU sub, int flags) override {
    // The handle differs from run to run, so the log holds 1 or 0 and the handle itself is kept
    // here for a direct comparison.
    lastSubmenu = sub;
    return Rec(Fmt("OnMenuSelect %u %d 0x%x", id, sub ? 1 : 0, flags));
  }
  LRESULT OnMenuChar(HWND h, int c, UINT f, HMENU m) override { return ZWindow::OnMenuChar(h, c, f, m); }
  LRESULT DefCommand(HWND, int id, HWND c, int code) override {
    return Rec(Fmt("DefCommand %d %d %d", id, c ? 1 : 0, code));
  }
  // Logs first and then still runs the real default, so results and side effects stay the same
  // while recording is on.
  LRESULT DefaultProc(HWND h, UINT m, WPARAM w, LPARAM l) override {
    if (recordDefault) log.push_back(Fmt("DefaultProc %u %d", m, static_cast<int>(w)));
    return ZWindow::DefaultProc(h, m, w, l);
  }
  HMENU lastSubmenu = nullptr;

private:
  // The recording operations end here, and their 0 replaces the base class's handling.
  LRESULT Rec(const std::string& s) {
    log.push_back(s);
    return 0;
  }
};

class WindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApp();
    g_classLog.clear();
  }
  // Ends the automatic answers even when a test stops early on a failed assertion.
  void TearDown() override { StopAnsweringBoxes(); }
};

TEST_F(WindowTest, CreationMessagesReachTheClassProcedureAndNotTheObject) {
  RecordingWindow w;
  ASSERT_EQ(w.Create(), 1);
  EXPECT_EQ(g_classLog, (std::vector<std::string>{"class WM_NCCREATE", "class WM_CREATE"}));
  // The object is bound to the window after these two messages have passed, so its own creation
  // operations must be missing from the log.
  for (const auto& s : w.log) {
    EXPECT_NE(s, "OnCreate");
    EXPECT_NE(s, "OnNcCreate");
  }
  EXPECT_EQ(WindowObjectOf(w.hwnd), &w);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(w.hwnd, GWLP_WNDPROC)), ZWindowProc);
  // A second Create of a bound object answers 1 and makes nothing new.
  HWND first = w.hwnd;
  EXPECT_EQ(w.Create(), 1);
  EXPECT_EQ(w.hwnd, first);
  w.Destroy();
}

TEST_F(WindowTest, MessagesBecomeTypedOperations) {
  RecordingWindow w;
  ASSERT_EQ(w.Create(), 1);
  // Values are signed where the operation takes an int: the character 0xE9 becomes 233 - 256 =
  // -23, and the scroll position 0xFFFE becomes -2. Key flags stay unsigned, so the high word
  // 0xC01E is passed as 49182.
  struct Case {
    const char* what;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    const char* expected;  // null: no operation is called
  };
  const Case cases[] = {
      {"move with a negative y", WM_MOVE, 0, MAKELPARAM(10, -5), "OnMove 10 -5"},
      {"size", WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(300, 200), "OnSize 2 300 200"},
      {"key down", WM_KEYDOWN, 'A', MAKELPARAM(3, 0x1E), "OnKey 65 1 3 30"},
      {"key up", WM_KEYUP, 'A', MAKELPARAM(1, 0xC01E), "OnKey 65 0 1 49182"},
      {"mouse move, negative x", WM_MOUSEMOVE, 0, MAKELPARAM(-3, 4), "OnMouseMove -3 4 0"},
      {"left double click", WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 6), "OnLButtonDown 1 5 6 1"},
      {"right button down", WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(7, 8), "OnRButtonDown 0 7 8 2"},
      {"caption double click", WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(50, 60), "OnNcLButtonDown 1 50 60 2"},
      {"command from a control", WM_COMMAND, MAKEWPARAM(77, 5), 0x1234, "DefCommand 77 1 5"},
      {"system command", WM_SYSCOMMAND, SC_MOVE, MAKELPARAM(1, 2), "OnSysCommand 61456 1 2"},
      {"character", WM_CHAR, 'x', 2, "OnChar 120 2"},
      {"character above 127 is signed", WM_CHAR, 0xE9, 1, "OnChar -23 1"},
      {"user message", WM_USER + 5, 1, 2, "OnUserMessage 1029 1 2"},
      {"list box message range", 0x180, 0, 0, "OnUserMessage 384 0 0"},
      {"registered message", 0xC123, 0, 0, "OnRegisteredMessage 49443"},
      {"edit colour", WM_CTLCOLOREDIT, 0, 0, "OnCtlColor 1"},
      {"static colour", WM_CTLCOLORSTATIC, 0, 0, "OnCtlColor 6"},
      {"scroll with a negative position", WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0xFFFE), 0, "OnHScroll 5 -2"},
      {"activate while minimised", WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 1), 0, "OnActivate 1 1"},
      {"menu-closed notice", WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0, nullptr},
      {"end of session", WM_ENDSESSION, 1, 0, nullptr},
  };
  for (const Case& c : cases) {
    // Removes what creation or the previous case left behind.
    w.log.clear();
    SendMessageA(w.hwnd, c.msg, c.wParam, c.lParam);
    if (c.expected) {
      // Comparing the whole log also proves that the message caused exactly one operation and no
      // further recorded one.
      EXPECT_EQ(w.log, std::vector<std::string>{c.expected}) << c.what;
    } else {
      EXPECT_TRUE(w.log.empty()) << c.what;
    }
  }
  w.Destroy();
}

TEST_F(WindowTest, ResultsFollowTheMessageRules) {
  RecordingWindow w;
  ASSERT_EQ(w.Create(), 1);
  EXPECT_EQ(SendMessageA(w.hwnd, WM_ENDSESSION, 1, 0), 1);
  EXPECT_EQ(SendMessageA(w.hwnd, WM_QUERYENDSESSION, 0, 0), 0x2345) << "low 16 bits of the operation's answer";
  // Compared with a direct call of the default procedure instead of a fixed number, so the test
  // states that this message's result is passed through.
  EXPECT_EQ(SendMessageA(w.hwnd, WM_ACTIVATEAPP, 1, 0), DefWindowProcA(w.hwnd, WM_ACTIVATEAPP, 1, 0));
  CREATESTRUCTA cs = {};
  w.createAnswer = 0;
  // An answer of 0 from OnCreate means failure, which Windows expects as -1; other answers become
  // 0. The window is already bound, so a WM_CREATE sent by hand does reach the object, and -1
  // destroys nothing here.
  EXPECT_EQ(SendMessageA(w.hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)), -1);
  w.createAnswer = 1;
  EXPECT_EQ(SendMessageA(w.hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)), 0);
  // Default processing rebuilds the message: WM_HELP goes on with wParam 0.
  w.recordDefault = true;
  w.log.clear();
  HELPINFO info = {};
  info.cbSize = sizeof info;
  SendMessageA(w.hwnd, WM_HELP, 5, reinterpret_cast<LPARAM>(&info));
  ASSERT_FALSE(w.log.empty());
  // Only the first entry counts, because default processing may send more messages. WM_HELP is 83,
  // and the 5 that was sent has become 0.
  EXPECT_EQ(w.log.front(), "DefaultProc 83 0");
  w.log.clear();
  SendMessageA(w.hwnd, WM_NCMBUTTONDOWN, HTCAPTION, 0);
  ASSERT_FALSE(w.log.empty());
  // Here wParam holds the hit-test code and must survive the rebuilding.
  EXPECT_EQ(w.log.front(), Fmt("DefaultProc %u %d", WM_NCMBUTTONDOWN, HTCAPTION));
  w.recordDefault = false;
  w.Destroy();
}

TEST_F(WindowTest, SubmenuSelectionPassesIdZeroAndTheSubmenu) {
  RecordingWindow w;
  ASSERT_EQ(w.Create(), 1);
  HMENU menu = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Sub");
  AppendMenuA(menu, MF_STRING, 55, "Plain");
  // With MF_POPUP the low word is a position in the menu, not an id. Position 0 is the entry
  // "Sub", so the window must look up that submenu and report id 0.
  SendMessageA(w.hwnd, WM_MENUSELECT, MAKEWPARAM(0, MF_POPUP | MF_HILITE), reinterpret_cast<LPARAM>(menu));
  EXPECT_EQ(w.log, std::vector<std::string>{Fmt("OnMenuSelect 0 1 0x%x", MF_POPUP | MF_HILITE)});
  EXPECT_EQ(w.lastSubmenu, sub);
  w.log.clear();
  SendMessageA(w.hwnd, WM_MENUSELECT, MAKEWPARAM(55, MF_HILITE), reinterpret_cast<LPARAM>(menu));
  EXPECT_EQ(w.log, std::vector<std::string>{Fmt("OnMenuSelect 55 0 0x%x", MF_HILITE)});
  // Destroying the menu also destroys the submenu attached to it.
  DestroyMenu(menu);
  w.Destroy();
}

// ---------------------------------------------------------------- ownership

int g_destroyedObjects = 0;
// Its destructor raises a counter, which lets the test see a deletion without touching the deleted
// object.
class CountedWindow : public ZWindow {
public:
  CountedWindow() : ZWindow(GetModuleHandleA(nullptr), "QLTestCounted", nullptr, 0, nullptr, 0) {
    WindowCreationBlock.style = WS_OVERLAPPEDWINDOW;
  }
  ~CountedWindow() override { ++g_destroyedObjects; }
};

TEST_F(WindowTest, AllocatedObjectDeletesItselfAndMemberIsOnlyDetached) {
  g_destroyedObjects = 0;
  auto* owned = new CountedWindow;
  ASSERT_NE(owned, nullptr);
  EXPECT_TRUE(owned->flags & ZWindow::FlagAutoDelete);
  ASSERT_EQ(owned->Create(), 1);
  // The handle is copied first, because destroying the window also deletes the object and leaves
  // the pointer dangling.
  HWND h = owned->hwnd;
  DestroyWindow(h);
  EXPECT_EQ(g_destroyedObjects, 1) << "made by the library's allocator: deleted at WM_NCDESTROY";
  EXPECT_EQ(WindowObjectOf(h), nullptr);

  // The leading int moves the member away from the start of the allocation. The window object is
  // on the heap here, but its address is not the one the allocation returned.
  struct Holder {
    int before = 7;
    CountedWindow member;
  };
  auto* holder = new Holder;
  EXPECT_FALSE(holder->member.flags & ZWindow::FlagAutoDelete);
  ASSERT_EQ(holder->member.Create(), 1);
  h = holder->member.hwnd;
  DestroyWindow(h);
  EXPECT_EQ(g_destroyedObjects, 1) << "a member is not deleted by its window";
  // The object outlives its window, so its handle must be reset instead of naming a dead window.
  EXPECT_EQ(holder->member.hwnd, nullptr);
  EXPECT_EQ(WindowObjectOf(h), nullptr) << "its map entry is gone";
  // Runs the member's destructor, the second one counted; the local object below is the third.
  delete holder;
  EXPECT_EQ(g_destroyedObjects, 2);

  {
    CountedWindow local;
    EXPECT_FALSE(local.flags & ZWindow::FlagAutoDelete);
  }
  EXPECT_EQ(g_destroyedObjects, 3);
}

// ---------------------------------------------------------------- keys

TEST_F(WindowTest, F4KeysCloseTheWindowOrAskToQuit) {
  // The answer applies to the question box, if one appears. With Yes the window is still open at
  // the check, because the request to quit is merely counted.
  struct Case {
    const char* what;
    UINT msg;
    std::vector<int> held;
    int answer;
    bool stillOpen;
    int quitRequests;
    size_t boxes;
  };
  const Case cases[] = {
      {"F4 alone does nothing", WM_KEYDOWN, {}, IDNO, true, 0, 0},
      {"Ctrl+F4 closes only this window", WM_KEYDOWN, {VK_CONTROL}, IDNO, false, 0, 0},
      {"Alt+F4 asks; No leaves everything open", WM_SYSKEYDOWN, {VK_MENU}, IDNO, true, 0, 1},
      {"Alt+F4 asks; Yes ends the program", WM_SYSKEYDOWN, {VK_MENU}, IDYES, true, 1, 1},
  };
  for (const Case& c : cases) {
    // Each case has its own window, since one of them closes it.
    RecordingWindow w("keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_EQ(w.Create(), 1) << c.what;
    HWND h = w.hwnd;
    AnswerBoxes({c.answer});
    ResetQuitRequests();
    {
      // The modifiers are held just while the key message is handled and are up again before the
      // queue is pumped.
      HeldKeys keys(c.held);
      SendMessageA(h, c.msg, VK_F4, 0x003E0001);
    }
    // Gives any posted follow-up work time to run before the results are read.
    Pump(150);
    EXPECT_EQ(IsWindow(h) != FALSE, c.stillOpen) << c.what;
    EXPECT_EQ(QuitRequests(), c.quitRequests) << c.what;
    // A wrong count ends the test here, so the first box is not read from an empty list.
    ASSERT_EQ(Boxes().size(), c.boxes) << c.what;
    if (c.boxes) {
      EXPECT_EQ(Boxes()[0].text, "Do you really want to quit qlmx32?") << c.what;
      EXPECT_EQ(Boxes()[0].title, "qlmx32") << c.what;
      EXPECT_EQ(Boxes()[0].flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_TOPMOST)) << c.what;
    }
    // Ctrl+F4 has already destroyed its window; the other cases leave theirs to be destroyed here.
    if (IsWindow(h)) DestroyWindow(h);
  }
}

// ---------------------------------------------------------------- popup menus

int g_popupsDeleted = 0;
// Stands in for an open popup menu: it counts selections, notes what it was asked to measure and
// reports its own deletion.
class FakePopup : public PopupMenuModel {
public:
  FakePopup() : PopupMenuModel(nullptr, nullptr) {}
  ~FakePopup() override { ++g_popupsDeleted; }
  LRESULT OpenSelected(int) override {
    ++opened;
    return 0;
  }
  void MeasureItem(HWND, MEASUREITEMSTRUCT* m, ULONG_PTR data) override {
    measured = data;
    // Read during the call, because the flag is back at 0 once the message returns.
    measuredInCallback = InPopupCallback;
    m->itemHeight = 17;
  }
  int opened = 0;
  ULONG_PTR measured = 0;
  int measuredInCallback = 0;
};

TEST_F(WindowTest, MenuMessagesGoToTheCurrentPopupFirst) {
  RecordingWindow w;
  ASSERT_EQ(w.Create(), 1);
  g_popupsDeleted = 0;
  // Allocated on the heap because the timer message at the end releases it, which must delete it.
  auto* popup = new FakePopup;
  CurrentPopup = popup;

  // A menu command opens the popup's selection, even for an id the window
  // would handle itself; a control's command does not.
  SendMessageA(w.hwnd, WM_COMMAND, MAKEWPARAM(77, 0), 0);
  EXPECT_EQ(popup->opened, 1);
  EXPECT_TRUE(w.log.empty());
  // BN_CLICKED is 0, so wParam equals that of the menu command above. The control handle in lParam
  // is the one thing that tells the two apart.
  SendMessageA(w.hwnd, WM_COMMAND, MAKEWPARAM(77, BN_CLICKED), reinterpret_cast<LPARAM>(w.hwnd));
  EXPECT_EQ(popup->opened, 1);
  EXPECT_EQ(w.log, std::vector<std::string>{"DefCommand 77 1 0"});

  MEASUREITEMSTRUCT m = {};
  m.CtlType = ODT_MENU;
  m.itemData = 0xABC;
  // The item data has to reach the popup, and the height it sets has to come back in the sender's
  // structure.
  SendMessageA(w.hwnd, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&m));
  EXPECT_EQ(popup->measured, 0xABCu);
  EXPECT_EQ(popup->measuredInCallback, 1);
  EXPECT_EQ(InPopupCallback, 0);
  EXPECT_EQ(m.itemHeight, 17u);

  // A typed character equal to the pending mnemonic is answered 0 once.
  PendingMnemonic = 'a';
  // Upper-case 'A' matches the pending 'a', so case is ignored. The match uses the mnemonic up and
  // leaves it at 0.
  EXPECT_EQ(SendMessageA(w.hwnd, WM_MENUCHAR, MAKEWPARAM('A', MF_POPUP), 0), 0);
  EXPECT_EQ(PendingMnemonic, 0);

  // Timer 1 releases the popup.
  SendMessageA(w.hwnd, WM_TIMER, 1, 0);
  EXPECT_EQ(CurrentPopup, nullptr);
  EXPECT_EQ(g_popupsDeleted, 1);
  w.Destroy();
}

// ---------------------------------------------------------------- drops

class FakeModel : public ItemListModel {
public:
  // Counts the drop and hands the proposed effect back, as if it had been accepted in full.
  DWORD DropOnTarget(DragState*, DWORD, DWORD effect) override {
    ++drops;
    lastEffect = effect;
    return effect;
  }
  // Keeps its arguments for the test and gives the prepared answer. It also checks that the caller
  // cleared the target pointer first.
  DWORD DragOverHitTest(GItem* items, DWORD keyState, POINT, GItem** target) override {
    lastItems = items;
    lastKeys = keyState;
    EXPECT_EQ(*target, nullptr);
    return hitAnswer;
  }
  int drops = 0;
  DWORD lastEffect = 0;
  DWORD hitAnswer = 0;
  DWORD lastKeys = 0;
  GItem* lastItems = nullptr;
};

// A visible window that offers the fake model as its item source, so drop messages can find a
// target.
class DropWindow : public RecordingWindow {
public:
  DropWindow() : RecordingWindow("drop", WS_OVERLAPPEDWINDOW | WS_VISIBLE) {}
  ItemListModel* GetIconSource() override { return &model; }
  FakeModel model;
};

TEST_F(WindowTest, FilesDroppedOnTheCaptionAreNotDropped) {
  DropWindow w;
  // The model is its own drop target, so an accepted drop is counted in its drops field.
  w.model.DropTarget = &w.model;
  ASSERT_EQ(w.Create(), 1);
  SetForegroundWindow(w.hwnd);
  PumpUntil([&] { return GetForegroundWindow() == w.hwnd; }, 2000);
  RECT r;
  GetWindowRect(w.hwnd, &r);
  RECT client;
  GetClientRect(w.hwnd, &client);
  POINT inside = {client.right / 2, client.bottom / 2};
  // The cursor is set in screen coordinates, so the middle of the client area has to be converted.
  ClientToScreen(w.hwnd, &inside);
  struct Case {
    const char* what;
    POINT cursor;
    int drops;
  };
  const Case cases[] = {
      {"on the caption", {r.left + (r.right - r.left) / 2, r.top + GetSystemMetrics(SM_CYFRAME) + 4}, 0},
      {"in the client area", inside, 1},
  };
  for (const Case& c : cases) {
    w.model.drops = 0;
    GItem* queried = new GItem;
    DragState::Current.SetItems(queried, 0xFFF8);
    // The test gives up its reference at once, leaving the drag state as the holder; ending the
    // drag therefore frees the item.
    queried->Release();
    SetCursorPos(c.cursor.x, c.cursor.y);
    // The message below carries no position, so the outcome depends on where the cursor is.
    // Sending it before the cursor has arrived would test the wrong place.
    PumpUntil(
        [&] {
          POINT p;
          return GetCursorPos(&p) && p.x == c.cursor.x && p.y == c.cursor.y;
        },
        2000);
    SendMessageA(w.hwnd, WM_DROPFILES, 0, 0);
    EXPECT_EQ(w.model.drops, c.drops) << c.what;
    // The drag ends in both cases, including the one where nothing was dropped.
    EXPECT_EQ(DragState::Current.Items, nullptr) << c.what << ": the drag state is reset";
  }
  DragState::Current.Clear();
  w.Destroy();
}

TEST_F(WindowTest, DropQueryAsksTheModelWithTheKeysHeld) {
  DropWindow w;
  ASSERT_EQ(w.Create(), 1);
  // One item serves all the cases. The test keeps its own reference, so it survives each
  // replacement in the drag state.
  GItem* dragged = new GItem;
  // The result is a plain yes or no: the model's answer 2 is reported as 1. The expected keys are
  // the usual mouse-message flags, 4 for Shift and 8 for Ctrl, together 12.
  struct Case {
    const char* what;
    bool target;
    DWORD answer;
    std::vector<int> held;
    LRESULT result;
    DWORD keys;
  };
  const Case cases[] = {
      {"no drop target", false, 1, {}, 0, 0},
      {"the model accepts", true, 1, {}, 1, 0},
      {"the model refuses", true, 0, {}, 0, 0},
      {"Shift and Ctrl held", true, 2, {VK_SHIFT, VK_CONTROL}, 1, 4 | 8},
  };
  for (const Case& c : cases) {
    w.model.DropTarget = c.target ? &w.model : nullptr;
    w.model.hitAnswer = c.answer;
    w.model.lastItems = nullptr;
    DragState::Current.SetItems(dragged, 0xFFF8);
    // Declared inside the loop, so the keys go up again before the next case.
    HeldKeys keys(c.held);
    EXPECT_EQ(SendMessageA(w.hwnd, 0x22B, 0, 0), c.result) << c.what;
    // Without a target the model is not asked, so there is nothing to compare.
    if (c.target) {
      EXPECT_EQ(w.model.lastItems, dragged) << c.what << ": the items of the drag state";
      EXPECT_EQ(w.model.lastKeys, c.keys) << c.what;
    }
  }
  // The record lets go first; the release that follows then drops the last reference.
  DragState::Current.Reset();
  dragged->Release();
  w.Destroy();
}

// The drag record keeps the items alive after the hand-over: the drop query
// releases its own reference on the empty file entry right after storing it.
TEST_F(WindowTest, TheDragStateHoldsAReferenceUntilItIsReset) {
  // A new item starts with one reference, so the watch reference makes two and the drag state
  // three. The watch reference keeps the item readable after the others have gone.
  GItem* items = new GItem;
  items->AddRef();  // the test's watch reference
  ASSERT_EQ(items->RefCount, 2);
  DragState::Current.SetItems(items, 0xFFF8);
  EXPECT_EQ(items->RefCount, 3) << "the record takes a reference";
  items->Release();
  EXPECT_EQ(DragState::Current.Items, items);
  EXPECT_EQ(items->RefCount, 2) << "the hand-over's reference is gone, the record's stays";
  GItem* other = new GItem;
  // The new item goes from 1 to 2 here and back to 1 when the test releases it, which leaves the
  // drag state as its sole holder.
  DragState::Current.SetItems(other, 7);
  EXPECT_EQ(items->RefCount, 1) << "replaced items are released";
  other->Release();
  EXPECT_EQ(other->RefCount, 1);
  // Drops the last reference to the second item, so it must not be used after this.
  DragState::Current.Reset();
  EXPECT_EQ(DragState::Current.Items, nullptr);
  EXPECT_EQ(DragState::Current.SourceTag, 7) << "a reset keeps the tag";
  DragState::Current.Clear();
  EXPECT_EQ(DragState::Current.SourceTag, 0) << "a clear forgets it";
  items->Release();
}

// ---------------------------------------------------------------- handler slots

// Empties the framework's handler slots for the time of a test.
class EmptySlots {
public:
  EmptySlots() : saved_(FrameworkSlots) { FrameworkSlots = HandlerSlots{}; }
  ~EmptySlots() { FrameworkSlots = saved_; }

private:
  HandlerSlots saved_;
};

// Replaces the real call, so asking to end the session has no effect on the machine running the
// tests.
BOOL CALLBACK RefuseExitWindows(UINT, DWORD) { return FALSE; }

TEST_F(WindowTest, TheLayersAboveFillEveryHandlerSlot) {
  const HandlerSlots& s = FrameworkSlots;
  // The slots have different function types, so they are converted to plain pointers that one loop
  // can check.
  const void* slots[] = {reinterpret_cast<const void*>(s.popupMenuSelect), reinterpret_cast<const void*>(s.popupMenuChar),
                         reinterpret_cast<const void*>(s.dropCurrentPopup), reinterpret_cast<const void*>(s.createPopup),
                         reinterpret_cast<const void*>(s.dropQuery),        reinterpret_cast<const void*>(s.dropFiles),
                         reinterpret_cast<const void*>(s.dragEnded),        reinterpret_cast<const void*>(s.releaseItem),
                         reinterpret_cast<const void*>(s.systemMenuOf),     reinterpret_cast<const void*>(s.workArea),
                         reinterpret_cast<const void*>(s.arrangeWindows),   reinterpret_cast<const void*>(s.loadFileIcon),
                         reinterpret_cast<const void*>(s.saveDesktop),      reinterpret_cast<const void*>(s.shutdown),
                         reinterpret_cast<const void*>(s.applySettings)};
  // If a slot is added to the structure but not to this list, the sizes differ and the test no
  // longer compiles. This relies on each slot being the size of one pointer.
  static_assert(sizeof slots / sizeof slots[0] * sizeof(void*) == sizeof(HandlerSlots), "every slot is listed");
  int row = 0;
  for (const void* slot : slots) EXPECT_NE(slot, nullptr) << "slot " << row++;
}

TEST_F(WindowTest, AnEmptyHandlerSlotLeavesTheMessageToTheDefault) {
  DropWindow w;
  w.model.DropTarget = &w.model;
  w.model.hitAnswer = 1;
  ASSERT_EQ(w.Create(), 1);
  // Emptied after Create, so the window is built with the normal handlers; from here to the end of
  // the test the slots stay empty.
  EmptySlots empty;
  g_popupsDeleted = 0;
  auto* popup = new FakePopup;
  CurrentPopup = popup;

  // The tracked popup's menu messages: the default answers, the popup stays.
  HMENU menu = CreatePopupMenu();
  SendMessageA(w.hwnd, WM_MENUSELECT, MAKEWPARAM(5, MF_HILITE), reinterpret_cast<LPARAM>(menu));
  EXPECT_EQ(SendMessageA(w.hwnd, WM_MENUCHAR, MAKEWPARAM('B', MF_POPUP), reinterpret_cast<LPARAM>(menu)), 0)
      << "MNC_IGNORE of the default procedure";
  // With the slots filled, this same timer message releases the popup.
  SendMessageA(w.hwnd, WM_TIMER, 1, 0);
  EXPECT_EQ(CurrentPopup, popup) << "no slot drops the popup";
  EXPECT_EQ(g_popupsDeleted, 0);
  DestroyMenu(menu);

  // Drops: the query answers "no", a drop reaches no model.
  GItem* dragged = new GItem;
  DragState::Current.SetItems(dragged, 0xFFF8);
  // The model is set up to accept, so 0 shows that it was not asked.
  EXPECT_EQ(SendMessageA(w.hwnd, 0x22B, 0, 0), 0);
  SendMessageA(w.hwnd, WM_DROPFILES, 0, 0);
  SendMessageA(w.hwnd, 0x22E, 0, 0);
  EXPECT_EQ(w.model.drops, 0);
  EXPECT_EQ(DragState::Current.Items, dragged) << "no slot ends the drag";
  // Nothing has ended the drag, so the test lets go of the record's reference and then of its own.
  DragState::Current.Clear();
  dragged->Release();

  // The session: nothing is saved and nothing shuts down.
  Config.SavePrivateDesktop = 1;
  SetExitWindowsSeam(RefuseExitWindows);
  EXPECT_EQ(ExitWindowsCommand(&App, "0", 0), 0);
  SetExitWindowsSeam(nullptr);
  Config.SavePrivateDesktop = 0;
  SendMessageA(w.hwnd, WM_ENDSESSION, 1, 0);
  MSG quit;
  // Looks just for a quit message and would remove it, so a failure here does not stop the message
  // loops of later tests.
  EXPECT_FALSE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "no shutdown without its slot";

  // The global is cleared before the release, because the release deletes the popup and would
  // leave it pointing at freed memory.
  CurrentPopup = nullptr;
  popup->Release();
  EXPECT_EQ(g_popupsDeleted, 1);
  w.Destroy();
}

TEST_F(WindowTest, OwnBackgroundBrushFillsTheClientArea) {
  RecordingWindow w("brush", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ASSERT_EQ(w.Create(), 1);
  w.SetBackgroundBrush(CreateSolidBrush(RGB(10, 200, 30)));
  HDC dc = GetDC(w.hwnd);
  // The answer 1 tells Windows that the background has been erased, so it does no filling of its
  // own.
  EXPECT_EQ(SendMessageA(w.hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
  // Reads a pixel back from the window, which is why the window is created visible.
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(10, 200, 30));
  ReleaseDC(w.hwnd, dc);
  w.Destroy();
}

}  // namespace

namespace {

TEST(WindowExports, TheProgramExportsItsProceduresByName) {
  // Maps the program without running its start-up code or loading the libraries it imports. That
  // is enough to look up its exported names.
  HMODULE program = LoadLibraryExA("qlmx32.exe", nullptr, DONT_RESOLVE_DLL_REFERENCES);
  ASSERT_NE(program, nullptr);
  // The exact spelling counts: GetProcAddress is case-sensitive, so a decorated or renamed export
  // fails here. The name is printed with the failure.
  for (const char* name : {"ZWindowProc", "ZDialogProc", "TabDlgWndProc", "dlgprocnull", "_RegisterToolTip",
                           "_UnRegisterToolTip", "_RegisterControlToolTip", "_UnRegisterControlToolTip",
                           "_PopupToolTip", "_CancelShowingToolTip"})
    EXPECT_NE(GetProcAddress(program, name), nullptr) << name;
  FreeLibrary(program);
}

}  // namespace
