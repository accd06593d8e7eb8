// The shell's own context menu of a file-system object: the parent folder
// and relative identifier of a path, the object's IContextMenu, and the
// popup menu the shell fills with its verbs.
#pragma once
#include <windows.h>
#include <shlobj.h>
#include "app/base/Handles.h"

// A path parsed through the desktop folder into its parent folder and its
// relative item identifier. A path of two characters ending in ":" (a
// drive) gets a backslash. On a parse failure both stay empty; nothing is
// shown to the user.
class TShellItem {
public:
  explicit TShellItem(const char* path);
  ~TShellItem();
  TShellItem(const TShellItem&) = delete;
  TShellItem& operator=(const TShellItem&) = delete;

  IShellFolder* Parent() const { return parent_.get(); }
  LPCITEMIDLIST Child() const { return child_; }
  // The object's IContextMenu from its parent folder; empty on failure.
  ComPtr<IContextMenu> GetContextMenu() const;

private:
  ComPtr<IShellFolder> parent_;
  LPITEMIDLIST absolute_ = nullptr;  // task memory, freed with the item
  LPCITEMIDLIST child_ = nullptr;    // the last part of absolute_
};

// A new popup menu filled by the context menu (index 0, command ids 1 to
// 32767, CMF_NORMAL); null on failure, when the menu is destroyed again.
// The caller owns the menu.
HMENU QueryShellContextMenu(IContextMenu* contextMenu);
