// The popup menu model: building the native owner-drawn menus lazily,
// tracking, the overflow split of long menus, the access keys of the open
// menu and the tear-off of a popup's title entry.
#include "menuview/PopupMenu.h"
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/HookCallbacks.h"
#include "app/MouseHookManager.h"
#include "app/SysUtil.h"
#include "app/WinUtil.h"
#include "hooklib/qlhc32.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "items/ItemTree.h"
#include "items/MoreItem.h"
#include "items/SimpleItems.h"
#include "menuview/AccessKeys.h"
#include "menuview/ListWindows.h"
#include "menuview/MenuDump.h"
#include "shell/Browser.h"
#include "winmgr/TitleBarButtons.h"
#include "winmgr/WindowList.h"

int PopupTrackingActive = 0;
int SubmenuOpenBlocked = 1;
POINT LastPopupWindowPos = {-1, -1};
RECT PopupAnchorRect = {-1, -1, -1, -1};
RECT PopupClickRect = {0, 0, 0, 0};
int PopupClickRectOneShot = 1;

namespace {

bool IsAnchorUnset(const RECT& r) { return r.left == -1 && r.top == -1 && r.right == -1 && r.bottom == -1; }

uint32_t PopupMouseCallback(uint32_t, uintptr_t, HookEvent*, uintptr_t) {
  PopupTrackMouseHook();
  return 0;
}

bool HasColumnBreak(GItem* menu) {
  for (GItem* c = menu ? menu->FirstChild : nullptr; c; c = c->Next)
    if (c->TypeCode == ItemTypeHDivItem && c->Label.c_str()[0] == '|') return true;
  return false;
}

// The end-to-end dump of a built native menu: "title: entry|entry>|...";
// an entry that is not owner-drawn is marked "[plain]", a column break
// "[break]". A second line, "title icons: file index/selected index|...",
// gives each entry's icon location, unselected and selected. When a popup
// menu's model goes, the line "[released]" follows: from then on a trigger
// opens a menu again.
void DumpBuiltMenu(GItem* submenu) {
  if (!submenu || !submenu->NativeMenu || !GetEnvironmentVariableA("QLMX_MENU_DUMP", nullptr, 0)) return;
  std::string line = submenu->Label.c_str();
  line += ":";
  const int count = GetMenuItemCount(submenu->NativeMenu);
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA | MIIM_SUBMENU | MIIM_FTYPE;
    if (!GetMenuItemInfoA(submenu->NativeMenu, static_cast<UINT>(i), TRUE, &info)) continue;
    GItem* item = reinterpret_cast<GItem*>(info.dwItemData);
    Char label;
    LabelWithAccessKey(item, label);
    line += i ? "|" : " ";
    if (!(info.fType & MFT_OWNERDRAW)) line += "[plain]";
    if (info.fType & MFT_MENUBREAK) line += "[break]";
    line += label.c_str();
    if (info.hSubMenu) line += ">";
  }
  AppendMenuDumpLine(line);
  line = submenu->Label.c_str();
  line += " icons:";
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    if (!GetMenuItemInfoA(submenu->NativeMenu, static_cast<UINT>(i), TRUE, &info) || !info.dwItemData) continue;
    GItem* item = reinterpret_cast<GItem*>(info.dwItemData);
    char normal[MAX_PATH] = "", selected[MAX_PATH] = "";
    int normalIndex = 0, selectedIndex = 0;
    item->GetIconLocation(normal, &normalIndex, 0);
    item->GetIconLocation(selected, &selectedIndex, 1);
    line += i ? "|" : " ";
    line += std::string(normal) + " " + std::to_string(normalIndex) + "/" + std::to_string(selectedIndex);
  }
  AppendMenuDumpLine(line);
}

}  // namespace

bool IsOwnProcessWindow(HWND window) {
  if (!window || !IsWindow(window)) return false;
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != GetCurrentProcessId()) return false;
  char cls[64] = "";
  GetClassNameA(window, cls, sizeof cls);
  return cls[0] != '#';
}

PopupMenuModel::PopupMenuModel(GItem* root, MenuDrawStyle** styleCell) : ItemListModel(root, styleCell, nullptr) {
  Kind = ModelKindPopup;
  ModelOptions &= static_cast<uint8_t>(~AcceptsDrops);
}

PopupMenuModel::~PopupMenuModel() { AppendMenuDumpLine("[released]"); }

// ------------------------------------------------------------ tracking

