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
// A new shell folder over a directory path (a junction directory), with
// one reference, or null.
GItem* NewShellFolderItem(const char* path);

// Junction directories. A directory is a junction when it names a class
// that is registered with an in-process server, either by a name ending in
// ".{class id}" or by the CLSID (else UICLSID) value of [.ShellClassInfo]
// in its DESKTOP.INI. Nothing is created to find that out: the shell
// resolves the junction when it parses the directory's path.
struct _GUID;
// The class id of a DESKTOP.INI value, zero-filled first: a text that
// begins with "{" is parsed whole; otherwise the text is cut at its first
// dot and what follows it is parsed, which must begin with "{". Non-zero
// when a class id was read. The text is changed (cut at the dot).
int ParseClsidText(char* text, _GUID* out);
// Whether the class is registered with an InProcServer32 under CLSID.
int IsInProcClassRegistered(const _GUID& clsid);
// The shell folder of the directory whose DESKTOP.INI path is given, in a
// writable buffer that is cut at its last backslash; null when the file
// names no registered in-process class or the path has no backslash.
GItem* CreateJunctionFolder(char* desktopIniPath);
