// The mouse triggers: which clicks open a menu (posted to the trigger
// window and swallowed) and which pass through; their registrations; the
// registry value of the running program.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "MenuTestSupport.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "program/HookServices.h"
#include "app/MouseHookManager.h"
#include "base/MsgBox.h"
#include "program/TriggerWindow.h"
#include "hooklib/qlhc32.h"
#include "items/GItem.h"
#include "items/GlobalHotkeys.h"
#include "items/INIItem.h"
#include "items/ItemTree.h"
#include "commands/TrayIcons.h"
#include "menuview/PopupMenu.h"
#include "shell/TrayNotify.h"

using namespace menutest;

namespace {

// The trigger callbacks are called directly with made-up mouse events, and the clicks they post to
// a real trigger window are read back from its queue. The fixture clears the five triggers first,
// so a test sees just the one it sets, and puts the earlier settings back afterwards.
class TriggerTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureMenuEnvironment();
    App.hDesktopListView = nullptr;
    trigger = GlobalMouseWindow::CreateTriggerWindow();
    ASSERT_NE(trigger, nullptr);
    // The callbacks find the window to post to through the manager, so it must be set before the
    // first event.
    HookManager.triggerWindow = trigger;
    saved_ = Config;
    for (TriggerMenu* t : {&Config.RightTrigger, &Config.MiddleTrigger, &Config.LeftRightTrigger,
                           &Config.CtrlRightTrigger, &Config.DoubleClickTrigger}) {
      *t = TriggerMenu();
    }
    item = new INIItem;
    item->Label = "Menu";
    // A window of this program and a window whose class begins with "#".
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QLTriggerTestWindow";
    RegisterClassA(&wc);
    // The two windows and the free point must not overlap: this one covers x from 0 to 199 and the
    // other from 300 to 499, which leaves (700, 600) for the desktop. Both are topmost, so that
    // ordinary windows do not cover them.
    own = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "Own", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr,
                          nullptr, wc.hInstance, nullptr);
    // This window belongs to the test process as well, so it is not the owning process that makes
    // the triggers treat it as foreign. It differs from the first in its class, title and
    // position.
    other = CreateWindowExA(WS_EX_TOPMOST, "#32770", "Other", WS_POPUP | WS_VISIBLE, 300, 0, 200, 200, nullptr,
                            nullptr, wc.hInstance, nullptr);
    Settle();
  }
  void TearDown() override {
    for (TriggerMenu* t : {&Config.RightTrigger, &Config.MiddleTrigger, &Config.LeftRightTrigger,
                           &Config.CtrlRightTrigger, &Config.DoubleClickTrigger}) {
      // The triggers let go of the item before it is released, so none of them points to an item
      // that may be gone.
      t->Item = nullptr;
    }
    item->Release();
    Config.RightTrigger = saved_.RightTrigger;
    Config.MiddleTrigger = saved_.MiddleTrigger;
    Config.LeftRightTrigger = saved_.LeftRightTrigger;
    Config.CtrlRightTrigger = saved_.CtrlRightTrigger;
    Config.DoubleClickTrigger = saved_.DoubleClickTrigger;
    Config.ExtendedRBSysMenu = saved_.ExtendedRBSysMenu;
    DestroyWindow(own);
    DestroyWindow(other);
    // The trigger window was made by this fixture and not by HookManager.Start, so it has to be
    // destroyed here, after which the manager's pointer is cleared.
    DestroyWindow(trigger->hwnd);
    HookManager.triggerWindow = nullptr;
    _RemoveAllHooks();
  }
  // Dispatches messages for at least 100 milliseconds (20 rounds of 5) so that shown windows and
  // simulated keys take effect. It also dispatches a click posted to the trigger window, so Posted
  // has to be called first.
  static void Settle() {
    MSG msg;
    for (int i = 0; i < 20; ++i) {
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      Sleep(5);
    }
  }
  // The message posted to the trigger window by the last callback, or 0.
  UINT Posted() {
    MSG msg;
    // The messages are removed without being dispatched, so the trigger window never acts on them
    // and no menu opens. If several are waiting, the last one counts and the queue is left without
    // mouse clicks.
    UINT found = 0;
    while (PeekMessageA(&msg, trigger->hwnd, WM_LBUTTONDOWN, WM_MBUTTONDBLCLK, PM_REMOVE)) found = msg.message;
    return found;
  }
  GlobalMouseWindow* trigger = nullptr;
  GItem* item = nullptr;
  HWND own = nullptr, other = nullptr;
  AppConfig saved_;
};

