// The title-bar buttons: the "Title Bar" trigger menu as a strip of buttons
// in the active window's caption, and its clicks taken from the mouse hook.
#include "winmgr/TitleBarButtons.h"
#include <new>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/HookCallbacks.h"
#include "app/InputEmulation.h"
#include "app/MouseHookManager.h"
#include "app/WinUtil.h"
#include "commands/DeskbarMenus.h"
#include "draw/GdiHandles.h"
#include "hooklib/qlhc32.h"
#include "items/GItem.h"
#include "items/ItemAttributes.h"
#include "items/ItemTree.h"
#include "menuview/DrawStyle.h"
#include "menuview/PopupMenu.h"
#include "winmgr/Pager.h"
#include "winmgr/TitleBarGeometry.h"

TitleBarButtons TitleButtons;

namespace {

bool LeftButtonDown() { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0; }

// Waits about 10 ms while answering the messages other threads send to this
// one (the hook events of other programs among them).
void WaitAnsweringSent() {
  if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_SENDMESSAGE) == WAIT_OBJECT_0) {
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

// Where the strip lies in a window's caption as CopyTitleStrip paints it:
// its right edge, and the caption height it is scaled for. 0 when nothing
// is painted (no room left).
int PaintedStripRight(GItem* menu, const CaptionGeometry& g, int captionHeight, int* right) {
  if (g.rightLimit <= g.leftLimit) return 0;
  int buttons = 0, dividers = 0;
  for (GItem* c = SkipInlineHeads(menu->FirstChild); c; c = SkipInlineHeads(c->Next))
    ++(c->TypeCode == ItemTypeHDivItem ? dividers : buttons);
  const SIZE size = TitleStripSize(buttons, dividers, captionHeight);
  *right = g.rightLimit - size.cx < g.leftLimit ? g.leftLimit + size.cx : g.rightLimit;
  return 1;
}

}  // namespace

void TitleBarButtons::Install() {
  const TriggerMenu& trigger = Config.TitleBarTrigger;
  if (!trigger.Item || trigger.Deaktivated) return;
  GItem* copy = trigger.Item->Clone();
  if (!copy) return;
  copy->DropLinks();
  if (!copy->SubItemFlags) copy->SubItemFlags = new (std::nothrow) SubItemFlags;
  if (!copy->SubItemFlags) {
    copy->Release();
    return;
  }
  copy->SubItemFlags->iIconSize = 16;
  copy->SubItemFlags->bShowWithText = 0;
  copy->SubItemFlags->bShowWithIcons = 1;
  // A desktop list among the buttons goes row by row.
  BuildingBarMenus = 1;
  copy->Expand();
  BuildingBarMenus = 0;
  menu = copy;
  if (!menu->FirstChild) return;
  updateFlags = 0;
  if (TreeHasMarkedSubmenu(menu)) updateFlags |= 4;
  if (TreeHasInlineTaskList(menu)) updateFlags |= 8;
  for (GItem* c = SkipInlineHeads(menu->FirstChild); c; c = SkipInlineHeads(c->Next)) {
    if (c->Ticking) updateFlags |= 2;
    if (c->DesktopDependent) updateFlags |= 1;
  }
  installed = RegisterHookCallback(kHookTypeMouse, nullptr, WM_NCLBUTTONDOWN, HookCallback, this, 0);
}

void TitleBarButtons::Remove() {
  if (installed) UnregisterHookCallback(kHookTypeMouse, nullptr, WM_NCLBUTTONDOWN, HookCallback, this);
  if (menu) {
    ReleaseItemChain(menu);
    menu->Release();
  }
  // The system draws the frame anew without the buttons.
  if (window && IsWindow(window)) RefreshWindowFrame(window);
  menu = nullptr;
  installed = 0;
  window = nullptr;
  DropStrip();
  updateFlags = 0;
  ClearCurrentItem();
}

void TitleBarButtons::Reload() {
  Remove();
  Install();
}

void TitleBarButtons::DropStrip() {
  if (strip_) GdiDelete(strip_);
  strip_ = nullptr;
  stripSize_ = SIZE{0, 0};
  pressedAtRender_ = nullptr;
}

void TitleBarButtons::Paint(HWND w, UINT) {
  if (!installed || !menu || DesktopSwitching || !TitleBarQualifies(w)) return;
  if (w == GetActiveOrForegroundWindow()) {
    if (w != window) {
      // The buttons move: the window that showed them gets its own frame back.
      if (window && IsWindow(window) && IsWindowVisible(window)) RefreshWindowFrame(window);
      window = w;
      currentItem = nullptr;
    }
  } else if (w != window) {
    return;
  }
  if (IsWindowOffScreen(w)) return;
  HDC dc = GetWindowDC(w);
  if (!dc) return;
  const int captionHeight = GetSystemMetrics(SM_CYCAPTION);
  if (!strip_ || stripSize_.cy != captionHeight - 2 || pressedAtRender_ != pressedItem) {
    DropStrip();
    strip_ = RenderTitleStrip(menu, GlobalDrawStyle, pressedItem, currentItem, captionHeight, &stripSize_);
    pressedAtRender_ = pressedItem;
  }
  if (strip_) CopyTitleStrip(dc, CaptionGeometryOf(w), strip_, stripSize_);
  ReleaseDC(w, dc);
}

