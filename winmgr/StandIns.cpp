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


// Replaced by the property sheet of directory entries: the window command
// says that the sheet is not there yet.
void EditListDirectory(HWND, GItem*) { ShowNotYetAvailable(IDS_CAP_ITEM_PROPERTIES); }
