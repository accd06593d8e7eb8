// Minimal shell services: the icon caches and the file-type table hold
// nothing yet; start-up items and saved desktop windows are not run.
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
HICON LoadFileIcon(const char*, int) { return nullptr; }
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
