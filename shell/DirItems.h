// The directory items of the shell part: entries for files and folders, and
// directory menus that list a folder through their filter.
#pragma once

class GItem;
struct SubDirFilterInfo;

// A new empty file entry (DirItem) with one reference, or null.
GItem* NewEmptyDirItem();
// The directory item of a menu-file record whose Type has the bit value 8,
// holding one reference for the caller, or null.
GItem* CreateSubDirItemFromRecord(int N, const char* file, GItem* owner);
// A file entry for a path, holding one reference for the caller, or null.
GItem* NewDirItemForPath(const char* path);
// A directory submenu for a folder's path, with the default presentation
// and a filter that inherits everything and lists "*.*"; one reference for
// the caller, or null.
GItem* NewSubDirItemForPath(const char* path);
// The filter of a directory menu, or null for other items.
SubDirFilterInfo* GetDirFilterInfo(GItem* item);
