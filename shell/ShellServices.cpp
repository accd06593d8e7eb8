// Minimal shell services: icons come straight from their files; the icon
// caches and the file-type table hold nothing yet; start-up items and saved
// desktop windows are not run.
#include "shell/ShellServices.h"
#include "app/Application.h"

IconDatabase::IconDatabase(int iconSize) : iconSize_(iconSize), colorDepth_(0) {
  HDC dc = GetDC(nullptr);
  if (dc) {
    colorDepth_ = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
    ReleaseDC(nullptr, dc);
  }
}
IconDatabase::~IconDatabase() = default;

void FileTypeTable::Clear() { count_ = 0; }
const char* FileTypeTable::GetOpenCommand(const char*, char*) { return nullptr; }
const char* FileTypeTable::GetTypeName(const char*, char* buffer) {
  if (buffer) buffer[0] = 0;
  return buffer;
}

void BuildFileTypeTable(FileTypeTable& table) { table.count_ = 0; }

void RunStartupItems(ApplicationObject*) {
  if (GetKeyState(VK_SHIFT) < 0) return;
}

void RestoreDesktopItems(MouseHookManager*) {}
void SaveDesktopItems(MouseHookManager*) {}
#include <shellapi.h>
#include <cstring>
HICON LoadIconFromLocation(const char* file, int index) {
  if (!file || !file[0]) return nullptr;
  if (std::strcmp(file, "INTERNAL_ICON") == 0)
    return LoadIconA(App.hInstance, MAKEINTRESOURCEA(static_cast<WORD>(index & 0xFFFF)));
  HICON icon = ExtractIconA(App.hInstance, file, static_cast<UINT>(index));
  // 1 means the file holds no icons at all.
  if (reinterpret_cast<UINT_PTR>(icon) == 1) return nullptr;
  return icon;
}

// The caller owns the icon: the program's own icons, which the system
// shares, are handed out as copies. Shortcut targets come with the link
// reader of the shell part.
HICON LoadFileIcon(const char* file, int index) {
  HICON icon = LoadIconFromLocation(file, index);
  if (icon && file && std::strcmp(file, "INTERNAL_ICON") == 0) icon = CopyIcon(icon);
  return icon;
}
GItem* NewEmptyDirItem() { return nullptr; }

// Until directory items exist, a directory record becomes a bare directory
// submenu (type code 14) so that menus read past it.
#include "items/GItem.h"
#include <new>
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
void* OpenBrowser(GItem*) { return nullptr; }
