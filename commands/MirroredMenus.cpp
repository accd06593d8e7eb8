/*
 * Reads the menus of other windows into entries of this program and sends a chosen command back.
 * Expand picks the source when a popup opens: the menu already in MirroredMenu, else the system
 * menu or menu bar, by Mode. BuildFromMenu walks that menu by position and gives each entry what
 * Execute later needs. Nested popups get just their handle and are read when opened in turn. A
 * shell entry finds its context menu through the Origin links, so it must still hang below that
 * menu when it runs.
 */
#include "commands/MirroredMenus.h"
#include "base/Handles.h"
#include <shlobj.h>
#include <cstring>
#include <new>
#include "app/Texts.h"
#include "commands/ItemContextMenu.h"
#include "items/INIItem.h"
#include "items/SimpleItems.h"
#include "resources/ProgramStrings.h"

// ------------------------------------------------------------ entries

HMenuItem::HMenuItem(HMenuItem* parent) {
  TypeCode = ItemTypeHMenuItem;
  if (parent) Mode = parent->Mode & (MirrorSystemMenu | MirrorShell);
}

HMenuItem::~HMenuItem() = default;

GItem* HMenuItem::Clone() {
  HMenuItem* copy = new (std::nothrow) HMenuItem;
  if (!copy) return nullptr;
  copy->Mode = Mode;
  copy->Window = Window;
  copy->Menu = Menu;
  copy->MirroredId = MirroredId;
  return Assign(this, copy);
}

void HMenuItem::ApplyMenuState(UINT state) {
  if (state & (MF_GRAYED | MF_DISABLED)) State |= ItemStateDisabled;
  if (state & MF_CHECKED) State |= ItemStateChecked;
}

int HMenuItem::Execute(GItem*) {
  if (!Window || !IsWindow(Window)) return 0;
  if (Mode & MirrorShell) return InvokeShellVerb();
  if (Mode & MirrorSystemMenu) {
    PostMessageA(Window, WM_SYSCOMMAND, MirroredId, 0);
    return 1;
  }
  // A zero high word marks the command as coming from a menu, and the id has to fit the low word.
  PostMessageA(Window, WM_COMMAND, MAKEWPARAM(LOWORD(MirroredId), 0), 0);
  return 1;
}

namespace {

// The shell's context menu held by the nearest item context menu up the
// origin links, or null.
IContextMenu* FindShellContextMenu(GItem* entry) {
  for (GItem* it = entry->Origin; it; it = it->Origin) {
    if (it->TypeCode != ItemTypeItemContextSubMenu) continue;
    ItemContextSubMenu* menu = dynamic_cast<ItemContextSubMenu*>(it);
    return menu ? menu->ShellContextMenu() : nullptr;
  }
  return nullptr;
}

}  // namespace

int HMenuItem::InvokeShellVerb() {
  IContextMenu* contextMenu = FindShellContextMenu(this);
  if (!contextMenu) return 0;
  // Id 0 means no command, and the subtraction below would wrap it to 65535. BuildFromMenu leaves
  // 25 and 26 out of shell menus as well.
  if (MirroredId == 0 || MirroredId == 25 || MirroredId == 26 || MirroredId == 201) return 0;
  CMINVOKECOMMANDINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = CMIC_MASK_FLAG_NO_UI;
  info.hwnd = Window;
  // The shell's ids start at 1 (see QueryShellContextMenu).
  info.lpVerb = MAKEINTRESOURCEA(static_cast<WORD>(MirroredId - 1));
  info.nShow = SW_SHOWNORMAL;
  // Held for the call: the verb may close the menu that owns it.
  contextMenu->AddRef();
  const TComRef<IContextMenu> held(contextMenu);
  const HRESULT hr = held->InvokeCommand(&info);
  return SUCCEEDED(hr) ? 1 : 0;
}

// ------------------------------------------------------------ popups

HMenuSubItem::HMenuSubItem() {
  TypeCode = ItemTypeHMenuSubItem;
  HasSubmenu = 1;
  // The leading :: names the type, which the member of the same name hides here. A failed
  // allocation leaves null, so the pointer is tested before use, as in CreateTestMenuMirror.
  SubItemFlags = new (std::nothrow)::SubItemFlags;
}

HMenuSubItem::~HMenuSubItem() = default;

GItem* HMenuSubItem::Clone() {
  HMenuSubItem* copy = new (std::nothrow) HMenuSubItem;
  if (!copy) return nullptr;
  copy->MirroredMenu = MirroredMenu;
  copy->Mode = Mode;
  copy->Window = Window;
  copy->Menu = Menu;
  copy->MirroredId = MirroredId;
  return Assign(this, copy);
}

int HMenuSubItem::Execute(GItem*) { return 0; }

