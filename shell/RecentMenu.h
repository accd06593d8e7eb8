// The recent items menu: every program or document the user runs is
// recorded as record 1 of a menu-file submenu ("Often Used" in RECENT.MNU
// by default), newest first, without duplicates and at most MaxHistoryItems
// long; or, when the user prefers it on Windows 4.x, handed to the shell's
// own list of recent documents. Nothing of it stays in memory: each call
// finds or builds the menu anew.
#pragma once
#include <windows.h>

class GItem;

// Records the run item as under the [History] settings; an item marked
// NotRecorded is not recorded.
void AddToRecentMenu(GItem* item);
// Hands the item to the shell's recent documents by its absolute ID list;
// an item without a file path (and no shell object) is not recorded.
void AddToShellRecentDocs(GItem* item);
// Deletes every record of the default recent menu (HistoryLabel of
// RECENT.MNU in the configuration directory), whatever the named menu
// "Recent folder" says. No change notice follows.
void ClearRecentMenu();

// The record number N whose Cmd equals the item's (ignoring case), or 0.
// An item with an empty Cmd matches the first empty record.
int FindRecentRecord(GItem* menu, GItem* item);
// Deletes, in the submenu's file, the records of every built child whose
// record number is above the limit.
void DeleteChildRecords(GItem* submenu, int limit);
// Deletes the keys of records first to last (both included) of a section,
// without moving other records.
void DeleteItemRecords(const char* section, int first, int last, const char* file);

// Test seam at SHAddToRecentDocs: the function that receives each call
// (null restores the shell's); returns the one it replaces.
using ShellRecentDocsFn = void (*)(UINT flags, LPCVOID data);
ShellRecentDocsFn SetShellRecentDocsHandler(ShellRecentDocsFn handler);
