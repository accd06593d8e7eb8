// The directory items of the shell part: entries for files and folders, and
// directory menus that list a folder through their filter.
#pragma once

class GItem;
struct SubDirFilterInfo;

// A new empty file entry (DirItem) with one reference, or null.
GItem* NewEmptyDirItem();
// A new file entry for a path (DirItem, labelled with the file's name),
// with one reference, or null.
GItem* NewDirItem(const char* path);
// A new directory menu for a directory's path (SubDirItem) with default
// submenu settings and filter, with one reference, or null.
GItem* NewSubDirItem(const char* path);
// The directory item of a menu-file record whose Type has the bit value 8,
// holding one reference for the caller, or null.
GItem* CreateSubDirItemFromRecord(int N, const char* file, GItem* owner);
// The filter of a directory menu, or null for other items.
SubDirFilterInfo* GetDirFilterInfo(GItem* item);
