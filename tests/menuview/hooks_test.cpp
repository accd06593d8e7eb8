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
#include "app/program/HookServices.h"
#include "app/MouseHookManager.h"
#include "app/base/MsgBox.h"
#include "app/program/TriggerWindow.h"
#include "hooklib/qlhc32.h"
#include "items/GItem.h"
#include "items/GlobalHotkeys.h"
#include "items/INIItem.h"
#include "menuview/KeyMap.h"

using namespace menutest;

namespace {

class TriggerTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureMenuEnvironment();
    App.hDesktopListView = nullptr;
    trigger = GlobalMouseWindow::CreateTriggerWindow();
    ASSERT_NE(trigger, nullptr);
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
    own = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "Own", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr,
                          nullptr, wc.hInstance, nullptr);
    other = CreateWindowExA(WS_EX_TOPMOST, "#32770", "Other", WS_POPUP | WS_VISIBLE, 300, 0, 200, 200, nullptr,
                            nullptr, wc.hInstance, nullptr);
    Settle();
  }
  void TearDown() override {
    for (TriggerMenu* t : {&Config.RightTrigger, &Config.MiddleTrigger, &Config.LeftRightTrigger,
                           &Config.CtrlRightTrigger, &Config.DoubleClickTrigger}) {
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
    DestroyWindow(trigger->hwnd);
    HookManager.triggerWindow = nullptr;
    _RemoveAllHooks();
  }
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
    UINT found = 0;
    while (PeekMessageA(&msg, trigger->hwnd, WM_LBUTTONDOWN, WM_MBUTTONDBLCLK, PM_REMOVE)) found = msg.message;
    return found;
  }
  GlobalMouseWindow* trigger = nullptr;
  GItem* item = nullptr;
  HWND own = nullptr, other = nullptr;
  AppConfig saved_;
};

enum Place { OverDesktop, OverOwn, OverOther };

POINT PointOf(Place p) {
  switch (p) {
    case OverOwn: return POINT{100, 100};
    case OverOther: return POINT{400, 100};
    default: return POINT{700, 600};
  }
}

void Key(int vk, bool down) { keybd_event(static_cast<BYTE>(vk), 0, down ? 0 : KEYEVENTF_KEYUP, 0); }

}  // namespace

TEST_F(TriggerTest, ClicksOpenMenusOnlyWhereTheirSettingsAllow) {
  SetCursorPos(700, 600);
  if (WindowFromPoint(POINT{700, 600}) != GetDesktopWindow()) GTEST_SKIP() << "no bare desktop on this display";
  enum Trig { Right, Middle, CtrlRight, Double };
  struct Case {
    const char* what;
    Trig trig;
    int onlyDesktop;
    int deaktivated;
    Place place;
    int shift, ctrl;
    uint32_t answer;
    UINT posted;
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
  };
  for (const Case& c : cases) {
    TriggerMenu* t = c.trig == Right ? &Config.RightTrigger
                     : c.trig == Middle ? &Config.MiddleTrigger
                     : c.trig == CtrlRight ? &Config.CtrlRightTrigger
                                           : &Config.DoubleClickTrigger;
    t->Item = item;
    t->OnlyDesktop = c.onlyDesktop;
    t->Deaktivated = c.deaktivated;
    const POINT p = PointOf(c.place);
    SetCursorPos(p.x, p.y);
    if (c.shift) Key(VK_SHIFT, true);
    if (c.ctrl) Key(VK_CONTROL, true);
    Settle();
    HookEvent event = {};
    event.mouse.x = p.x;
    event.mouse.y = p.y;
    event.mouse.hitTest = HTCLIENT;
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
      default:
        event.mouse.message = WM_RBUTTONDOWN;
        answer = RightButtonTrigger(7, 0, &event, object);
        break;
    }
    if (c.shift) Key(VK_SHIFT, false);
    if (c.ctrl) Key(VK_CONTROL, false);
    EXPECT_EQ(answer, c.answer) << c.what;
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
  Config.RightTrigger.Deaktivated = 1;
  Config.CtrlRightTrigger.Item = item;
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
  InstallMouseTriggers(m);
  EXPECT_EQ(m.middleTriggerSet + m.rightTriggerSet, 0) << "nothing active, nothing registered";
  RemoveMouseTriggers(m);
}

TEST(RunningInstance, TheModulePathIsKeptWhileTheProgramRuns) {
  RegisterRunningInstance();
  char value[MAX_PATH] = "";
  LONG size = sizeof value;
  ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "zelvorra\\QLMX\\RunningInstance", value, &size), ERROR_SUCCESS);
  char module[MAX_PATH];
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  EXPECT_STREQ(value, module);
  UnregisterRunningInstance();
  HKEY key;
  EXPECT_NE(RegOpenKeyA(HKEY_CLASSES_ROOT, "zelvorra\\QLMX\\RunningInstance", &key), ERROR_SUCCESS);
}

// ------------------------------------------------------------ service order

namespace {
std::vector<std::string> g_steps;
void RecordStep(const char* step) { g_steps.push_back(step); }

std::string Joined(const std::vector<std::string>& steps) {
  std::string s;
  for (const std::string& step : steps) s += (s.empty() ? "" : " ") + step;
  return s;
}
// The pager is still to come: its stand-in says so in a box.
int g_pagerBoxes = 0;
int CountBox(HWND, const char*, const char*, UINT) {
  ++g_pagerBoxes;
  return IDOK;
}
}  // namespace

