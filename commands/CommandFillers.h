// The fillers of the internal command submenus and the actions of their
// entries: the ones of this folder (expansion, the section and icon lists)
// and those of the task list, the deskbar menus, the directory chooser,
// the command list and Send To.
#pragma once

class GItem;

// The expansion's own fillers: 1 when entries were made, 0 when there is
// nothing to show.
int FillClipboardSubmenu(GItem* submenu);
int FillDustbinSubmenu(GItem* submenu);
void FillSampleItemList(GItem* submenu);
// One SubINIItem per section of the file that the submenu's Params name,
// or the placeholder naming the file.
void ListIniSections(GItem* submenu);
// One MNU_SELECTICONITEM entry per icon of the submenu's icon file.
void ListFileIcons(GItem* submenu);

// MNU_TASKS: one task entry per top-level window; always 1.
int FillTaskList(GItem* submenu);
// MNU_LIST_ALLMNUCMDS: the catalogue of internal commands; always 1.
// While SubmenuCommandsOnly is set (by the Edit Item dialog), only the
// task list and the desktop list.
int ListAllCommands(GItem* submenu);
extern int SubmenuCommandsOnly;
// QLU_QLTASKBAR: the three deskbar menus joined; always 1.
int FillTaskBarSubmenu(GItem* submenu);
// MNU_SELECTDIR: the parent directories and drives of a list, appended
// after itemBase; and the action of one of its entries.
void FillGotoSubmenu(GItem* submenu, GItem* itemBase);
int ExecuteGoto(GItem* entry);
// MNU_SENDTO_SUB: one entry per Send To target after last; the last entry
// added. MNU_SENDTO: sends to the entry's target; 0 without one.
GItem* FillSendToMenu(GItem* submenu, GItem* last);
int ExecuteSendTo(GItem* entry, GItem* items);
