// The property sheets of items: a program entry and a menu-file submenu.
#pragma once
#include <windows.h>

class GItem;

// The item property sheets of a program entry and of a menu-file submenu:
// edit the item in place and answer it; cancelled is set when the sheet
// was cancelled.
GItem* EditINIItemProperties(GItem* item, HWND parent, int* cancelled);
GItem* EditSubINIItemProperties(GItem* item, HWND parent, int* cancelled);
// The sheets of the directory items: the Link sheet of a shortcut entry,
// and the sheet of a directory submenu (Directory, Filter, Position, Icon,
// Hotkey, Subitem flags).
GItem* EditShortcutItemProperties(GItem* item, HWND parent, int* cancelled);
GItem* EditSubDirItemProperties(GItem* item, HWND parent, int* cancelled);
// The "Configuration Item" sheet of an internal command item, its pages
// chosen by the command.
GItem* EditInternalItemProperties(GItem* item, HWND parent, int* cancelled);
