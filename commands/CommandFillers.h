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
// MNU_SELECTDIR, the directory chooser of a hierarchical list's go-to
// button. A level for the directory (null: a new drives list that lists
// directories only) serving the model's list, with one reference for the
// caller, or null.
class ItemListModel;
GItem* CreateGotoItem(ItemListModel* model, GItem* directory);
// Fills a level: the head entry of its directory, then one level per
// subdirectory (taken out of the directory, which lists itself afresh at
// its next expansion), and at the top level the entries of the
// "Appendix to Goto Button" menu. 0 when only the head entry (or nothing)
// was made.
int FillGotoSubmenu(GItem* submenu, GItem* itemBase);
// Browses the served hierarchical list into the entry's directory; 1 when
// it browsed, 0 without a directory or for any other kind of list.
int ExecuteGoto(GItem* entry);
// The submenu of the "Appendix to Goto Button" section of ROOT.MNU with one
// reference for the caller; null when it is missing or no submenu.
GItem* GetGotoAppendixMenu();
// MNU_SENDTO_SUB: one entry per Send To target after last; the last entry
// added. MNU_SENDTO: sends to the entry's target; 0 without one.
GItem* FillSendToMenu(GItem* submenu, GItem* last);
int ExecuteSendTo(GItem* entry, GItem* items);
