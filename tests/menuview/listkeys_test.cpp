// The keyboard of the list windows: the key map's table and layouts, and
// the keys of a hierarchical list and a pinned menu over menu files on the
// test display. Keys are sent as the program makes them up (no repeat
// count, no flags: they count as down); the modifiers are set in the
// thread's key state, as the system sets them for a typed key.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <string>
#include <vector>
#include "MenuTestSupport.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "program/HookServices.h"
#include "base/MsgBox.h"
#include "app/window/WindowFrame.h"
#include "app/window/WindowSupport.h"
#include "commands/ContextCommands.h"
#include "commands/ItemClipboard.h"
#include "items/ClipboardItems.h"
#include "items/ItemClipboardExit.h"
#include "items/GItem.h"
#include "items/MenuFileCache.h"
#include "menuview/ItemListWindow.h"
#include "menuview/KeyMap.h"
#include "menuview/ListModels.h"
#include "menuview/ListScrollBars.h"
#include "menuview/ListWindows.h"
#include "menuview/MenuWindowStrip.h"
#include "menuview/MenuWindows.h"
#include "menuview/PinnedMenuList.h"
#include "menuview/PopupMenu.h"
#include "resources/LanguageStrings.h"

using namespace menutest;

namespace {

void Pump(DWORD ms) { PumpMessages(&App, ms); }

// ------------------------------------------------------------ the key map

TEST(KeyMapTest, LayoutsBindTheirKeysAndTheModeChoosesOne) {
  struct Case {
    const char* what;
    int layout;
    UINT keys[5];
    KeyAction actions[5];
  } cases[] = {
      {"layout 0", 0, {VK_F12, VK_TAB, VK_INSERT, VK_F7, 0}, {KeyRefreshList, KeyPassToParent, KeyNewItemMenu, KeyMoveFiles, nullptr}},
      {"layout 1", 1, {VK_F12, VK_TAB, VK_F7, VK_INSERT, 0}, {KeyRefreshList, KeyPassToParent, KeyNewItemMenu, KeyToggleMark, nullptr}},
      {"layout 2 is empty", 2, {0, 0, 0, 0, 0}, {nullptr, nullptr, nullptr, nullptr, nullptr}},
      {"an unknown layout is cleared", 9, {0, 0, 0, 0, 0}, {nullptr, nullptr, nullptr, nullptr, nullptr}},
  };
  for (const Case& c : cases) {
    KeyMapEntry table[KeyMap::kEntries];
    // A table not filled yet binds nothing, whatever the key and state.
    for (UINT key : {0u, static_cast<UINT>(VK_F12), static_cast<UINT>(VK_TAB), static_cast<UINT>(VK_INSERT)})
      for (int state : {int{KeyStateDown}, int{KeyStateUp}, KeyStateDown | KeyStateCtrl | KeyStateShift | KeyStateAlt, -1})
        EXPECT_EQ(KeyMap::Find(table, key, state), nullptr) << "an unfilled table, key " << key << ", state " << state;
    KeyMap::Fill(table, c.layout);
    for (int i = 0; i < KeyMap::kEntries; ++i) {
      EXPECT_EQ(table[i].virtualKey, c.keys[i]) << c.what << " entry " << i;
      EXPECT_EQ(table[i].action, c.actions[i]) << c.what << " entry " << i;
      EXPECT_EQ(table[i].stateMask, c.actions[i] ? KeyStateDown : 0) << c.what << " entry " << i;
    }
  }
  struct Mode {
    int mode, layout;
    UINT insertAction;
  } modes[] = {{0, 0, 0}, {7, 0, 0}, {1, 1, 1}};
  for (const Mode& m : modes) {
    KeyMap::Reset(m.mode);
    EXPECT_EQ(KeyMap::Layout(), m.layout) << "mode " << m.mode;
    EXPECT_EQ(KeyMap::Find(KeyMap::Table(), VK_INSERT, KeyStateDown),
              m.insertAction ? KeyAction(KeyToggleMark) : KeyAction(KeyNewItemMenu))
        << "mode " << m.mode;
  }
  KeyMap::Reset(0);
  // The map ignores modifiers and never applies to a key-up.
  struct Lookup {
    const char* what;
    UINT key;
    int state;
    KeyAction expected;
  } lookups[] = {
      {"F12", VK_F12, KeyStateDown, KeyRefreshList},
      {"Shift+F12 like F12", VK_F12, KeyStateDown | KeyStateShift, KeyRefreshList},
      {"Ctrl+Alt+Tab", VK_TAB, KeyStateDown | KeyStateCtrl | KeyStateAlt, KeyPassToParent},
      {"F12 released", VK_F12, KeyStateUp, nullptr},
      {"an unbound key", VK_F9, KeyStateDown, nullptr},
  };
  for (const Lookup& l : lookups) EXPECT_EQ(KeyMap::Find(KeyMap::Table(), l.key, l.state), l.expected) << l.what;
}

// ------------------------------------------------------------ windows

// The modifiers held in the thread's key state while the object lives.
class Held {
public:
  explicit Held(std::vector<int> keys) : keys_(std::move(keys)) { Set(0x80); }
  ~Held() { Set(0); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

private:
  void Set(BYTE value) {
    BYTE state[256];
    GetKeyboardState(state);
    for (int k : keys_) state[k] = value;
    SetKeyboardState(state);
  }
  std::vector<int> keys_;
};

// The popups the list keys open through the trigger window.
struct OpenedPopup {
  int code;
  std::string label;
  POINT at;
  UINT alignment;
};
std::vector<OpenedPopup> g_popups;

// Boxes are answered at once: a key that strays onto a program entry must
// not leave a modal box waiting.
std::vector<std::string> g_boxes;
int AnswerBox(HWND, const char* text, const char*, UINT) {
  g_boxes.push_back(text ? text : "");
  return IDCANCEL;
}

void RecordPopup(GItem* item, POINT at, UINT alignment) {
  auto* command = dynamic_cast<CBItem*>(item);
  g_popups.push_back({command ? command->CommandCode : -1, item ? item->Label.c_str() : "", at, alignment});
}

class ListKeyTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureMenuEnvironment();
    FlushMenuFileCache();
    live_ = GItem::LiveItems();
    savedDir_ = Config.ConfigDir.c_str();
    savedIni_ = Config.IniPath.c_str();
    savedMode_ = Config.DefaultKeyMapMode;
    savedConfirm_ = Config.Confirm;
    Config.ConfigDir = dir.path.c_str();
    ini = dir.File("QLMX.INI");
    Config.IniPath = ini.c_str();
    file = dir.File("KEYS.MNU");
    WriteMenu(file, "Nav", {{0, "&Alpha", "a.exe"}, {0, "Beta", "b.exe"}, {0, "-", "MNU_HDIVIDER"},
                            {0, "Gamma", "g.exe"}, {1, "&Inner", file}});
    WriteMenu(file, "Tail", {{0, "One", "1.exe"}, {1, "&Inner", file}, {0, "-", "MNU_HDIVIDER"}});
    // A submenu record names its section by its label.
    WriteMenu(file, "&Inner", {{0, "Deep", "d.exe"}, {0, "Deeper", "e.exe"}});
    g_popups.clear();
    g_boxes.clear();
    SetMessageBoxAnswerer(AnswerBox);
    savedOpener_ = HookManager.popupItemOpener;
    HookManager.popupItemOpener = RecordPopup;
  }
  void TearDown() override {
    SetMessageBoxAnswerer(nullptr);
    HookManager.popupItemOpener = savedOpener_;
    for (HWND w : Windows()) DestroyWindow(w);
    Pump(50);
    HookManager.PropagateChangedItems();
    ItemClipboardClear();
    FlushMenuFileCache();
    Config.ConfigDir = savedDir_.c_str();
    Config.IniPath = savedIni_.c_str();
    Config.DefaultKeyMapMode = savedMode_;
    Config.Confirm = savedConfirm_;
    KeyMap::Reset(savedMode_);
    EXPECT_EQ(GItem::LiveItems(), live_) << "items leaked or freed twice";
  }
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
  HWND Open(const std::string& menuFile, const char* section, bool pinned, POINT at = {60, 60}) {
    const std::vector<HWND> before = Windows();
    GItem* item = MenuItemFor(menuFile, section);
    GItem* copy = item->Clone();
    copy->DropLinks();
    const int made = pinned ? OpenPinnedMenuWindow(copy, at, 0) : OpenHierListWindow(copy);
    copy->Release();
    item->Release();
    for (HWND w : Windows())
      if (made && std::find(before.begin(), before.end(), w) == before.end()) return w;
    return nullptr;
  }
  static MenuWindow* Object(HWND w) { return dynamic_cast<MenuWindow*>(WindowObjectOf(w)); }
  static HWND Box(HWND w) { return Object(w) && Object(w)->List ? Object(w)->List->hwnd : nullptr; }
  static ListItemModel* Model(HWND w) { return Object(w) ? Object(w)->List->Model : nullptr; }
  // A key typed into the window's list, as the program makes one up.
  static void Key(HWND w, UINT key) {
    SendMessageA(Box(w), WM_KEYDOWN, key, 0);
    Pump(20);
  }
  static int Current(HWND w) {
    int first = -1;
    if (SendMessageA(Box(w), LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(&first)) < 1) return -1;
    return first;
  }
  static void Select(HWND w, int index) {
    SendMessageA(Box(w), LB_SETSEL, FALSE, -1);
    SendMessageA(Box(w), LB_SETSEL, TRUE, index);
    SendMessageA(Box(w), LB_SETCARETINDEX, static_cast<WPARAM>(index), FALSE);
  }
  static std::string Entries(HWND w) {
    std::string s;
    for (int i = 0;; ++i) {
      GItem* item = Model(w)->ItemAt(i);
      if (!item) break;
      s += (i ? "|" : "") + std::string(item->Label.c_str());
    }
    return s;
  }
  static int HistoryCount(HWND w) {
    auto* history = static_cast<HistoryButton*>(Object(w)->Strip->FindButton(55));
    return history ? history->Count() : -1;
  }
  std::string Labels(const std::string& menuFile, const char* section) {
    std::string s;
    for (int n = 1; n <= 10; ++n) {
      char value[512];
      GetPrivateProfileStringA(section, (std::to_string(n) + "Label").c_str(), "", value, sizeof value,
                               menuFile.c_str());
      if (!value[0]) break;
      s += (s.empty() ? "" : "|") + std::string(value);
    }
    return s;
  }

