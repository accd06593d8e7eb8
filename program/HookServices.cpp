// Starting and stopping the hook services and the mouse triggers.
#include "program/HookServices.h"
#include <new>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/HookCallbacks.h"
#include "base/ListNode.h"
#include "base/Messages.h"
#include "app/MouseHookManager.h"
#include "program/TriggerWindow.h"
#include "app/window/Window.h"
#include "commands/TrayIcons.h"
#include "hooklib/qlhc32.h"
#include "items/GItem.h"
#include "items/GlobalHotkeys.h"
#include "menuview/KeyMap.h"
#include "menuview/DrawStyle.h"
#include "menuview/PopupMenu.h"
#include "shell/DesktopItems.h"
#include "winmgr/DeskBar.h"
#include "winmgr/Pager.h"
#include "winmgr/SystemMenu.h"
#include "winmgr/TitleBarButtons.h"

namespace {

const char kRunningInstanceKey[] = "zelvorra\\QLMX\\RunningInstance";

// A trigger counts only when it has an item to open and is not switched off.
bool Active(const TriggerMenu& t) { return t.Item && !t.Deaktivated; }

// The high bit tells whether the key is down at this moment; the other bits are ignored.
bool KeyDown(int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }

// The object is the manager that InstallMouseTriggers registered; 0 stands for the global one. The
// result is null while no trigger window exists, and the callbacks then let the click pass.
GlobalMouseWindow* TriggerWindowOf(uintptr_t object) {
  MouseHookManager* manager = reinterpret_cast<MouseHookManager*>(object);
  if (!manager) manager = &HookManager;
  return static_cast<GlobalMouseWindow*>(manager->triggerWindow);
}

void PostToTrigger(GlobalMouseWindow* window, UINT message) {
  // Posted, not sent, so the hook callback returns at once and does not wait for a menu.
  if (window && window->hwnd) PostMessageA(window->hwnd, message, 0, 0);
}

// Works once: it removes its own registration first, then answers 1 to swallow the release.
uint32_t RButtonUpSwallower(uint32_t, uintptr_t, HookEvent*, uintptr_t) {
  UnregisterHookCallback(kHookTypeMouse, nullptr, WM_RBUTTONUP, RButtonUpSwallower, nullptr);
  return 1;
}

}  // namespace

// ------------------------------------------------------------ start, stop

namespace {
// The pager's window class: a running pager, of this or another program.
bool PagerWindowExists() { return FindWindowA("ZVWM", nullptr) != nullptr; }

// Every window comes back onto the first desktop, keeping its place within
// its own, before the virtual desktops go: none is left off the screen.
// The pager's close does so and saves its placement; a pager without a
// window is only gathered here.
void ClosePager() {
  if (!Pager) return;
  if (!Pager->hwnd) {
    SwitchDesktop(Pager, -1, -1);
    return;
  }
  // Set before the close message, so that the pager's window finds it while handling WM_CLOSE. The
  // message is sent, so that handling is over when this function returns.
  Pager->exitFlag = 1;
  SendMessageA(Pager->hwnd, WM_CLOSE, 0, 0);
}

// A submenu of a tray icon, or the submenu of a list entry opened by key,
// opens as the popup through the trigger window.
void PostPopupToTrigger(GItem* item, POINT at, UINT alignment) {
  GlobalMouseWindow* w = static_cast<GlobalMouseWindow*>(HookManager.triggerWindow);
  // Without a trigger window the request is dropped, which covers calls during shutdown.
  if (w) w->PostPopup(item, at, alignment);
}

// The mouse triggers' pause around a tracked popup.
class TriggerPause : public PopupTriggerHost {
public:
  void RemoveTriggers() override { RemoveMouseTriggers(HookManager); }
  void InstallTriggers() override { InstallMouseTriggers(HookManager); }
};
// Static, so the pointer in PopupTriggers stays valid from start until StopHookServices clears it.
TriggerPause g_triggerPause;
}  // namespace

