/*
 * Turns mouse clicks and WM_POPUPITEM messages into a tracked popup menu. The button handlers
 * choose an item from the configuration or build a system menu, and both routes end in OpenMenuAt,
 * which clones the item, builds a model from the clone and tracks it. Posted items carry a
 * reference that is given back after handling, on a failed post or when the window is destroyed.
 * Position and alignment for menus not opened at the cursor wait in the window's fields.
 */
#include "program/TriggerWindow.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "program/HookServices.h"
#include "app/InputEmulation.h"
#include "base/Messages.h"
#include "app/MouseHookManager.h"
#include "app/WinUtil.h"
#include "items/GItem.h"
#include "menuview/DrawStyle.h"
#include "menuview/PopupMenu.h"
#include "winmgr/SystemMenu.h"
#include "winmgr/TitleBarButtons.h"

namespace {
TriggerMenuObserver g_observer = nullptr;

// True guarantees a non-null Item, so callers pass it on unchecked.
bool Active(const TriggerMenu& t) { return t.Item && !t.Deaktivated; }
bool KeyDown(int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }
}  // namespace

void SetTriggerMenuObserver(TriggerMenuObserver observer) { g_observer = observer; }

GlobalMouseWindow::GlobalMouseWindow()
    : ZWindow(App.hInstance, "PWZGMW", nullptr, 0, nullptr, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS) {
  WindowCreationBlock.style = WS_POPUP;
}

GlobalMouseWindow::~GlobalMouseWindow() {
  // Cleared only if it still names this window, so a successor's pointer survives.
  if (HookManager.triggerWindow == this) HookManager.triggerWindow = nullptr;
}

GlobalMouseWindow* GlobalMouseWindow::CreateTriggerWindow() {
  GlobalMouseWindow* window = new GlobalMouseWindow;
  if (!window) return nullptr;
  if (!window->Create()) {
    delete window;
    return nullptr;
  }
  return window;
}

LRESULT GlobalMouseWindow::OnLButtonDown(HWND, int dbl, int, int, UINT) {
  if (dbl && Active(Config.DoubleClickTrigger)) OpenTriggerMenu(Config.DoubleClickTrigger.Item, 1);
  return 0;
}

LRESULT GlobalMouseWindow::OnRButtonDown(HWND, int, int, int, UINT) {
  // A right click on another window's caption or system-menu box opens that
  // window's extended system menu.
  if (Config.ExtendedRBSysMenu) {
    POINT p;
    GetCursorPos(&p);
    HWND under = WindowFromPoint(p);
    if (under) {
      // The hit test takes screen coordinates as two 16-bit halves: x = -10, left of the primary
      // monitor, travels as 0xFFF6 and reads back as -10 when taken as signed.
      const LRESULT hit = SendMessageA(under, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
      if (hit == HTCAPTION || hit == HTSYSMENU) {
        if (GItem* menu = NewStandardSystemMenu(under)) {
          OpenTriggerMenu(menu, 1);
          // Only a clone was opened, so the new menu's reference can go at once.
          menu->Release();
        }
        return 0;
      }
    }
  }
  if (Active(Config.LeftRightTrigger) && KeyDown(VK_LBUTTON)) {
    ReleaseMouseButtons();
    OpenTriggerMenu(Config.LeftRightTrigger.Item, 1);
    return 0;
  }
  GItem* item = (Active(Config.CtrlRightTrigger) && KeyDown(VK_CONTROL)) ? Config.CtrlRightTrigger.Item
                                                                          : Config.RightTrigger.Item;
  if (item) OpenTriggerMenu(item, 1);
  return 0;
}

LRESULT GlobalMouseWindow::OnMButtonDown(HWND, int, int, int, UINT) {
  if (Active(Config.MiddleTrigger)) OpenTriggerMenu(Config.MiddleTrigger.Item, 1);
  return 0;
}

LRESULT GlobalMouseWindow::OnUserMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_POPUPITEM) return ZWindow::OnUserMessage(h, message, wParam, lParam);
  // An item that opens at its own position sets it just before this
  // message; it serves this one menu only, and the stored position stays
  // for the messages after it.
  const POINT itemPosition = PopupItemPosition;
  // Reset before the menu opens, because messages are pumped meanwhile and a nested WM_POPUPITEM
  // would otherwise take this position.
  PopupItemPosition = POINT{-1, -1};
  GItem* item = reinterpret_cast<GItem*>(lParam);
  if (item && item == TitleButtons.currentItem) TitleButtons.Paint(GetForegroundWindow(), 0);
  // wParam 2 gives atCursor 0, so the position counts and the item is released below; wParam 1
  // opens at the cursor and releases nothing.
  OpenMenuAt(item, static_cast<int>(wParam & 1), itemPosition.x != -1 ? itemPosition : popupPosition);
  if ((wParam & kPopupItemHeld) && item) item->Release();
  return 0;
}

