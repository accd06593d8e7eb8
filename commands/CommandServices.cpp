#include "commands/CommandServices.h"
TrayIcons Tray;
void ItemClipboardClear() {}
void ReleaseMonitorFont() {}
void TrayIcons::OnNotify(UINT, UINT) {}
void TrayIcons::OnTick() {}
void TrayIcons::OnPoll() {}
void TrayIcons::OnDesktopChanged() {}
void TrayIcons::OnWindowListChanged() {}
void TrayIcons::Reload() {}

// Until the internal commands exist, a command record becomes a plain item
// with the command's type code (a submenu for a submenu record), so that
// menus read past it.
#include "items/GItem.h"
#include "items/ItemRecord.h"
#include <cstdlib>
#include <new>
GItem* CreateCommandItem(int N, const char* file, GItem* owner) {
  GItem* item = new (std::nothrow) GItem;
  if (!item) return nullptr;
  char type[260];
  ReadItemKey(owner, N, ItemKeyName(KeyType), type, file, sizeof type);
  if (std::atoi(type) & 1) {
    item->TypeCode = ItemTypeInternalMNUSubItem;
    item->HasSubmenu = 1;
    item->SubItemFlags = new (std::nothrow) SubItemFlags;
  } else {
    item->TypeCode = ItemTypeInternalMNUExecItem;
  }
  return item;
}
// Until the internal commands exist, the submenu is a plain item of that
// type code with no children.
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
