// Stand-ins of the window manager, each kept until the capability named
// above it replaces it. The window list and the work area are real
// (WindowList.cpp).
#include "app/NotYet.h"
#include "app/WinUtil.h"
#include "commands/NotYetEntry.h"
#include "items/GItem.h"
#include "resources/ProgramStrings.h"
#include "winmgr/DeskBar.h"
#include "winmgr/DesktopMenus.h"
#include "winmgr/Pager.h"
#include "winmgr/SystemMenu.h"
#include "winmgr/WindowCommands.h"


// Replaced by the deskbar of the window manager: none is made.
int CreateDeskBar() { return 0; }
void CloseDeskBar() {}
void ApplyDeskBarSettings() {}

// Replaced by the property sheet of directory entries: the window command
// says that the sheet is not there yet.
void EditListDirectory(HWND, GItem*) { ShowNotYetAvailable(IDS_CAP_ITEM_PROPERTIES); }

// Replaced by the deskbar's settings menu and alignment command, which act
// on the deskbar: while there is none they say that it is not there yet.
int ExecuteDeskBarAlign(GItem*, GItem*) {
  ShowNotYetAvailable(IDS_CAP_DESKBAR);
  return 0;
}
void BuildTaskBarPropertiesMenu(GItem* submenu) { AppendNotYetEntry(submenu, IDS_CAP_DESKBAR); }
// Replaced by the deskbar: there is none, so it hides no desktop icons.
int DeskBarHidesDesktopIcons() { return 0; }