  TempDir dir;
  std::string ini, file;
  long live_ = 0;
  int savedMode_ = 0, savedConfirm_ = 0;
  std::string savedDir_, savedIni_;
  void (*savedOpener_)(GItem*, POINT, UINT) = nullptr;
};

}  // namespace

// Up and Down wrap at both ends and step over dividers; a divider as the
// last entry makes Down wrap from the entry before it.
TEST_F(ListKeyTest, UpAndDownWrapAndSkipDividers) {
  KeyMap::Reset(0);
  HWND nav = Open(file, "Nav", false);
  HWND tail = Open(file, "Tail", false);
  ASSERT_NE(nav, nullptr);
  ASSERT_NE(tail, nullptr);
  ASSERT_EQ(Entries(nav), "&Alpha|Beta|-|Gamma|&Inner");
  ASSERT_EQ(Model(nav)->ItemAt(2)->TypeCode, ItemTypeHDivItem);
  struct Case {
    const char* what;
    HWND window;
    int from;
    UINT key;
    int to;
  } cases[] = {
      {"Down on the last entry selects the first", nav, 4, VK_DOWN, 0},
      {"Up on the first entry selects the last", nav, 0, VK_UP, 4},
      {"Down onto a divider skips it", nav, 1, VK_DOWN, 3},
      {"Up onto a divider skips it", nav, 3, VK_UP, 1},
      {"Down in the middle moves one", nav, 0, VK_DOWN, 1},
      {"Down with nothing selected selects the first", nav, -1, VK_DOWN, 0},
      {"Down before a divider that ends the list wraps", tail, 1, VK_DOWN, 0},
  };
  for (const Case& c : cases) {
    if (c.from == -1) SendMessageA(Box(c.window), LB_SETSEL, FALSE, -1);
    else Select(c.window, c.from);
    Key(c.window, c.key);
    EXPECT_EQ(Current(c.window), c.to) << c.what;
    EXPECT_EQ(SendMessageA(Box(c.window), LB_GETSELCOUNT, 0, 0), 1) << c.what << ": one entry selected";
  }
}