void GlobalMouseWindow::PostPopup(GItem* item, POINT at, UINT alignment) {
  if (!item || !hwnd) return;
  popupPosition = at;
  popupAlignment = alignment;
  item->AddRef();
  // A failed post leaves no message to own the reference, so it is returned here.
  if (!PostMessageA(hwnd, WM_POPUPITEM, kPopupItemHeld, reinterpret_cast<LPARAM>(item))) item->Release();
}

LRESULT GlobalMouseWindow::OnDestroy(HWND h) {
  MSG msg;
  // Messages still queued die with the window, and their references would leak; the filter leaves
  // other messages alone.
  while (PeekMessageA(&msg, h, WM_POPUPITEM, WM_POPUPITEM, PM_REMOVE))
    if ((msg.wParam & kPopupItemHeld) && msg.lParam) reinterpret_cast<GItem*>(msg.lParam)->Release();
  return ZWindow::OnDestroy(h);
}

void GlobalMouseWindow::OpenTriggerMenu(GItem* item, int atCursor) { OpenMenuAt(item, atCursor, popupPosition); }

void GlobalMouseWindow::OpenMenuAt(GItem* item, int atCursor, POINT position) {
  if (!item) return;
  UINT alignment = popupAlignment;
  if (atCursor) {
    // Overwrites the local copy only; popupPosition keeps its value.
    GetCursorPos(&position);
    alignment = static_cast<UINT>(Config.PopupAlign);
    if (App.isWindows4 == 1 || Config.RightTrackRButtonMenus) alignment |= TPM_RIGHTBUTTON;
  }
  // A fresh copy: its submenu is built anew from its menu file when it opens.
  GItem* root = item->Clone();
  if (!root) return;
  root->DropLinks();
  root->CommandId = 0;
  PopupMenuModel* model = CreatePopupMenuModel(HookManager, root, &GlobalDrawStyle);
  if (!model) {
    // This early return skips the cleanup at the end, so the current item is cleared here too.
    TitleButtons.ClearCurrentItem();
    root->Release();
    return;
  }
  root->Release();
  if (App.osKind != 0) {
    // Must be read before this window comes to the front, or focus would return to the wrong
    // window.
    PreviousForegroundWindow = GetActiveOrForegroundWindow();
    // TrackPopupMenu needs its owner in front.
    BringWindowToFront(hwnd);
  }
  if (!App.isWindows4) {
    PumpMessages(&App, 1);
    PumpMessages(&App, 10);
  }
  if (g_observer) g_observer(model, position, alignment);
  TrackPopup(model, position, alignment);
  if (PreviousForegroundWindow) BringWindowToFront(PreviousForegroundWindow);
  TitleButtons.ClearCurrentItem();
  if (TitleBarRepaintRequest && PreviousForegroundWindow) TitleButtons.Paint(PreviousForegroundWindow, 0);
  // A title-bar button's click ends with its popup.
  if (TitleBarRepaintRequest) TitleButtons.immediateRepaint = 0;
  TitleBarRepaintRequest = 0;
  // With osKind 0 nothing sets this above, so a leftover value would bring an old window forward
  // after the next menu.
  PreviousForegroundWindow = nullptr;
}
