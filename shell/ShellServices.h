// Services of the shell namespace, icon database and file-type table that
// the framework calls. The working versions come with the shell subsystem.
#pragma once
#include <windows.h>

struct ApplicationObject;
class MouseHookManager;

class IconDatabase {
public:
  explicit IconDatabase(int iconSize);
  virtual ~IconDatabase();
  int IconSize() const { return iconSize_; }
  int ColorDepth() const { return colorDepth_; }  // bits per pixel when built
private:
  int iconSize_;
  int colorDepth_;
};

class FileTypeTable {
public:
  void Clear();
  const char* GetOpenCommand(const char* extension, char* buffer);
  const char* GetTypeName(const char* extension, char* buffer);
  int Count() const { return count_; }
private:
  friend void BuildFileTypeTable(FileTypeTable& table);
  int count_ = 0;
};

void BuildFileTypeTable(FileTypeTable& table);
void RunStartupItems(ApplicationObject* app);
void RestoreDesktopItems(MouseHookManager* manager);
void SaveDesktopItems(MouseHookManager* manager);
// The icon of an icon location: for "INTERNAL_ICON" the program's own icon
// resource numbered by the low 16 bits of the index (shared, not to be
// destroyed), else the icon of that index extracted from the file (owned).
HICON LoadIconFromLocation(const char* file, int index);
// An icon the caller owns and destroys, or null.
HICON LoadFileIcon(const char* file, int iconIndex);

class GItem;
// A new empty file entry (DirItem) with one reference, or null.
GItem* NewEmptyDirItem();

struct SubDirFilterInfo;
// The directory item of a menu-file record whose Type has the bit value 8,
// holding one reference for the caller, or null.
GItem* CreateSubDirItemFromRecord(int N, const char* file, GItem* owner);
// The filter of a directory menu, or null for other items.
SubDirFilterInfo* GetDirFilterInfo(GItem* item);
// Opens the column browser on a clone of the item; the window object or null.
void* OpenBrowser(GItem* item);