void PopupMenuModel::Track(HWND owner, POINT point, UINT flags) {
  if (App.osKind != 0 && !IsOwnProcessWindow(GetActiveOrForegroundWindow())) CloseMenus();
  if (PopupTrackingActive || CurrentPopup != this || !Root) return;
  PopupTrackingActive = 1;
  // A reference for the time of the tracking: a command run from the menu
  // may release the popup.
  AddRef();
  Root->NativeMenu = CreatePopupMenu();
  SubmenuOpenBlocked = 0;
  LastPopupWindowPos = POINT{-1, -1};
  if (PopupTriggers) PopupTriggers->RemoveTriggers();
  RegisterHookCallback(kHookTypeMouse, nullptr, WM_MOUSEMOVE, PopupMouseCallback, this, 0);
  if (IsAnchorUnset(PopupAnchorRect)) {
    PopupAnchorRect.left = point.x;
    PopupAnchorRect.top = point.y;
  }
  _START_SMBAHOOK(&PopupAnchorRect, flags);
  _START_SMBA_SETLBUTTONUPHOOKRECT(&PopupClickRect, PopupClickRectOneShot);
  flags &= ~0x60u;
  if (!App.isWindows4 && !Config.RightTrackRButtonMenus) flags &= ~static_cast<UINT>(TPM_RIGHTBUTTON);
  _SetVWMHSMessages(0, TitleButtons.installed);
  HMENU menu = Root->NativeMenu;
  TrackPopupMenu(menu, flags, point.x, point.y, 0, owner, nullptr);
  _SetVWMHSMessages(1, TitleButtons.installed);
  _STOP_SMBA_SETLBUTTONUPHOOKRECT();
  _STOP_SMBAHOOK();
  PopupAnchorRect = RECT{-1, -1, -1, -1};
  UnregisterHookCallback(kHookTypeMouse, nullptr, WM_MOUSEMOVE, PopupMouseCallback, this);
  if (PopupTriggers) PopupTriggers->InstallTriggers();
  // Destroying the root's menu destroys the submenus' menus with it.
  DestroyMenu(menu);
  if (Root) Root->NativeMenu = nullptr;
  if (CurrentPopup) {
    StartPopupCloseTimer(HookManager);
    LastCommandId = 0;
    SetRectEmpty(&PopupClickRect);
    PopupClickRectOneShot = 1;
  }
  PopupTrackingActive = 0;
  Release();
}

void PopupTrackMouseHook() {
  POINT cursor;
  if (!GetCursorPos(&cursor)) return;
  HWND window = WindowFromPoint(cursor);
  char cls[39] = "";
  if (!window || !GetClassNameA(window, cls, sizeof cls) || lstrcmpA(cls, "#32768") != 0) return;
  RECT r;
  if (!GetWindowRect(window, &r)) return;
  LastPopupWindowPos = POINT{r.left, r.top};
  GItem* menu = CurrentPopup ? CurrentPopup->CurrentMenu : nullptr;
  if (!Config.MenuWMPopupOverSubMark || HasColumnBreak(menu)) {
    SubmenuOpenBlocked = 0;
    return;
  }
  const bool button = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) || (GetAsyncKeyState(VK_RBUTTON) & 0x8000);
  if (button || (App.isWindows4 && !Config.MenuWMOldMMode))
    SubmenuOpenBlocked = cursor.x < r.right - Config.MenuWMPopupOverSubMarkWide ? 1 : 0;
}

// ------------------------------------------------------------ building

void MenuHeadTitle(GItem* submenu, GItem* head) {
  if (!submenu || !head) return;
  head->Label = submenu->Label;
  if (submenu->IsDirMenu && submenu->Label.IsEmpty()) {
    const char* cmd = submenu->Cmd.c_str();
    const char* slash = std::strrchr(cmd, '\\');
    if (slash) head->Label = slash + 1;
    else if (lstrlenA(cmd) == 2) head->Label = cmd;
  }
}