void HMenuSubItem::Expand() {
  if (Window && IsWindow(Window)) {
    if (FirstChild) return;
    if (!MirroredMenu) {
      if (Mode & MirrorSystemMenu) BuildFromSystemMenu();
      else BuildFromMenuBar();
    } else {
      BuildFromMenu();
    }
  }
  // There are no entries when the window is gone, has no such menu or shows nothing usable; a
  // placeholder then fills the popup.
  if (!FirstChild) {
    if (EmptyItem* empty = new (std::nothrow) EmptyItem) AppendMenuItem(this, this, empty);
  }
}

void HMenuSubItem::BuildFromSystemMenu() {
  // Set before reading, because BuildFromMenu hands the bit on to the entries and they choose
  // WM_SYSCOMMAND by it.
  Mode |= MirrorSystemMenu;
  // FALSE fetches the menu in use; TRUE would reset it to the default one.
  HMENU menu = GetSystemMenu(Window, FALSE);
  if (!menu) return;
  MirroredMenu = Menu = menu;
  BuildFromMenu();
}

void HMenuSubItem::BuildFromMenuBar() {
  HMENU menu = GetMenu(Window);
  // GetMenu has no defined result for a child window, so the handle itself is checked.
  if (!menu || !IsMenu(menu)) return;
  MirroredMenu = menu;
  BuildFromMenu();
}

void CutAtTab(char* text) {
  if (char* tab = std::strchr(text, '\t')) *tab = 0;
}

void HMenuSubItem::BuildFromMenu() {
  if (!MirroredMenu) return;
  // The owner brings its check marks and enabled states up to date. A
  // window that does not answer in time is read as it stands, so a hung
  // program cannot freeze the menus of this one.
  DWORD_PTR answer = 0;
  const UINT timeoutFlags = SMTO_ABORTIFHUNG;
  if (SendMessageTimeoutA(Window, WM_INITMENU, reinterpret_cast<WPARAM>(MirroredMenu), 0, timeoutFlags,
                          kMirrorInitTimeoutMs, &answer)) {
    const WORD windowMenu = (Mode & MirrorSystemMenu) ? 0xFFFF : 0;
    SendMessageTimeoutA(Window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(MirroredMenu),
                        MAKELPARAM(LOWORD(MirroredId), windowMenu), timeoutFlags, kMirrorInitTimeoutMs, &answer);
  }
  const bool shell = (Mode & MirrorShell) != 0;
  GItem* last = this;
  for (int p = 0;; ++p) {
    const UINT state = ::GetMenuState(MirroredMenu, p, MF_BYPOSITION);
    HMENU popup = GetSubMenu(MirroredMenu, p);
    const UINT id = GetMenuItemID(MirroredMenu, p);
    if (shell && (id == 25 || id == 26)) continue;
    char text[260] = "";
    GetMenuStringA(MirroredMenu, p, text, sizeof text, MF_BYPOSITION);
    // Past the last entry the state is -1, which has all bits set. This test must come before the
    // separator test, or the loop would add dividers without end.
    if (state == static_cast<UINT>(-1)) break;
    // For a popup the high byte of the state is its entry count: 8 entries give 0x0800, the same
    // bit as MF_SEPARATOR. Hence popups are ruled out first.
    if (!popup && (state & (MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK))) {
      if (HDivItem* divider = new (std::nothrow) HDivItem) last = AppendMenuItem(this, last, divider);
      continue;
    }
    if (id == static_cast<UINT>(-1) && !popup) break;
    if (!text[0]) continue;
    HMenuItem* entry = nullptr;
    if (popup) {
      if (shell && std::strcmp(text, "Se&nd To") == 0) continue;
      HMenuSubItem* sub = new (std::nothrow) HMenuSubItem;
      if (sub) {
        sub->Mode = Mode & (MirrorSystemMenu | MirrorShell);
        sub->MirroredMenu = popup;
      }
      entry = sub;
    } else {
      entry = new (std::nothrow) HMenuItem(this);
    }
    if (!entry) continue;
    entry->Window = Window;
    entry->Menu = MirroredMenu;
    if (id != static_cast<UINT>(-1)) entry->MirroredId = id;
    entry->ApplyMenuState(state);
    // An entry text of "Copy", a tab and "Ctrl+C" becomes "Copy".
    CutAtTab(text);
    entry->Label = text;
    last = AppendMenuItem(this, last, entry);
  }
}

GItem* CreateTestMenuMirror() {
  // With Mode left at 0, Expand reads the menu bar. If no window is found the mirror is still
  // returned and opens with the placeholder.
  HMenuSubItem* mirror = new (std::nothrow) HMenuSubItem;
  if (!mirror) return nullptr;
  char cls[64];
  mirror->Window = FindWindowA(LoadProgramText(IDS_CPPFRAME_CLASS, cls, sizeof cls), nullptr);
  if (mirror->SubItemFlags) mirror->SubItemFlags->bShowWithIcons = 0;
  return mirror;
}