// The places a click can land on. PointOf turns them into points inside the fixture's two windows
// or beside them.
enum Place { OverDesktop, OverOwn, OverOther };

POINT PointOf(Place p) {
  switch (p) {
    case OverOwn: return POINT{100, 100};
    case OverOther: return POINT{400, 100};
    default: return POINT{700, 600};
  }
}

// Feeds the key into the system's input, so it counts as held for every program until the matching
// call with false.
void Key(int vk, bool down) { keybd_event(static_cast<BYTE>(vk), 0, down ? 0 : KEYEVENTF_KEYUP, 0); }

}  // namespace

TEST_F(TriggerTest, ClicksOpenMenusOnlyWhereTheirSettingsAllow) {
  SetCursorPos(700, 600);
  // The desktop cases need a point that no window covers. Where a shell or another program
  // occupies it, the outcome would say nothing about the triggers.
  if (WindowFromPoint(POINT{700, 600}) != GetDesktopWindow()) GTEST_SKIP() << "no bare desktop on this display";
  enum Trig { Right, Middle, CtrlRight, Double };
  // Each row gives the settings of one trigger, the place and keys of the click, and the outcome.
  // An answer of 1 means the click is swallowed and goes with a posted message, while 0 lets it
  // pass with nothing posted. Rows that leave out the hit code test the client area.
  struct Case {
    const char* what;
    Trig trig;
    int onlyDesktop;
    int deaktivated;
    Place place;
    int shift, ctrl;
    uint32_t answer;
    UINT posted;
    int hit = HTCLIENT;
  } cases[] = {
      {"right on the desktop", Right, 1, 0, OverDesktop, 0, 0, 1, WM_RBUTTONDOWN},
      {"right on another window, only desktop", Right, 1, 0, OverOther, 0, 0, 0, 0},
      {"right on another window, anywhere", Right, 0, 0, OverOther, 0, 0, 1, WM_RBUTTONDOWN},
      {"right with Shift held", Right, 0, 0, OverDesktop, 1, 0, 0, 0},
      {"right on a window of this program", Right, 0, 0, OverOwn, 0, 0, 0, 0},
      {"right deactivated", Right, 0, 1, OverDesktop, 0, 0, 0, 0},
      {"middle on a window of this program", Middle, 0, 0, OverOwn, 0, 0, 1, WM_MBUTTONDOWN},
      {"middle on another window, only desktop", Middle, 1, 0, OverOther, 0, 0, 0, 0},
      {"middle with Shift held", Middle, 0, 0, OverDesktop, 1, 0, 0, 0},
      {"Ctrl+right on the desktop", CtrlRight, 1, 0, OverDesktop, 0, 1, 1, WM_RBUTTONDOWN},
      {"Ctrl+right on another window, only desktop", CtrlRight, 1, 0, OverOther, 0, 1, 0, 0},
      {"Ctrl+right without Ctrl", CtrlRight, 0, 0, OverDesktop, 0, 0, 0, 0},
      {"double click on the desktop", Double, 0, 0, OverDesktop, 0, 0, 1, WM_LBUTTONDBLCLK},
      {"double click elsewhere", Double, 0, 0, OverOther, 0, 0, 0, 0},
      // A right click on another window's caption or system-menu box is
      // taken: the trigger window opens that window's extended system menu.
      {"right on another window's caption", Right, 0, 0, OverOther, 0, 0, 1, WM_RBUTTONDOWN, HTCAPTION},
      {"right on another window's system-menu box", Right, 0, 0, OverOther, 0, 0, 1, WM_RBUTTONDOWN, HTSYSMENU},
  };
  Config.ExtendedRBSysMenu = 1;
  for (const Case& c : cases) {
    // Only the trigger named by the row gets the item. The others stay empty, so a click that is
    // taken must have been taken for this one.
    TriggerMenu* t = c.trig == Right ? &Config.RightTrigger
                     : c.trig == Middle ? &Config.MiddleTrigger
                     : c.trig == CtrlRight ? &Config.CtrlRightTrigger
                                           : &Config.DoubleClickTrigger;
    t->Item = item;
    t->OnlyDesktop = c.onlyDesktop;
    t->Deaktivated = c.deaktivated;
    const POINT p = PointOf(c.place);
    // The real cursor is moved to the point given in the event, so the two agree whichever of them
    // a callback consults.
    SetCursorPos(p.x, p.y);
    if (c.shift) Key(VK_SHIFT, true);
    if (c.ctrl) Key(VK_CONTROL, true);
    // The simulated keys need time to arrive before the callback can see them as held.
    Settle();
    HookEvent event = {};
    event.mouse.x = p.x;
    event.mouse.y = p.y;
    event.mouse.hitTest = c.hit;
    event.mouse.window = reinterpret_cast<uintptr_t>(WindowFromPoint(p));
    const uintptr_t object = reinterpret_cast<uintptr_t>(&HookManager);
    uint32_t answer = 0;
    switch (c.trig) {
      case Middle:
        event.mouse.message = WM_MBUTTONDOWN;
        answer = MiddleButtonTrigger(7, 0, &event, object);
        break;
      case Double:
        event.mouse.message = WM_LBUTTONDBLCLK;
        answer = LeftDoubleClickTrigger(7, 0, &event, object);
        break;
      // Right and Ctrl+right share this branch, because one callback serves both. Which of them
      // applies follows from the trigger that holds the item and from whether Ctrl is down.
      default:
        event.mouse.message = WM_RBUTTONDOWN;
        answer = RightButtonTrigger(7, 0, &event, object);
        break;
    }
    // The keys go up before the checks, so a modifier cannot leak into the next row.
    if (c.shift) Key(VK_SHIFT, false);
    if (c.ctrl) Key(VK_CONTROL, false);
    EXPECT_EQ(answer, c.answer) << c.what;
    // This has to come before Settle below, which would dispatch the posted click to the trigger
    // window and so open the menu.
    EXPECT_EQ(Posted(), c.posted) << c.what;
    *t = TriggerMenu();
    _RemoveAllHooks();
    Settle();
  }
}

