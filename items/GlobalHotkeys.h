// The table of global hotkeys that run items from anywhere.
#pragma once

// Destroys the current table, makes a new empty one and loads it.
void CreateGlobalHotkeyTable();
// Unregisters the hotkeys and frees the table.
void DestroyGlobalHotkeyTable();
// 1 while a table exists.
int GlobalHotkeyTableExists();
