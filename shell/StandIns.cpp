// Stand-ins of the shell part, each kept until the capability named above it
// replaces it. Each gives the simplest answer that lets the rest of the
// program run: start-up items and saved desktop windows are not run, there
// are no directory items, no browser and no link reader.
#include <windows.h>
#include <cstring>
#include <new>
#include <string>
#include "app/NotYet.h"
#include "app/Texts.h"
#include "app/base/Handles.h"
#include "app/base/MsgBox.h"
#include "commands/ContextCommands.h"
#include "commands/NotYetEntry.h"
#include "items/DropRules.h"
#include "items/GItem.h"
#include "items/ItemDrops.h"
#include "items/ItemExecution.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "shell/Browser.h"
#include "shell/DesktopItems.h"
#include "shell/DirItems.h"
#include "shell/FileManager.h"
#include "shell/FileTypes.h"
#include "shell/MenuBatch.h"
#include "shell/ShellFolders.h"
#include "shell/ShellItems.h"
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

// Replaced by the directory items of the shell part. Meanwhile a file entry
// (type code 2) and a directory menu (type code 14) are plain items with
// the path as their command: they answer the drop rules of their kinds, a
// file entry runs its file with dropped items, and a directory menu takes
// dropped files through a file-operation session; neither lists its
// directory or has a filter. A directory record of a menu file becomes
// such a directory menu, so that menus read past it.
namespace {
class StandInDirItem : public GItem {
public:
  explicit StandInDirItem(int typeCode) {
    TypeCode = typeCode;
    if (typeCode == ItemTypeSubDirItem) {
      Type = 8;
      HasSubmenu = IsDirMenu = Storable = 1;
      SubItemFlags = new (std::nothrow)::SubItemFlags;
    } else {
      IsDirEntry = 1;
    }
  }
  GItem* Clone() override {
    auto* copy = new (std::nothrow) StandInDirItem(TypeCode);
    return copy ? Assign(this, copy) : nullptr;
  }
  DWORD QueryDropEffect(GItem* dragged, DWORD effect, DWORD keyState) override {
    if (TypeCode == ItemTypeSubDirItem) return DirectoryDropRule(Cmd.c_str(), dragged, effect, keyState);
    return FileDropRule(this, dragged, effect);
  }
  int Execute(GItem* droppedItems) override {
    if (TypeCode == ItemTypeSubDirItem) return GItem::Execute(droppedItems);
    return ExecuteProgramItem(this, droppedItems);
  }
  int DropItems(GItem* items, GItem*, int, DWORD* effect) override {
    if (TypeCode != ItemTypeSubDirItem) {
      if (effect) *effect = 0;
      return 0;
    }
    return DropItemsIntoDirectory(this, Cmd.c_str(), items, effect);
  }
};

GItem* NewStandInDirItem(int typeCode, const char* path) {
  auto* item = new (std::nothrow) StandInDirItem(typeCode);
  if (!item || !path) return item;
  item->Cmd = path;
  const char* name = std::strrchr(path, '\\');
  item->Label = name && name[1] ? name + 1 : path;
  return item;
}
}  // namespace

GItem* NewEmptyDirItem() { return NewStandInDirItem(ItemTypeDirItem, nullptr); }
GItem* NewDirItem(const char* path) { return NewStandInDirItem(ItemTypeDirItem, path); }
GItem* NewSubDirItem(const char* path) { return NewStandInDirItem(ItemTypeSubDirItem, path); }
GItem* CreateSubDirItemFromRecord(int, const char*, GItem*) { return NewStandInDirItem(ItemTypeSubDirItem, nullptr); }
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

// Replaced by the shortcut maker of the shell part: the user is told that
// no shortcut can be made yet, and the drop that asked ends.
int CreateShortcutFor(const char*, const char*) {
  ShowNotYetAvailable(IDS_CAP_SHORTCUTS);
  return -1;
}

// Replaced by the shell items of the shell part: there are none yet, so no
// item has a shell object.
DWORD ShellObjectAttributes(GItem*) { return 0; }

// Replaced by the file manager of the shell part: its dialogs on a list's
// selected files say that they are not there yet, and no file is touched.
void CopySelectedFiles(ItemListModel*) { ShowNotYetAvailable(IDS_CAP_FILE_MANAGER); }
void MoveSelectedFiles(ItemListModel*) { ShowNotYetAvailable(IDS_CAP_FILE_MANAGER); }
void DeleteSelectedFiles(ItemListModel*) { ShowNotYetAvailable(IDS_CAP_FILE_MANAGER); }
void RenameSelectedFile(ItemListModel*) { ShowNotYetAvailable(IDS_CAP_FILE_MANAGER); }
void NewDirectoryHere(ItemListModel*) { ShowNotYetAvailable(IDS_CAP_FILE_MANAGER); }
void ShowFileProperties(ItemListModel*) { ShowNotYetAvailable(IDS_CAP_FILE_MANAGER); }

// Replaced by the property sheet of directory menus: no directory menu is
// made, and the user is told so.
GItem* NewSubDirItemByDialog(HWND) {
  ShowNotYetAvailable(IDS_CAP_DIRECTORY_MENUS);
  return nullptr;
}

// Replaced by the shortcut maker of the shell part: the offer of the last
// new-item submenu is taken, and the user is told that no shortcut can be
// made yet.
GItem* CreateShortcutByDialog(HWND) {
  if (!PendingShortcutDirectory) return nullptr;
  SetPendingShortcutDirectory(nullptr);
  ShowNotYetAvailable(IDS_CAP_SHORTCUTS);
  return nullptr;
}

// Replaced by the column browser of the shell part: there is no Browser
// window to show the item in, and the user is told so.
void ShowItemInBrowser(void*, GItem*) { ShowNotYetAvailable(IDS_CAP_BROWSER); }
