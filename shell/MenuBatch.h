// Menus run as a batch: every entry of a menu section or of a directory
// executed in turn, without showing the menu; the internal command
// MNU_MBATCH and the start-up items are made of it.
#pragma once

class GItem;

// Builds a temporary submenu for the section label of the menu file source
// (a name without a backslash lies in the configuration directory), or,
// when source names a directory or a shell folder ("MNU_SHELLDIR "), for
// that directory; executes each of its entries in order, as a click in a
// menu would, and releases it. Either text may be null or empty. Always 1.
int RunMenuItems(const char* label, const char* source);
// The command MNU_MBATCH: its item's Params are a label, ";" and a source
// (further ";" belong to the source). 0 without a ";" (nothing runs), else
// the result of RunMenuItems.
int RunMenuBatch(GItem* item, GItem* unused);

// Set while the start-up items run: item execution then does not record
// the items it runs in the recent-items list.
extern int StartupItemsRunning;
