// The deskbar's content (QLU_QLTASKBAR): the three deskbar menus of
// ROOT.MNU joined into one flat list whose entries carry their side.
#pragma once

class GItem;

// Set while the bar's, the tray's or the title-bar buttons' entries are
// being assembled; the desktop list fills differently meanwhile.
extern int BuildingBarMenus;

// Sets the side (-1 left, 0 centre, 1 right) in the item's SubItemFlags
// and in those of its children; items without a record are left alone.
void SetPanelAlign(GItem* item, int value);
// Lays a submenu out inline: its children follow it as its next items and
// it becomes their inline head. The last moved child, or the item itself
// when it has no children. The item must have no next sibling.
GItem* MakeInlineSubmenu(GItem* item);
