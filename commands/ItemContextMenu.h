// The item context menu of the list windows: a submenu item made for the
// entry under the cursor (the target) in the list it was clicked in (the
// owner). Its entries, made when it opens, are the context commands that
// fit the target, Send To, the shell's own commands of a file, the window
// commands of a task and, for an entry shown inline, a nested context menu
// for its submenu. The column header uses it in header mode.
#pragma once
#include <windows.h>
#include <shlobj.h>
#include "base/Handles.h"
#include "commands/CommandItems.h"

class ItemListModel;

// The context menu (type code 21).
class ItemContextSubMenu : public InternalMNUSubItem {
public:
  // Counted references to owner and target (either may be null).
  ItemContextSubMenu(ItemListModel* owner, GItem* target);
  // Releases owner and target; its entries go first, then the shell's
  // popup menu (which this menu owns) and the shell's context menu.
  ~ItemContextSubMenu() override;
  GItem* Clone() override;
  // Appends the entries, once: a menu that has entries keeps them.
  void Expand() override;

  void SetOwner(ItemListModel* owner);
  ItemListModel* Owner() const { return owner_; }
  GItem* Target() const { return target_; }
  // The shell's context menu of the target once the shell entry was built
  // (not counted for the caller), or null.
  IContextMenu* ShellContextMenu() const { return shellContextMenu_.get(); }
  // The shell's popup menu the shell entry mirrors, or null.
  HMENU ShellMenu() const { return shellMenu_; }

private:
  void Append(GItem* entry);
  void AppendCommand(int32_t code, GItem* target, bool submenu);
  void AppendDivider();
  void AppendPlaceholderIfEmpty();
  void AddHeaderEntries();
  void AddShellEntry();
  void AddTaskEntries();
  void AddFileEntries();
  void AddMenuFileEntries(GItem* origin);
  void SetShellContextMenu(const TComRef<IContextMenu>& contextMenu);

  ItemListModel* owner_ = nullptr;
  GItem* target_ = nullptr;
  TComRef<IContextMenu> shellContextMenu_;
  HMENU shellMenu_ = nullptr;                 // owned, destroyed after the entries
  GItem* last_ = nullptr;                     // chain end of the entry appended last
};

// The context menu item for the model and the entry's item, holding one
// reference for the caller, or null when none can be built.
GItem* NewItemContextSubMenu(ItemListModel* model, GItem* item);
// The context menu of a list's column header (header mode) over the
// list's root item, holding one reference for the caller, or null.
GItem* NewHeaderContextSubMenu(ItemListModel* model);

// The shell's popup menu of a file-system item, found through its file
// path; null on failure. contextMenu receives the item's IContextMenu with
// one reference for the caller whenever the shell gave one, else null.
HMENU GetShellContextMenu(GItem* item, IContextMenu** contextMenu);

// Test seams. The shell's context menu of a file passes through the filter
// (it receives the shell's reference and answers the one to use, with a
// reference of its own); the window commands of a task come from maker
// (the window manager's window commands by default). Null restores.
typedef IContextMenu* (*ShellContextMenuFilter)(IContextMenu* shellMenu);
void SetShellContextMenuFilter(ShellContextMenuFilter filter);
typedef GItem* (*TaskMenuMaker)(HWND window);
void SetTaskMenuMaker(TaskMenuMaker maker);