// Enter browses into a submenu and Ctrl+B comes back to its entry without
// a new history entry; Space expands inline, Left collapses, Right expands.
TEST_F(ListKeyTest, EnterBrowsesCtrlBComesBackSpaceAndArrowsExpandInline) {
  KeyMap::Reset(0);
  HWND w = Open(file, "Nav", false);
  ASSERT_NE(w, nullptr);
  const int history = HistoryCount(w);
  Select(w, 4);
  Key(w, VK_RETURN);
  EXPECT_EQ(Entries(w), "Deep|Deeper") << "the list shows the submenu";
  char title[64];
  GetWindowTextA(w, title, sizeof title);
  EXPECT_STREQ(title, "&Inner") << "the window is retitled after the submenu";
  EXPECT_EQ(HistoryCount(w), history + 1) << "the submenu left behind is on the history";
  {
    Held ctrl({VK_CONTROL});
    Key(w, 'B');
  }
  EXPECT_EQ(Entries(w), "&Alpha|Beta|-|Gamma|&Inner");
  EXPECT_EQ(Current(w), 4) << "the submenu's entry is selected again";
  EXPECT_EQ(HistoryCount(w), history) << "going back leaves no history entry";
  {
    Held ctrl({VK_CONTROL});
    Key(w, 'B');
  }
  EXPECT_EQ(Entries(w), "&Alpha|Beta|-|Gamma|&Inner") << "with an empty history nothing changes";

  struct Step {
    const char* what;
    UINT key;
    const char* entries;
  } steps[] = {
      {"Space expands", VK_SPACE, "&Alpha|Beta|-|Gamma|&Inner|Deep|Deeper"},
      {"Space again collapses", VK_SPACE, "&Alpha|Beta|-|Gamma|&Inner"},
      {"Right expands", VK_RIGHT, "&Alpha|Beta|-|Gamma|&Inner|Deep|Deeper"},
      {"Right on an expanded entry changes nothing", VK_RIGHT, "&Alpha|Beta|-|Gamma|&Inner|Deep|Deeper"},
      {"Left collapses", VK_LEFT, "&Alpha|Beta|-|Gamma|&Inner"},
  };
  for (const Step& s : steps) {
    Select(w, 4);
    Key(w, s.key);
    EXPECT_EQ(Entries(w), s.entries) << s.what;
  }
  // A key message that looks typed counts only while its key is down.
  Select(w, 4);
  SendMessageA(Box(w), WM_KEYDOWN, VK_RIGHT, MAKELPARAM(1, 0x14D));
  EXPECT_EQ(Entries(w), "&Alpha|Beta|-|Gamma|&Inner") << "a typed Right that is no longer down expands nothing";
}

