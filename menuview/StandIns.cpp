// Stand-ins of the menu views, each kept until the capability named above
// it replaces it.
#include <windows.h>
#include <cstdint>
#include "menuview/ItemColumns.h"
#include "menuview/KeyMap.h"
#include "menuview/ListWindows.h"
#include "menuview/SubmenuSort.h"

// Replaced by the key map of the list windows. Meanwhile the table holds
// only its layout number: no window reads its keys yet.
namespace {
int g_layout = 0;
}
void KeyMap::Reset(int mode) { g_layout = mode == 1 ? 1 : 0; }
int KeyMap::Layout() { return g_layout; }

// Replaced by the sorting of submenus by their iSortItems: meanwhile the
// entries keep the order of their store.
void SortSubmenu(GItem*) {}

// Replaced by the "Hierarchical List" and "Pinned Menu" windows: none opens.
int OpenHierListWindow(GItem*) { return 0; }
int OpenPinnedMenuWindow(GItem*, POINT, int) { return 0; }

// Replaced by the column model of the list views: meanwhile every kind of
// item gets the plain set 1, as a new submenu's flags have it.
uint32_t DefaultShowItemParts(GItem*, int) { return 1; }
