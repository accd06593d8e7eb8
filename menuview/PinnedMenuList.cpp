// The list of a pinned menu and the tracking of the submenu popups it opens.
#include "menuview/PinnedMenuList.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/HookCallbacks.h"
#include "app/InputEmulation.h"
#include "app/MouseHookManager.h"
#include "app/SysUtil.h"
#include "app/window/DialogControls.h"
#include "items/GItem.h"
#include "items/ItemAttributes.h"
#include "items/ItemTree.h"
#include "menuview/DrawStyle.h"
#include "menuview/ListModels.h"
#include "menuview/ListWindows.h"
#include "menuview/PopupMenu.h"

DWORD SubmenuOpenTime = static_cast<DWORD>(-1);
DWORD LastPinnedClickTime = 0;
int ClickReplayed = 0;

namespace {

constexpr int kMouseHook = 7;
constexpr int kKeyboardHook = 2;

bool WithinDoubleClickTime(DWORD since) {
  return since != static_cast<DWORD>(-1) && GetTickCount() - since <= GetDoubleClickTime();
}

bool LeftButtonDown() { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0; }

// The entry under a screen point, -1 when none.
int EntryAtScreenPoint(HWND box, POINT screen) {
  POINT p = screen;
  ScreenToClient(box, &p);
  const LRESULT r = SendMessageA(box, LB_ITEMFROMPOINT, 0, MAKELPARAM(p.x, p.y));
  if (HIWORD(r)) return -1;
  return static_cast<int>(LOWORD(r));
}

int FirstSelected(HWND box) {
  const int count = static_cast<int>(SendMessageA(box, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i)
    if (SendMessageA(box, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) return i;
  return static_cast<int>(SendMessageA(box, LB_GETCURSEL, 0, 0));
}

void DropCurrentPopup() {
  // The popup's model is closed and released by the manager.
  ClosePopupMenuModel(HookManager, 1);
}

}  // namespace

PinnedMenuList::PinnedMenuList(HWND listBox, ZWindow* owner, ListItemModel* model)
    : ItemListWindow(listBox, owner, model, 0) {
  ListFlags &= static_cast<uint8_t>(~SubmenuOpen);
  PressedEntry = -1;
}

PinnedMenuList::~PinnedMenuList() = default;

int PinnedMenuList::OpenSubmenu(int index, int byMouse) {
  // A second popup within the double-click time is refused.
  if (WithinDoubleClickTime(SubmenuOpenTime)) return 0;
  RECT entry;
  if (SendMessageA(hwnd, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&entry)) == LB_ERR)
    return 0;
  MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&entry), 2);
  POINT at = {entry.right - 5, entry.top};
  if (byMouse && Config.MenuWMPopupOverSubMark) {
    POINT cursor;
    GetCursorPos(&cursor);
    if (cursor.x < at.x - Config.MenuWMPopupOverSubMarkWide + 5) return 0;
  }
  GItem* item = EntryData(index);
  if (!item || !item->HasSubmenu || !item->SubItemFlags) return 0;
  GItem* clone = item->CloneTree();
  if (!clone) return 0;
  // A popup that closed lingers until the manager's timer releases it:
  // it gives way. One still tracked refuses the new one.
  if (CurrentPopup && !PopupTrackingActive) ClosePopupMenuModel(HookManager, 1);
  if (CurrentPopup) {
    ReleaseItemChain(clone);
    clone->Release();
    return 0;
  }
  PopupMenuModel* popup = CreatePopupMenuModel(HookManager, clone, &GlobalDrawStyle);
  if (!popup) {
    ReleaseItemChain(clone);
    clone->Release();
    return 0;
  }
  ReleaseItemChain(clone);
  // The popup holds the copy now.
  clone->Release();
  // Started only now that a popup opens: a refused attempt blocks nothing.
  SubmenuOpenTime = GetTickCount();
  PopupAnchorRect = entry;
  ResolveInheritedSettings(popup->Root, item);
  if (popup->Root->SubItemFlags && popup->Root->SubItemFlags->bNoPin == -1) popup->Root->SubItemFlags->bNoPin = 0;
  ListFlags |= SubmenuOpen;
  if (byMouse) RegisterHookCallback(kMouseHook, nullptr, 0, SubmenuMouseHook, this, 0);
  RegisterHookCallback(kKeyboardHook, nullptr, 0, SubmenuKeyboardHook, this, 0);
  ClickReplayed = 0;
  if (!App.isWindows4) at.x -= 7;
  const UINT track = (App.isWindows4 || Config.RightTrackRButtonMenus) ? TPM_RIGHTBUTTON : 0;
  // This object may be gone when the popup ran an entry that closed the
  // window: remember the box and look it up again.
  HWND box = hwnd;
  TrackPopup(popup, at, track);
  UnregisterHookCallback(kKeyboardHook, nullptr, 0, SubmenuKeyboardHook, this);
  if (byMouse) UnregisterHookCallback(kMouseHook, nullptr, 0, SubmenuMouseHook, this);
  SubmenuOpenTime = static_cast<DWORD>(-1);
  if (IsWindow(box) && WindowObjectOf(box) == this) {
    ListFlags &= static_cast<uint8_t>(~SubmenuOpen);
    SetListSelection(this, -1);
  }
  return 1;
}