// A letter selects the entry with that access key, or runs it when it is
// the only one; with Shift it is left to the list box.
TEST_F(ListKeyTest, AccessKeysSelectOrRunTheirEntryButNotWithShift) {
  KeyMap::Reset(0);
  HWND w = Open(file, "Nav", false);
  ASSERT_NE(w, nullptr);
  Select(w, 1);
  {
    Held shift({VK_SHIFT});
    Key(w, 'I');
  }
  EXPECT_EQ(Entries(w), "&Alpha|Beta|-|Gamma|&Inner") << "Shift+I runs nothing";
  Key(w, 'I');
  EXPECT_EQ(Current(w), 4);
  EXPECT_EQ(Entries(w), "&Alpha|Beta|-|Gamma|&Inner|Deep|Deeper") << "I runs the submenu entry: it expands";
}

// F12 reads the list again, with Shift too; the window gets Tab.
TEST_F(ListKeyTest, F12RefreshesAndTabStepsToTheNextListWindow) {
  KeyMap::Reset(0);
  HWND a = Open(file, "Nav", false);
  HWND b = Open(file, "Tail", false);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  WriteMenu(file, "Tail", {{0, "One", "1.exe"}, {0, "Two", "2.exe"}});
  {
    Held shift({VK_SHIFT});
    Key(b, VK_F12);
  }
  EXPECT_EQ(Entries(b), "One|Two|-") << "Shift+F12 reads the changed file";
  SendMessageA(Box(b), WM_KEYUP, VK_F12, 0xC0000001);
  WritePrivateProfileStringA("Tail", "3Label", nullptr, file.c_str());
  WritePrivateProfileStringA("Tail", "3Type", nullptr, file.c_str());
  WritePrivateProfileStringA("Tail", "3Cmd", nullptr, file.c_str());
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
  SendMessageA(Box(b), WM_KEYUP, VK_F12, 0xC0000001);
  EXPECT_EQ(Entries(b), "One|Two|-") << "F12 released does nothing";
  Key(b, VK_F12);
  EXPECT_EQ(Entries(b), "One|Two");

  // Tab from the list reaches the window, which brings the other list up.
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  Pump(100);
  Key(a, VK_TAB);
  Pump(200);
  HWND first = nullptr;
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
    if (w == a || w == b) {
      first = w;
      break;
    }
  EXPECT_EQ(first, b) << "Tab brings the other hierarchical list to the front";
}

// In a pinned menu Shift+arrows move the window by 10 pixels and
// Shift+Page Up rolls it up to its caption.
TEST_F(ListKeyTest, ShiftMovesAndRollsAPinnedMenu) {
  KeyMap::Reset(0);
  HWND w = Open(file, "Nav", true, POINT{200, 200});
  ASSERT_NE(w, nullptr);
  RECT before;
  GetWindowRect(w, &before);
  struct Case {
    const char* what;
    UINT key;
    int dx, dy;
  } cases[] = {
      {"Shift+Down", VK_DOWN, 0, 10}, {"Shift+Right", VK_RIGHT, 10, 10},
      {"Shift+Up", VK_UP, 10, 0},     {"Shift+Left", VK_LEFT, 0, 0},
  };
  for (const Case& c : cases) {
    {
      Held shift({VK_SHIFT});
      Key(w, c.key);
    }
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left - before.left, c.dx) << c.what;
    EXPECT_EQ(r.top - before.top, c.dy) << c.what;
    EXPECT_EQ(r.bottom - r.top, before.bottom - before.top) << c.what << ": same size";
  }
  {
    Held shift({VK_SHIFT});
    Key(w, 'A');
  }
  EXPECT_EQ(Entries(w), "&Alpha|Beta|-|Gamma|&Inner") << "other keys with Shift are dropped";
  {
    Held shift({VK_SHIFT});
    Key(w, VK_PRIOR);
  }
  Pump(100);
  ASSERT_NE(Object(w)->frame, nullptr);
  EXPECT_TRUE(Object(w)->frame->frameFlags & WindowFrame::FlagRolledUp) << "Shift+Page Up rolls it up";
}

namespace {
// What the popup menu showed when a timer found it; the timer then ends it.
std::string g_shownMenu;
void CALLBACK EndPopup(HWND, UINT, UINT_PTR id, DWORD) {
  if (!CurrentPopup || !CurrentPopup->Root) return;
  g_shownMenu = Labels(CurrentPopup->Root->FirstChild);
  KillTimer(nullptr, id);
  EndMenu();
}
}  // namespace

// Right, Enter and Space on a submenu entry of a pinned menu open its
// popup beside it; they are keys, so the pointer's place does not matter.
TEST_F(ListKeyTest, KeysOpenAPinnedMenusSubmenuWhereverThePointerIs) {
  KeyMap::Reset(0);
  const int savedMark = Config.MenuWMPopupOverSubMark;
  Config.MenuWMPopupOverSubMark = 1;
  HWND w = Open(file, "Nav", true, POINT{200, 200});
  ASSERT_NE(w, nullptr);
  SetCursorPos(5, 5);
  for (UINT key : {VK_RIGHT, VK_RETURN, VK_SPACE}) {
    g_shownMenu.clear();
    Select(w, 4);
    SubmenuOpenTime = static_cast<DWORD>(-1);
    SetTimer(nullptr, 0, 150, EndPopup);
    Key(w, key);
    Pump(700);
    EXPECT_EQ(g_shownMenu, "&Inner|Deep|Deeper") << "key " << key;
    Pump(GetDoubleClickTime() + 50);
  }
  Config.MenuWMPopupOverSubMark = savedMark;
}

