// The command catalogue (MNU_LIST_ALLMNUCMDS): the internal commands a user
// can pick, in a fixed order, as live entries. Built afresh at each
// expansion; the Edit Item dialog asks for the short list of the two
// submenus that fill themselves.
#include <new>
#include "app/Texts.h"
#include "commands/CommandFillers.h"
#include "commands/CommandItems.h"
#include "commands/MonitorItem.h"
#include "items/INIItem.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"

int SubmenuCommandsOnly = 0;

namespace {

enum Kind { Command, Submenu, Monitor };
struct Entry {
  Kind kind;
  UINT command;  // program text id of the command name (commands and submenus)
  UINT caption;  // language text id (commands and submenus); the mode of a monitor
};

const Entry kFull[] = {
    {Command, IDS_MNU_HELP, IDL_CMD_HELP},
    {Command, IDS_MNU_INFO, IDL_SAMPLE_INFO},
    {Command, IDS_MNU_HDIVIDER, IDL_CMD_DIVIDER},
    {Command, IDS_MNU_CONFIG, IDL_CMD_CONFIG},
    {Submenu, IDS_MNU_TASKS, IDL_TASK_LIST},
    {Command, IDS_MNU_VSCREEN, IDL_CMD_PAGER},
    {Submenu, IDS_MNU_VDS, IDL_CMD_DESKTOP_LIST},
    {Command, IDS_MNU_VD, IDL_CMD_DESKTOP},
    {Command, IDS_MNU_RUN, IDL_CMD_RUN},
    {Command, IDS_MNU_END, IDL_SAMPLE_EXIT},
    {Command, IDS_MNU_REBOOT, IDL_CMD_REBOOT},
    {Monitor, 0, GMonitorItem::Clock},
    {Monitor, 0, GMonitorItem::Resources},
    {Monitor, 0, GMonitorItem::Memory},
    {Monitor, 0, GMonitorItem::Cpu},
    {Monitor, 0, GMonitorItem::DiskFree},
    {Submenu, IDS_MNU_SHELLFOLDER, IDL_CMD_SHELL_FOLDER},
    {Submenu, IDS_MNU_LISTSUBMENUS, IDL_CMD_MENU_LIST},
    {Command, IDS_MNU_MBATCH, IDL_CMD_MENU_BATCH},
    {Command, IDS_MNU_SETENV, IDL_CMD_SETENV},
    {Command, IDS_MNU_CALLDLL, IDL_CMD_CALLDLL},
    {Submenu, IDS_MNU_CLIPBOARD, IDL_CLIPBOARD},
};
const Entry kShort[] = {
    {Submenu, IDS_MNU_TASKS, IDL_TASK_LIST},
    {Submenu, IDS_MNU_VDS, IDL_CMD_DESKTOP_LIST},
};

GItem* MakeEntry(const Entry& e) {
  if (e.kind == Monitor) return CreateMonitorItem(static_cast<int>(e.caption), 'C', 0);
  char command[64], caption[260];
  LoadProgramText(e.command, command, sizeof command);
  LoadLanguageText(e.caption, caption, sizeof caption);
  if (e.kind == Submenu) return new (std::nothrow) InternalMNUSubItem(caption, command, nullptr, 0);
  InternalMNUExecItem* item = new (std::nothrow) InternalMNUExecItem(command);
  if (item && caption[0]) item->Label = caption;
  return item;
}

template <size_t N>
void AppendAll(GItem* submenu, const Entry (&entries)[N]) {
  GItem* last = submenu;
  for (const Entry& e : entries)
    if (GItem* item = MakeEntry(e)) last = AppendMenuItem(submenu, last, item);
}

}  // namespace

int ListAllCommands(GItem* submenu) {
  if (!submenu) return 1;
  if (SubmenuCommandsOnly) AppendAll(submenu, kShort);
  else AppendAll(submenu, kFull);
  return 1;
}