TEST_F(TriggerTest, TriggersAreRegisteredOnlyWhenActive) {
  MouseHookManager& m = HookManager;
  Config.MiddleTrigger.Item = item;
  Config.RightTrigger.Item = item;
  // The plain right trigger is switched off although it has an item. The right button can then be
  // registered only for the sake of Ctrl+right, which is active.
  Config.RightTrigger.Deaktivated = 1;
  Config.CtrlRightTrigger.Item = item;
  // With the extended system menu off and no other use for it, the right button outside the client
  // area needs no registration.
  Config.ExtendedRBSysMenu = 0;
  InstallMouseTriggers(m);
  EXPECT_EQ(m.middleTriggerSet, 1);
  EXPECT_EQ(m.rightTriggerSet, 1) << "the Ctrl+right trigger needs the right button";
  EXPECT_EQ(m.doubleClickTriggerSet, 0);
  EXPECT_EQ(m.ncRightTriggerSet, 0);
  RemoveMouseTriggers(m);
  EXPECT_EQ(m.middleTriggerSet + m.rightTriggerSet + m.doubleClickTriggerSet + m.ncRightTriggerSet, 0);
  Config.CtrlRightTrigger.Deaktivated = 1;
  Config.MiddleTrigger.Deaktivated = 1;
  // The three items are still set here and each of their triggers is deactivated, so an item alone
  // must not lead to a registration.
  InstallMouseTriggers(m);
  EXPECT_EQ(m.middleTriggerSet + m.rightTriggerSet, 0) << "nothing active, nothing registered";
  RemoveMouseTriggers(m);
}