uint32_t SubmenuMouseHook(uint32_t, uintptr_t, HookEvent* event, uintptr_t object) {
  auto* list = reinterpret_cast<PinnedMenuList*>(object);
  if (!event || !list || ClickReplayed || !IsWindow(list->hwnd)) return 0;
  const POINT at = {event->mouse.x, event->mouse.y};
  if (WindowFromPoint(at) != list->hwnd) return 0;
  const int cur = EntryAtScreenPoint(list->hwnd, at);
  const int sel = FirstSelected(list->hwnd);
  switch (event->mouse.message & 0xFFFF) {
    case WM_MOUSEMOVE:
      if (cur == -1 || sel == -1 || cur == sel) return 1;
      if (!LeftButtonDown()) return 0;
      SubmenuOpenTime = GetTickCount();
      ClickReplayed = 1;
      if (App.isWindows4) {
        ReleaseMouseButtons();
        CloseMenus();
        DropCurrentPopup();
      } else {
        DropCurrentPopup();
        ReleaseMouseButtons();
        CloseMenus();
      }
      ClickReplayed = 1;
      EmulateMouseEvent(MOUSEEVENTF_LEFTDOWN, 0, 0);
      return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (WithinDoubleClickTime(SubmenuOpenTime)) return 1;
      if (cur != -1 && cur == sel) return 1;
      ClickReplayed = 1;
      EmulateMouseEvent(MOUSEEVENTF_LEFTUP, 0, 0);
      DropCurrentPopup();
      ClickReplayed = 1;
      EmulateMouseEvent(MOUSEEVENTF_LEFTDOWN, 0, 0);
      return 1;
    case WM_LBUTTONUP:
      if (!App.isWindows4 && !ClickReplayed && cur != -1 && cur == sel) return 1;
      return 0;
    default:
      return 0;
  }
}

uint32_t SubmenuKeyboardHook(uint32_t, uintptr_t, HookEvent* event, uintptr_t) {
  if (!event) return 0;
  const bool down = (event->keyboard.keyFlags & 0x80000000u) == 0;
  if (down && (event->keyboard.virtualKey & 0xFFFF) == VK_LEFT) {
    // Escape closes the popup as Left closes a cascaded submenu.
    if (HWND active = GetActiveWindow()) PostMessageA(active, WM_KEYDOWN, VK_ESCAPE, 0);
    return 1;
  }
  return 0;
}

// ------------------------------------------------------------ mouse

LRESULT PinnedMenuList::OnMouseMove(HWND h, int x, int y, UINT keys) {
  // Without the button the list never follows the pointer.
  if (!LeftButtonDown()) return 0;
  const LPARAM at = MAKELPARAM(x, y);
  const int index = GetListItemAtCursor(this);
  if (!(keys & MK_LBUTTON) || index == -1) return DefaultProc(h, WM_MOUSEMOVE, keys, at);
  if (SendMessageA(h, LB_GETSEL, static_cast<WPARAM>(index), 0) <= 0) SetListSelection(this, index);
  if (Config.MenuWMPopupOverSubMark && Config.MenuWMPopupOverSubMarkWide) {
    RECT entry;
    SendMessageA(h, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&entry));
    POINT cursor;
    GetCursorPos(&cursor);
    POINT right = {entry.right, entry.top};
    ClientToScreen(h, &right);
    if (cursor.x < right.x - Config.MenuWMPopupOverSubMarkWide) return DefaultProc(h, WM_MOUSEMOVE, keys, at);
  }
  if (ListFlags & SubmenuOpen) return DefaultProc(h, WM_MOUSEMOVE, keys, at);
  const LRESULT r = DefaultProc(h, WM_MOUSEMOVE, keys, at);
  GItem* item = EntryData(index);
  if (item && item->HasSubmenu) {
    HWND box = hwnd;
    OpenSubmenu(index, 1);
    if (IsWindow(box) && WindowObjectOf(box) == this) ListFlags &= static_cast<uint8_t>(~SubmenuOpen);
  } else {
    SetCapture(h);
  }
  return r;
}

