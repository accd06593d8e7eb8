// The drop rules: whether dragged items may be dropped on an item and what
// the drop would do. Each item class answers through its QueryDropEffect
// with one of the rules below; classes of other parts of the program (the
// directory, drive, shell, window and internal command items) call the rule
// of their kind from their own QueryDropEffect.
#pragma once
#include <windows.h>

class GItem;

// Drop effects: the OLE values, and the program's own value for an
// internal target that consumes the items itself (a program started with
// them, the clipboard, the dustbin, the printer, a virtual desktop). OLE is
// told copy in place of the internal value.
enum : DWORD {
  DropNone = 0,
  DropCopy = 1,
  DropMove = 2,
  DropLink = 4,
  DropInternal = 0x20,
};

// Key state bits the rules read (OLE's grfKeyState).
enum : DWORD {
  DropKeyShift = 4,
  DropKeyCtrl = 8,
};

// Asks the target for each dragged item in chain order, the answer for the
// previous item passed as the effect so far, and stops at the first 0. The
// last answer (0 when any item is refused, and when the chain would be
// dropped on itself, ChainDropsOnItself).
DWORD QueryDropEffectForChain(GItem* target, GItem* chain, DWORD keyState);

// Whether dropping the dragged item on the target would drop it on itself:
// the target is the dragged entry (or a copy of it), or lies inside it (a
// menu that holds the target is the dragged submenu, or shows the same
// section of the same menu file). Such a drop is refused whatever the rule.
int DropsOnItself(GItem* target, GItem* dragged);
// Whether any item of the chain would be dropped on itself (DropsOnItself),
// on its own path (a program started with itself), or, for a directory
// target, onto itself, into itself or back where it lies (DropsIntoOwnPlace
// with the target's path).
int ChainDropsOnItself(GItem* target, GItem* chain);
// Whether a copy or move of the dragged item's path into the directory
// would go onto itself, into itself or back where it lies.
int DropsIntoOwnPlace(const char* directory, GItem* dragged);

// The path a rule looks at: the item's file path, or its command when that
// names an archive member. Empty when the item has none.
const char* DraggedItemPath(GItem* item, char* buffer);

// A file entry without a path: what stands for dragged data that names no
// file (a name map). A menu file has nothing to store for it.
int IsNamelessFileEntry(GItem* item);

// The rule of program entries (the default of every item): a program target
// takes any dragged item that has a path, as an argument (not its own).
DWORD ProgramDropRule(GItem* target, GItem* dragged, DWORD effect);
// File entries of a directory menu: none for an archive member, else the
// program rule.
DWORD FileDropRule(GItem* target, GItem* dragged, DWORD effect);
// The internal commands MNU_CLIPBOARD, MNU_PRINTER, MNU_DUSTBIN and MNU_VD
// (which switches to the desktop under the pointer at once).
DWORD InternalCommandDropRule(GItem* target, GItem* dragged, DWORD effect);
// The item collection and the system shelf take copies.
DWORD CollectionDropRule(GItem* target, DWORD effect);
// A submenu stored in a menu file: stores menu items (link), moves them with
// Shift; directory entries only as links, and only those with a path.
DWORD MenuFileDropRule(GItem* dragged, DWORD effect, DWORD keyState);
// A directory or drive as target (its path): copies, moves or links files;
// none for a path that would land on itself (DropsIntoOwnPlace).
DWORD DirectoryDropRule(const char* directory, GItem* dragged, DWORD effect, DWORD keyState);
// An entry that stands for a top-level window: restores and activates the
// window so that the user can reach it during the drag; copy.
DWORD WindowDropRule(HWND window);
// A shell item: the file rule when its object is a file-system drop target,
// else by the special folder that holds it (printers, Send To, the recycle
// bin; -1 none).
DWORD ShellItemDropRule(GItem* target, DWORD attributes, int originSpecialFolder, GItem* dragged, DWORD effect);
// A shell folder: the directory rule (with its path) when its object is a
// file-system drop target; the recycle bin moves; else none.
DWORD ShellFolderDropRule(const char* path, DWORD attributes, int specialFolder, GItem* dragged, DWORD effect,
                          DWORD keyState);
