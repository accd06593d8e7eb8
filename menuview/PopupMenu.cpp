#include "menuview/PopupMenu.h"
PopupMenuModel* CurrentPopup = nullptr;
void PopupTrackMouseHook() {}
void SortSubmenu(GItem*) {}
int OpenHierListWindow(GItem*) { return 0; }
int OpenPinnedMenuWindow(GItem*, POINT, int) { return 0; }
uint32_t DefaultShowItemParts(GItem*, int) { return 1; }
