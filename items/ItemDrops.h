// What the item classes do with the items dropped on them: a menu-file
// submenu stores them as records (SubINIItem::DropItems); a directory or a
// drive copies, moves or links their files (the directory classes call
// DropItemsIntoDirectory).
#pragma once
#include <windows.h>

class GItem;

// Copies (effect 1) or moves (2) the files of the dragged items into the
// directory through a file-operation session, or links them (4, Windows
// 4.x). 1 done; 0 with *effect 0 when the drop ended (what was done stays
// done). After a move that left any source at its old place *effect is 1,
// so that the drag's source deletes nothing.
// Whether storing the items into the menu of the section of the (resolved)
// menu file would make a menu hold itself: one of them is a menu-file
// submenu that is that menu or holds it in its stored submenus, at any
// depth.
int DropWouldNestMenuInItself(GItem* items, const char* file, const char* section);
// Whether the directory and the path of every item (those that have one)
// can be handed to the file operations library (SinglePathElement); the
// first that cannot is told in a message box, and 0.
int CheckTransferPaths(const char* directory, GItem* items);
int DropItemsIntoDirectory(GItem* directoryItem, const char* directory, GItem* items, DWORD* effect);
