// The popup menu model: at most one exists at a time (CurrentPopup).
#pragma once
#include <windows.h>
#include <cstdint>

class GItem;
class PopupMenuModel;
extern PopupMenuModel* CurrentPopup;
// Old menu mode: the mouse is over a menu window.
void PopupTrackMouseHook();

// Sorts the children of a submenu by its iSortItems (placeholder: keeps the order).
void SortSubmenu(GItem* submenu);
// Opens a "Hierarchical List" window for a submenu item; 1 when a window was made.
int OpenHierListWindow(GItem* item);
// Opens a "Pinned Menu" window for a submenu item at a screen point, rolled up
// to its caption when rolledUp is 1; 1 when a window was made.
int OpenPinnedMenuWindow(GItem* item, POINT point, int rolledUp);
// The default column set of an item's kind (mode 0 or 1).
uint32_t DefaultShowItemParts(GItem* item, int mode);
