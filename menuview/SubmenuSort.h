// The order of a submenu's entries.
#pragma once

class GItem;

// Sorts the children of a submenu by its iSortItems.
void SortSubmenu(GItem* submenu);
