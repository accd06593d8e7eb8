// The history of the containers a list window showed: the submenu of its
// history button and the action of that submenu's entries.
#pragma once

class GItem;

// Fills an MNU_CONTHISTSTACK submenu, newest container first; 0 when the
// submenu belongs to no history button.
int BuildHistoryMenu(GItem* submenu);
// Browses the list window back into the entry's container; 1 when it did.
int OpenHistoryEntry(GItem* entry);
