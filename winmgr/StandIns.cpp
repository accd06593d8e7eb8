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
#include "winmgr/TitleBarButtons.h"
#include "winmgr/WindowCommands.h"

// Replaced by the title-bar buttons of the window manager: meanwhile Install
// makes no buttons and registers no callback, Remove only forgets the
// installation and the button whose menu was open, and nothing is drawn.
void TitleBarButtons::Install() {}
void TitleBarButtons::Remove() {
  installed = 0;
  ClearCurrentItem();
}
void TitleBarButtons::Paint(HWND, UINT) {}
void TitleBarButtons::OnTick() {}
void TitleBarButtons::OnPoll() {}
void TitleBarButtons::OnDesktopChanged() {}
void TitleBarButtons::OnWindowListChanged() {}

// Replaced by the property sheet of directory entries: the window command
// says that the sheet is not there yet.
void EditListDirectory(HWND, GItem*) { ShowNotYetAvailable(IDS_CAP_ITEM_PROPERTIES); }