void StartHookServices(MouseHookManager& m) {
  _RemoveAllHooks();
  // Windows that a run which did not end in order left on other desktops.
  BringBackOffScreenWindows();
  InstallMouseTriggers(m);
  PopupTriggers = &g_triggerPause;
  if ((Config.MenuWMOldMMode || !App.isWindows4) && App.osKind != 0)
    _START_OLDMENUMENUHANDLER(Config.MenuWMPopupOverSubMarkWide, 1);
  // A click that arrives before the window exists finds none and goes on to its own target. The
  // two openers below post through this window, so they are set after it.
  m.triggerWindow = GlobalMouseWindow::CreateTriggerWindow();
  Tray.popupOpener = PostPopupToTrigger;
  m.popupItemOpener = PostPopupToTrigger;
  // A timer without a window gets its number from the system; StopHookServices needs that number
  // to end it.
  m.secondTimer = SetTimer(nullptr, 0, 1000, SecondTimerProc);
  // One pager is enough, even if it belongs to another program.
  if (Config.WithVirtualDesktop && !PagerWindowExists()) CreateDesktopPager();
  CreateDeskBar();
  RestoreDesktopItems(&m);
  TitleButtons.Install();
  Tray.Install();
  // Must follow TitleButtons.Install, because it passes on whether the buttons were installed.
  _SetVWMHSMessages(1, TitleButtons.installed);
  _StartVWMHKSProc();
  _SetShellHook();
  KeyMap::Reset(Config.DefaultKeyMapMode);
  CreateGlobalHotkeyTable();
  RegisterRunningInstance();
}

void StopHookServices(MouseHookManager& m) {
  UnregisterRunningInstance();
  DestroyGlobalHotkeyTable();
  m.EndModalDialogs();
  _ReleaseShellHook();
  if (Config.SavePrivateDesktop) SaveDesktopItems(&m);
  if (m.secondTimer) {
    KillTimer(nullptr, m.secondTimer);
    // Cleared so that a second stop does not kill a timer that may by then have the same number.
    m.secondTimer = 0;
  }
  if (Pager) {
    ClosePager();
    Pager = nullptr;
  }
  // Cleared before the triggers are removed, so that no popup can put them back through it.
  PopupTriggers = nullptr;
  RemoveMouseTriggers(m);
  _StopVWMHKSProc();
  TitleButtons.Remove();
  Tray.Remove();
  m.popupItemOpener = nullptr;
  CloseDeskBar();
  ListNode::FreeChain(m.stickyWindows);
  m.stickyWindows = nullptr;
  if (GlobalMouseWindow* w = static_cast<GlobalMouseWindow*>(m.triggerWindow)) {
    // Cleared before the close message: a callback or popup request that arrives while the window
    // closes then finds no window and does nothing with it.
    m.triggerWindow = nullptr;
    if (w->hwnd) SendMessageA(w->hwnd, WM_CLOSE, 0, 0);
  }
  _STOP_OLDMENUMODEHANDLER();
}

void ApplyHookSettings(MouseHookManager& m) {
  if (Config.WithVirtualDesktop) {
    // With another program's pager running, neither branch acts: none is created, and there is no
    // pager of our own to update.
    if (!PagerWindowExists()) CreateDesktopPager();
    else if (Pager && Pager->hwnd) Pager->ApplySettings();
  } else if (Pager && Pager->hwnd) {
    ClosePager();
  }
  // Removed and installed again so that the registrations match the new settings. Removal goes by
  // the flags in m, not by Config, which already holds the new values.
  RemoveMouseTriggers(m);
  InstallMouseTriggers(m);
  TitleButtons.Remove();
  Tray.Remove();
  TitleButtons.Install();
  Tray.Install();
  ApplyDeskBarSettings();
  _StopVWMHKSProc();
  _StartVWMHKSProc();
  // Repeated after the restart and after the title buttons are back, since the value of installed
  // may have changed.
  _SetVWMHSMessages(1, TitleButtons.installed);
  KeyMap::Reset(Config.DefaultKeyMapMode);
  // The hotkeys take the keyboard, or give it back, as EnableHotkeys says now.
  if (GlobalHotkeys) {
    GlobalHotkeys->Unload();
    GlobalHotkeys->Load();
  }
}

