// Shell folders as submenus: a special folder of the shell (a CSIDL value)
// whose contents are listed when it opens.
#pragma once

class GItem;

// The submenu item (GShellFolder) of the special folder, holding one
// reference for the caller, or null.
GItem* CreateShellFolderItem(const char* label, int specialFolder);
// The shell folder of a menu-file record whose command is MNU_SHELLFOLDER,
// with one reference, or null.
GItem* NewShellFolderFromRecord();
// The shell folder of a junction directory met by a directory listing (a
// name with ".{", or a DESKTOP.INI naming a shell folder's class), with one
// reference; null when the directory is an ordinary one.
GItem* CreateJunctionFolderItem(GItem* menu, const char* path);