void PopupMenuModel::ExpandSubmenu(HMENU nativeMenu) {
  if (SubmenuOpenBlocked || !Root) return;
  GItem* submenu = FindItemByNativeMenu(Root, nativeMenu);
  if (!submenu || !submenu->HasSubmenu || !submenu->SubItemFlags) return;
  if (submenu->FirstChild) {
    submenu->FirstChild->FramePainted = 0;
    return;
  }
  WaitCursor wait;
  submenu->Expand();
  if (!submenu->FirstChild || !submenu->SubItemFlags) return;
  if (EffectiveWithoutHead(submenu) != 1) {
    if (MenuHeadItem* head = new (std::nothrow) MenuHeadItem) {
      InsertItemBefore(submenu->FirstChild, head);
      head->Level = submenu->FirstChild->Next ? submenu->FirstChild->Next->Level : head->Level;
      MenuHeadTitle(submenu, head);
      head->Release();
    }
  }
  BuildView(submenu);
  SetCurrentItem(submenu->FirstChild);
  if (TreeHasInlineTaskList(submenu->FirstChild)) ViewUpdateFlags |= DependsOnWindowList;
}

void PopupMenuModel::BuildView(GItem* submenu) {
  if (!submenu || !submenu->FirstChild || !submenu->NativeMenu) return;
  SIZE area = {0, 0};
  GetWorkAreaSize(&area);
  MoreItem* more = new (std::nothrow) MoreItem;
  const int moreHeight = more ? ItemHeight(more) : 0;
  int running = 0;
  GItem* previous = nullptr;
  UsedKeyTable keys;
  keys.Init();
  if (Config.AutoDistributeShortCuts) keys.MarkUsed(submenu->FirstChild);
  GItem* chainPrev = nullptr;  // the item whose Next is child
  for (GItem* child = submenu->FirstChild; child;) {
    const bool skip = (child->IsHeadEntry && child->TypeCode != ItemTypeMenuHeadItem) ||
                      (child->TypeCode == ItemTypeMenuHeadItem && child != submenu->FirstChild);
    if (skip) {
      chainPrev = child;
      child = child->Next;
      continue;
    }
    // An earlier overflow split is undone first.
    if (child->Next && child->Next->IsMoreEntry) ReturnMoreItems(child->Next, child);
    if (child->TypeCode == ItemTypeHDivItem && child->Label.c_str()[0] == '|') running = 0;
    const int h = ItemHeight(child);
    const int test = std::max(h, moreHeight);
    GItem* entry = child;
    if (more && previous && chainPrev && area.cy < 2 * test + running) {
      entry = SplitIntoMoreItem(more, child, chainPrev);
    } else {
      running += h;
    }
    entry->CommandId = ++LastCommandId;
    if (entry->HasSubmenu) {
      entry->NativeMenu = CreatePopupMenu();
      AppendMenuA(submenu->NativeMenu, entry->GetMenuState() | MF_POPUP | MF_OWNERDRAW,
                  reinterpret_cast<UINT_PTR>(entry->NativeMenu), reinterpret_cast<LPCSTR>(entry));
    } else {
      AppendMenuA(submenu->NativeMenu, entry->GetMenuState() | MF_OWNERDRAW,
                  static_cast<UINT_PTR>(entry->GetCommandId()), reinterpret_cast<LPCSTR>(entry));
    }
    if (Config.AutoDistributeShortCuts) ChooseAccessKey(keys, entry);
    if (entry == more || !entry->Next) break;
    previous = entry;
    chainPrev = entry;
    child = entry->Next;
  }
  if (more) more->Release();
  DumpBuiltMenu(submenu);
}

// ------------------------------------------------------------ live task lists

namespace {
int NativePosition(HMENU menu, GItem* item);

// An open entry still stands for what a fresh read of its menu gives; its
// drawing state does not count, and a window entry's label is its
// window's present title.
bool SameEntry(GItem* open, GItem* fresh) {
  open->GetLabel(nullptr);
  const auto state = open->State;
  open->State = fresh->State;
  const bool same = open->IsEqual(fresh, 1) != 0;
  open->State = state;
  return same;
}

bool IsListedEntry(GItem* item) { return item->TypeCode != ItemTypeMenuHeadItem && !item->IsHeadEntry; }

// The open task-list menus of the tree: built submenus of code 17.
void CollectOpenTaskLists(GItem* chain, std::vector<GItem*>& found) {
  for (GItem* it = chain; it; it = it->Next) {
    if (it->TypeCode == ItemTypeTaskListMenu && it->NativeMenu && it->FirstChild) found.push_back(it);
    if (it->FirstChild) CollectOpenTaskLists(it->FirstChild, found);
  }
}
}  // namespace

