/*
 * Turns the submenu built for a list entry or a column header into a popup at the cursor. Both
 * Open functions hand their new menu, with its reference, to ShowItemContextMenu. It closes the
 * previous popup model before creating the next one, gives up the reference and then tracks the
 * popup over the view.
 */
#include "menuview/ContextMenuOpener.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "app/SysUtil.h"
#include "app/window/Window.h"
#include "commands/ItemContextMenu.h"
#include "items/GItem.h"
#include "menuview/DrawStyle.h"
#include "menuview/PopupMenu.h"

int ShowItemContextMenu(ZWindow* view, GItem* menu) {
  if (!menu) return 0;
  // Before Windows 4.x an open menu would keep the new one from tracking.
  if (!App.isWindows4 && App.osKind != 0) CloseMenus();
  ClosePopupMenuModel(HookManager, 1);
  PopupMenuModel* popup = CreatePopupMenuModel(HookManager, menu, &GlobalDrawStyle);
  // Released before the checks below, so the failing path gives up the caller's reference as well.
  menu->Release();
  if (!popup || !view) return 0;
  UINT flags = TPM_CENTERALIGN | TPM_RIGHTBUTTON;
  if (!App.isWindows4 && !Config.RightTrackRButtonMenus) flags &= ~static_cast<UINT>(TPM_RIGHTBUTTON);
  view->TrackPopupAtCursor(popup, flags);
  return 1;
}

int OpenItemContextMenu(ZWindow* view, ItemListModel* model, GItem* item) {
  return ShowItemContextMenu(view, NewItemContextSubMenu(model, item));
}

int OpenHeaderContextMenu(ZWindow* view, ItemListModel* model) {
  return ShowItemContextMenu(view, NewHeaderContextSubMenu(model));
}
