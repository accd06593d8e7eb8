// Stand-ins of the menu views, each kept until the capability named above
// it replaces it.
#include <windows.h>
#include <cstdint>
#include "app/NotYet.h"
#include "app/WinUtil.h"
#include "commands/NotYetEntry.h"
#include "menuview/History.h"
#include "menuview/ItemListModel.h"
#include "menuview/KeyMap.h"
#include "menuview/ListWindows.h"
#include "resources/ProgramStrings.h"

// Replaced by the key map of the list windows. Meanwhile the table holds
// only its layout number: no window reads its keys yet.
namespace {
int g_layout = 0;
}
void KeyMap::Reset(int mode) { g_layout = mode == 1 ? 1 : 0; }
int KeyMap::Layout() { return g_layout; }

// Replaced by the pager of the virtual desktops: its repaint flag and the
// switch to a window's desktop. Meanwhile there is no pager to draw, and
// the window is only brought to the front.
void SetPagerRepaintPending() {}
void ShowWindowOnItsDesktop(HWND window) { BringWindowToFront(window); }

// Replaced by the history of the list windows' caption strip: its submenu
// and its entries say that it is not there yet.
int BuildHistoryMenu(GItem* submenu) {
  AppendNotYetEntry(submenu, IDS_CAP_HISTORY);
  return 1;
}
int OpenHistoryEntry(GItem*) {
  ShowNotYetAvailable(IDS_CAP_HISTORY);
  return 0;
}

// Replaced by the scroll bars of list windows: meanwhile lists have none
// (they scroll by the keyboard and the wheel).
int CreateListScrollBars(ItemListWindow*) { return 0; }

// Replaced by the item context menu of the column header: meanwhile a
// right click on the header says that its menu is not there yet.
void OpenListHeaderMenu(ListHeader*) { ShowNotYetAvailable(IDS_CAP_LIST_HEADER_MENU); }

// Replaced by the bottom scroll bar with button parts (the column set and
// header toggles). No list window makes that bar yet, so no element
// answers AsButtonBar and these are not reached; they do nothing.
class ButtonScrollBar;
void ButtonBarClicked(ButtonScrollBar*, int) {}
void ButtonBarShowTip(ButtonScrollBar*, POINT, int) {}

// Replaced by the bottom scroll bar with button parts: its buttons are
// made again when a list's columns change, so that their states follow.
// No list window makes that bar yet.
void ButtonBarColumnsChanged(ItemListWindow*) {}