int PopupMenuModel::RefreshTaskList(GItem* submenu) {
  GItem* fresh = submenu->Clone();
  if (!fresh) return 0;
  fresh->DropLinks();
  fresh->NativeMenu = nullptr;
  fresh->Expand();
  int changed = 0;
  // Entries that no fresh entry matches leave the menu. A submenu entry
  // stays: its own menu may be open.
  for (GItem* child = submenu->FirstChild; child;) {
    GItem* next = child->Next;
    bool keep = !IsListedEntry(child) || child->NativeMenu;
    for (GItem* n = fresh->FirstChild; n && !keep; n = n->Next) keep = SameEntry(child, n);
    if (!keep) {
      const int position = NativePosition(submenu->NativeMenu, child);
      if (position >= 0) DeleteMenu(submenu->NativeMenu, static_cast<UINT>(position), MF_BYPOSITION);
      if (CurrentItem == child) SetCurrentItem(nullptr);
      RemoveItem(child);
      ++changed;
    }
    child = next;
  }
  // Fresh entries that the menu lacks are appended.
  for (GItem* n = fresh->FirstChild; n; n = n->Next) {
    bool present = false;
    for (GItem* c = submenu->FirstChild; c && !present; c = c->Next) present = IsListedEntry(c) && SameEntry(c, n);
    if (present || n->HasSubmenu) continue;
    GItem* copy = n->Clone();
    if (!copy) continue;
    copy->DropLinks();
    GItem* last = GItem::LastChild(submenu);
    if (last && last->IsMoreEntry) {
      copy->Release();
      continue;
    }
    AppendMenuItem(submenu, last ? last : submenu, copy);
    copy->CommandId = ++LastCommandId;
    AppendMenuA(submenu->NativeMenu, copy->GetMenuState() | MF_OWNERDRAW, static_cast<UINT_PTR>(copy->GetCommandId()),
                reinterpret_cast<LPCSTR>(copy));
    ++changed;
  }
  ReleaseItemChain(fresh);
  fresh->Release();
  return changed;
}

void PopupMenuModel::RefreshInPlace() {
  if (!PopupTrackingActive || CurrentPopup != this || !Root || (ViewUpdateFlags & Busy)) return;
  std::vector<GItem*> lists;
  CollectOpenTaskLists(Root, lists);
  for (GItem* submenu : lists) {
    if (!RefreshTaskList(submenu)) continue;
    // The open menu window shows the changed menu from now on.
    for (HWND w = FindWindowExA(nullptr, nullptr, "#32768", nullptr); w; w = FindWindowExA(nullptr, w, "#32768", nullptr))
      if (reinterpret_cast<HMENU>(SendMessageA(w, MN_GETHMENU, 0, 0)) == submenu->NativeMenu) InvalidateRect(w, nullptr, TRUE);
    DumpBuiltMenu(submenu);
  }
}

// ------------------------------------------------------------ selection

LRESULT PopupMenuModel::OpenSelected(int) {
  if (!CurrentItem) return 0;
  GItem* current = CurrentItem;
  current->AddRef();
  GItem* copy = current->Clone();
  if (copy) {
    if (current->TypeCode == ItemTypeMenuHeadItem) ExecuteMenuHead(copy);
    else copy->Execute(nullptr);
    copy->DropLinks();
    copy->Release();
  }
  current->Release();
  return 0;
}

GItem* PopupMenuModel::CopySelectedItems() {
  if (!CurrentItem) return nullptr;
  GItem* copy = CurrentItem->Clone();
  if (copy) copy->DropLinks();
  return copy;
}

int PopupMenuModel::SelectedIndex() { return CurrentItem ? CurrentItem->CommandId : -1; }
int PopupMenuModel::HasSelection() { return CurrentItem ? 1 : 0; }
void* PopupMenuModel::BeginIteration(int) { return nullptr; }
int PopupMenuModel::NextEntry(void*, int*, GItem**) { return 0; }
int PopupMenuModel::EndIteration(void*) { return 0; }
int PopupMenuModel::IndexOf(GItem* item) { return item ? item->CommandId : -1; }
GItem* PopupMenuModel::ItemAt(int) { return nullptr; }
DWORD PopupMenuModel::DragOverHitTest(GItem*, DWORD, POINT, GItem**) { return 0; }

namespace {
// The position of an item's entry in the native menu that shows it, or -1.
int NativePosition(HMENU menu, GItem* item) {
  if (!menu) return -1;
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    if (GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info) && info.dwItemData == reinterpret_cast<ULONG_PTR>(item))
      return i;
  }
  return -1;
}

