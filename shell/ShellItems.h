// The items of the shell namespace: GShellItem, one object of the shell
// that is not opened as a submenu (a file, a printer, an applet), and the
// shell part it shares with the shell folders.
#pragma once
#include <windows.h>
#include <shlobj.h>
#include "base/Char.h"
#include "shell/DirItems.h"
#include "shell/ShellNamespace.h"
#include "base/Handles.h"

class GShellFolder;

// The attributes (SFGAO_...) of the shell object behind a shell item or
// shell folder; 0 for any other item.
DWORD ShellObjectAttributes(GItem* item);

// What a shell item and a shell folder hold of the shell: the object, and
// the type name once asked for.
class ShellItemPart {
public:
  virtual ~ShellItemPart() = default;
  TShellItem Shell;
  Char TypeName;

  // Label, command (the file-system path) and file information of the
  // item from the shell object.
  void RefreshShellNames(DirItem* self);
  // The file information of the item's path; a short path other than a
  // fixed drive's root is never touched.
  void UpdateFileInformation(DirItem* self);
  // A new popup menu of the shell's context menu, or null; *out (when
  // given) receives the context menu with a reference for the caller.
  HMENU ShellContextMenu(DirItem* self, IContextMenu** out);

protected:
  char* ShellFilePath(GItem* self, char* buffer);
  HICON ShellDragIcon(int selected);
  int ShellColumnText(DirItem* self, int column, char* buffer);
};

// The shell part of an item, or null for an item without one.
ShellItemPart* ShellPartOf(GItem* item);

class GShellItem : public DirItem, public ShellItemPart {
public:
  // A child of parent (or of none) named by source; with a parent the
  // item keeps its absolute list.
  GShellItem(GShellFolder* parent, const TShellItem& source);
  explicit GShellItem(const char* path);
  // A special folder; a label (even an empty one) replaces the shell's.
  GShellItem(const char* label, int csidl);
  ~GShellItem() override;

  GItem* Clone() override;
  char* GetFilePath(char* buffer) override;
  HICON GetDragIcon(int selected) override;
  int Execute(GItem* droppedItems) override;
  DWORD QueryDropEffect(GItem* dragged, DWORD effect, DWORD keyState) override;
  int DropItems(GItem* items, GItem* reference, int position, DWORD* effect) override;
  GItem* EditProperties(HWND parent, int* cancelled) override;
  int InsertChild(GItem* reference, GItem* newItem, int after) override;
  int GetColumnText(int column, char* buffer) override;
  // A new popup menu of the shell's context menu for the item, or null;
  // *out (when given) receives the menu interface with a reference.
  HMENU GetShellContextMenu(IContextMenu** out) { return ShellContextMenu(this, out); }

private:
  void InitShellPart();
};

// Runs an item ID list through the shell with parameters; the process
// handle the shell hands back is closed. The BOOL of ShellExecuteExA.
BOOL ShellExecuteIdList(LPCITEMIDLIST list, const char* parameters);
// Test seam: the call that runs it (null: ShellExecuteExA).
using ShellExecuteFn = BOOL (*)(SHELLEXECUTEINFOA* info);
void SetShellExecuteSeam(ShellExecuteFn fn);

// The shell's popup menu of a shell item or shell folder, with its
// IContextMenu (one reference for the caller) in contextMenu; null for an
// item without a shell part or on failure.
HMENU GetShellItemContextMenu(GItem* item, IContextMenu** contextMenu);

// The absolute item ID list of the shell object behind a shell item or
// shell folder; empty for any other item.
TPidl ShellObjectPidl(GItem* item);
