// Stand-ins of the shell part, each kept until the capability named above it
// replaces it. Each gives the simplest answer that lets the rest of the
// program run: start-up items and saved desktop windows are not run, there
// are no directory items, no browser and no link reader.
#include <windows.h>
#include <new>
#include "app/NotYet.h"
#include "app/base/Handles.h"
#include "commands/NotYetEntry.h"
#include "items/GItem.h"
#include "resources/ProgramStrings.h"
#include "shell/Browser.h"
#include "shell/DesktopItems.h"
#include "shell/DirItems.h"
#include "shell/MenuBatch.h"
#include "shell/ShellFolders.h"
#include "shell/Shortcuts.h"

// Replaced by the start-up items of the shell part: meanwhile only the
// Shift key that skips them is looked at, and nothing runs.
void RunStartupItems(ApplicationObject*) {
  if (GetKeyState(VK_SHIFT) < 0) return;
}

// Replaced by the saved desktop windows of the shell part: nothing is saved
// at shutdown or restored at start.
void RestoreDesktopItems(MouseHookManager*) {}
void SaveDesktopItems(MouseHookManager*) {}

// Replaced by the directory items of the shell part. Meanwhile there are no
// file entries and no directory filters, and a directory record becomes a
// bare directory submenu (type code 14) so that menus read past it.
GItem* NewEmptyDirItem() { return nullptr; }
GItem* CreateSubDirItemFromRecord(int, const char*, GItem*) {
  GItem* item = new (std::nothrow) GItem;
  if (!item) return nullptr;
  item->TypeCode = ItemTypeSubDirItem;
  item->Type = 8;
  item->HasSubmenu = item->IsDirMenu = item->Storable = 1;
  item->SubItemFlags = new (std::nothrow) SubItemFlags;
  return item;
}
SubDirFilterInfo* GetDirFilterInfo(GItem*) { return nullptr; }

// Replaced by the column browser of the shell part: no window opens, and
// the user is told so.
void* OpenBrowser(GItem*) {
  ShowNotYetAvailable(IDS_CAP_BROWSER);
  return nullptr;
}

// Replaced by the menu batches of the shell part: nothing is run.
int RunMenuBatch(GItem*, GItem*) {
  ShowNotYetAvailable(IDS_CAP_MENU_BATCH);
  return 0;
}

// Replaced by the shell folder items (GShellFolder) of the shell part: the
// submenu opens to an entry that says it is not there yet.
GItem* CreateShellFolderItem(const char*, int) {
  return NewNotYetSubmenu(IDS_CAP_SHELL_FOLDERS, ItemTypeGShellFolder);
}

// Replaced by the link reader of the shell part: no link is read, so a
// shortcut draws as a ".LNK" document and names no icon of its own.
int ReadShortcut(ShortcutInfo*, const char*) { return 0; }
