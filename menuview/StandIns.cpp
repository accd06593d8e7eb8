// Stand-ins of the menu views, each kept until the capability named above
// it replaces it.
#include <windows.h>
#include <cstdint>
#include "menuview/ItemListModel.h"
#include "menuview/KeyMap.h"
#include "menuview/ListWindows.h"

// Replaced by the key map of the list windows. Meanwhile the table holds
// only its layout number: no window reads its keys yet.
namespace {
int g_layout = 0;
}
void KeyMap::Reset(int mode) { g_layout = mode == 1 ? 1 : 0; }
int KeyMap::Layout() { return g_layout; }

// Replaced by drag and drop: meanwhile a list view accepts no dragged items
// over its entries and a drop on it does nothing.
DWORD ItemListModel::DragOverHitTest(GItem*, DWORD, POINT, GItem**) { return 0; }
void ItemListModel::DropOnTarget(DragState*, DWORD, DWORD) {}

// Replaced by the "Hierarchical List" and "Pinned Menu" windows: none opens.
int OpenHierListWindow(GItem*) { return 0; }
int OpenPinnedMenuWindow(GItem*, POINT, int) { return 0; }

// Replaced by the pinned menu list and its window: no popup opens beside a
// list entry, and no window is fitted to its list. No window of the program
// shows a pinned list yet.
int OpenSubmenuBesideEntry(ItemListWindow*, int, int) { return 0; }
void FitPinnedMenuWindow(HWND) {}

// Replaced by the column header and the scroll bars of list windows:
// meanwhile lists have neither (they scroll by the keyboard and the wheel).
ListHeader* CreateListHeader(ItemListWindow*, int) { return nullptr; }
void DeleteListHeader(ListHeader*) {}
int CreateListScrollBars(ItemListWindow*) { return 0; }
