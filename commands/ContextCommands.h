// The commands behind the context menu of a list entry: small command items
// that each carry a code, the item the menu was opened for (the target)
// and the list model of the view it was opened in (the owner). Choosing
// one runs its code on target and owner. The submenus among them (edit,
// new item, sort, parts, "open as" and a given chain of entries) are
// filled when they first open. None is ever written to a menu file.
#pragma once
#include <windows.h>
#include <cstdint>
#include "commands/CommandItems.h"

class ItemListModel;

// The context command codes.
enum ContextCommandCode : int32_t {
  CTX_PARTSMENU = 0x44C,
  CTX_SORTBY = 0x44D,
  CTX_DEFAULTPARTS = 0x456,
  CTX_SORTMENU = 0x4B0,
  CTX_TOGGLEPART = 0x4B1,
  CTX_FILEPROPERTIES = 0x515,
  CTX_SELECTFILES = 0x516,
  CTX_EDITMENU = 0x578,
  CTX_EDITITEM = 0x579,
  CTX_DELETEITEM = 0x57A,
  CTX_COPYFILES = 0x57B,
  CTX_MOVEFILES = 0x57C,
  CTX_DELETEFILES = 0x57D,
  CTX_RENAMEFILE = 0x57E,
  CTX_NEWDIRECTORY = 0x57F,
  CTX_OPEN = 0x580,
  CTX_NEWMENU = 0x582,
  CTX_COPY = 0x583,
  CTX_PASTE = 0x584,
  CTX_COPYAPPEND = 0x585,
  CTX_CLIPBOARDMENU = 0x586,
  CTX_CUT = 0x587,
  CTX_CLEARCLIPBOARD = 0x58D,
  CTX_REMOVEENTRY = 0x58E,
  CTX_SHOWINBROWSER = 0x58F,
  CTX_EXPLORE = 0x596,
  CTX_SUBITEMS = 0x5A0,
};

// A context command (type code 19). Owner and target are counted
// references (either may be null); Params carries the command's argument:
// a column bit in decimal, or the window form or Explorer options of
// CTX_EXPLORE. Execute always answers 1.
class CBItem : public InternalMNUExecItem {
public:
  // The caption is the language text of the code (empty for a code
  // without one).
  CBItem(ItemListModel* owner, GItem* target, int32_t code);
  // The given label, and the number in decimal as Params. CTX_DEFAULTPARTS
  // with a number above 1 starts with the option mark (state bit 8).
  CBItem(const char* label, int32_t code, uint32_t number, ItemListModel* owner, GItem* target);
  ~CBItem() override;
  GItem* Clone() override;
  int Execute(GItem* droppedItems) override;
  int GetIconLocation(char* buffer, int* index, int selected) override;
  GItem* GetChainEnd() override;

  ItemListModel* Owner() const { return owner_; }
  GItem* Target() const { return target_; }

protected:
  // Lets go of the target (the chain adopted by CTX_SUBITEMS).
  void DropTarget();

private:
  void RunEditOrDelete(bool edit);
  void RunExplore();
  ItemListModel* owner_ = nullptr;
  GItem* target_ = nullptr;
};

// Makes a new item for the view window, or null when the user cancels.
typedef GItem* (*ItemCreator)(HWND view);

// The entry that makes a new item of one kind and inserts it into the menu
// of the owner's selected entry (command code 0).
class HLCInsertNewTpyItem : public CBItem {
public:
  HLCInsertNewTpyItem(const char* label, ItemCreator creator, ItemListModel* owner, GItem* target);
  GItem* Clone() override;
  int Execute(GItem* droppedItems) override;
  ItemCreator Creator() const { return creator_; }

private:
  ItemCreator creator_;
};

// A context command that is a submenu: never pinned, without head, icons
// or changes by the user. Its entries are made by its code when it first
// opens; a clone of an opened one shares them.
class CBSubItem : public CBItem, public SubItem {
public:
  CBSubItem(ItemListModel* owner, GItem* target, int32_t code);
  ~CBSubItem() override;
  GItem* Clone() override;
  void Expand() override;
  int Execute(GItem* droppedItems) override;
};

// The builders of the context submenus, each appending to the submenu over
// the submenu's owner and target.
void BuildEditMenu(CBSubItem* submenu);
void BuildNewItemMenu(CBSubItem* submenu);
void BuildSortMenu(CBSubItem* submenu);
void BuildPartsMenu(CBSubItem* submenu);
void BuildExploreMenu(CBSubItem* submenu);

// The directory menu for which the last new-item submenu offered a new
// shortcut (a counted reference), or null. The shortcut maker takes it.
extern GItem* PendingShortcutDirectory;
// Sets PendingShortcutDirectory (counted; null clears it).
void SetPendingShortcutDirectory(GItem* menu);

// The command interpreter: COMSPEC when it is set and fits the buffer
// (MAX_PATH characters), else the system's own (CMD.EXE on Windows NT,
// command.com elsewhere). Answers buffer.
char* FindCommandInterpreter(char* buffer);
// Writes the batch file that opens a command prompt in the directory (null:
// the interpreter alone) into the program's private folder under the
// temporary directory, replacing an older one. 1 written, 0 not.
int WriteShellHereBatch(const char* directory);
// The full path of that batch file ("" when the private folder cannot be
// made).
const char* ShellHereBatchPath();
// Removes the batch file and its private folder (at shutdown).
void RemoveShellHereFolder();
