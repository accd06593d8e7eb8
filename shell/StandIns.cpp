// Stand-ins of the shell part, each kept until the capability named above it
// replaces it. Each gives the simplest answer that lets the rest of the
// program run: icons come straight from their files (FileIcons.cpp), the
// icon caches and the file-type table hold nothing, start-up items and saved
// desktop windows are not run.
#include <windows.h>
#include <cstring>
#include <new>
#include "items/GItem.h"
#include "shell/Browser.h"
#include "shell/DesktopItems.h"
#include "shell/DirItems.h"
#include "shell/FileTypes.h"
#include "shell/Shortcuts.h"

// Replaced by the file-type table of the shell part: meanwhile no type is
// known, so no extension has an open command or a type name.
void FileTypeTable::Clear() { count_ = 0; }
const char* FileTypeTable::GetOpenCommand(const char*, char*) { return nullptr; }
const char* FileTypeTable::GetTypeName(const char*, char* buffer) {
  if (buffer) buffer[0] = 0;
  return buffer;
}
void BuildFileTypeTable(FileTypeTable& table) { table.count_ = 0; }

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
// directory filters and no empty file entries; a directory record or a
// dropped folder becomes a bare directory submenu (type code 14) that lists
// nothing, and a dropped file a plain file entry.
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
namespace {
const char* NameOf(const char* path) {
  const char* slash = std::strrchr(path, '\\');
  return slash && slash[1] ? slash + 1 : path;
}
}  // namespace
GItem* NewDirItemForPath(const char* path) {
  GItem* item = new (std::nothrow) GItem;
  if (!item) return nullptr;
  item->TypeCode = ItemTypeDirItem;
  item->IsDirEntry = 1;
  item->Cmd = path;
  item->Label = NameOf(path);
  return item;
}
GItem* NewSubDirItemForPath(const char* path) {
  GItem* item = CreateSubDirItemFromRecord(0, nullptr, nullptr);
  if (!item) return nullptr;
  item->Cmd = path;
  item->Label = NameOf(path);
  return item;
}

// Replaced by the column browser of the shell part: no window opens.
void* OpenBrowser(GItem*) { return nullptr; }

// Replaced by the link reader of the shell part: no link is read.
int ReadShortcut(ShortcutInfo*, const char*) { return 0; }
