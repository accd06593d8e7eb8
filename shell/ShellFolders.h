// Shell folders as submenus: a folder of the shell namespace (a special
// folder given by its CSIDL, a path, or a child met in another shell
// folder) whose children are listed by the shell when it opens.
#pragma once
#include "shell/ShellItems.h"

class GItem;

class GShellFolder : public SubDirItem, public ShellItemPart {
public:
  // An empty folder; a menu file's record sets it (Read).
  GShellFolder();
  // A child of parent (or of none) named by source; a parent hands on its
  // sort order and shown parts.
  GShellFolder(GShellFolder* parent, const TShellItem& source);
  explicit GShellFolder(const char* path);
  // A special folder; a label (even an empty one) replaces the shell's.
  GShellFolder(const char* label, int csidl);
  ~GShellFolder() override;

  GItem* Clone() override;
  char* GetFilePath(char* buffer) override;
  HICON GetDragIcon(int selected) override;
  int IsStorable() override;
  void Expand() override;
  int Execute(GItem* droppedItems) override;
  DWORD QueryDropEffect(GItem* dragged, DWORD effect, DWORD keyState) override;
  int DropItems(GItem* items, GItem* reference, int position, DWORD* effect) override;
  // A paste: into the folder's file path; a folder without one (the
  // computer, the control panel, the recycle bin) refuses with a message.
  int InsertItemsAt(GItem* items, int position, GItem* reference, DWORD* effect) override;
  int Write(int N, const char* file, GItem* owner) override;
  int Read(int N, const char* file, GItem* owner) override;
  int ReplaceChild(GItem* oldChild, GItem* edited) override;
  int InsertChild(GItem* reference, GItem* newItem, int after) override;
  int RemoveChild(GItem* child) override;
  // A file-system folder lists the columns of directories, any other
  // folder those of every item.
  int GetColumns(ColumnList* list) override;
  int GetColumnText(int column, char* buffer) override;

  // Appends one item per child of the shell folder; 1 when it has children.
  int EnumerateShellFolder();

  // The shell's number of the special folder; -1 until it is recognised.
  int Csidl = -1;

private:
  void InitFolderPart();
};

// Gives a recognised folder the command MNU_SHELLFOLDER with its path or
// CSIDL as parameters (a folder with a CSIDL and a command keeps them);
// 0 when the folder is neither a file-system folder nor a special folder.
int DetectSpecialFolder(GShellFolder* folder);

// The submenu item (GShellFolder) of the special folder, holding one
// reference for the caller, or null.
GItem* CreateShellFolderItem(const char* label, int specialFolder);
// A shell folder over a path (a junction directory), with one reference,
// or null.
GItem* NewShellFolderItem(const char* path);
// The shell folder of a menu-file record whose command is MNU_SHELLFOLDER,
// with one reference, or null.
GItem* NewShellFolderFromRecord();
// The shell folder of a junction directory met by a directory listing (a
// name with ".{", or a DESKTOP.INI naming a shell folder's class), with one
// reference; null when the directory is an ordinary one.
GItem* CreateJunctionFolderItem(GItem* menu, const char* path);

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