void TitleBarButtons::Refresh() {
  DropStrip();
  if (window && IsWindow(window)) Paint(window, 0);
}

uint32_t TitleBarButtons::HookCallback(uint32_t hookType, uintptr_t, HookEvent* event, uintptr_t object) {
  TitleBarButtons* self = reinterpret_cast<TitleBarButtons*>(object);
  if (hookType != kHookTypeMouse || !self || !event || event->mouse.message != WM_NCLBUTTONDOWN) return 0;
  // The record is another program's to write again once this is answered:
  // what the test needs is taken out of it first.
  const HWND w = reinterpret_cast<HWND>(static_cast<uintptr_t>(event->mouse.window));
  const POINT at = {event->mouse.x, event->mouse.y};
  return static_cast<uint32_t>(self->HitTest(w, at, event->mouse.hitTest));
}

int TitleBarButtons::HitTest(HWND w, POINT point, int hitTest) {
  if (!installed || !menu || tracking_ || DesktopSwitching) return 0;
  if (!w || w != GetActiveOrForegroundWindow() || !TitleBarQualifies(w) || hitTest != HTCAPTION) return 0;
  RECT wr = {};
  GetWindowRect(w, &wr);
  const CaptionGeometry g = CaptionGeometryOf(w);
  const int x = point.x - wr.left, y = point.y - wr.top;
  if (y < g.caption.top || y >= g.caption.bottom || x < g.caption.left || x >= g.rightLimit) return 0;
  // The buttons are hit where they are painted.
  const int captionHeight = GetSystemMetrics(SM_CYCAPTION);
  int stripRight = 0, left = 0, right = 0;
  GItem* item = PaintedStripRight(menu, g, captionHeight, &stripRight)
                    ? TitleStripChildAt(menu, stripRight, captionHeight, x, &left, &right)
                    : nullptr;
  if (!item || x < g.leftLimit || x >= g.rightLimit) return 0;
  if (item->TypeCode == ItemTypeHDivItem) return 1;
  immediateRepaint = 1;
  if (item->SubItemFlags)
    OpenSubmenu(w, item, wr.left + right, wr.top + g.caption.bottom);
  else
    TrackPress(w, item, left, right);
  return 1;
}

int TitleBarButtons::TrackPress(HWND w, GItem* item, int left, int right) {
  // The program that was clicked goes on at once; the press is followed
  // here, and it ends with the button's release or with the window.
  if (InSendMessage()) ReplyMessage(1);
  tracking_ = 1;
  item->AddRef();
  pressedItem = item;
  Paint(w, 0);
  _SetVWMHSMessages(0, 0);
  auto inside = [&] {
    RECT wr = {};
    POINT c = {};
    GetWindowRect(w, &wr);
    GetCursorPos(&c);
    const int x = c.x - wr.left, y = c.y - wr.top;
    const CaptionGeometry g = CaptionGeometryOf(w);
    return x >= left && x < right && y >= g.caption.top && y < g.caption.bottom;
  };
  bool over = true;
  while (IsWindow(w) && LeftButtonDown()) {
    WaitAnsweringSent();
    if (!IsWindow(w)) break;
    const bool now = inside();
    if (now != over) {
      over = now;
      pressedItem = over ? item : nullptr;
      Paint(w, 0);
    }
  }
  const bool run = IsWindow(w) && !LeftButtonDown() && inside();
  pressedItem = nullptr;
  if (IsWindow(w)) Paint(w, 0);
  immediateRepaint = 0;
  _SetVWMHSMessages(1, installed);
  tracking_ = 0;
  if (run) {
    if (GItem* copy = CloneItemDetached(item)) {
      copy->Execute(nullptr);
      copy->Release();
    }
  }
  item->Release();
  return 1;
}

void TitleBarButtons::OpenSubmenu(HWND, GItem* item, int right, int captionBottom) {
  if (InSendMessage()) ReplyMessage(1);
  currentItem = item;
  if (App.osKind == 0) {
    ReleaseMouseButtons();
    while (LeftButtonDown()) PumpMessages(&App, 10);
  }
  pressedItem = item;
  TitleBarRepaintRequest = 1;
  if (HookManager.popupItemOpener) HookManager.popupItemOpener(item, POINT{right, captionBottom}, TPM_RIGHTALIGN);
}

void TitleBarButtons::OnTick() { Refresh(); }
void TitleBarButtons::OnDesktopChanged() { Refresh(); }
void TitleBarButtons::OnPoll() { Reload(); }
void TitleBarButtons::OnWindowListChanged() { Reload(); }
