// Stand-ins of the item kinds and commands still to come, each kept until
// the capability named above it replaces it. What a user can reach says
// that it is not there yet: a box, or the one disabled entry of a submenu.
#include <windows.h>
#include <shellapi.h>
#include <new>
#include "app/NotYet.h"
#include "commands/CommandExecute.h"
#include "commands/CommandFillers.h"
#include "commands/CommandItems.h"
#include "commands/ItemContextMenu.h"
#include "commands/MirroredMenus.h"
#include "commands/MonitorItem.h"
#include "commands/NotYetEntry.h"
#include "commands/TrayIcons.h"
#include "app/window/DebugHostWindow.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "resources/ProgramStrings.h"

// Replaced by the item context menu: meanwhile a right click on a list
// entry only marks the entry. No window of the program shows a list yet.
GItem* NewItemContextSubMenu(ItemListModel*, GItem*) { return nullptr; }

// Replaced by the monitor item of the live items: no clock font is made,
// and a monitor entry shows nothing live; choosing it says so.
void ReleaseMonitorFont() {}
namespace {
class MonitorStandIn : public InternalMNUExecItem {
public:
  GItem* Clone() override { return CopyInto(new (std::nothrow) MonitorStandIn); }
  int Execute(GItem*) override {
    ShowNotYetAvailable(IDS_CAP_MONITOR);
    return 0;
  }
};
}  // namespace
GItem* CreateMonitorItem(int, char, int) { return new (std::nothrow) MonitorStandIn; }

// Replaced by the tray icons of the live items: meanwhile Install adds no
// icon, Remove only forgets the installation and notices do nothing.
void TrayIcons::Install() {}
void TrayIcons::Remove() { installed = 0; }
void TrayIcons::OnNotify(UINT, UINT) {}
void TrayIcons::OnTick() {}
void TrayIcons::OnPoll() {}
void TrayIcons::OnDesktopChanged() {}
void TrayIcons::OnWindowListChanged() {}

// Replaced by the task list of the live items: its submenu shows that it is
// not there yet, and minimizing or closing every task window says so.
int FillTaskList(GItem* submenu) {
  AppendNotYetEntry(submenu, IDS_CAP_TASK_LIST);
  return 1;
}
void ForAllTasks(int) { ShowNotYetAvailable(IDS_CAP_TASK_LIST); }

// Replaced by the command list submenu.
int ListAllCommands(GItem* submenu) {
  AppendNotYetEntry(submenu, IDS_CAP_COMMAND_LIST);
  return 1;
}

// Replaced by the deskbar menus submenu.
int FillTaskBarSubmenu(GItem* submenu) {
  AppendNotYetEntry(submenu, IDS_CAP_DESKBAR);
  return 1;
}

// Replaced by the directory chooser submenu.
void FillGotoSubmenu(GItem* submenu, GItem*) { AppendNotYetEntry(submenu, IDS_CAP_DIRECTORY_CHOOSER); }
int ExecuteGoto(GItem*) {
  ShowNotYetAvailable(IDS_CAP_DIRECTORY_CHOOSER);
  return 0;
}

// Replaced by the mirrored menus of other windows: MNU_TEST opens to an
// entry that says it is not there yet.
GItem* CreateTestWindowMenu() { return NewNotYetSubmenu(IDS_CAP_MENU_MIRROR, ItemTypeHMenuSubItem); }
