// The table of global hotkeys that run items from anywhere.
#pragma once

// Destroys the current table, makes a new empty one and loads it.
void CreateGlobalHotkeyTable();
// Unregisters the hotkeys and frees the table.
void DestroyGlobalHotkeyTable();
// 1 while a table exists.
int GlobalHotkeyTableExists();
// Deletes the hotkey of that code from the hotkey file and loads the
// table again; 1.
int RemoveGlobalHotkey(int code);

class GItem;
// Fills the MNU_LISTHOTKEYS submenu with one MNU_HOTKEYITEM entry per global
// hotkey, appended after itemBase.
void BuildHotkeyListMenu(GItem* submenu, GItem* itemBase);