// Start and Stop call every service in a fixed order, the conditional ones
// only when their settings ask for them; ApplySettings restarts the
// setting-dependent ones. The services of parts still to come are called
// all the same.
TEST(HookServices, StartStopAndApplyCallEveryServiceInOrder) {
  EnsureMenuEnvironment();
  const AppConfig saved = Config;
  const int savedOsKind = App.osKind;
  SetMessageBoxAnswerer(CountBox);
  struct Case {
    const char* what;
    int oldMenuMode, virtualDesktop, pagerRunning, savePrivateDesktop, keyMapMode;
    const char* start;
    const char* stop;
  } cases[] = {
      {"plain", 0, 0, 0, 0, 0,
       "remove-all-hooks mouse-triggers trigger-window second-timer deskbar desktop-items title-bar-buttons "
       "tray-icons window-manager-hook shell-hook key-map hotkeys running-instance",
       "running-instance hotkeys modal-dialogs shell-hook second-timer mouse-triggers window-manager-hook "
       "title-bar-buttons tray-icons deskbar sticky-windows trigger-window old-menu-mode changed-items monitor-font"},
      {"old menu mode, virtual desktops, private desktop saved", 1, 1, 0, 1, 1,
       "remove-all-hooks mouse-triggers old-menu-mode trigger-window second-timer pager deskbar desktop-items "
       "title-bar-buttons tray-icons window-manager-hook shell-hook key-map hotkeys running-instance",
       "running-instance hotkeys modal-dialogs shell-hook desktop-items second-timer mouse-triggers "
       "window-manager-hook title-bar-buttons tray-icons deskbar sticky-windows trigger-window old-menu-mode "
       "changed-items monitor-font"},
      {"a pager runs already", 0, 1, 1, 0, 2,
       "remove-all-hooks mouse-triggers trigger-window second-timer deskbar desktop-items title-bar-buttons "
       "tray-icons window-manager-hook shell-hook key-map hotkeys running-instance",
       nullptr},
  };
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "ZVWM";
  RegisterClassA(&wc);
  for (const Case& c : cases) {
    Config.MenuWMOldMMode = c.oldMenuMode;
    Config.WithVirtualDesktop = c.virtualDesktop;
    Config.SavePrivateDesktop = c.savePrivateDesktop;
    Config.DefaultKeyMapMode = c.keyMapMode;
    App.osKind = 1;
    HWND pager = c.pagerRunning ? CreateWindowA("ZVWM", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                                wc.hInstance, nullptr)
                                : nullptr;
    g_steps.clear();
    SetHookServiceStepObserver(RecordStep);
    HookManager.Start();
    EXPECT_EQ(Joined(g_steps), c.start) << c.what;
    EXPECT_NE(HookManager.triggerWindow, nullptr) << c.what;
    EXPECT_NE(HookManager.secondTimer, 0u) << c.what;
    EXPECT_EQ(KeyMap::Layout(), c.keyMapMode == 1 ? 1 : 0) << c.what << ": layout 1 only for mode 1";
    EXPECT_EQ(GlobalHotkeyTableExists(), 1) << c.what;
    char value[MAX_PATH] = "";
    LONG size = sizeof value;
    EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "zelvorra\\QLMX\\RunningInstance", value, &size), ERROR_SUCCESS)
        << c.what;

    g_steps.clear();
    HookManager.Stop();
    SetHookServiceStepObserver(nullptr);
    if (c.stop) {
      EXPECT_EQ(Joined(g_steps), c.stop) << c.what;
    }
    EXPECT_EQ(HookManager.triggerWindow, nullptr) << c.what;
    EXPECT_EQ(HookManager.secondTimer, 0u) << c.what;
    EXPECT_EQ(GlobalHotkeyTableExists(), 0) << c.what;
    HKEY key;
    EXPECT_NE(RegOpenKeyA(HKEY_CLASSES_ROOT, "zelvorra\\QLMX\\RunningInstance", &key), ERROR_SUCCESS) << c.what;
    if (pager) DestroyWindow(pager);
  }

  g_steps.clear();
  Config.DefaultKeyMapMode = 1;
  SetHookServiceStepObserver(RecordStep);
  HookManager.ApplySettings();
  SetHookServiceStepObserver(nullptr);
  EXPECT_EQ(Joined(g_steps), "pager mouse-triggers title-bar-buttons deskbar window-manager-hook key-map");
  EXPECT_EQ(KeyMap::Layout(), 1);
  KeyMap::Reset(0);
  RemoveMouseTriggers(HookManager);
  _RemoveAllHooks();
  UnregisterClassA("ZVWM", wc.hInstance);
  App.osKind = savedOsKind;
  Config.MenuWMOldMMode = saved.MenuWMOldMMode;
  Config.WithVirtualDesktop = saved.WithVirtualDesktop;
  Config.SavePrivateDesktop = saved.SavePrivateDesktop;
  Config.DefaultKeyMapMode = saved.DefaultKeyMapMode;
  SetMessageBoxAnswerer(nullptr);
}