// Layout 1: the model's mark is a cursor that Up and Down move, wrapping,
// without touching the marks; Insert marks and unmarks; F2 takes the cursor
// to the list's current entry; F7 opens the
// new-item submenu centred below the cursor's entry.
TEST_F(ListKeyTest, TheCursorLayoutMovesACursorAndMarksWithInsert) {
  Config.DefaultKeyMapMode = 1;
  KeyMap::Reset(1);
  HWND w = Open(file, "Nav", false);
  ASSERT_NE(w, nullptr);
  ListItemModel* model = Model(w);
  Select(w, 1);
  struct Case {
    const char* what;
    UINT key;
    int cursor;
    int marked;  // the entries marked, as bits
  } cases[] = {
      {"Down from no cursor to the first", VK_DOWN, 0, 0x02},
      {"Up from the first wraps", VK_UP, 4, 0x02},
      {"Down from the last wraps", VK_DOWN, 0, 0x02},
      {"Insert marks", VK_INSERT, 0, 0x03},
      {"Down onto the next", VK_DOWN, 1, 0x03},
      {"Insert unmarks", VK_INSERT, 1, 0x01},
      {"F2 takes the cursor to the current entry", VK_F2, 0, 0x01},
  };
  for (const Case& c : cases) {
    Key(w, c.key);
    EXPECT_EQ(model->SelectionIndex, c.cursor) << c.what;
    int marked = 0;
    for (int i = 0; i < 5; ++i)
      if (SendMessageA(Box(w), LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) marked |= 1 << i;
    EXPECT_EQ(marked, c.marked) << c.what;
  }
  Key(w, VK_DOWN);
  Key(w, VK_DOWN);
  Key(w, VK_DOWN);
  ASSERT_EQ(model->SelectionIndex, 3);
  Key(w, VK_F7);
  ASSERT_EQ(g_popups.size(), 1u);
  EXPECT_EQ(g_popups[0].code, CTX_NEWMENU);
  RECT entry, box;
  SendMessageA(Box(w), LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&entry));
  GetWindowRect(Box(w), &box);
  EXPECT_EQ(g_popups[0].at.x, box.left + entry.left + (entry.right - entry.left) / 2);
  EXPECT_EQ(g_popups[0].at.y, box.top + entry.bottom);
  EXPECT_EQ(g_popups[0].alignment, static_cast<UINT>(TPM_CENTERALIGN));
}

// In layout 0 Insert opens the new-item submenu of the selected entry.
TEST_F(ListKeyTest, InsertOpensTheNewItemSubmenuInLayoutZero) {
  KeyMap::Reset(0);
  HWND w = Open(file, "Nav", false);
  ASSERT_NE(w, nullptr);
  Select(w, 1);
  Key(w, VK_INSERT);
  ASSERT_EQ(g_popups.size(), 1u);
  EXPECT_EQ(g_popups[0].code, CTX_NEWMENU);
  RECT entry, box;
  SendMessageA(Box(w), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&entry));
  GetWindowRect(Box(w), &box);
  EXPECT_EQ(g_popups[0].at.y, box.top + entry.bottom);
}

namespace {
// Answers the delete confirmation with "all".
int g_asked = 0;
void CALLBACK AnswerAll(HWND, UINT, UINT_PTR, DWORD) {
  for (HWND d = FindWindowA("#32770", nullptr); d; d = FindWindowExA(nullptr, d, "#32770", nullptr)) {
    DWORD pid = 0;
    GetWindowThreadProcessId(d, &pid);
    if (pid != GetCurrentProcessId() || !IsWindowVisible(d) || GetPropA(d, "answered")) continue;
    SetPropA(d, "answered", reinterpret_cast<HANDLE>(1));
    ++g_asked;
    HWND all = GetDlgItem(d, 101);
    PostMessageA(all && IsWindowVisible(all) ? all : GetDlgItem(d, IDYES), BM_CLICK, 0, 0);
  }
}
}  // namespace

