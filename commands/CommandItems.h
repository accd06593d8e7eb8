// The items of the internal commands (MNU_...) that menu files name.
#pragma once

class GItem;

// The internal command item of a menu-file record whose Cmd contains
// "MNU_", holding one reference for the caller, or null.
GItem* CreateCommandItem(int N, const char* file, GItem* owner);
// A new internal command submenu item (InternalMNUSubItem) with the command,
// its parameter and the label, holding one reference for the caller, or null.
GItem* CreateInternalSubItem(const char* command, const char* params, const char* label);
