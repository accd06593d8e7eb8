// The windows that show a submenu on their own: the "Hierarchical List" and
// the "Pinned Menu".
#pragma once
#include <windows.h>

class GItem;

// Opens a "Hierarchical List" window for a submenu item; 1 when a window was made.
int OpenHierListWindow(GItem* item);
// Opens a "Pinned Menu" window for a submenu item at a screen point, rolled up
// to its caption when rolledUp is 1; 1 when a window was made.
int OpenPinnedMenuWindow(GItem* item, POINT point, int rolledUp);
