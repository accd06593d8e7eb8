/*
 * Turns a path into a parent folder and child identifier, asks that parent for the child's
 * IContextMenu, and lets it fill a popup menu. A failed step gives an empty result that the next
 * step accepts, so a caller can test the final menu alone.
 */
#include "shell/ShellContextMenu.h"
#include <cstring>
#include "app/base/Debug.h"

TShellItem::TShellItem(const char* path) {
  if (!path || !*path) return;
  char text[MAX_PATH + 2];
  lstrcpynA(text, path, MAX_PATH);
  if (std::strlen(text) == 2 && text[1] == ':') lstrcatA(text, "\\");
  WCHAR wide[MAX_PATH + 2];
  if (!MultiByteToWideChar(CP_ACP, 0, text, -1, wide, MAX_PATH + 2)) return;
  ComPtr<IShellFolder> desktop;
  if (FAILED(SHGetDesktopFolder(desktop.put())) || !desktop) return;
  LPITEMIDLIST absolute = nullptr;
  if (FAILED(desktop->ParseDisplayName(nullptr, nullptr, wide, nullptr, &absolute, nullptr)) || !absolute) return;
  IShellFolder* parent = nullptr;
  LPCITEMIDLIST child = nullptr;
  if (FAILED(SHBindToParent(absolute, IID_IShellFolder, reinterpret_cast<void**>(&parent), &child)) || !parent) {
    CoTaskMemFree(absolute);
    return;
  }
  parent_.reset(parent);
  // child_ points into this list, so it is kept until the destructor.
  absolute_ = absolute;
  child_ = child;
}

TShellItem::~TShellItem() {
  parent_.reset();
  if (absolute_) CoTaskMemFree(absolute_);
}

ComPtr<IContextMenu> TShellItem::GetContextMenu() const {
  ComPtr<IContextMenu> menu;
  if (!parent_ || !child_) return menu;
  LPCITEMIDLIST children[1] = {child_};
  void* out = nullptr;
  if (SUCCEEDED(parent_->GetUIObjectOf(nullptr, 1, children, IID_IContextMenu, nullptr, &out)) && out)
    menu.reset(static_cast<IContextMenu*>(out));
  return menu;
}

HMENU QueryShellContextMenu(IContextMenu* contextMenu) {
  if (!contextMenu) return nullptr;
  HMENU menu = CreatePopupMenu();
  if (!menu) return nullptr;
  // Starting the identifiers at 1 leaves 0 free, which TrackPopupMenu returns for no choice when
  // asked to return the command.
  const HRESULT hr = contextMenu->QueryContextMenu(menu, 0, 1, 0x7FFF, CMF_NORMAL);
  if (FAILED(hr)) {
    DebugPrint("QueryContextMenu failed: 0x%08lx\n", static_cast<unsigned long>(hr));
    DestroyMenu(menu);
    return nullptr;
  }
  return menu;
}
