// Stand-ins of the shell part, each kept until the capability named above
// it replaces it. Each gives the simplest answer that lets the rest of the
// program run: saved desktop windows are not restored, there is no browser,
// no shell folder and no archive listed as a directory.
#include <windows.h>
#include <new>
#include "app/NotYet.h"
#include "app/Texts.h"
#include "app/base/Handles.h"
#include "app/base/MsgBox.h"
#include "commands/ContextCommands.h"
#include "commands/NotYetEntry.h"
#include "items/GItem.h"
#include "resources/ProgramStrings.h"
#include "shell/ArchiveFolders.h"
#include "shell/Browser.h"
#include "shell/DesktopItems.h"
#include "shell/DirItems.h"
#include "shell/FileManager.h"
#include "shell/FileTypes.h"
#include "shell/MenuBatch.h"
#include "shell/ShellFolders.h"
#include "shell/ShellItems.h"

// Replaced by the saved desktop windows of the shell part: nothing is saved
// at shutdown or restored at start.
void RestoreDesktopItems(MouseHookManager*) {}
void SaveDesktopItems(MouseHookManager*) {}

// Replaced by the column browser of the shell part: no window opens, and
// the user is told so.
void* OpenBrowser(GItem*) {
  ShowNotYetAvailable(IDS_CAP_BROWSER);
  return nullptr;
}

// Replaced by the shell folder items (GShellFolder) of the shell part: the
// submenu opens to an entry that says it is not there yet.
GItem* CreateShellFolderItem(const char*, int) {
  return NewNotYetSubmenu(IDS_CAP_SHELL_FOLDERS, ItemTypeGShellFolder);
}

// Replaced by the shell folder items of the shell part: meanwhile a
// MNU_SHELLFOLDER record of a menu file is an ordinary directory submenu
// (over the path its command names, which is none: it lists nothing).
GItem* NewShellFolderFromRecord() { return new (std::nothrow) SubDirItem; }

// Replaced by the shell folder items (GShellFolder) of the shell part: a
// junction directory opens to an entry that says it is not there yet.
GItem* NewShellFolderItem(const char*) { return NewNotYetSubmenu(IDS_CAP_SHELL_FOLDERS, ItemTypeGShellFolder); }

// Replaced by the shell items of the shell part: there are none yet, so no
// item has a shell object.
DWORD ShellObjectAttributes(GItem*) { return 0; }
TPidl ShellObjectPidl(GItem*) { return TPidl(); }

// Replaced by the file manager of the shell part: its dialogs on a list's
// selected files say that they are not there yet, and no file is touched.
void CopySelectedFiles(ItemListModel*) { ShowNotYetAvailable(IDS_CAP_FILE_MANAGER); }
void MoveSelectedFiles(ItemListModel*) { ShowNotYetAvailable(IDS_CAP_FILE_MANAGER); }
void DeleteSelectedFiles(ItemListModel*) { ShowNotYetAvailable(IDS_CAP_FILE_MANAGER); }
void RenameSelectedFile(ItemListModel*) { ShowNotYetAvailable(IDS_CAP_FILE_MANAGER); }
void NewDirectoryHere(ItemListModel*) { ShowNotYetAvailable(IDS_CAP_FILE_MANAGER); }
void ShowFileProperties(ItemListModel*) { ShowNotYetAvailable(IDS_CAP_FILE_MANAGER); }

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
// Replaced by the archives shown as directories: the submenu of an archive
// lists one entry saying that it is not there yet, and a member's entry
// tells the same when chosen.
GItem* ListArchiveAsDirectory(GItem* archiveItem, GItem*) {
  return AppendNotYetEntry(archiveItem, IDS_CAP_ARCHIVE_FOLDERS);
}
int OpenArchiveMember(GItem*) {
  ShowNotYetAvailable(IDS_CAP_ARCHIVE_FOLDERS);
  return 0;
}
