// Stand-ins of the menu views, each kept until the capability named above
// it replaces it.
#include <windows.h>
#include <cstdint>
#include "app/NotYet.h"
#include "app/WinUtil.h"
#include "commands/NotYetEntry.h"
#include "menuview/History.h"
#include "menuview/ItemListModel.h"
#include "menuview/ListWindows.h"
#include "resources/ProgramStrings.h"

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