void InstallMouseTriggers(MouseHookManager& m) {
  void* self = &m;
  if (Active(Config.RightTrigger) || Active(Config.LeftRightTrigger) || Active(Config.CtrlRightTrigger)) {
    // One registration serves all three triggers; RightButtonTrigger tells them apart by the
    // buttons and keys held down.
    RegisterHookCallback(kHookTypeMouse, nullptr, WM_RBUTTONDOWN, RightButtonTrigger, self, 0);
    m.rightTriggerSet = 1;
  }
  if (Active(Config.MiddleTrigger)) {
    RegisterHookCallback(kHookTypeMouse, nullptr, WM_MBUTTONDOWN, MiddleButtonTrigger, self, 0);
    m.middleTriggerSet = 1;
  }
  // Clicks on title bars and borders arrive as a message of their own, so the system menu needs
  // this registration even when no right-button trigger is active.
  if (Config.ExtendedRBSysMenu) {
    RegisterHookCallback(kHookTypeMouse, nullptr, WM_NCRBUTTONDOWN, RightButtonTrigger, self, 0);
    m.ncRightTriggerSet = 1;
  }
  if (Active(Config.DoubleClickTrigger)) {
    RegisterHookCallback(kHookTypeMouse, nullptr, WM_LBUTTONDBLCLK, LeftDoubleClickTrigger, self, 0);
    m.doubleClickTriggerSet = 1;
  }
  _SetXMouse(Config.XMouseFlags, Config.XMousePopupDelay);
}

void RemoveMouseTriggers(MouseHookManager& m) {
  _SetXMouse(0, 0);
  // Pairs each flag with the message and callback that InstallMouseTriggers registers under it. A
  // new trigger needs an entry here too, or its callback stays registered.
  const struct {
    int MouseHookManager::*flag;
    UINT message;
    HookCallbackFn callback;
  } registrations[] = {
      {&MouseHookManager::middleTriggerSet, WM_MBUTTONDOWN, MiddleButtonTrigger},
      {&MouseHookManager::rightTriggerSet, WM_RBUTTONDOWN, RightButtonTrigger},
      {&MouseHookManager::ncRightTriggerSet, WM_NCRBUTTONDOWN, RightButtonTrigger},
      {&MouseHookManager::doubleClickTriggerSet, WM_LBUTTONDBLCLK, LeftDoubleClickTrigger},
  };
  for (const auto& r : registrations) {
    if (!(m.*r.flag)) continue;
    // Must name the same message, callback and manager as the registration did. Clearing the flag
    // makes a second removal harmless.
    UnregisterHookCallback(kHookTypeMouse, nullptr, r.message, r.callback, &m);
    m.*r.flag = 0;
  }
}

// ------------------------------------------------------------ tests of the callbacks

int IsShiftDown() { return KeyDown(VK_SHIFT) ? 1 : 0; }

// Answers 1 when the click should keep its normal meaning: with Shift held, or over a window of
// this process. If the pointer or the window cannot be found, the trigger is not held back.
int IgnoreMouseTrigger() {
  if (IsShiftDown()) return 1;
  POINT p;
  if (!GetCursorPos(&p)) return 0;
  HWND window = WindowFromPoint(p);
  if (!window) return 0;
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != GetCurrentProcessId()) return 0;
  char cls[64] = "";
  GetClassNameA(window, cls, sizeof cls);
  // Own windows whose class name begins with "#", as that of standard dialogs (#32770) does, still
  // let the trigger work.
  return cls[0] != '#' ? 1 : 0;
}

int IsDesktopWindow(HWND window) {
  if (!window) return 0;
  // Once the desktop's list view is known, it alone counts as the desktop; the desktop window is
  // the fallback.
  if (App.hDesktopListView) return window == App.hDesktopListView ? 1 : 0;
  return window == GetDesktopWindow() ? 1 : 0;
}

int IsCursorOverDesktop() {
  POINT p;
  if (!GetCursorPos(&p)) return 0;
  return IsDesktopWindow(WindowFromPoint(p));
}

void SwallowNextRButtonUp() {
  // The button press was swallowed, so on these systems its release is kept from the window as
  // well. On others nothing is registered.
  if (App.isWindows4 != 1) return;
  RegisterHookCallback(kHookTypeMouse, nullptr, WM_RBUTTONUP, RButtonUpSwallower, nullptr, 0);
}

// ------------------------------------------------------------ the callbacks

