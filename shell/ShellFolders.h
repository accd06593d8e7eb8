// Shell folders as submenus: a special folder of the shell (a CSIDL value)
// whose contents are listed when it opens.
#pragma once

class GItem;

// The submenu item (GShellFolder) of the special folder, holding one
// reference for the caller, or null.
GItem* CreateShellFolderItem(const char* label, int specialFolder);
