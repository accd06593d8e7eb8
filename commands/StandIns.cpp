// Stand-ins of the internal commands and the live items, each kept until
// the capability named above it replaces it.
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include "commands/CommandItems.h"
#include "commands/ItemClipboard.h"
#include "commands/ItemContextMenu.h"
#include "commands/MonitorItem.h"
#include "commands/TrayIcons.h"
#include "app/window/DebugHostWindow.h"
#include "items/GItem.h"
#include "items/ItemRecord.h"
#include "items/SimpleItems.h"

// Replaced by the cut command of the internal commands: nothing is recorded,
// so there is nothing to release.
void ItemClipboardClear() {}

// Replaced by the item context menu: meanwhile a right click on a list
// entry only marks the entry. No window of the program shows a list yet.
GItem* NewItemContextSubMenu(ItemListModel*, GItem*) { return nullptr; }

// Replaced by the monitor item of the live items: no clock font is made.
void ReleaseMonitorFont() {}

// Replaced by the tray icons of the live items: meanwhile Install adds no
// icon, Remove only forgets the installation and notices do nothing.
void TrayIcons::Install() {}
void TrayIcons::Remove() { installed = 0; }
void TrayIcons::OnNotify(UINT, UINT) {}
void TrayIcons::OnTick() {}
void TrayIcons::OnPoll() {}
void TrayIcons::OnDesktopChanged() {}
void TrayIcons::OnWindowListChanged() {}

// Replaced by the internal commands, whose items each command's class
// makes. Meanwhile: the item of a menu-file record whose Cmd names an
// internal command follows from Cmd and Type, and the store then reads the
// whole record into it. Dividers are real items, and MNU_DEBUG opens the
// debug host window; any other command becomes
// a plain item with the command's type code (a submenu for a submenu
// record), so that menus read past it. An internal submenu made by the
// program is a plain item of that type code with no children.
namespace {
GItem* NewCommandSubmenu() {
  GItem* item = new (std::nothrow) GItem;
  if (!item) return nullptr;
  item->TypeCode = ItemTypeInternalMNUSubItem;
  item->HasSubmenu = 1;
  item->SubItemFlags = new (std::nothrow) SubItemFlags;
  return item;
}
// MNU_DEBUG: opens one more debug host window.
class DebugCommandItem : public GItem {
public:
  DebugCommandItem() { TypeCode = ItemTypeInternalMNUExecItem; }
  GItem* Clone() override {
    DebugCommandItem* copy = new (std::nothrow) DebugCommandItem;
    return copy ? Assign(this, copy) : nullptr;
  }
  int Execute(GItem*) override { return OpenDebugHostWindow() ? 1 : 0; }
};
bool IsOneOf(const char* cmd, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (std::strcmp(cmd, n) == 0) return true;
  return false;
}
}  // namespace

GItem* CreateCommandItem(int N, const char* file, GItem* owner) {
  char cmd[1024] = "";
  char type[260] = "";
  ReadItemKey(owner, N, ItemKeyName(KeyCmd), cmd, file, sizeof cmd);
  ReadItemKey(owner, N, ItemKeyName(KeyType), type, file, sizeof type);
  if (std::atoi(type) == 1) return NewCommandSubmenu();
  // These are submenus whatever the record's Type says.
  if (IsOneOf(cmd, {"MNU_TASKS", "MNU_LISTSUBMENUS", "MNU_VDS", "MNU_DIRSHELF", "MNU_SYSSHELF", "MNU_CLIPBOARD"}))
    return NewCommandSubmenu();
  if (IsOneOf(cmd, {"MNU_HDEVIDER", "MNU_HDIVIDER"})) return new (std::nothrow) HDivItem;
  if (IsOneOf(cmd, {"MNU_DEBUG"})) return new (std::nothrow) DebugCommandItem;
  GItem* item = new (std::nothrow) GItem;
  if (item) item->TypeCode = ItemTypeInternalMNUExecItem;
  return item;
}
GItem* CreateInternalSubItem(const char* command, const char* params, const char* label) {
  GItem* item = new (std::nothrow) GItem;
  if (!item) return nullptr;
  item->TypeCode = ItemTypeInternalMNUSubItem;
  item->HasSubmenu = 1;
  item->Cmd = command;
  item->Params = params;
  item->Label = label;
  return item;
}