LRESULT PinnedMenuList::OnLButtonDown(HWND h, int dbl, int x, int y, UINT keys) {
  PressedEntry = -1;
  ReleaseCapture();
  const LPARAM at = MAKELPARAM(x, y);
  if (dbl && (ClickReplayed || (ListFlags & SubmenuOpen))) {
    ClickReplayed = 0;
    dbl = 0;
  }
  // The single click before did the work of a double click.
  if (dbl) return 0;
  if (ListFlags & SubmenuOpen) return DefaultProc(h, WM_LBUTTONDOWN, keys, at);
  LastPinnedClickTime = GetTickCount();
  const int index = GetListItemAtCursor(this);
  GItem* item = index == -1 ? nullptr : EntryData(index);
  if (!item) return DefaultProc(h, WM_LBUTTONDOWN, keys, at);
  if (item->HasSubmenu) {
    if (SendMessageA(h, LB_GETSEL, static_cast<WPARAM>(index), 0) <= 0) SetListSelection(this, index);
    HWND box = hwnd;
    OpenSubmenu(index, 1);
    if (IsWindow(box) && WindowObjectOf(box) == this) {
      SetListSelection(this, -1);
      ReleaseCapture();
    }
    return 0;
  }
  PressedEntry = index;
  return DefaultProc(h, WM_LBUTTONDOWN, keys, at);
}

LRESULT PinnedMenuList::OnLButtonUp(HWND h, int x, int y, UINT keys) {
  const LPARAM at = MAKELPARAM(x, y);
  const int index = GetListItemAtCursor(this);
  if (PressedEntry != -1 && index == PressedEntry) {
    GItem* item = EntryData(index);
    if (!item) return 0;
    HWND box = hwnd;
    if (Model) {
      Model->AddRef();
      ItemListModel* model = Model;
      model->SetCurrentItem(item);
      if (!ClickReplayed) model->OpenSelected(0);
      // Running the entry may have closed the window.
      const bool alive = IsWindow(box) && WindowObjectOf(box) == this;
      if (alive) {
        PressedEntry = -1;
        ClickReplayed = 0;
        DefaultProc(h, WM_LBUTTONUP, keys, at);
      } else {
        ClickReplayed = 0;
      }
      model->SetCurrentItem(nullptr);
      model->Release();
      if (alive) SetListSelection(this, -1);
    }
    return 0;
  }
  if (ListFlags & SubmenuOpen) return 0;
  PressedEntry = -1;
  // The list window's own release: it also ends a capture that the list
  // took while the button moved over its entries, which the list box,
  // not tracking a press of its own, would keep.
  const LRESULT r = ItemListWindow::OnLButtonUp(h, x, y, keys);
  SetListSelection(this, -1);
  return r;
}

LRESULT PinnedMenuList::OnSysTimer(HWND h, UINT_PTR id) {
  if (!LeftButtonDown()) {
    // A list box that lost its button-up while a popup was open ends its
    // tracking.
    POINT cursor;
    GetCursorPos(&cursor);
    return DefaultProc(h, WM_LBUTTONUP, 0, MAKELPARAM(cursor.x, cursor.y));
  }
  if (ListFlags & SubmenuOpen) return 0;
  return DefaultProc(h, 0x118 /* the list box's own timer */, id, 0);
}

// The kind-3 model and the list model open a submenu beside its entry
// through the pinned list.
int OpenSubmenuBesideEntry(ItemListWindow* list, int index, int fromMouse) {
  auto* pinned = dynamic_cast<PinnedMenuList*>(list);
  return pinned ? pinned->OpenSubmenu(index, fromMouse) : 0;
}