TEST(RunningInstance, TheModulePathIsKeptWhileTheProgramRuns) {
  RegisterRunningInstance();
  char value[MAX_PATH] = "";
  LONG size = sizeof value;
  // RegQueryValueA reads the unnamed value of the key. The size goes in as the room in the buffer
  // and comes back as the length stored.
  ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "zelvorra\\QLMX\\RunningInstance", value, &size), ERROR_SUCCESS);
  char module[MAX_PATH];
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  EXPECT_STREQ(value, module);
  UnregisterRunningInstance();
  HKEY key;
  // The whole key has to be gone, not just its value, because a leftover key would still pass for
  // a running program.
  EXPECT_NE(RegOpenKeyA(HKEY_CLASSES_ROOT, "zelvorra\\QLMX\\RunningInstance", &key), ERROR_SUCCESS);
}

// ------------------------------------------------------------ services

namespace {
// Whether the library's mouse table holds the middle trigger: removing the
// entry tells, and it is put back as it was.
bool MiddleTriggerRegistered() {
  const uintptr_t callback = reinterpret_cast<uintptr_t>(&MiddleButtonTrigger);
  // The entry is identified by hook type, window, message and callback address together. When
  // nothing matches, the function returns with the table as it was.
  if (!_RemoveHookCallbackFn(kHookTypeMouse, nullptr, WM_MBUTTONDOWN, callback)) return false;
  _SetHookCallbackFn(kHookTypeMouse, nullptr, WM_MBUTTONDOWN, callback, reinterpret_cast<uintptr_t>(&HookManager), 0);
  return true;
}

// Whether the window-manager watcher notices a top-level window that moves.
bool MoveIsWatched(HWND window) {
  // This first answer is thrown away, so that a change noted earlier is not taken for the move
  // made below.
  _IsVScreenDirty();
  RECT r;
  GetWindowRect(window, &r);
  // The window moves 3 pixels to the right and keeps its size, its place in the stacking order and
  // the activation. A move is thus the one change there is to notice.
  SetWindowPos(window, nullptr, r.left + 3, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  MSG msg;
  // Pumps messages for at least 50 milliseconds to give the watcher time to learn of the move
  // before it is asked.
  for (int i = 0; i < 10; ++i) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(5);
  }
  return _IsVScreenDirty() == 1;
}

bool RunningInstanceKept() {
  HKEY key;
  // The key's existence is enough here. The path stored in it is checked by the RunningInstance
  // test.
  if (RegOpenKeyA(HKEY_CLASSES_ROOT, "zelvorra\\QLMX\\RunningInstance", &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}
// The pager is still to come: its stand-in says so in a box.
int g_pagerBoxes = 0;
// Answering at once keeps Start from waiting for a user to close the box.
int CountBox(HWND, const char*, const char*, UINT) {
  ++g_pagerBoxes;
  return IDOK;
}
}  // namespace

// Start brings the services up and Stop takes them down again, whichever
// conditional services the settings ask for; ApplySettings puts the mouse
// triggers in line with changed settings. Only services that are built are
// looked at.
TEST(HookServices, StartAndStopBringTheServicesUpAndDown) {
  EnsureMenuEnvironment();
  // The settings are global and shared with the other tests, so a copy is taken before the first
  // change, and the fields changed here are put back from it at the end.
  const AppConfig saved = Config;
  const int savedOsKind = App.osKind;
  SetMessageBoxAnswerer(CountBox);
  GItem* item = new INIItem;
  item->Label = "Menu";
  Config.MiddleTrigger = TriggerMenu();
  Config.MiddleTrigger.Item = item;
  Config.MiddleTrigger.Deaktivated = 0;
  // A visible top-level window for MoveIsWatched to push around. It outlives the Start and Stop
  // rounds, so the same probe can run in both states.
  HWND moved = CreateWindowA("STATIC", "moved", WS_POPUP | WS_VISIBLE, 600, 500, 40, 30, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(moved, nullptr);
  struct Case {
    const char* what;
    int oldMenuMode, virtualDesktop, pagerRunning, savePrivateDesktop;
  } cases[] = {
      {"plain", 0, 0, 0, 0},
      {"old menu mode, virtual desktops, private desktop saved", 1, 1, 0, 1},
      {"a pager runs already", 0, 1, 1, 0},
  };
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  // A window of this class is what marks a pager as already running, so the last case creates one
  // without starting a pager.
  wc.lpszClassName = "ZVWM";
  RegisterClassA(&wc);
  for (const Case& c : cases) {
    Config.MenuWMOldMMode = c.oldMenuMode;
    Config.WithVirtualDesktop = c.virtualDesktop;
    Config.SavePrivateDesktop = c.savePrivateDesktop;
    App.osKind = 1;
    // The window has to exist before Start, which is when the services look for it.
    HWND pager = c.pagerRunning ? CreateWindowA("ZVWM", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                                wc.hInstance, nullptr)
                                : nullptr;
    HookManager.Start();
    auto* trigger = static_cast<GlobalMouseWindow*>(HookManager.triggerWindow);
    ASSERT_NE(trigger, nullptr) << c.what;
    // The handle is copied because the manager gives up its trigger window in Stop, and the copy
    // is needed to ask whether the window itself is gone.
    const HWND triggerWindow = trigger->hwnd;
    EXPECT_TRUE(IsWindow(triggerWindow)) << c.what;
    EXPECT_FALSE(IsWindowVisible(triggerWindow)) << c.what << ": the trigger window is never shown";
    EXPECT_TRUE(MiddleTriggerRegistered()) << c.what;
    EXPECT_TRUE(MoveIsWatched(moved)) << c.what;
    EXPECT_NE(HookManager.secondTimer, 0u) << c.what;
    EXPECT_TRUE(RunningInstanceKept()) << c.what;

    // The same probes run again after Stop and must give the opposite answers.
    // MiddleTriggerRegistered puts an entry back only if it found one, so asking does not bring
    // the trigger back.
    HookManager.Stop();
    EXPECT_EQ(HookManager.triggerWindow, nullptr) << c.what;
    EXPECT_FALSE(IsWindow(triggerWindow)) << c.what;
    EXPECT_FALSE(MiddleTriggerRegistered()) << c.what;
    EXPECT_FALSE(MoveIsWatched(moved)) << c.what;
    EXPECT_EQ(HookManager.secondTimer, 0u) << c.what;
    EXPECT_FALSE(RunningInstanceKept()) << c.what;
    if (pager) DestroyWindow(pager);
  }

  // A hotkey file of the configuration directory, for the hotkey switch.
  std::string hotkeys = Config.ConfigDir.c_str();
  if (!hotkeys.empty() && hotkeys.back() == '\\') hotkeys.pop_back();
  hotkeys += "\\HOTKEYS.INI";
  // The file has to be in place before Start, since the hotkey table is expected to be filled
  // right after it.
  WritePrivateProfileStringA("GlobalHotKeys", "393285", "Type=0^Label=Editor^Cmd=notepad.exe", hotkeys.c_str());
  Config.EnableHotkeys = 0;
  HookManager.Start();
  ASSERT_NE(GlobalHotkeys, nullptr);
  ASSERT_EQ(GlobalHotkeys->codes.size(), 1u) << hotkeys;
  // Reading the file and taking the keys are separate steps. With the switch off the one hotkey is
  // known, as codes shows, but nothing is registered.
  EXPECT_EQ(GlobalHotkeys->registered, 0);
  Config.MiddleTrigger.Deaktivated = 1;
  Config.EnableHotkeys = 1;
  // One call has to handle changes in both directions while the services run: the mouse trigger
  // goes and the hotkeys come. The second call reverses both.
  HookManager.ApplySettings();
  EXPECT_FALSE(MiddleTriggerRegistered()) << "switched off";
  EXPECT_GT(GlobalHotkeys->registered, 0) << "the hotkeys take the keyboard at once";
  Config.MiddleTrigger.Deaktivated = 0;
  Config.EnableHotkeys = 0;
  HookManager.ApplySettings();
  EXPECT_TRUE(MiddleTriggerRegistered()) << "switched on again";
  EXPECT_EQ(GlobalHotkeys->registered, 0) << "and give it back";
  HookManager.Stop();
  // The file is deleted after Stop, so later tests that start the services do not find this
  // hotkey.
  DeleteFileA(hotkeys.c_str());
  Config.EnableHotkeys = saved.EnableHotkeys;

  _RemoveAllHooks();
  DestroyWindow(moved);
  UnregisterClassA("ZVWM", wc.hInstance);
  App.osKind = savedOsKind;
  Config.MenuWMOldMMode = saved.MenuWMOldMMode;
  Config.WithVirtualDesktop = saved.WithVirtualDesktop;
  Config.SavePrivateDesktop = saved.SavePrivateDesktop;
  // The trigger gets its earlier value back before the item is released, so the settings do not
  // keep pointing to it.
  Config.MiddleTrigger = saved.MiddleTrigger;
  item->Release();
  SetMessageBoxAnswerer(nullptr);
}

namespace {
// Reports success for every tray call without passing it on, so the icons count as added while the
// real notification area is left alone.
BOOL IgnoreTrayCall(DWORD, NOTIFYICONDATAA*) { return TRUE; }
std::string g_trackedRoot;
void RecordTrackedRoot(PopupMenuModel* model, POINT, UINT) {
  // The label is copied at the moment the menu is tracked, so the test can compare it after the
  // model is gone. A missing model or root gives an empty string, which the wait in the test takes
  // as not yet opened.
  g_trackedRoot = model && model->Root ? model->Root->Label.c_str() : "";
}
// Ends a shown popup menu (a timer of the test while the popup tracks).
void CALLBACK EndShownMenu(HWND, UINT, UINT_PTR id, DWORD) {
  // "#32768" is the window class Windows uses for popup menus. The walk passes over hidden ones,
  // and if no visible one is found the timer stays on and tries again. Once one is found the timer
  // is stopped before EndMenu, so it does not fire for a later menu.
  for (HWND m = FindWindowExA(nullptr, nullptr, "#32768", nullptr); m; m = FindWindowExA(nullptr, m, "#32768", nullptr)) {
    if (!IsWindowVisible(m)) continue;
    KillTimer(nullptr, id);
    EndMenu();
    return;
  }
}
}  // namespace

// A press on a submenu's tray icon posts the popup to the trigger window.
// The icons may be reloaded before that message is handled (the window
// list changed, the settings were applied): the posted item stays until its
// popup has opened, or until the trigger window goes with the services.
TEST(HookServices, APendingTrayPopupKeepsItsItemThroughAReload) {
  EnsureMenuEnvironment();
  TempDir dir;
  const std::string file = dir.File("TRAY.MNU");
  // The entry "Sub" refers to the same file, in which the second call writes the menu of that
  // name.
  WriteMenu(file, "T", {{0, "Plain", "a.exe"}, {1, "Sub", file}});
  WriteMenu(file, "Sub", {{0, "Inner", "b.exe"}});
  const TriggerMenu savedTrigger = Config.TaskbarTrigger;
  const HWND savedListView = App.hDesktopListView;
  const int savedVirtualDesktop = Config.WithVirtualDesktop, savedPrivateDesktop = Config.SavePrivateDesktop;
  Config.WithVirtualDesktop = 0;
  Config.SavePrivateDesktop = 0;
  Config.TaskbarTrigger = TriggerMenu();
  Config.TaskbarTrigger.Item = MenuItemFor(file, "T");
  App.hDesktopListView = GetDesktopWindow();  // a shell with a notification area
  SetTrayNotifier(IgnoreTrayCall);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  // This is the class of the Windows taskbar. Where no such window exists the test puts up its
  // own, a strip 30 pixels high at the bottom of the screen, and only then destroys it at the end.
  wc.lpszClassName = "Shell_TrayWnd";
  RegisterClassA(&wc);
  HWND bar = FindWindowA("Shell_TrayWnd", nullptr);
  const bool ownBar = bar == nullptr;
  if (ownBar)
    bar = CreateWindowExA(WS_EX_TOOLWINDOW, "Shell_TrayWnd", "", WS_POPUP, 0, GetSystemMetrics(SM_CYSCREEN) - 30,
                          GetSystemMetrics(SM_CXSCREEN), 30, nullptr, nullptr, wc.hInstance, nullptr);
  // The posted message can end in two ways, by opening its popup or by being dropped with the
  // trigger window. Both must give back the reference it holds.
  for (const bool stopFirst : {false, true}) {
    const char* what = stopFirst ? "services stopped first" : "popup opened";
    HookManager.Start();
    ASSERT_NE(Tray.menu, nullptr) << what;
    // The id 1 is used for this lookup and for the notification below, so the press concerns the
    // very item being watched. The label check confirms that it is the submenu.
    GItem* sub = FindItemById(Tray.menu->FirstChild, 1);
    ASSERT_NE(sub, nullptr) << what;
    ASSERT_STREQ(sub->Label.c_str(), "Sub") << what;
    sub->AddRef();  // the test's own, to watch the others come and go
    // The press only posts the popup. No messages are pumped before the count is read, so the
    // reload is certain to happen while the message is still waiting.
    Tray.OnNotify(WM_LBUTTONDOWN, 1);
    Tray.Reload();
    // The reload drops the old menu and its hold on the item. If the message held no reference of
    // its own, the count would be 1 here and the popup would depend on the test's reference.
    EXPECT_EQ(sub->RefCount, 2) << what << ": the test's reference and the pending message's";
    if (stopFirst) {
      HookManager.Stop();
    } else {
      g_trackedRoot.clear();
      SetTriggerMenuObserver(RecordTrackedRoot);
      // The popup tracks in a loop of its own and would not end without a user. The timer, served
      // by that loop, closes it.
      const UINT_PTR timer = SetTimer(nullptr, 0, 50, EndShownMenu);
      // Pumping delivers the posted message, which opens the popup. The observer then notes the
      // root's label, and the wait gives up after 5 seconds.
      EXPECT_TRUE(testsupport::PumpUntil([] { return !g_trackedRoot.empty(); }, 5000)) << what;
      KillTimer(nullptr, timer);
      SetTriggerMenuObserver(nullptr);
      EXPECT_EQ(g_trackedRoot, "Sub") << what;
      // The label is recorded while the popup is still opening, so a second wait is needed until
      // it is closed and has let go of the item.
      EXPECT_TRUE(testsupport::PumpUntil([] { return CurrentPopup == nullptr; }, 5000)) << what;
      HookManager.Stop();
    }
    // The services are stopped in both rounds by now, so any count above 1 would mean that the
    // message's reference or one held by the tray was not given back.
    EXPECT_EQ(sub->RefCount, 1) << what << ": only the test's reference is left";
    sub->Release();
  }

  if (ownBar) DestroyWindow(bar);
  SetTrayNotifier(nullptr);
  // The test obtained this item from MenuItemFor and releases it once the services no longer use
  // it, and before the saved trigger overwrites the pointer.
  Config.TaskbarTrigger.Item->Release();
  Config.TaskbarTrigger = savedTrigger;
  App.hDesktopListView = savedListView;
  Config.WithVirtualDesktop = savedVirtualDesktop;
  Config.SavePrivateDesktop = savedPrivateDesktop;
  _RemoveAllHooks();
}