// The native menu of this thread's topmost visible popup menu window: the
// menu that has the keyboard. Null when none is shown.
HMENU ActiveNativeMenu() {
  for (HWND w = FindWindowExA(nullptr, nullptr, "#32768", nullptr); w; w = FindWindowExA(nullptr, w, "#32768", nullptr)) {
    if (!IsWindowVisible(w) || GetWindowThreadProcessId(w, nullptr) != GetCurrentThreadId()) continue;
    if (HMENU menu = reinterpret_cast<HMENU>(SendMessageA(w, MN_GETHMENU, 0, 0))) return menu;
  }
  return nullptr;
}
}  // namespace

GItem* PopupMenuModel::FindByChar(int* indexOut, int character, int mode) {
  if (indexOut) *indexOut = -1;
  // The menu of the entry last highlighted; the open menu window decides
  // where the system sends no highlight notice when a submenu closes
  // (Wine, on Escape).
  GItem* menu = nullptr;
  if (HMENU active = ActiveNativeMenu()) menu = Root ? FindItemByNativeMenu(Root, active) : nullptr;
  if (!menu) menu = CurrentItem ? CurrentItem->Container : nullptr;
  GItem* first = menu ? menu->FirstChild : nullptr;
  if (!first) return nullptr;
  for (int m = mode; m >= 0; --m) {
    int index = 0;
    for (GItem* it = first; it && it->Level >= first->Level; it = it->Next) {
      if (it->CommandId == -1) continue;
      if (MatchesAccessKey(it, character, m)) {
        // The entry's place in the native menu: entries that the builder
        // passed over (inline heads) are not counted there.
        const int native = NativePosition(menu->NativeMenu, it);
        if (indexOut) *indexOut = native != -1 ? native : index;
        return it;
      }
      ++index;
    }
  }
  return nullptr;
}

LRESULT MenuCharResult(PopupMenuModel* popup, int character) {
  if (!popup) return MAKELONG(0xFFFF, 0);
  int index = -1;
  if (popup->FindByChar(&index, character, 1) && index >= 0) return MAKELONG(index, MNC_EXECUTE);
  return MAKELONG(0xFFFF, MNC_IGNORE);
}

// ------------------------------------------------------------ tear-off

int ExecuteMenuHead(GItem* head) {
  if (!head || !head->Container || !head->Container->SubItemFlags) return 0;
  PopupMenuModel* popup = CurrentPopup;
  if (!popup || !popup->Root) return 1;
  // Busy for the duration, so that the popup is not released under us.
  popup->AddRef();
  popup->ViewUpdateFlags |= ItemListModel::Busy;
  GItem* root = popup->Root;
  GItem* sub = FindItemById(root, head->CommandId);
  GItem* menu = sub ? sub->Container : nullptr;
  int result = 1;
  if (menu && EffectiveNoPin(menu) == 0 && EffectiveWithoutHead(menu) != 1) {
    GItem* copy = menu->Clone();
    if (copy) {
      copy->DropLinks();
      ResolveInheritedSettings(copy, menu);
      copy->SetFirstChild(menu->FirstChild);
      menu->SetFirstChild(nullptr);
      if (root->CommandId == menu->CommandId) root->SetFirstChild(nullptr);
      ReparentChildren(copy);
      FoldBackChildren(copy);
      SetLevels(copy, 0);
      int form = EffectiveDefaultPinForm(copy);
      if (form == 0 && copy->IsDirMenu) form = 2;
      int made = 0;
      if (form == 2) {
        made = OpenHierListWindow(copy);
      } else if (form == 3) {
        made = OpenBrowser(copy) != nullptr;
      } else {
        // The window takes the place of the popup window last under the
        // pointer; without one, the place where pinned windows open.
        POINT at = LastPopupWindowPos;
        if (at.x == -1 && at.y == -1) {
          if (PinPosition.x == -1 && PinPosition.y == -1) GetCursorPos(&PinPosition);
          at = PinPosition;
        }
        made = OpenPinnedMenuWindow(copy, at, 0);
      }
      if (made) PreviousForegroundWindow = nullptr;
      // The browser works on a clone of its own; without a window nothing
      // holds the entries any more.
      if (form == 3 || !made) ReleaseItemChain(copy);
      copy->Release();
    }
  }
  popup->ViewUpdateFlags &= static_cast<uint8_t>(~ItemListModel::Busy);
  popup->Release();
  return result;
}