uint32_t RightButtonTrigger(uint32_t, uintptr_t, HookEvent* event, uintptr_t object) {
  GlobalMouseWindow* window = TriggerWindowOf(object);
  if (!window || !event) return 0;
  const int hit = event->mouse.hitTest;
  if (hit != HTCLIENT) {
    if (IgnoreMouseTrigger()) return 0;
    if (Config.ExtendedRBSysMenu && (hit == HTCAPTION || hit == HTSYSMENU)) {
      // Swallowed only when the window's extended system menu is there to
      // open instead; otherwise the click stays the window's.
      HWND clicked = reinterpret_cast<HWND>(static_cast<uintptr_t>(event->mouse.window));
      GItem* menu = NewStandardSystemMenu(clicked);
      if (!menu) return 0;
      // The menu was built only to learn whether there is one, and is released at once.
      menu->Release();
      PostToTrigger(window, WM_RBUTTONDOWN);
      return 1;
    }
  } else if (IgnoreMouseTrigger()) {
    return 0;
  }
  const bool right = Active(Config.RightTrigger);
  const bool leftRight = Active(Config.LeftRightTrigger);
  const bool ctrlRight = Active(Config.CtrlRightTrigger);
  // Reached with no active trigger when the callback is registered for the system menu alone; the
  // click then stays the window's.
  if (!right && !leftRight && !ctrlRight) return 0;
  const bool over = IsCursorOverDesktop() != 0;
  // The order decides: left with right, then Ctrl with right, then right alone. The first
  // combination held settles the click. With Ctrl down, an active Ctrl trigger limited to the
  // desktop and the pointer over a window, the click passes through even if the plain right
  // trigger is active.
  if (leftRight && KeyDown(VK_LBUTTON)) {
    if (!over && Config.LeftRightTrigger.OnlyDesktop) return 0;
    SwallowNextRButtonUp();
    PostToTrigger(window, WM_RBUTTONDOWN);
    return 1;
  }
  if (ctrlRight && KeyDown(VK_CONTROL)) {
    if (over || !Config.CtrlRightTrigger.OnlyDesktop) {
      PostToTrigger(window, WM_RBUTTONDOWN);
      return 1;
    }
    return 0;
  }
  if (!right) return 0;
  if (!over && Config.RightTrigger.OnlyDesktop) return 0;
  SwallowNextRButtonUp();
  PostToTrigger(window, WM_RBUTTONDOWN);
  return 1;
}

uint32_t MiddleButtonTrigger(uint32_t, uintptr_t, HookEvent*, uintptr_t object) {
  GlobalMouseWindow* window = TriggerWindowOf(object);
  // Shift is tested directly instead of through IgnoreMouseTrigger, so this trigger also works
  // over the program's own windows.
  if (!window || IsShiftDown() || !Active(Config.MiddleTrigger)) return 0;
  if (Config.MiddleTrigger.OnlyDesktop && !IsCursorOverDesktop()) return 0;
  PostToTrigger(window, WM_MBUTTONDOWN);
  return 1;
}

uint32_t LeftDoubleClickTrigger(uint32_t, uintptr_t, HookEvent* event, uintptr_t object) {
  GlobalMouseWindow* window = TriggerWindowOf(object);
  if (!window || !event || !Active(Config.DoubleClickTrigger) || IsShiftDown()) return 0;
  // Goes by the window in the event, not the one under the pointer, and accepts the desktop
  // whatever OnlyDesktop says.
  if (!IsDesktopWindow(reinterpret_cast<HWND>(static_cast<uintptr_t>(event->mouse.window)))) return 0;
  PostToTrigger(window, WM_LBUTTONDBLCLK);
  return 1;
}

// ------------------------------------------------------------ registry

void RegisterRunningInstance() {
  // One byte longer than the size passed on and filled with zeros, so the path is terminated even
  // when it is cut.
  char path[MAX_PATH + 1] = "";
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  // A failed write is of no consequence to the running program.
  RegSetValueA(HKEY_CLASSES_ROOT, kRunningInstanceKey, REG_SZ, path, static_cast<DWORD>(lstrlenA(path)));
}

void UnregisterRunningInstance() { RegDeleteKeyA(HKEY_CLASSES_ROOT, kRunningInstanceKey); }