// Delete asks, then removes the three records and never a file they name.
TEST_F(ListKeyTest, DeleteRemovesTheSelectedRecordsAndLeavesTheirFiles) {
  KeyMap::Reset(0);
  Config.Confirm = 1;
  const std::string victim = dir.File("victim.txt");
  CloseHandle(CreateFileA(victim.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  const std::string del = dir.File("DEL.MNU");
  WriteMenu(del, "Del", {{0, "One", victim}, {0, "Two", "notepad.exe"}, {0, "Three", "3.exe"}, {0, "Four", "4.exe"}});
  HWND w = Open(del, "Del", false);
  ASSERT_NE(w, nullptr);
  SendMessageA(Box(w), LB_SELITEMRANGE, TRUE, MAKELPARAM(0, 2));
  g_asked = 0;
  const UINT_PTR timer = SetTimer(nullptr, 0, 60, AnswerAll);
  Key(w, VK_DELETE);
  Pump(300);
  KillTimer(nullptr, timer);
  EXPECT_GE(g_asked, 1) << "the confirmation was asked";
  FlushMenuFileCache();
  EXPECT_EQ(Labels(del, "Del"), "Four");
  EXPECT_NE(GetFileAttributesA(victim.c_str()), INVALID_FILE_ATTRIBUTES) << "the file stays";
  EXPECT_EQ(Entries(w), "Four") << "the list follows at once";
}

// Ctrl+X in one list and Ctrl+V in another move the record between the
// menu files, once: a second paste copies. Ctrl+C and Ctrl+V copy.
TEST_F(ListKeyTest, CutCopyAndPasteKeysMoveOrCopyRecordsBetweenMenuFiles) {
  KeyMap::Reset(0);
  OleInitialize(nullptr);  // as the program's start-up does
  const std::string from = dir.File("FROM.MNU"), to = dir.File("TO.MNU");
  WriteMenu(from, "From", {{0, "Moved", "m.exe"}, {0, "Copied", "c.exe"}, {0, "Stays", "s.exe"}});
  WriteMenu(to, "To", {{0, "Here", "h.exe"}});
  HWND a = Open(from, "From", false);
  HWND b = Open(to, "To", false);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  auto chord = [](HWND w, UINT key) {
    Held ctrl({VK_CONTROL});
    Key(w, key);
    Pump(100);
  };
  struct Step {
    const char* what;
    HWND window;
    int select;
    UINT key;
    const char* from;
    const char* to;
  } steps[] = {
      {"a cut removes nothing", a, 0, 'X', "Moved|Copied|Stays", "Here"},
      {"the paste moves the record", b, 0, 'V', "Copied|Stays", "Moved|Here"},
      {"a second paste copies", b, 0, 'V', "Copied|Stays", "Moved|Moved|Here"},
      {"a copy", a, 0, 'C', "Copied|Stays", "Moved|Moved|Here"},
      {"its paste copies", b, 2, 'V', "Copied|Stays", "Moved|Moved|Copied|Here"},
  };
  for (const Step& s : steps) {
    Select(s.window, s.select);
    chord(s.window, s.key);
    HookManager.PropagateChangedItems();
    FlushMenuFileCache();
    EXPECT_EQ(Labels(from, "From"), s.from) << s.what;
    EXPECT_EQ(Labels(to, "To"), s.to) << s.what;
  }
  // What shutdown does: the program's clipboard object goes.
  ClearItemClipboardAtExit();
}

// Typed keys (xdotool) reach the list that has the focus, and the list
// judges them by the key state they were typed with, after their keys are
// up again.
TEST_F(ListKeyTest, TypedKeysWorkAHierarchicalListAndMoveAPinnedMenu) {
  KeyMap::Reset(0);
  auto focus = [](HWND w) {
    SetForegroundWindow(w);
    SetFocus(Box(w));
    const bool focused = testsupport::PumpUntil([w] { return GetFocus() == Box(w); }, 3000);
    // The display's own focus follows a moment later.
    Pump(500);
    return focused;
  };
  // One key at a time, each given time to arrive.
  auto type = [](const char* keys) {
    std::string rest = keys;
    while (!rest.empty()) {
      const size_t blank = rest.find(' ');
      testsupport::Xdotool("key " + rest.substr(0, blank));
      Pump(300);
      rest = blank == std::string::npos ? "" : rest.substr(blank + 1);
    }
  };
  HWND w = Open(file, "Nav", false);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(focus(w)) << "the list box has the focus";
  Select(w, 0);
  struct Step {
    const char* what;
    const char* keys;
    const char* entries;
    int current;
  } steps[] = {
      {"Down twice steps over the divider", "Down Down", "&Alpha|Beta|-|Gamma|&Inner", 3},
      {"Down and Enter browse into the submenu", "Down Return", "Deep|Deeper", 0},
      {"Ctrl+B comes back to the submenu's entry", "ctrl+b", "&Alpha|Beta|-|Gamma|&Inner", 4},
      {"Down on the last entry wraps", "Down", "&Alpha|Beta|-|Gamma|&Inner", 0},
  };
  for (const Step& s : steps) {
    type(s.keys);
    // Under load the last key may still be on its way.
    testsupport::PumpUntil([&] { return Entries(w) == s.entries && Current(w) == s.current; }, 3000);
    EXPECT_EQ(Entries(w), s.entries) << s.what;
    EXPECT_EQ(Current(w), s.current) << s.what;
  }
  EXPECT_TRUE(g_boxes.empty()) << "no key ran a program entry";

  HWND p = Open(file, "Nav", true, POINT{300, 300});
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(focus(p));
  RECT before, after;
  GetWindowRect(p, &before);
  type("shift+Down");
  testsupport::PumpUntil([&] {
    GetWindowRect(p, &after);
    return after.top != before.top;
  }, 3000);
  GetWindowRect(p, &after);
  EXPECT_EQ(after.top - before.top, 10) << "Shift+Down moves the pinned menu 10 pixels down";
  EXPECT_EQ(after.left, before.left);
}

// Layout 1: Enter and Space act on the cursor's entry, not on the marked
// entries, and clear the cursor after.
TEST_F(ListKeyTest, EnterAndSpaceActOnTheCursorInTheCursorLayout) {
  Config.DefaultKeyMapMode = 1;
  KeyMap::Reset(1);
  HWND w = Open(file, "Nav", false);
  ASSERT_NE(w, nullptr);
  ListItemModel* model = Model(w);
  auto cursorTo = [&](int index) {
    model->SetSelection(-1);
    for (int i = 0; i <= index; ++i) Key(w, VK_DOWN);
    ASSERT_EQ(model->SelectionIndex, index);
  };
  Select(w, 1);  // a program entry is marked: it must not run
  cursorTo(4);
  Key(w, VK_SPACE);
  EXPECT_EQ(Entries(w), "&Alpha|Beta|-|Gamma|&Inner|Deep|Deeper") << "Space expands the cursor's submenu";
  EXPECT_EQ(model->SelectionIndex, -1) << "and clears the cursor";
  cursorTo(4);
  Key(w, VK_SPACE);
  EXPECT_EQ(Entries(w), "&Alpha|Beta|-|Gamma|&Inner") << "Space again collapses it";
  cursorTo(4);
  Key(w, VK_RETURN);
  EXPECT_EQ(Entries(w), "Deep|Deeper") << "Enter browses into the cursor's submenu";
  EXPECT_TRUE(g_boxes.empty()) << "the marked program entry did not run";
}

// The list's vertical bar follows every keyboard move that scrolls the
// list box: End, Home, the page keys, wrapping Up and Down, and the cursor.
TEST_F(ListKeyTest, TheScrollBarFollowsKeyboardMoves) {
  KeyMap::Reset(0);
  const std::string longFile = dir.File("LONG.MNU");
  std::vector<Entry> entries;
  for (int i = 1; i <= 80; ++i) entries.push_back({0, "Entry " + std::to_string(i), "e.exe"});
  WriteMenu(longFile, "Long", entries);
  HWND w = Open(longFile, "Long", false);
  ASSERT_NE(w, nullptr);
  SelfVertScrollBar* bar = Object(w)->List->VertScrollBar;
  ASSERT_NE(bar, nullptr);
  auto top = [&] { return static_cast<int>(SendMessageA(Box(w), LB_GETTOPINDEX, 0, 0)); };
  Select(w, 0);
  ASSERT_EQ(top(), 0);
  struct Step {
    const char* what;
    UINT key;
    int scrolled;  // 1 the top entry is not the first, 0 it is, -1 either
  } steps[] = {
      {"End", VK_END, 1},
      {"Page Up from the end", VK_PRIOR, 1},
      {"Home", VK_HOME, 0},
      {"Page Down to the page's end", VK_NEXT, -1},
      {"Page Down past it", VK_NEXT, 1},
      {"Home again", VK_HOME, 0},
      {"Up on the first wraps", VK_UP, 1},
      {"Down on the last wraps", VK_DOWN, 0},
  };
  for (const Step& s : steps) {
    Key(w, s.key);
    if (s.scrolled != -1) {
      EXPECT_EQ(top() > 0, s.scrolled == 1) << s.what;
    }
    EXPECT_EQ(bar->Position, top()) << s.what << ": the bar's thumb is at the top entry";
    EXPECT_EQ(bar->Maximum, 80) << s.what;
  }
  Config.DefaultKeyMapMode = 1;
  Model(w)->SetSelection(-1);
  Key(w, VK_UP);  // the cursor to the first entry
  Key(w, VK_UP);  // and round to the last
  ASSERT_EQ(Model(w)->SelectionIndex, 79);
  EXPECT_GT(top(), 0) << "the cursor's entry is made visible";
  EXPECT_EQ(bar->Position, top()) << "the bar follows the cursor";
}

namespace {
std::vector<std::pair<HWND, uint32_t>> g_help;
void RecordHelp(HWND owner, uint32_t context) { g_help.push_back({owner, context}); }
}  // namespace

// F1 reaches both menu windows, whose help contexts differ; the virtual
// keys that share their codes with lower-case letters (F1 is 'p', F5 't',
// the keypad's 1 'a') are no letters for the windows.
TEST_F(ListKeyTest, F1OpensEachFramesHelpAndFunctionKeysAreNoLetters) {
  KeyMap::Reset(0);
  g_help.clear();
  SetWindowLibHelpShower(RecordHelp);
  HWND pinned = Open(file, "Nav", true, POINT{200, 200});
  HWND hier = Open(file, "Nav", false);
  ASSERT_NE(pinned, nullptr);
  ASSERT_NE(hier, nullptr);
  for (HWND w : {pinned, hier}) {
    SendMessageA(w, WM_KEYDOWN, VK_F1, 0);
    Pump(20);
  }
  ASSERT_EQ(g_help.size(), 2u) << "F1 opened the help of each window";
  EXPECT_EQ(g_help[0].first, pinned);
  EXPECT_EQ(g_help[0].second, 210u) << "a pinned menu's help context";
  EXPECT_EQ(g_help[1].first, hier);
  EXPECT_EQ(g_help[1].second, 220u) << "a hierarchical list's help context";
  // Shift+F5 on a pinned menu goes to the window library, not to the list
  // as the letter 't' would; the keypad's 1 is not the letter 'a' either.
  struct Case {
    const char* what;
    HWND window;
    UINT key;
    bool shift;
  } cases[] = {
      {"Shift+F5 on the pinned menu", pinned, VK_F5, true},
      {"Shift+F11 on the pinned menu", pinned, VK_F11, true},
      {"the keypad's 1 on the pinned menu", pinned, VK_NUMPAD1, false},
      {"the keypad's 1 on the hierarchical list", hier, VK_NUMPAD1, false},
  };
  for (const Case& c : cases) {
    SetForegroundWindow(c.window);
    SetFocus(c.window);
    ASSERT_EQ(GetFocus(), c.window) << c.what;
    if (c.shift) {
      Held shift({VK_SHIFT});
      SendMessageA(c.window, WM_KEYDOWN, c.key, 0);
    } else {
      SendMessageA(c.window, WM_KEYDOWN, c.key, 0);
    }
    Pump(20);
    EXPECT_EQ(GetFocus(), c.window) << c.what << ": the list was not given the key";
  }
  // A real letter still goes to the list.
  SetFocus(pinned);
  SendMessageA(pinned, WM_KEYDOWN, 'B', 0);
  Pump(20);
  EXPECT_EQ(GetFocus(), Box(pinned)) << "a letter goes to the list";
  SetWindowLibHelpShower(nullptr);
}

// Ctrl+F4 in a list closes its window, F4 alone does not; F5 edits the
// selected entry (with none selected it says so); F8 copies (layout 0) or
// deletes (layout 1) the selected files, which entries of a menu file are
// not: nothing is asked.
TEST_F(ListKeyTest, F4F5AndF8ReachTheirActions) {
  KeyMap::Reset(0);
  HWND w = Open(file, "Nav", false);
  ASSERT_NE(w, nullptr);
  Key(w, VK_F4);
  Pump(50);
  EXPECT_TRUE(IsWindow(w)) << "F4 alone closes nothing";
  SendMessageA(Box(w), LB_SETSEL, FALSE, -1);
  g_boxes.clear();
  Key(w, VK_F5);
  EXPECT_EQ(g_boxes.size(), 1u) << "F5 without a selected entry asks for one";
  for (int layout : {0, 1}) {
    Config.DefaultKeyMapMode = layout;
    KeyMap::Reset(layout);
    Select(w, 0);
    g_boxes.clear();
    Key(w, VK_F8);
    EXPECT_EQ(g_boxes.size(), 0u) << "F8 in layout " << layout;
  }
  {
    Held ctrl({VK_CONTROL});
    Key(w, VK_F4);
  }
  testsupport::PumpUntil([w] { return !IsWindow(w); }, 3000);
  EXPECT_FALSE(IsWindow(w)) << "Ctrl+F4 closes the window";
}

namespace {
HWND g_goneWhileShown = nullptr;
void CALLBACK CloseUnderTheMenu(HWND, UINT, UINT_PTR id, DWORD) {
  if (!testsupport::VisibleMenu()) return;
  KillTimer(nullptr, id);
  DestroyWindow(g_goneWhileShown);
  EndMenu();
}
}  // namespace

// A list window lets other windows run while Enter browses into a submenu,
// while a right click waits for the entry's mark and while the entry's
// context menu is shown; its window may be closed meanwhile, and then
// nothing of the list window or its model is touched again.
TEST_F(ListKeyTest, AListWindowClosedWhileItWaitsIsLeftAlone) {
  KeyMap::Reset(0);
  enum How { EnterClosePending, RightClickClosePending, RightClickClosedUnderTheMenu };
  const struct {
    const char* what;
    How how;
  } cases[] = {
      {"Enter on a submenu with a close waiting", EnterClosePending},
      {"a right click with a close waiting", RightClickClosePending},
      {"a right click, closed while the context menu shows", RightClickClosedUnderTheMenu},
  };
  for (const auto& c : cases) {
    HWND w = Open(file, "Nav", false);
    ASSERT_NE(w, nullptr) << c.what;
    HWND box = Box(w);
    Select(w, 4);
    if (c.how == EnterClosePending) {
      PostMessageA(w, WM_CLOSE, 0, 0);
      SendMessageA(box, WM_KEYDOWN, VK_RETURN, 0);
    } else {
      RECT r;
      SendMessageA(box, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
      POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      POINT screen = p;
      ClientToScreen(box, &screen);
      SetCursorPos(screen.x, screen.y);
      UINT_PTR timer = 0;
      if (c.how == RightClickClosePending) {
        PostMessageA(w, WM_CLOSE, 0, 0);
      } else {
        g_goneWhileShown = w;
        timer = SetTimer(nullptr, 0, 30, CloseUnderTheMenu);
      }
      SendMessageA(box, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(p.x, p.y));
      if (timer) KillTimer(nullptr, timer);
    }
    Pump(50);
    EXPECT_FALSE(IsWindow(w)) << c.what;
    EXPECT_TRUE(Windows().empty()) << c.what;
    ClosePopupMenuModel(HookManager, 1);
  }
}
